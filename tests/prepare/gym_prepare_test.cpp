/*
 * Checks how PrepareGym turns a GYMX file, a 428-byte header before a stored or zlib-packed
 * stream, into a plain scratch file for the driver. On success it returns GymScratchSlot, which
 * holds the scratch file's path; otherwise it returns the very pointer it was given and leaves the
 * slot empty. The slot is shared state that outlives a call, so each preparation first gets rid of
 * the file the last one left. The tests therefore look at the returned pointer, the slot and the
 * temporary directory together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prepare/gym_prepare.h"
#include "prepare/scratch.h"
#include "prepare_test_env.h"

namespace orvela {
namespace {

using test::Bytes;
using test::GymxFile;

// A command stream of writes and frame waits, as GYM files hold.
Bytes CommandStream(size_t frames) {
  // Each frame takes four bytes, so 500 frames make 2000. The value byte wraps after 255.
  Bytes out;
  for (size_t f = 0; f < frames; ++f) {
    out.insert(out.end(), {0x01, static_cast<uint8_t>(0x28 + f % 4), static_cast<uint8_t>(f)});
    out.push_back(0x00);
  }
  return out;
}

using GymPreparation = test::PrepareTest;

TEST_F(GymPreparation, TurnsGymxFilesIntoPlainStreamsAndPassesEverythingElse) {
  const Bytes stream = CommandStream(500);
  const Bytes packed = test::ZlibPack(stream);
  Bytes damaged = packed;
  // XOR with a nonzero value is sure to change the byte, whatever the packer put there.
  damaged[damaged.size() / 2] ^= 0x55;
  Bytes truncated(packed.begin(), packed.begin() + packed.size() / 2);
  // An announced size of 0 marks the data as stored, not packed.
  Bytes stored = GymxFile(0, stream, "Song", "Game");
  Bytes tagOnly = test::BytesOf("GYMX");
  Bytes shortHeader = GymxFile(0, {});
  // One byte less than the header, so the tag matches but the header is incomplete.
  shortHeader.resize(427);
  struct Case {
    const char* name;
    const char* file;
    Bytes content;
    bool prepared;
    Bytes expected;  // the scratch file's bytes
  };
  // The announced size is an upper limit, not a promise: 3000 or a gigabyte for a 2000-byte stream
  // is accepted, while 1999 is refused. A header with size 0 and nothing behind it still counts as
  // prepared and yields an empty file.
  const Case cases[] = {
      {"packed", "song.gym", test::GymxPacked(stream), true, stream},
      {"any case of the extension", "song.GYM", test::GymxPacked(stream), true, stream},
      {"mixed case", "song.gYm", test::GymxPacked(stream), true, stream},
      {"stored: the bytes from 428 on", "song.gym", stored, true, stream},
      {"exactly the header", "song.gym", GymxFile(0, {}), true, {}},
      {"announcing more than it unpacks to", "song.gym", GymxFile(stream.size() + 1000, packed),
       true, stream},
      {"announcing a gigabyte", "song.gym", GymxFile(0x40000000u, packed), true, stream},
      {"unpacking to more than announced", "song.gym", GymxFile(stream.size() - 1, packed), false,
       {}},
      {"damaged zlib data", "song.gym", GymxFile(stream.size(), damaged), false, {}},
      {"zlib data cut short", "song.gym", GymxFile(stream.size(), truncated), false, {}},
      {"no zlib data", "song.gym", GymxFile(100, {}), false, {}},
      {"a plain GYM file", "song.gym", stream, false, {}},
      {"shorter than the tag", "song.gym", {'G', 'Y', 'M'}, false, {}},
      {"the tag alone", "song.gym", tagOnly, false, {}},
      {"tagged, shorter than its header", "song.gym", shortHeader, false, {}},
      {"a .gymx file is not prepared", "song.gymx", test::GymxPacked(stream), false, {}},
      {"nor a file of another type", "song.vgm", test::GymxPacked(stream), false, {}},
      {"nor one without extension", "song", test::GymxPacked(stream), false, {}},
  };
  for (const auto& c : cases) {
    // The song lies apart from the files TempFiles lists, so a refused case can expect that list
    // to be empty.
    std::string path = Directory("songs") + c.file;
    test::WriteFileBytes(path, c.content);
    const char* result = PrepareGym(path.c_str());
    if (c.prepared) {
      // Compares addresses, not text: the caller must get the slot itself.
      ASSERT_EQ(GymScratchSlot, result) << c.name;
      EXPECT_EQ(temp_ / "tmp_1.gym", std::string(GymScratchSlot)) << c.name;
      EXPECT_EQ(c.expected, Contents(GymScratchSlot)) << c.name;
    } else {
      EXPECT_EQ(path.c_str(), result) << c.name;
      EXPECT_STREQ("", GymScratchSlot) << c.name;
      EXPECT_TRUE(TempFiles().empty()) << c.name;
    }
    // Without this the scratch file of one case would still be there when the next begins, and
    // each case expects the name tmp_1.gym.
    DeleteAllScratch();
    DeletePath(path.c_str());
  }
}

TEST_F(GymPreparation, EachPreparationDeletesTheLastScratchFile) {
  const Bytes stream = CommandStream(20);
  std::string packed = temp_ / "a.gym";
  std::string plain = temp_ / "b.gym";
  test::WriteFileBytes(packed, test::GymxPacked(stream));
  test::WriteFileBytes(plain, stream);
  ASSERT_EQ(GymScratchSlot, PrepareGym(packed.c_str()));
  ASSERT_EQ(GymScratchSlot, PrepareGym(packed.c_str()));
  // The name is free again because the second call deleted the first file before making its own.
  EXPECT_EQ(temp_ / "tmp_1.gym", std::string(GymScratchSlot));
  // Even a file that needs no preparation clears the slot and removes the earlier scratch file.
  EXPECT_EQ(plain.c_str(), PrepareGym(plain.c_str()));
  EXPECT_STREQ("", GymScratchSlot);
  EXPECT_EQ((std::vector<std::string>{"a.gym", "b.gym"}), TempFiles());

  std::string missing = temp_ / "missing.gym";
  EXPECT_EQ(missing.c_str(), PrepareGym(missing.c_str()));
}

TEST_F(GymPreparation, NoScratchFileMeansTheFileItself) {
  std::string packed = temp_ / "a.gym";
  test::WriteFileBytes(packed, test::GymxPacked(CommandStream(20)));
  // The song stays readable where it is; only the place for the scratch file does not exist.
  temp_.PointProcessTempAt(temp_ / "missing" + test::Separator());
  EXPECT_EQ(packed.c_str(), PrepareGym(packed.c_str()));
  EXPECT_STREQ("", GymScratchSlot);
}

// A scratch file that could not be written whole would hand the driver a cut stream.
TEST_F(GymPreparation, AScratchFileWrittenShortIsNotHandedOn) {
#ifdef _WIN32
  GTEST_SKIP() << "a file size limit is a native process setting";
#else
  const Bytes stream = CommandStream(500);
  std::string packed = temp_ / "a.gym";
  test::WriteFileBytes(packed, test::GymxPacked(stream));
  const char* result;
  {
    // The limit is 1000 bytes for a 2000-byte stream. It is set after the song has been written
    // and ends with this block, so it bears on the preparation alone.
    test::FileSizeLimit limit(stream.size() / 2);
    ASSERT_TRUE(limit.Active());
    result = PrepareGym(packed.c_str());
  }
  EXPECT_EQ(packed.c_str(), result);
  EXPECT_STREQ("", GymScratchSlot);
  // The partly written file must be deleted too, not just left unnamed.
  EXPECT_EQ((std::vector<std::string>{"a.gym"}), TempFiles());
#endif
}

}  // namespace
}  // namespace orvela
