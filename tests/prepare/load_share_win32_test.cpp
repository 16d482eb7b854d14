#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "prepare/scratch.h"
#include "prepare_test_env.h"

namespace orvela {
namespace {

using WholeFileSharing = test::PrepareTest;

// The module opens a file it loads sharing reading only, so a file that another
// program holds open for writing is refused rather than read half written.
TEST_F(WholeFileSharing, AFileOpenForWritingElsewhereIsRefused) {
  const std::string path = temp_ / "song.mdx";
  test::WriteFileBytes(path, test::BytesOf("song"));
  HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, writer);
  uint32_t size = 77;
  EXPECT_EQ(nullptr, LoadWholeFile(path.c_str(), &size));
  EXPECT_EQ(77u, size);
  CloseHandle(writer);

  // A reader elsewhere is no obstacle.
  HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  HeapBlock block = LoadWholeFile(path.c_str(), &size);
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(4u, size);
  CloseHandle(reader);
}

// The MDX writer keeps its scratch handle open while it writes and patches: the handle
// reads what it wrote, and others may open the file for reading and for writing
// meanwhile, as the driver may.
TEST_F(WholeFileSharing, AScratchFileIsReadWriteAndSharedBothWays) {
  File file = CreateScratchFile(MdcScratchSlot, kMdxScratchPattern);
  ASSERT_TRUE(file.IsOpen());
  uint32_t count = 0;
  ASSERT_TRUE(file.Write("scratch", 7, &count));
  ASSERT_TRUE(file.SeekTo(2));
  char back[5] = {};
  ASSERT_TRUE(file.Read(back, 5, &count));
  EXPECT_EQ(5u, count);
  EXPECT_EQ(std::string("ratch"), std::string(back, 5));
  struct Case {
    const char* name;
    DWORD access;
  };
  const Case cases[] = {{"reading", GENERIC_READ}, {"writing", GENERIC_WRITE}};
  for (const auto& c : cases) {
    HANDLE other = CreateFileA(MdcScratchSlot, c.access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, other) << c.name;
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  }
  file.Close();
  DeleteAllScratch();
}

// A scratch file still open elsewhere cannot be deleted; its slot is emptied anyway
// and the next scratch file of that kind moves on to the next number.
TEST_F(WholeFileSharing, AScratchFileThatCannotBeDeletedStillEmptiesItsSlot) {
  File file = CreateScratchFile(GymScratchSlot, kGymScratchPattern);
  ASSERT_TRUE(file.IsOpen());
  const std::string first = GymScratchSlot;
  HANDLE holder = CreateFileA(first.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  file.Close();
  DeleteGymScratch();
  EXPECT_STREQ("", GymScratchSlot);
  EXPECT_TRUE(test::FileExists(first));
  File next = CreateScratchFile(GymScratchSlot, kGymScratchPattern);
  ASSERT_TRUE(next.IsOpen());
  EXPECT_EQ(temp_ / "tmp_2.gym", std::string(GymScratchSlot));
  next.Close();
  CloseHandle(holder);
  DeleteAllScratch();
  DeletePath(first.c_str());
}

}  // namespace
}  // namespace orvela
