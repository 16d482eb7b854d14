#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mdc/mdx_writer.h"
#include "mdc/voices.h"
#include "mdc_test_support.h"
#include "support/mdc_builder.h"
#include "support/prepare_fixtures.h"

namespace orvela::test {
namespace {

// Keeps the bytes like a file and logs each call, so the tests see how many writes
// reached the sink and where.
class RecordingSink final : public MdxSink {
 public:
  explicit RecordingSink(std::vector<std::string>* log) : log_(log) {}
  bool Write(const uint8_t* bytes, uint32_t count) override {
    log_->push_back("write " + std::to_string(count) + " at " + std::to_string(position_));
    position_ += count;
    return memory_.Write(bytes, count);
  }
  bool SeekTo(uint32_t position) override {
    log_->push_back("seek " + std::to_string(position));
    position_ = position;
    return memory_.SeekTo(position);
  }
  const Bytes& Contents() const { return memory_.Bytes(); }

 private:
  MemorySink memory_;
  size_t position_ = 0;
  std::vector<std::string>* log_;
};

MdxWriterPtr RecordingWriter(std::vector<std::string>* log, RecordingSink** sink = nullptr) {
  RecordingSink* recording = new RecordingSink(log);
  if (sink) *sink = recording;
  return OpenMdxWriter(std::unique_ptr<MdxSink>(recording));
}

TEST(MdxWriter, BytesWaitInTheBufferUntilItIsFull) {
  std::vector<std::string> log;
  MdxWriterPtr writer = RecordingWriter(&log);
  for (int i = 0; i < 4095; ++i) PutByte(writer.get(), i);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(4095, writer->total);
  PutByte(writer.get(), 0x1FF);  // the low 8 bits only
  EXPECT_EQ(std::vector<std::string>{"write 4096 at 0"}, log);
  EXPECT_EQ(0, writer->buffered);
  EXPECT_EQ(0xFF, writer->buffer[4095]);
}

TEST(MdxWriter, ABlockThatDoesNotFitTheRestOfTheBufferGoesStraightToTheSink) {
  std::vector<std::string> log;
  MdxWriterPtr writer = RecordingWriter(&log);
  Bytes big(5000, 0x11);
  PutBlock(writer.get(), big.data(), static_cast<uint32_t>(big.size()));
  EXPECT_EQ(std::vector<std::string>{"write 5000 at 0"}, log);
  EXPECT_EQ(5000, writer->total);

  // 3000 buffered, then 2000 more: flushed first, then written whole although the
  // emptied buffer would hold them.
  log.clear();
  PutBlock(writer.get(), big.data(), 3000);
  EXPECT_TRUE(log.empty());
  PutBlock(writer.get(), big.data(), 2000);
  EXPECT_EQ((std::vector<std::string>{"write 3000 at 5000", "write 2000 at 8000"}), log);
  EXPECT_EQ(10000, writer->total);

  log.clear();
  PutBlock(writer.get(), big.data(), 0);
  PutBlock(writer.get(), big.data(), 4096);  // fills the empty buffer exactly
  EXPECT_EQ(std::vector<std::string>{"write 4096 at 10000"}, log);
}

TEST(MdxWriter, WordsAreHighByteFirstAndNegativeOnesTwosComplement) {
  MdxWriterPtr writer = MemoryWriter();
  PutBE16(writer.get(), 0x1234);
  PutBE16(writer.get(), -5);
  PutBE16(writer.get(), 0x12345);  // the low 16 bits
  EXPECT_EQ("12 34 FF FB 23 45", HexOf(WrittenBytes(writer.get())));
}

TEST(MdxWriter, JumpsOutsideASigned16BitWordMarkTheWriter) {
  const struct {
    int64_t distance;
    bool fits;
  } cases[] = {{-32768, true}, {32767, true}, {0, true}, {-32769, false}, {32768, false}, {-65536, false}};
  for (const auto& c : cases) {
    MdxWriterPtr writer = MemoryWriter();
    PutJump(writer.get(), c.distance);
    EXPECT_EQ(!c.fits, writer->tooFar) << c.distance;
  }
}

TEST(MdxWriter, PatchesChangeBufferedBytesInPlaceAndOlderOnesThroughTheSink) {
  std::vector<std::string> log;
  RecordingSink* sink = nullptr;
  MdxWriterPtr writer = RecordingWriter(&log, &sink);
  Bytes filler(5000, 0x00);
  PutBlock(writer.get(), filler.data(), 10);  // buffered
  const uint8_t word[2] = {0xAB, 0xCD};
  PatchMdxWriter(writer.get(), 4, word, 2);
  EXPECT_TRUE(log.empty());

  PutBlock(writer.get(), filler.data(), 5000);  // flushes the 10, then writes 5000
  PutByte(writer.get(), 0x77);                  // buffered again at 5010
  log.clear();
  PatchMdxWriter(writer.get(), 100, word, 2);
  EXPECT_EQ((std::vector<std::string>{"write 1 at 5010", "seek 100", "write 2 at 100", "seek 5011"}),
            log);
  PutByte(writer.get(), 0x88);
  FlushMdxWriter(writer.get());
  const Bytes& all = sink->Contents();
  ASSERT_EQ(5012u, all.size());
  EXPECT_EQ("AB CD", HexOf(Bytes(all.begin() + 4, all.begin() + 6)));
  EXPECT_EQ("AB CD", HexOf(Bytes(all.begin() + 100, all.begin() + 102)));
  EXPECT_EQ("77 88", HexOf(Bytes(all.end() - 2, all.end())));
  EXPECT_FALSE(writer->failed);

  PatchMdxWriter(writer.get(), 5011, word, 2);  // reaches past what was put
  EXPECT_TRUE(writer->failed);
}

TEST(MdxWriter, CloseTellsWhetherEveryByteArrived) {
  class RefusingSink final : public MdxSink {
   public:
    bool Write(const uint8_t*, uint32_t) override { return false; }
    bool SeekTo(uint32_t) override { return false; }
  };
  MdxWriterPtr refused = OpenMdxWriter(std::unique_ptr<MdxSink>(new RefusingSink));
  PutByte(refused.get(), 1);
  EXPECT_FALSE(CloseMdxWriter(refused.release()));

  MdxWriterPtr fine = MemoryWriter();
  PutByte(fine.get(), 1);
  EXPECT_TRUE(CloseMdxWriter(fine.release()));
  EXPECT_FALSE(CloseMdxWriter(nullptr));
}

// The scratch file's sink gathers writes and changes held bytes in place; whatever
// the order of writes and moves, the file ends up as a plain memory copy of them.
TEST(FileSink, TheFileHoldsWhatWasWrittenWhereverItWasPatched) {
  struct Step {
    bool seek;
    uint32_t value;  // the position to move to, or the count of bytes to write
  };
  const struct {
    const char* name;
    uint32_t gather;
    std::vector<Step> steps;
  } cases[] = {
      {"all held, a patch among them", 64, {{false, 40}, {true, 10}, {false, 4}, {true, 40}, {false, 8}}},
      {"held bytes delivered when full", 16, {{false, 10}, {false, 10}, {false, 10}}},
      {"a patch in front of the held bytes", 16, {{false, 40}, {false, 6}, {true, 3}, {false, 2}, {true, 46}, {false, 1}}},
      {"a patch across the start of the held bytes", 16,
       {{false, 20}, {false, 10}, {true, 16}, {false, 8}, {true, 30}, {false, 3}}},
      {"a block larger than the gathering", 16, {{false, 5}, {false, 40}, {true, 2}, {false, 3}, {true, 45}, {false, 5}}},
      {"no memory for gathering", 0, {{false, 10}, {true, 4}, {false, 2}, {true, 10}, {false, 7}}},
      // The writer's buffers of a song larger than the gathering, and the patch of its
      // offset table near the start at the end.
      {"a song's worth at the usual size", kFileSinkGather,
       {{false, 4096}, {false, 4096}, {false, 4096}, {false, 4096}, {false, 4096}, {false, 4096},
        {false, 4096}, {false, 4096}, {false, 4096}, {false, 4096}, {false, 4096}, {false, 4096},
        {false, 4096}, {false, 4096}, {false, 4096}, {false, 4096}, {true, 65000}, {false, 2},
        {true, 65536}, {false, 4096}, {false, 1000}, {true, 20}, {false, 34}, {true, 70632}}},
  };
  TempFolder temp;
  int run = 0;
  for (const auto& c : cases) {
    std::string path = temp / ("sink" + std::to_string(run++) + ".bin");
    MemorySink expected;
    {
      FileSink sink(File::Open(path.c_str(), FileMode::CreateNewShareAll), c.gather);
      uint8_t next = 1;
      for (const Step& step : c.steps) {
        if (step.seek) {
          ASSERT_TRUE(sink.SeekTo(step.value)) << c.name;
          ASSERT_TRUE(expected.SeekTo(step.value)) << c.name;
          continue;
        }
        Bytes bytes(step.value);
        for (uint8_t& b : bytes) b = next++;
        ASSERT_TRUE(sink.Write(bytes.data(), step.value)) << c.name;
        ASSERT_TRUE(expected.Write(bytes.data(), step.value)) << c.name;
      }
      ASSERT_TRUE(sink.Finish()) << c.name;
    }
    Bytes file;
    ASSERT_TRUE(ReadFileBytes(path, &file)) << c.name;
    EXPECT_EQ(HexOf(expected.Bytes()), HexOf(file)) << c.name;
  }
}

struct VoiceCase {
  const char* name;
  MdcSong song;
  std::string expected;  // the records written
};

MdcVoiceEntry Voice(uint8_t high, uint8_t low, uint8_t fill, uint16_t entryLength = 30) {
  MdcVoiceEntry v;
  v.high = high;
  v.low = low;
  v.parameters.assign(26, fill);
  v.entryLength = entryLength;
  return v;
}

std::string Record(uint8_t number, uint8_t fill) { return HexOf(Bytes{number} + Bytes(26, fill)); }

TEST(CopyVoices, WritesNumberAndParametersOfEachEntryTheBlockHolds) {
  auto song = [](std::vector<MdcVoiceEntry> voices, int count = -1, int64_t length = -1) {
    MdcSong s;
    s.hasVoices = true;
    s.voices = voices;
    s.voiceCount = count;
    s.voiceBlockLength = length;
    return s;
  };
  const VoiceCase cases[] = {
      {"number is high x 128 + low, mod 256", song({Voice(0x01, 0x05, 0xA1), Voice(0x02, 0x05, 0xB2)}),
       Record(0x85, 0xA1) + " " + Record(0x05, 0xB2)},
      {"count 3, but the length ends before the second entry",
       song({Voice(0, 1, 0x11), Voice(0, 2, 0x22), Voice(0, 3, 0x33)}, 3, 6 + 30),
       Record(1, 0x11)},
      {"count smaller than the entries", song({Voice(0, 1, 0x11), Voice(0, 2, 0x22)}, 1),
       Record(1, 0x11)},
      {"entry length steps over padding", song({Voice(0, 1, 0x11, 34), Voice(0, 2, 0x22)}),
       Record(1, 0x11) + " " + Record(2, 0x22)},
      {"an entry of length 0 is the last", song({Voice(0, 1, 0x11, 0), Voice(0, 2, 0x22)}),
       Record(1, 0x11)},
      {"no entries", song({}), ""},
  };
  for (const auto& c : cases) {
    MdcFileLayout layout;
    Bytes file = MdcFile(c.song, &layout);
    MdxWriterPtr writer = MemoryWriter();
    CopyVoices(writer.get(), ByteView(file.data(), file.size()), layout.voices);
    EXPECT_EQ(c.expected, HexOf(WrittenBytes(writer.get()))) << c.name;
  }
}

TEST(CopyVoices, ReadsNothingOutsideTheFile) {
  MdcSong s;
  s.hasVoices = true;
  s.voices = {Voice(0, 1, 0x11), Voice(0, 2, 0x22)};
  MdcFileLayout layout;
  Bytes file = MdcFile(s, &layout);
  // The second entry is cut by the end of the file; the block's length still claims it.
  file.resize(file.size() - 1);
  MdxWriterPtr writer = MemoryWriter();
  CopyVoices(writer.get(), ByteView(file.data(), file.size()), layout.voices);
  EXPECT_EQ(Record(1, 0x11), HexOf(WrittenBytes(writer.get())));

  // A block header that does not fit the file, or a block behind it: no voices.
  for (size_t block : {file.size() - 3, file.size(), file.size() + 100}) {
    MdxWriterPtr none = MemoryWriter();
    CopyVoices(none.get(), ByteView(file.data(), file.size()), block);
    EXPECT_EQ(0, none->total) << block;
  }
}

}  // namespace
}  // namespace orvela::test
