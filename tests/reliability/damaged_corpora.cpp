/*
 * Builds lists of named, damaged input files for the MDX, PDX, LZX, MDC, GYM, NSF and SPC formats.
 * Intact fixtures are made once, on the first call of Fixtures(), and the public Damaged functions
 * only read them. These functions gather generic damage (cut-off files and seeded byte flips) and
 * add cases broken on purpose, most of them aimed at size, count and offset fields. The broken LZX
 * streams are built in one place and used three times: as bare images, as banks and as the body of
 * a song. Offsets into a fixture are read from its own bytes, so the helpers that do this need an
 * intact file.
 */
#include "damaged_corpora.h"

#include <string>

#include "damaged_input_checks.h"
#include "support/info_fixtures.h"
#include "support/lzx_encoder.h"
#include "support/mdc_builder.h"
#include "support/mdx_timing_songs.h"
#include "support/prepare_fixtures.h"

namespace orvela::test {

namespace {

// Flips per fixture: enough to reach every header field of these small files many
// times over, few enough to keep the run short under the sanitizers.
constexpr unsigned kFlips = 500;

// The 0x1A that ends a title is not part of this string; MdxFile adds it, which is why bodyAt in
// DamagedMdxSongs counts one byte more.
const std::string kTitle = "Damaged song\r\n";

// The two LZX offsets count from the start of the image, not of the file around it. A packed song
// has its image behind the title and bank name, so LzxSizeField adds that distance.
constexpr size_t kLzxSizeAt = 18;
constexpr size_t kLzxMarkerAt = 38;
constexpr size_t kGymxUnpackedSizeAt = 424;

// Does not check the length: at + 3 must lie inside b. The first three bytes are widened before
// the shift so that a top byte of 0x80 or more does not shift into the sign bit of an int.
uint32_t BE32At(const Bytes& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}
uint32_t BE16At(const Bytes& b, size_t at) { return uint32_t{b[at]} << 8 | b[at + 1]; }

// Announced sizes around the real one, and ones no image of this size could fill.
std::vector<uint32_t> LzxSizes(const Bytes& image) {
  // The real size is read from the intact image and must not be 0, or real - 1 would wrap to
  // 0xFFFFFFFF.
  uint32_t real = BE32At(image, kLzxSizeAt);
  // Allows 256 output bytes, the longest match used here, per image byte. A 100-byte image gives
  // 25600, and the list takes that value and 25601 to test both sides of the limit.
  uint32_t perByte = static_cast<uint32_t>(256 * image.size());
  return {0, 1, real - 1, real + 1, 2 * real, perByte, perByte + 1, 0x7FFFFFFF, 0xFFFFFFFF};
}

// imageAt is 0 when the file is itself an image, as with a packed bank.
OffsetField LzxSizeField(size_t imageAt) {
  return {"LZX size", imageAt + kLzxSizeAt, 4, ByteOrder::BigEndian, 0};
}

// Every item form of the format, with the bytes it unpacks to.
void HandMadeLzx(Bytes* image, Bytes* unpacked) {
  // The writer and out must stay in step: each item written to w is also applied to out, so that
  // out ends as the expected result of unpacking. The items add up to 8 + 5 + 9 + 256 + 1 + 2 + 3
  // = 284 bytes, which is also the announced size.
  LzxStreamWriter w;
  Bytes out;
  auto literal = [&](uint8_t b) {
    w.Literal(b);
    out.push_back(b);
  };
  auto copy = [&](unsigned length, unsigned distance) {
    // Copies one byte at a time because a match may overlap its own output. After ABCDEFGH, length
    // 5 at distance 2 gives GHGHG, where the third byte is one that this match has just written.
    for (unsigned i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
  };
  for (uint8_t b : BytesOf("ABCDEFGH")) literal(b);
  w.ShortMatch(5, 2);
  copy(5, 2);
  // Thirteen bytes are out by now, so distance 13 reaches exactly the first one, the farthest that
  // is still valid.
  w.LongMatch(9, 13);
  copy(9, 13);
  w.LongMatchWithLengthByte(256, 1);
  // Distance 1 repeats the last byte, here G, 256 times.
  copy(256, 1);
  literal('Z');
  w.ShortMatch(2, 256);
  copy(2, 256);
  w.LongMatch(3, 200);
  copy(3, 200);
  w.End();
  *image = LzxImage(w.Stream(), static_cast<uint32_t>(out.size()));
  *unpacked = out;
}

Bytes ImageOf(const LzxStreamWriter& w, uint32_t announced, size_t markerAt = kLzxMarkerAt) {
  return LzxImage(w.Stream(), announced, markerAt);
}

// Streams that break the format: no end code, distances before the first byte,
// matches past the announced size, a marker that is missing or misplaced.
DamagedInputs BrokenLzxStreams() {
  DamagedInputs out;
  auto add = [&](const std::string& name, Bytes bytes) {
    out.push_back({"LZX " + name, std::move(bytes)});
  };
  {
    LzxStreamWriter w;
    for (uint8_t b : BytesOf("ABC")) w.Literal(b);
    // The writer is not ended, so nothing marks the stop. Size 3 matches the three literals
    // exactly, while size 100 promises 97 bytes that never come.
    add("without end code, size 3", ImageOf(w, 3));
    add("without end code, size 100", ImageOf(w, 100));
    // Bits 0 and 1 open a long match, and only one byte of it follows. The writer still holds ABC
    // from above, so the break comes after valid output.
    w.Bit(false);
    w.Bit(true);
    w.Byte(0xFF);
    add("ending inside a long match", ImageOf(w, 100));
  }
  {
    LzxStreamWriter w;
    w.ShortMatch(5, 1);
    w.End();
    add("match before any output", ImageOf(w, 5));
  }
  {
    LzxStreamWriter w;
    w.Literal('x');
    // One byte is out and the distance is 2, so the copy would start one byte before the output.
    // The announced 4 is 1 + 3, which leaves the distance as the only error.
    w.ShortMatch(3, 2);
    w.End();
    add("short match reaching before the start", ImageOf(w, 4));
  }
  {
    LzxStreamWriter w;
    for (int i = 0; i < 10; ++i) w.Literal(static_cast<uint8_t>(i));
    // Only 10 bytes are out, far fewer than the distance of 8192. The announced size of 19 is 10 +
    // 9 and fits the items.
    w.LongMatch(9, 8192);
    w.End();
    add("long match reaching 8192 back", ImageOf(w, 19));
  }
  {
    LzxStreamWriter w;
    // 299 literals against a distance of 300 miss the start by a single byte, the case an
    // off-by-one check would let through. The announced 555 is 299 + 256.
    for (int i = 0; i < 299; ++i) w.Literal(static_cast<uint8_t>(i));
    w.LongMatchWithLengthByte(256, 300);
    w.End();
    add("length-byte match reaching one before the start", ImageOf(w, 555));
  }
  {
    LzxStreamWriter w;
    w.Literal('y');
    // Unpacks to 1 + 40 * 256 = 10241 bytes. With 10 announced, the very first match already runs
    // over the end.
    for (int i = 0; i < 40; ++i) w.LongMatchWithLengthByte(256, 1);
    w.End();
    add("matches past the announced size", ImageOf(w, 10));
    add("matches past the announced size 0xFFFFFFFF", ImageOf(w, 0xFFFFFFFF));
  }
  {
    LzxStreamWriter w;
    for (uint8_t b : BytesOf("marker")) w.Literal(b);
    w.End(0xFF, 0xF8);
    Bytes image = ImageOf(w, 6);
    add("end code with H and L set", image);
    Bytes noMarker = image;
    // Clears the four marker bytes and leaves the rest of the image as it was.
    for (size_t i = 0; i < 4; ++i) noMarker[kLzxMarkerAt + i] = 0;
    add("without marker", noMarker);
    add("marker at an odd offset", ImageOf(w, 6, 39));
    add("marker below offset 38", ImageOf(w, 6, 36));
    add("marker far behind the header", ImageOf(w, 6, 1000));
    // Keeps 38 + 4 = 42 bytes, so the image stops right behind the marker with no stream after it.
    Bytes markerOnly(image.begin(), image.begin() + kLzxMarkerAt + 4);
    add("marker as the last bytes", markerOnly);
    // 22 is 18 + 4: the size field is the last thing left.
    Bytes headerOnly(image.begin(), image.begin() + 22);
    add("header alone", headerOnly);
  }
  {
    Bytes zeros(200, 0x00);
    Bytes ones(200, 0xFF);
    add("stream of zero bytes", LzxImage(zeros, 1000));
    add("stream of 0xFF bytes", LzxImage(ones, 1000));
    add("stream of 0xFF bytes, size 0xFFFFFFFF", LzxImage(ones, 0xFFFFFFFF));
    add("empty stream", LzxImage({}, 50));
  }
  return out;
}

// The header fields of an MDC file, and those of its track table and voice block,
// read from the file itself.
std::vector<OffsetField> MdcOffsetFields(const Bytes& song) {
  // These four header fields hold offsets from the start of the file, so they name no base. The
  // track entries found below are relative to the track table and pass its position as the last
  // value.
  std::vector<OffsetField> fields = {{"track table", 16}, {"title", 20}, {"voices", 24},
                                     {"PDX name", 28}};
  uint32_t table = BE32At(song, 16);
  if (table + 2 <= song.size()) {
    uint32_t count = BE16At(song, table);
    // Entries are 8 bytes long and start behind the 2-byte count, so entry 3 is at table + 26. The
    // second condition stops at the end of the file even if the count promises more.
    for (uint32_t j = 0; j < count && table + 2 + 8 * j + 8 <= song.size(); ++j) {
      fields.push_back({"stream " + std::to_string(j), table + 2 + 8 * j, 4,
                        ByteOrder::BigEndian, table});
    }
  }
  uint32_t voices = BE32At(song, 24);
  // An offset of 0 means that the song has no voice block. The length check keeps both fields
  // added below inside the file.
  if (voices != 0 && voices + 36 <= song.size()) {
    fields.push_back({"voice block length", voices, 4, ByteOrder::BigEndian, voices});
    fields.push_back({"voice entry length", voices + 6, 2, ByteOrder::BigEndian, voices + 6});
  }
  return fields;
}

// Counts that the file cannot back: track entries and voices far beyond what is there.
DamagedInputs MdcCounts(const std::string& name, const Bytes& song) {
  DamagedInputs out;
  uint32_t table = BE32At(song, 16);
  // The count plus one is the smallest lie: the extra entry would be read from whatever follows
  // the table.
  Append(out, FieldValues(name, song, {"track count", table, 2},
                          {0, BE16At(song, table) + 1, 0x7FFF, 0xFFFF}));
  uint32_t voices = BE32At(song, 24);
  if (voices != 0) {
    OffsetField count{"voice count", voices + 4, 2};
    Append(out, FieldValues(name, song, count, {BE16At(song, voices + 4) + 1, 0xFFFF}));
    // Entries that do not advance, or advance by one byte, with every count.
    Bytes stuck = song;
    // With the block length at its maximum and the count at 0xFFFF, neither field stops a walk
    // over the voices early; only the entry length, varied below, and the file's real end are
    // left.
    SetField(stuck, {"voice block length", voices, 4}, 0xFFFFFFFF);
    SetField(stuck, count, 0xFFFF);
    for (uint32_t length : {0u, 1u, 0xFFFFu}) {
      Append(out, FieldValues(name + " huge voice block", stuck, {"entry length", voices + 6, 2},
                              {length}));
    }
  }
  return out;
}

// Makes a new song on each call, so BrokenMdcStreams can replace its tracks or voices without
// touching the fixture built from the same song. The lead stream combines tempo, notes, a repeat
// with an escape, a portamento and a loop to its own start.
MdcSong HandMadeMdcSong() {
  MdcSong song;
  song.hasTitle = true;
  song.title = BytesOf("Hand-made\r\n");
  song.hasPdxName = true;
  song.pdxName = kCorpusBankName;
  MdcStream lead;
  lead.Tempo(200).Note(0x40, 0x10, 48, 40).Rest(24).RepeatStart(2).ShortNote(0x42, 12);
  lead.RepeatEscape().Rest(12).RepeatEnd().Portamento(-300, 24).Note(0x44, 0, 200, 190);
  lead.EndLoopingTo(0);
  MdcStream adpcm;
  adpcm.Note(0x30, 0, 24, 24).Tie().Note(0x30, 0, 24, 24).End();
  song.tracks = {{0, lead.bytes()}, {16, adpcm.bytes()}};
  song.hasVoices = true;
  // Voices 1 and 2 have 26 data bytes filled with their own number, which makes them easy to tell
  // apart in a dump.
  for (uint8_t v = 1; v <= 2; ++v) song.voices.push_back({0, v, Bytes(26, v), 30});
  return song;
}

// Streams that the translation cannot finish as written.
DamagedInputs BrokenMdcStreams() {
  DamagedInputs out;
  auto add = [&](const std::string& name, const MdcStream& stream, bool voices) {
    MdcSong song = HandMadeMdcSong();
    // The broken stream goes on track 0 and a valid rest on track 17, so the file still has a
    // sound track beside the damaged one.
    song.tracks = {{0, stream.bytes()}, {17, MdcStream().Rest(48).End().bytes()}};
    song.hasVoices = voices;
    out.push_back({"MDC " + name + (voices ? " before voices" : " at the end"), MdcFile(song)});
  };
  MdcStream noEnd;
  noEnd.Note(0x40, 0, 24, 20).Rest(12).ShortNote(0x41, 6);
  MdcStream numberRunsOff;
  numberRunsOff.Note(0x40, 0, 24, 20).Raw({0x80, 0xFF, 0xFF, 0xFF});
  MdcStream deepRepeats;
  // None of the 300 repeats is closed, so a reader that keeps a stack of open repeats has to cope
  // with that depth.
  for (int i = 0; i < 300; ++i) deepRepeats.RepeatStart(2);
  deepRepeats.Note(0x40, 0, 24, 20).End();
  MdcStream strayEnds;
  for (int i = 0; i < 50; ++i) strayEnds.RepeatEnd().RepeatEscape();
  strayEnds.Note(0x40, 0, 24, 20).End();
  MdcStream openRepeat;
  openRepeat.RepeatStart(3).Note(0x40, 0, 24, 20).RepeatEscape().End();
  MdcStream loopForward;
  loopForward.Note(0x40, 0, 24, 20).End(0x7FFF);
  MdcStream loopBeforeStart;
  loopBeforeStart.Note(0x40, 0, 24, 20).End(0x0001);
  MdcStream loopWithoutNote;
  // The loop holds nothing but a tempo command, so a pass through it takes no time; a walker that
  // waits for time to advance would circle for good.
  loopWithoutNote.Tempo(100).EndLoopingTo(0);
  for (bool voices : {false, true}) {
    add("stream without end marker", noEnd, voices);
    add("number running off the end", numberRunsOff, voices);
    add("300 nested repeats", deepRepeats, voices);
    add("repeat ends without start", strayEnds, voices);
    add("repeat without end", openRepeat, voices);
    add("loop word pointing forward", loopForward, voices);
    add("loop word pointing before the file", loopBeforeStart, voices);
    add("loop without a note", loopWithoutNote, voices);
  }
  // Title and name that run to the end of the file without their end byte, and a name
  // longer than a path.
  MdcSong song = HandMadeMdcSong();
  // Drops the tracks and voices and keeps the header and its texts, since only the title and the
  // name matter in the cases below.
  song.tracks.clear();
  song.hasVoices = false;
  Bytes base = MdcFile(song);
  Bytes runOn = base;
  // The four added letters have no end byte. An offset of size - 4 points at the "t" of "tail", so
  // a reader looking for the end of the text meets the end of the file instead. The title and the
  // PDX name are pointed there in separate files.
  runOn.insert(runOn.end(), {'t', 'a', 'i', 'l'});
  Append(out, FieldValues("MDC text at the end", runOn, {"title", 20},
                          {static_cast<uint32_t>(runOn.size() - 4)}));
  Append(out, FieldValues("MDC text at the end", runOn, {"PDX name", 28},
                          {static_cast<uint32_t>(runOn.size() - 4)}));
  song.pdxName = std::string(300, 'n');
  out.push_back({"MDC PDX name of 300 bytes", MdcFile(song)});
  return out;
}

DamagedInputs GymxSizes(const std::string& name, const Bytes& file) {
  // Put together low byte first, unlike the LZX and MDC sizes. The file must be at least 428 bytes
  // long. If the field is 0, real - 1 wraps to 0xFFFFFFFF, a value that the list holds anyway.
  uint32_t real = file[kGymxUnpackedSizeAt] | uint32_t{file[kGymxUnpackedSizeAt + 1]} << 8 |
                  uint32_t{file[kGymxUnpackedSizeAt + 2]} << 16 |
                  uint32_t{file[kGymxUnpackedSizeAt + 3]} << 24;
  return FieldValues(name, file, {"unpacked size", kGymxUnpackedSizeAt, 4, ByteOrder::LittleEndian},
                     {0, 1, real - 1, real + 1, 0x7FFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF});
}

// A copy with count bytes from at filled with value (a text field without its NUL).
Bytes Filled(Bytes bytes, size_t at, size_t count, uint8_t value) {
  // Has no bounds check: at + count must not exceed the size. The parameter is taken by value, so
  // the caller's fixture stays intact.
  for (size_t i = 0; i < count; ++i) bytes[at + i] = value;
  return bytes;
}

CorpusFixtures MakeFixtures() {
  CorpusFixtures f;
  f.plainSong = MdxFile(kTitle, kCorpusBankName, MdxBody(160, 21));
  f.packedSong = MdxFile(kTitle, kCorpusBankName, LzxEncode(MdxBody(500, 22)));
  MdxTimingMix mix;
  mix.tracks = 3;
  mix.steps = 200;
  mix.fades = mix.sync = mix.forTracks = mix.holds = true;
  f.timedSong = GenerateTimingSong(27, mix);
  // Packs the song made just above, so the timed pair differs only in how the body is stored;
  // timedSong has to be set first. packedBank depends on plainBank in the same way.
  f.timedPackedSong = PackMdxBody(f.timedSong);
  f.plainBank = PdxBank(2, 48, 23);
  f.packedBank = LzxEncode(f.plainBank);
  f.lzxImage = LzxEncode(MdxBody(400, 24));
  HandMadeLzx(&f.lzxHandMade, &f.lzxUnpacked);
  MdcSongShape shape;
  shape.channels = {0, 3, 16, 20};
  shape.commandsPerChannel = 12;
  shape.pdxName = kCorpusBankName;
  shape.voices = 2;
  f.mdcSong = GenerateMdcSong(25, shape);
  f.mdcHandMade = MdcFile(HandMadeMdcSong());
  f.gymStream = GymStream(40);
  f.gymxStored = GymxFile(0, f.gymStream, "Song", "Game");
  f.gymxPacked = GymxFile("Song", "Game", f.gymStream, GymxSongData::Packed);
  f.nsf = NsfHeader("Damaged tune", 5, 2);
  f.spc = SpcFile("Song", "Game", "123");
  return f;
}

}  // namespace

const CorpusFixtures& Fixtures() {
  // The static is built on the first call and lives until the program ends, so references to its
  // members stay valid in all callers.
  static const CorpusFixtures fixtures = MakeFixtures();
  return fixtures;
}

DamagedInputs DamagedMdxSongs() {
  const CorpusFixtures& f = Fixtures();
  DamagedInputs out;
  Append(out, Truncations("plain MDX", f.plainSong));
  Append(out, Truncations("packed MDX", f.packedSong));
  // The number before kFlips is the seed. The flip calls in the functions below use different
  // ones, 101 to 114, and a new call should take an unused number to get a sequence of its own.
  Append(out, ByteFlips("plain MDX", f.plainSong, 101, kFlips));
  Append(out, ByteFlips("packed MDX", f.packedSong, 102, kFlips));
  // Songs with a length to find: damage reaches the length walker behind the header.
  Append(out, Truncations("timed MDX", f.timedSong));
  Append(out, Truncations("timed packed MDX", f.timedPackedSong));
  Append(out, ByteFlips("timed MDX", f.timedSong, 113, kFlips));
  Append(out, ByteFlips("timed packed MDX", f.timedPackedSong, 114, kFlips));
  // Skips the title, its 0x1A, the bank name and its NUL. The title has 14 bytes, so the body
  // starts at 16 plus the length of the name.
  size_t bodyAt = kTitle.size() + 1 + std::string(kCorpusBankName).size() + 1;
  // LzxSizes reads the size at an offset within the image, so it needs the body alone, whereas
  // LzxSizeField needs the position within the whole song.
  Bytes packedBody(f.packedSong.begin() + static_cast<ptrdiff_t>(bodyAt), f.packedSong.end());
  Append(out, FieldValues("packed MDX", f.packedSong, LzxSizeField(bodyAt), LzxSizes(packedBody)));
  // Header text without its end bytes, or longer than the buffers it is copied into.
  const Bytes body = MdxBody(60, 26);
  Bytes noTitleEnd = BytesOf(kTitle);
  noTitleEnd.insert(noTitleEnd.end(), body.begin(), body.end());
  // A 0x1A inside the body would end the title after all, so any such byte becomes 0x1B.
  for (uint8_t& b : noTitleEnd) b = b == 0x1A ? 0x1B : b;
  out.push_back({"MDX without 0x1A", noTitleEnd});
  // The literal is split because a hex escape takes in all the hex digits that follow: the b and a
  // of "bank" would become part of \x1A.
  out.push_back({"MDX without NUL after the name", BytesOf(kTitle + "\x1A" "bank")});
  out.push_back({"MDX of 0x1A alone", BytesOf("\x1A")});
  out.push_back({"MDX title of 300 bytes", MdxFile(std::string(300, 't'), kCorpusBankName, body)});
  out.push_back({"MDX title of 259 bytes", MdxFile(std::string(259, 't'), kCorpusBankName, body)});
  out.push_back({"MDX name of 300 bytes", MdxFile(kTitle, std::string(300, 'n'), body)});
  out.push_back({"MDX name of 259 bytes", MdxFile(kTitle, std::string(259, 'n'), body)});
  out.push_back({"MDX without body", MdxFile(kTitle, kCorpusBankName, {})});
  // The explicit length of 5 keeps the NUL and the letters behind it; without it the string would
  // stop at "ab".
  out.push_back({"MDX with NUL in the title", MdxFile(std::string("ab\0cd", 5), "", body)});
  // The broken LZX streams as the song's body.
  for (const auto& image : BrokenLzxStreams()) {
    out.push_back({image.name + " as MDX body", MdxFile(kTitle, "", image.bytes)});
  }
  return out;
}

DamagedInputs DamagedPdxBanks() {
  const CorpusFixtures& f = Fixtures();
  DamagedInputs out;
  Append(out, Truncations("packed PDX", f.packedBank));
  Append(out, Truncations("plain PDX", f.plainBank));
  Append(out, ByteFlips("packed PDX", f.packedBank, 103, kFlips));
  // A packed bank is an LZX image from its first byte on, so the field offset needs no shift and
  // the whole file serves as the image.
  Append(out, FieldValues("packed PDX", f.packedBank, LzxSizeField(0), LzxSizes(f.packedBank)));
  Append(out, BrokenLzxStreams());
  return out;
}

DamagedInputs DamagedLzxImages() {
  const CorpusFixtures& f = Fixtures();
  DamagedInputs out;
  Append(out, Truncations("LZX", f.lzxImage));
  Append(out, Truncations("hand-made LZX", f.lzxHandMade));
  Append(out, ByteFlips("LZX", f.lzxImage, 104, kFlips));
  Append(out, ByteFlips("hand-made LZX", f.lzxHandMade, 105, kFlips));
  Append(out, FieldValues("LZX", f.lzxImage, LzxSizeField(0), LzxSizes(f.lzxImage)));
  Append(out,
         FieldValues("hand-made LZX", f.lzxHandMade, LzxSizeField(0), LzxSizes(f.lzxHandMade)));
  Append(out, BrokenLzxStreams());
  return out;
}

DamagedInputs DamagedMdcSongs() {
  const CorpusFixtures& f = Fixtures();
  DamagedInputs out;
  const struct {
    const char* name;
    // A reference to the shared fixture, not a copy; it stays valid because Fixtures() returns a
    // static object.
    const Bytes& song;
    uint32_t seed;
  } songs[] = {{"MDC", f.mdcSong, 106}, {"hand-made MDC", f.mdcHandMade, 107}};
  for (const auto& s : songs) {
    Append(out, Truncations(s.name, s.song));
    Append(out, ByteFlips(s.name, s.song, s.seed, kFlips));
    Append(out, OffsetsPastTheEnd(s.name, s.song, MdcOffsetFields(s.song)));
    Append(out, MdcCounts(s.name, s.song));
  }
  Append(out, BrokenMdcStreams());
  return out;
}

DamagedInputs DamagedGymFiles() {
  const CorpusFixtures& f = Fixtures();
  DamagedInputs out;
  Append(out, Truncations("GYM", f.gymStream));
  Append(out, Truncations("stored GYMX", f.gymxStored));
  Append(out, Truncations("packed GYMX", f.gymxPacked));
  Append(out, ByteFlips("GYM", f.gymStream, 108, kFlips));
  Append(out, ByteFlips("stored GYMX", f.gymxStored, 109, kFlips));
  Append(out, ByteFlips("packed GYMX", f.gymxPacked, 110, kFlips));
  Append(out, GymxSizes("stored GYMX", f.gymxStored));
  Append(out, GymxSizes("packed GYMX", f.gymxPacked));
  out.push_back({"GYMX with damaged zlib data",
                 GymxFile("Song", "Game", f.gymStream, GymxSongData::Damaged)});
  // The two 32-byte fields touch, at 4 to 35 and 36 to 67, so a reader that ignores the field
  // width runs from the first straight into the second.
  out.push_back({"GYMX titles without NUL",
                 Filled(Filled(f.gymxStored, 4, 32, 'S'), 36, 32, 'G')});
  return out;
}

DamagedInputs DamagedNsfFiles() {
  const CorpusFixtures& f = Fixtures();
  DamagedInputs out;
  Append(out, Truncations("NSF", f.nsf));
  Append(out, ByteFlips("NSF", f.nsf, 111, kFlips));
  // Nine pairs of song count and start song, including a count of 0 and a start beyond the count,
  // such as 1 song with start 255.
  for (uint8_t songs : {0, 1, 255}) {
    for (uint8_t start : {0, 1, 255}) {
      Bytes bytes = f.nsf;
      bytes[6] = songs;
      bytes[7] = start;
      out.push_back({"NSF songs " + std::to_string(songs) + " start " + std::to_string(start),
                     bytes});
    }
  }
  out.push_back({"NSF name without NUL", Filled(f.nsf, 14, 32, 'N')});
  return out;
}

DamagedInputs DamagedSpcFiles() {
  const CorpusFixtures& f = Fixtures();
  DamagedInputs out;
  Append(out, Truncations("SPC", f.spc));
  Append(out, ByteFlips("SPC", f.spc, 112, kFlips));
  // 0x2E + 32 is 0x4E, so these fields also touch and give 64 bytes of text without a NUL.
  out.push_back({"SPC fields without NUL", Filled(Filled(f.spc, 0x2E, 32, 'S'), 0x4E, 32, 'G')});
  // Three bytes of '9' read as 999, the most that three digits can hold, while the other values
  // are not digits at all. The case name shows the byte's number, so '9' appears as 57.
  for (uint8_t digit : {uint8_t{'9'}, uint8_t{'~'}, uint8_t{0x7F}, uint8_t{0xFF}}) {
    out.push_back({"SPC length bytes " + std::to_string(digit), Filled(f.spc, 0xA9, 3, digit)});
  }
  return out;
}

}  // namespace orvela::test
