// MDX songs for the length tests, the fuzz seeds and the benchmark: track command
// streams built command by command, with the jump words of repeats and loops worked out
// by the builder, and whole files around them.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace orvela::test {

using Bytes = std::vector<uint8_t>;

class MdxTrackBuilder {
 public:
  MdxTrackBuilder& Raw(std::initializer_list<uint8_t> bytes);
  MdxTrackBuilder& Raw(const Bytes& bytes);
  // A rest of 1 to 128 steps; longer ones are written as several rests.
  MdxTrackBuilder& Rest(unsigned steps);
  // A note (key 0x80 to 0xDF) of 1 to 256 steps.
  MdxTrackBuilder& Note(uint8_t key, unsigned steps);
  MdxTrackBuilder& Tempo(uint8_t timerB);                  // FF b
  MdxTrackBuilder& OpmWrite(uint8_t reg, uint8_t value);   // FE r v
  MdxTrackBuilder& RepeatStart(uint8_t count);             // F6 n 00
  MdxTrackBuilder& RepeatEscape();                         // F4 to the innermost open repeat's end
  MdxTrackBuilder& RepeatEnd();                            // F5 back behind its F6 n 00
  MdxTrackBuilder& LoopPoint();                            // where LoopBack leads
  MdxTrackBuilder& LoopBack();                             // F1 w
  MdxTrackBuilder& End();                                  // F1 00
  MdxTrackBuilder& SyncSend(uint8_t track);                // EF n
  MdxTrackBuilder& SyncWait();                             // EE
  MdxTrackBuilder& JoinLateTracks();                       // E8
  MdxTrackBuilder& Fade(uint8_t speed);                    // E7 01 n
  MdxTrackBuilder& Hold(unsigned steps);                   // E7 05 n: waits 1 to 256 steps
  // E7 04 t followed by command, for track t.
  MdxTrackBuilder& ForTrack(uint8_t track, std::initializer_list<uint8_t> command);

  const Bytes& bytes() const { return bytes_; }
  operator const Bytes&() const { return bytes_; }

 private:
  struct OpenRepeat {
    size_t start = 0;  // behind F6 n 00
    std::vector<size_t> escapes;  // offsets of F4 words to fill in
  };
  void Put(uint8_t byte) { bytes_.push_back(byte); }
  void PutWord(size_t at, uint32_t word);

  Bytes bytes_;
  std::vector<OpenRepeat> repeats_;
  size_t loopPoint_ = 0;
};

// An MDX file: the title bytes as given, 0x1A, the PDX name, NUL, the offset table of
// 1 + trackCount words (9 or 16), the tracks one after another (a track not given holds
// F1 00), and an empty voice area at the end, which word 0 points at.
Bytes MdxSongFile(const std::vector<Bytes>& tracks, int trackCount = 9,
                  const std::string& title = "T\r\n", const std::string& pdxName = "");

// The same file with its body (everything behind the PDX name's NUL) packed as an LZX
// image.
Bytes PackMdxBody(const Bytes& mdxFile);

}  // namespace orvela::test
