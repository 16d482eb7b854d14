/*
 * Checks the byte readers, the making and deleting of scratch files, and the loading of whole
 * files, the last two against real files in a temporary directory. CreateScratchFile takes a slot
 * and a name pattern, opens the first free numbered name and leaves its path in the slot; the
 * delete functions take no argument and work from the slots. The slots are therefore state shared
 * between tests. Loops that expect the same number again delete the files between rounds, since a
 * file left behind moves the number on.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/bounded.h"
#include "prepare/scratch.h"
#include "prepare_test_env.h"

namespace orvela {
namespace {

using test::Bytes;
using test::PrepareTest;

TEST(ByteReaders, ReadEveryByteUnsignedInTheirOrder) {
  const uint8_t lzx[] = {0x4C, 0x5A, 0x58, 0x20};
  const uint8_t gymx[] = {0x47, 0x59, 0x4D, 0x58};
  // Bytes of 0x80 and above show up sign extension: in the little-endian read a signed 0x80
  // shifted by 16 would fill the top byte, giving 0xFF80FEFF instead of 0x0180FEFF.
  const uint8_t high[] = {0xFF, 0xFE, 0x80, 0x01};
  const uint8_t pair[] = {0x01, 0x02};
  EXPECT_EQ(0x4C5A5820u, ReadBE32(lzx));
  EXPECT_EQ(0x584D5947u, ReadLE32(gymx));
  EXPECT_EQ(258u, ReadBE16(pair));
  EXPECT_EQ(0xFFFE8001u, ReadBE32(high));
  EXPECT_EQ(0x0180FEFFu, ReadLE32(high));
  EXPECT_EQ(0xFFFEu, ReadBE16(high));
}

TEST(ByteReaders, CheckedFormsReadOnlyInsideTheirView) {
  const uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x55};
  const ByteView view(bytes, 4);  // the fifth byte lies outside
  struct Case {
    const char* name;
    // The 16-bit reader widens to uint32_t as well, so one member pointer type serves the whole
    // table.
    bool (ByteView::*read)(size_t, uint32_t*) const;
    size_t offset;
    bool inside;
    uint32_t value;
  };
  // BE16 at offset 3 needs bytes 3 and 4, one more than the view has. The far offset is there for
  // overflow: SIZE_MAX - 1 plus 4 wraps round to 2, which a check of the form offset + 4 <= size
  // would let through.
  const Case cases[] = {
      {"BE16 at the start", &ByteView::BE16, 0, true, 0x1122},
      {"BE16 at the end", &ByteView::BE16, 2, true, 0x3344},
      {"BE16 one past", &ByteView::BE16, 3, false, 0},
      {"BE32 whole view", &ByteView::BE32, 0, true, 0x11223344},
      {"BE32 one past", &ByteView::BE32, 1, false, 0},
      {"LE32 whole view", &ByteView::LE32, 0, true, 0x44332211},
      {"LE32 one past", &ByteView::LE32, 1, false, 0},
      {"LE32 far past", &ByteView::LE32, SIZE_MAX - 1, false, 0},
  };
  for (const auto& c : cases) {
    uint32_t value = 0;
    EXPECT_EQ(c.inside, (view.*c.read)(c.offset, &value)) << c.name;
    EXPECT_EQ(c.value, value) << c.name << ": a read outside leaves the output alone";
  }
  // A slice is cut to what the view holds: from offset 1 only 3 of the 10 bytes asked for remain,
  // and a start behind the end gives an empty view.
  EXPECT_EQ(3u, view.Slice(1, 10).size);
  EXPECT_EQ(0u, view.Slice(5, 1).size);
}

using ScratchFiles = PrepareTest;

// Kinds are numbered apart: the files of earlier rounds still lie there, yet the next extension
// starts at 1 again.
TEST_F(ScratchFiles, FirstFileOfEachKindIsNumberOne) {
  struct Case {
    char* slot;
    const char* pattern;
    const char* name;
  };
  const Case cases[] = {
      {GymScratchSlot, kGymScratchPattern, "tmp_1.gym"},
      {MdxScratchSlot, kMdxScratchPattern, "tmp_1.mdx"},
      {PdxScratchSlot, kPdxScratchPattern, "tmp_1.pdx"},
  };
  for (const auto& c : cases) {
    File file = CreateScratchFile(c.slot, c.pattern);
    ASSERT_TRUE(file.IsOpen()) << c.name;
    EXPECT_EQ(temp_ / c.name, std::string(c.slot));
    // Opened for reading and writing: what is written is what the driver reads.
    const char text[] = "scratch";
    // Seven bytes, without the NUL. Contents opens the file by name while this handle is still
    // open, so the bytes must have left any buffer by then and the open mode must admit a second
    // reader.
    EXPECT_TRUE(WriteWhole(file, text, 7));
    EXPECT_EQ(test::BytesOf("scratch"), Contents(c.slot));
  }
}

// Both slots use the same pattern, so it is the first file's presence on disk that gives the
// second one number 2.
TEST_F(ScratchFiles, TheTwoMdxSlotsNeverShareAName) {
  File mdx = CreateScratchFile(MdxScratchSlot, kMdxScratchPattern);
  File mdc = CreateScratchFile(MdcScratchSlot, kMdxScratchPattern);
  ASSERT_TRUE(mdx.IsOpen() && mdc.IsOpen());
  EXPECT_EQ(temp_ / "tmp_1.mdx", std::string(MdxScratchSlot));
  EXPECT_EQ(temp_ / "tmp_2.mdx", std::string(MdcScratchSlot));
  // Closed before deleting, because Windows by default refuses to delete a file that is open.
  mdx.Close();
  mdc.Close();
  // Once the old one is gone, as before every Play, the translation gets number one.
  DeleteAllScratch();
  File again = CreateScratchFile(MdcScratchSlot, kMdxScratchPattern);
  ASSERT_TRUE(again.IsOpen());
  EXPECT_EQ(temp_ / "tmp_1.mdx", std::string(MdcScratchSlot));
}

// The stale files are in no slot. The number must come from looking at the directory, and deletion
// must go by the slot's path, not by everything that matches the pattern.
TEST_F(ScratchFiles, StaleFilesMoveTheNumberOnAndStay) {
  test::WriteFileBytes(temp_ / "tmp_1.mdx", test::BytesOf("stale one"));
  test::WriteFileBytes(temp_ / "tmp_2.mdx", test::BytesOf("stale two"));
  File file = CreateScratchFile(MdxScratchSlot, kMdxScratchPattern);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(temp_ / "tmp_3.mdx", std::string(MdxScratchSlot));
  file.Close();
  DeleteMdxScratch();
  EXPECT_EQ((std::vector<std::string>{"tmp_1.mdx", "tmp_2.mdx"}), TempFiles());
  EXPECT_EQ(test::BytesOf("stale one"), Contents(temp_ / "tmp_1.mdx"));
  EXPECT_EQ(test::BytesOf("stale two"), Contents(temp_ / "tmp_2.mdx"));
}

// A name is taken by whatever lies there under it, not only by a file of ours.
TEST_F(ScratchFiles, ANameTakenByAFolderOrAReadOnlyFileIsPassedOver) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> take;
  };
  const Case cases[] = {
      {"a folder", [this](const std::string& name) { Directory(name); }},
      {"a read-only file",
       [this](const std::string& name) {
         test::WriteFileBytes(temp_ / name, test::BytesOf("kept"));
         std::filesystem::permissions(temp_ / name, std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::group_read);
       }},
  };
  for (const auto& c : cases) {
    c.take("tmp_1.pdx");
    File file = CreateScratchFile(PdxScratchSlot, kPdxScratchPattern);
    ASSERT_TRUE(file.IsOpen()) << c.name;
    EXPECT_EQ(temp_ / "tmp_2.pdx", std::string(PdxScratchSlot)) << c.name;
    file.Close();
    DeleteAllScratch();
    // Write permission comes back first, since Windows does not remove a read-only file. The name
    // must be free again because the next case puts something else under it.
    std::filesystem::permissions(temp_ / "tmp_1.pdx", std::filesystem::perms::owner_all);
    std::filesystem::remove(temp_ / "tmp_1.pdx");
  }
}

TEST_F(ScratchFiles, NoUsableTemporaryDirectoryGivesNoFileAndAnEmptySlot) {
  const std::string missing = temp_ / "missing" + test::Separator();
  // The name no longer fits the 260-byte slot behind this directory.
  ASSERT_LT(temp_.Path().size(), 200u);
  // Filled up to 254 bytes, plus the separator, makes 255; with the nine of "tmp_1.gym" the path
  // would need 264. The check above keeps the subtraction from wrapping.
  const std::string tooLong = temp_.Path() + std::string(254 - temp_.Path().size(), 'd') +
                              test::Separator();
  for (const std::string& directory : {missing, tooLong}) {
    temp_.PointProcessTempAt(directory);
    // The fixture hands over an empty slot, so without this text the test could not tell a cleared
    // slot from one never touched.
    std::strcpy(GymScratchSlot, "left over");
    File file = CreateScratchFile(GymScratchSlot, kGymScratchPattern);
    EXPECT_FALSE(file.IsOpen()) << directory;
    EXPECT_STREQ("", GymScratchSlot) << directory;
  }
}

// The slot holds 259 bytes and the NUL: a scratch path of that length is made, one byte
// more is not (cut short it would name another file).
TEST_F(ScratchFiles, AScratchPathFillsItsSlotToTheLastByte) {
  const std::string name = "tmp_1.gym";
  for (size_t pathLength : {kPathSize - 1, kPathSize}) {
    // A folder below the temporary one whose path leaves pathLength bytes with the name.
    size_t folderLength = pathLength - name.size() - 1 - temp_.Path().size();
    // With a temporary path of 40 bytes, 259 - 9 - 1 - 40 gives a folder name of 209. The bound
    // keeps the name within the 255 bytes file systems commonly allow, and also catches a
    // subtraction that wrapped.
    ASSERT_LT(folderLength, 250u);
    const std::string folder = Directory(std::string(folderLength, 'f'));
    ASSERT_EQ(pathLength, folder.size() + name.size());
    temp_.PointProcessTempAt(folder);
    File file = CreateScratchFile(GymScratchSlot, kGymScratchPattern);
    bool fits = pathLength < kPathSize;
    EXPECT_EQ(fits, file.IsOpen()) << pathLength;
    EXPECT_EQ(fits ? folder + name : "", std::string(GymScratchSlot)) << pathLength;
    file.Close();
    DeleteAllScratch();
  }
}

// One bit per slot, so that a set of slots fits in an int.
enum SlotBit { kGym = 1, kMdc = 2, kMdx = 4, kPdx = 8 };

// Deleting the MDX or the MDC file takes the PDX file along, but neither touches the other; the
// GYM and PDX deletions stand alone. From all four slots, DeleteMdxScratch leaves kGym | kMdc. The
// chain runs on even when its first slot is empty: kPdx | kGym then leaves kGym.
TEST_F(ScratchFiles, DeleteOperationsFollowTheirChains) {
  struct Case {
    const char* name;
    std::function<void()> remove;
    int filled;  // slots that hold a file before
    int left;    // slots (and files) that remain afterwards
  };
  const Case cases[] = {
      {"gym", DeleteGymScratch, kGym | kMdc | kMdx | kPdx, kMdc | kMdx | kPdx},
      {"pdx", DeletePdxScratch, kGym | kMdc | kMdx | kPdx, kGym | kMdc | kMdx},
      {"mdx", DeleteMdxScratch, kGym | kMdc | kMdx | kPdx, kGym | kMdc},
      {"mdc", DeleteMdcScratch, kGym | kMdc | kMdx | kPdx, kGym | kMdx},
      {"all", DeleteAllScratch, kGym | kMdc | kMdx | kPdx, 0},
      {"mdx slot empty", DeleteMdxScratch, kPdx | kGym, kGym},
      {"mdc slot empty", DeleteMdcScratch, kPdx, 0},
  };
  struct Slot {
    int bit;
    char* slot;
    const char* pattern;
  };
  const Slot slots[] = {{kGym, GymScratchSlot, kGymScratchPattern},
                        {kMdc, MdcScratchSlot, kMdxScratchPattern},
                        {kMdx, MdxScratchSlot, kMdxScratchPattern},
                        {kPdx, PdxScratchSlot, kPdxScratchPattern}};
  for (const auto& c : cases) {
    std::string paths[4];
    for (int i = 0; i < 4; ++i) {
      if (!(c.filled & slots[i].bit)) continue;
      File file = CreateScratchFile(slots[i].slot, slots[i].pattern);
      ASSERT_TRUE(file.IsOpen()) << c.name;
      // Copied now, because the deletion empties the slot and the path is still needed to look for
      // the file.
      paths[i] = slots[i].slot;
    }
    c.remove();
    for (int i = 0; i < 4; ++i) {
      bool kept = (c.left & slots[i].bit) != 0;
      EXPECT_EQ(kept, slots[i].slot[0] != '\0') << c.name << " slot " << i;
      if (!paths[i].empty()) {
        EXPECT_EQ(kept, test::FileExists(paths[i])) << c.name << " " << paths[i];
      }
    }
    // With the remaining slots deleted too, a file still lying there would be one whose slot was
    // emptied without deleting it.
    DeleteAllScratch();
    EXPECT_TRUE(TempFiles().empty()) << c.name;
  }
}

TEST_F(ScratchFiles, ASlotIsEmptiedEvenWhenItsFileIsAlreadyGone) {
  File file = CreateScratchFile(PdxScratchSlot, kPdxScratchPattern);
  ASSERT_TRUE(file.IsOpen());
  file.Close();
  // The file goes behind the slot's back. The slot must be cleared whether or not the deletion
  // finds anything, or it would go on naming a file that does not exist.
  ASSERT_TRUE(DeletePath(PdxScratchSlot));
  DeletePdxScratch();
  EXPECT_STREQ("", PdxScratchSlot);
}

using WholeFile = PrepareTest;

TEST_F(WholeFile, LoadsEveryByteOrAnswersNull) {
  Bytes content;
  // The first term repeats every 256 bytes; adding i >> 8 shifts each such block by one (byte 0 is
  // 0, byte 256 is 1), so a block read twice or out of place shows. The length goes past 65536.
  for (int i = 0; i < 70000; ++i) content.push_back(static_cast<uint8_t>(i * 7 + (i >> 8)));
  test::WriteFileBytes(temp_ / "empty", {});
  test::WriteFileBytes(temp_ / "content", content);
  Directory("folder");
  struct Case {
    std::string path;
    bool loads;
    Bytes expected;
  };
  const Case cases[] = {
      {temp_ / "empty", true, {}},
      {temp_ / "content", true, content},
      {temp_ / "missing", false, {}},
      {temp_ / "folder", false, {}},
  };
  for (const auto& c : cases) {
    uint32_t size = 12345;
    HeapBlock block = LoadWholeFile(c.path.c_str(), &size);
    // An empty file must give a block that is not null, with size 0, as null is the sign of
    // failure. A folder counts as a failure even where the system lets it be opened.
    ASSERT_EQ(c.loads, block != nullptr) << c.path;
    if (c.loads) {
      ASSERT_EQ(c.expected.size(), size) << c.path;
      EXPECT_EQ(c.expected, Bytes(block.get(), block.get() + size)) << c.path;
    } else {
      EXPECT_EQ(12345u, size) << "a failed open leaves the count alone: " << c.path;
    }
  }
}

}  // namespace
}  // namespace orvela
