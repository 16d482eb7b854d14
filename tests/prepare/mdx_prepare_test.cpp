/*
 * Checks how a song is made ready for the driver: finding the PDX bank it names, unpacking a
 * packed bank or body into scratch files, and rewriting the song to fit. The fixture lays out a
 * song directory and search paths, and the tests call DirectoryOf, FindPdx, PreparePdx or
 * PrepareMdx and compare the returned pointer, the bank directory and the files left in the temp
 * directory. The scratch slots are globals that name the current scratch files and last from one
 * call to the next. A preparation therefore empties them before it does anything else, and several
 * tests rely on that order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "settings/configuration.h"
#include "prepare/mdx_prepare.h"
#include "prepare_test_env.h"
#include "support/lzx_encoder.h"

namespace orvela {
namespace {

using test::Bytes;
using test::LzxEncode;
using test::MdxFile;

#ifdef _WIN32
// File names are matched without regard to case there: the song's "bank" finds this.
constexpr const char* kBankOnDisk = "BANK.PDX";
#else
// Exactly the bytes that appending ".PDX" to "bank" gives, as a case-sensitive file system needs.
constexpr const char* kBankOnDisk = "bank.PDX";
#endif

// The line end belongs to the title. In the file the title is followed by 0x1A, the bank name, a
// NUL and then the body.
const std::string kTitle = "Song title\r\n";

struct DirectoryCase {
  const char* path;
  const char* directory;
};

TEST(DirectoryOf, KeepsThePathUpToItsLastSeparator) {
  // Under code page 932 the byte 95 leads a two-byte character, so a 5C behind it is not a
  // backslash. Without this setting the cases with 95 5C and 83 5C would be cut inside a
  // character.
  SetLeadByteCodePage(932);
  ASSERT_TRUE(IsLeadByte(0x95)) << "the double-byte cases need code page 932";
  const DirectoryCase cases[] = {
      {"C:\\m\\song.mdx", "C:\\m\\"}, {"/music/x/song.mdx", "/music/x/"},
      {"C:song.mdx", "C:"},           {"a/b\\c:d", "a/b\\c:"},
      {"song.mdx", ""},               {"", ""},
      {"C:\\m\\", "C:\\m\\"},
      // The trail byte 5C of a double-byte character ends no folder name.
      {"\x95\x5C" "song.mdx", ""},
      {"C:\\\x83\x5C\\song.mdx", "C:\\\x83\x5C\\"},
      {"C:\\m\\\x83\x5C.mdx", "C:\\m\\"},
      {"C:\\\x95\x5C\x83\x5C", "C:\\"},
  };
  for (const auto& c : cases) {
    // Starts with text so that an expected "" proves DirectoryOf wrote an empty string and did not
    // just leave the buffer alone.
    char directory[kPathSize] = "junk";
    DirectoryOf(directory, c.path);
    EXPECT_STREQ(c.directory, directory) << c.path;
  }
  char directory[kPathSize] = "junk";
  // The directory part is 301 bytes against a buffer of 260. The result is empty, not shortened,
  // since a shortened path could name some other directory.
  std::string deep = std::string(300, 'd') + "\\song.mdx";
  DirectoryOf(directory, deep.c_str());
  EXPECT_STREQ("", directory) << "a directory that cannot fit a path is none";
}

// Supplies a song directory, a plain bank and a plain body. The tests pack the last two with
// LzxEncode when they want PrepareMdx to have work to do.
class MdxPreparation : public test::PrepareTest {
 protected:
  void SetUp() override {
    test::PrepareTest::SetUp();
    // Directory returns the path with its separator at the end, so tests can append a file name
    // directly and compare the string with pdxDirectory_ as it stands.
    songDir_ = Directory("m");
  }

  // Replaces a file of the same name, which the looping tests use to swap the song between rounds.
  // Keep the returned string alive across PrepareMdx: that call may return the very pointer it was
  // given, and the tests compare addresses.
  std::string Put(const std::string& directory, const std::string& name, const Bytes& bytes) {
    std::string path = directory + name;
    test::WriteFileBytes(path, bytes);
    return path;
  }
  void SearchPath(int slot, const std::string& directory) {
    // A failed ASSERT here returns from this helper alone; the test that called it runs on, though
    // it is marked as failed.
    ASSERT_TRUE(CopyText(searchPaths_[slot], kPathSize, directory.c_str()));
  }
  // Looks at the directory as well as the slots, so neither a file left without a slot nor a slot
  // left without a file gets past it.
  bool NoScratchFiles() const {
    return TempFiles().empty() && !MdxScratchSlot[0] && !PdxScratchSlot[0];
  }

  std::string songDir_;
  // Tests often fill this with a word first, to tell a directory that was emptied ("") from one
  // that was not written at all.
  char pdxDirectory_[kPathSize] = "";
  // The size matters: ScratchFilesWrittenShortAreNotHandedOn needs the plain bank to be more than
  // 16 bytes longer than the plain song.
  Bytes bank_ = test::PdxBank(4, 600, 11);
  Bytes body_ = test::MdxBody(3000, 12);
};

TEST_F(MdxPreparation, FindPdxTriesTheSongsDirectoryThenEachSearchPathThenTheBareName) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> files;  // place (0 song, 1 and 2 search paths), name
    bool found;
    int place;                                        // where it is found; -1 the bare name
    std::string file;
  };
  // The second case shows the order: with "bank.PDX" in the song's directory and "bank" in the
  // first search path, the former wins, so both spellings are tried in one place before the next
  // place is looked at. The "nowhere" case also needs a current directory without such a file,
  // because the bare name is tried last.
  const Case cases[] = {
      {"as named, in the song's directory", {{0, "bank"}, {0, "bank.PDX"}, {1, "bank"}}, true, 0,
       "bank"},
      {"with .PDX appended", {{0, kBankOnDisk}, {1, "bank"}}, true, 0, kBankOnDisk},
      {"first search path", {{1, "bank.PDX"}, {2, "bank"}}, true, 1, "bank.PDX"},
      {"second search path", {{2, "bank"}}, true, 2, "bank"},
      {"nowhere", {}, false, -1, ""},
  };
  int round = 0;
  for (const auto& c : cases) {
    // A new root for each round keeps the files of earlier rounds out of the search.
    std::string root = "case" + std::to_string(++round);
    std::string places[3] = {Directory(root + test::Separator() + "m"),
                             Directory(root + test::Separator() + "s1"),
                             Directory(root + test::Separator() + "s2")};
    std::memset(searchPaths_, 0, sizeof searchPaths_);
    SearchPath(0, places[1]);
    // Place 2 goes into slot 2 and slot 1 stays empty, so a search that ended at the first empty
    // entry would miss the bank in the "second search path" case.
    SearchPath(2, places[2]);  // an empty entry between them is passed over
    for (const auto& file : c.files) {
      // Each file holds its own path as its contents, so the loaded bytes tell which candidate was
      // opened.
      Put(places[file.first], file.second, test::BytesOf(places[file.first] + file.second));
    }
    std::string song = places[0] + "song.mdx";
    uint32_t size = 0;
    std::strcpy(pdxDirectory_, "before");
    HeapBlock bankBlock = FindPdx(song.c_str(), pdxDirectory_, "bank", &size, searchPaths_);
    ASSERT_EQ(c.found, bankBlock != nullptr) << c.name;
    if (c.found) {
      EXPECT_EQ(places[c.place], pdxDirectory_) << c.name;
      EXPECT_EQ(test::BytesOf(places[c.place] + c.file),
                Bytes(bankBlock.get(), bankBlock.get() + size))
          << c.name;
    } else {
      EXPECT_STREQ("", pdxDirectory_) << c.name;
    }
  }
}

TEST_F(MdxPreparation, FindPdxLoadsABareNameAndLeavesNoDirectory) {
  std::string elsewhere = Directory("elsewhere");
  // The bank name is itself a path here. Joined to the song's directory or a search path it names
  // no file, so the search falls through to the bare name. The directory stays empty because the
  // name already says where the bank is.
  std::string bankPath = Put(elsewhere, "abs.pdx", bank_);
  SearchPath(0, Directory("s1"));
  uint32_t size = 0;
  std::string song = songDir_ + "song.mdx";
  HeapBlock bankBlock = FindPdx(song.c_str(), pdxDirectory_, bankPath.c_str(), &size, searchPaths_);
  ASSERT_NE(nullptr, bankBlock);
  EXPECT_EQ(bank_.size(), size);
  EXPECT_STREQ("", pdxDirectory_);
}

// The last place is the bare name, taken relative to the current directory, and there
// too with ".PDX" appended; a bank found so leaves no directory for the driver.
TEST_F(MdxPreparation, FindPdxLastTriesTheBareNameInTheCurrentDirectory) {
  std::string here = Directory("here");
  Put(here, kBankOnDisk, bank_);
  SearchPath(0, Directory("s1"));
  std::string song = songDir_ + "song.mdx";
  // The current directory belongs to the whole process. It is put back before the first ASSERT
  // below, since a failing ASSERT leaves the test at once and later tests would run in the wrong
  // place.
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(here);
  uint32_t size = 0;
  std::strcpy(pdxDirectory_, "before");
  HeapBlock bankBlock = FindPdx(song.c_str(), pdxDirectory_, "bank", &size, searchPaths_);
  std::filesystem::current_path(previous);
  ASSERT_NE(nullptr, bankBlock);
  EXPECT_EQ(bank_, Bytes(bankBlock.get(), bankBlock.get() + size));
  EXPECT_STREQ("", pdxDirectory_);
}

TEST_F(MdxPreparation, FindPdxSkipsACandidateBeyondThePathLimit) {
  // songDir_ + name is 260 bytes; cut to 259 it would name the file put here.
  size_t nameLength = kPathSize - songDir_.size();
  std::string name(nameLength, 'b');
  Put(songDir_, name.substr(0, nameLength - 1), bank_);
  std::string song = songDir_ + "song.mdx";
  uint32_t size = 0;
  EXPECT_EQ(nullptr, FindPdx(song.c_str(), pdxDirectory_, name.c_str(), &size, searchPaths_));
  EXPECT_STREQ("", pdxDirectory_);
}

TEST_F(MdxPreparation, APlainBankBesideAPlainSongChangesNothing) {
  std::string song = Put(songDir_, "song.mdx", MdxFile(kTitle, "bank", body_));
  Put(songDir_, kBankOnDisk, bank_);
  // Both sides are const char*, so this compares addresses: the caller gets its own pointer back,
  // not a copy of the path. EXPECT_STREQ would miss the difference.
  EXPECT_EQ(song.c_str(), PrepareMdx(song.c_str(), pdxDirectory_, searchPaths_));
  EXPECT_EQ(songDir_, pdxDirectory_);
  EXPECT_TRUE(NoScratchFiles());
}

TEST_F(MdxPreparation, ABankInTheSecondSearchPathIsFoundThere) {
  std::string first = Directory("pdx1");
  std::string second = Directory("pdx2");
  SearchPath(0, first);
  SearchPath(1, second);
  Put(second, "bank.PDX", bank_);
  std::string song = Put(songDir_, "song.mdx", MdxFile(kTitle, "bank", body_));
  EXPECT_EQ(song.c_str(), PrepareMdx(song.c_str(), pdxDirectory_, searchPaths_));
  EXPECT_EQ(second, pdxDirectory_);
  EXPECT_TRUE(NoScratchFiles());
}

TEST_F(MdxPreparation, ABankFoundNowhereLeavesNoDirectory) {
  SearchPath(0, Directory("pdx1"));
  std::string song = Put(songDir_, "song.mdx", MdxFile(kTitle, "bank", body_));
  // A missing bank is no reason to refuse the song; it is handed back as it is, with an empty
  // directory.
  EXPECT_EQ(song.c_str(), PrepareMdx(song.c_str(), pdxDirectory_, searchPaths_));
  EXPECT_STREQ("", pdxDirectory_);
  EXPECT_TRUE(NoScratchFiles());
}

TEST_F(MdxPreparation, ASongNamingNoBankIsNotSearchedFor) {
  std::string plain = Put(songDir_, "plain.mdx", MdxFile(kTitle, "", body_));
  // With no bank name the search is not run at all, so this text has to survive. A search that
  // found nothing would have emptied it.
  std::strcpy(pdxDirectory_, "untouched");
  EXPECT_EQ(plain.c_str(), PrepareMdx(plain.c_str(), pdxDirectory_, searchPaths_));
  EXPECT_STREQ("untouched", pdxDirectory_);
  EXPECT_TRUE(NoScratchFiles());

  // A packed body still has to be unpacked.
  std::string packed = Put(songDir_, "packed.mdx", MdxFile(kTitle, "", LzxEncode(body_)));
  EXPECT_STREQ(MdxScratchSlot, PrepareMdx(packed.c_str(), pdxDirectory_, searchPaths_));
  EXPECT_EQ(temp_ / "tmp_1.mdx", std::string(MdxScratchSlot));
  EXPECT_STREQ("untouched", pdxDirectory_);
  EXPECT_EQ(MdxFile(kTitle, "", body_), Contents(MdxScratchSlot));
}

TEST_F(MdxPreparation, APackedBankIsUnpackedAndTheSongRewrittenToNameIt) {
  Put(songDir_, "bank.pdx", LzxEncode(bank_));
  // The song is plain, yet it needs a scratch copy: its header must name the unpacked bank. Title
  // and body are carried over and just the name changes, while the directory moves to where
  // tmp_1.pdx lies.
  std::string song = Put(songDir_, "song.mdx", MdxFile(kTitle, "bank.pdx", body_));
  const char* result = PrepareMdx(song.c_str(), pdxDirectory_, searchPaths_);
  EXPECT_EQ(MdxScratchSlot, result);
  EXPECT_EQ(temp_ / "tmp_1.mdx", std::string(MdxScratchSlot));
  EXPECT_EQ(temp_ / "tmp_1.pdx", std::string(PdxScratchSlot));
  EXPECT_EQ(temp_.Path(), pdxDirectory_);
  EXPECT_EQ(bank_, Contents(temp_ / "tmp_1.pdx"));
  EXPECT_EQ(MdxFile(kTitle, "tmp_1.pdx", body_), Contents(temp_ / "tmp_1.mdx"));
}

TEST_F(MdxPreparation, APackedBodyIsUnpackedAndKeepsItsBankName) {
  Put(songDir_, "bank.pdx", bank_);
  std::string song = Put(songDir_, "song.mdx", MdxFile(kTitle, "bank.pdx", LzxEncode(body_)));
  EXPECT_EQ(MdxScratchSlot, PrepareMdx(song.c_str(), pdxDirectory_, searchPaths_));
  // The bank is plain and stays where it is, so the directory and the name in the rewritten header
  // still fit together, and one scratch file is enough.
  EXPECT_EQ(songDir_, pdxDirectory_);
  EXPECT_STREQ("", PdxScratchSlot);
  EXPECT_EQ(MdxFile(kTitle, "bank.pdx", body_), Contents(MdxScratchSlot));
  EXPECT_EQ((std::vector<std::string>{"tmp_1.mdx"}), TempFiles());
}

TEST_F(MdxPreparation, BothPackedAndAStaleBankNameMoveTheNameOn) {
  // An existing file is not overwritten; the number goes up instead. The header therefore has to
  // take the name that was really created, here tmp_2.pdx, and not an assumed tmp_1.pdx.
  test::WriteFileBytes(temp_ / "tmp_1.pdx", test::BytesOf("stale"));
  Put(songDir_, "bank.pdx", LzxEncode(bank_));
  std::string song = Put(songDir_, "song.mdx", MdxFile(kTitle, "bank.pdx", LzxEncode(body_)));
  EXPECT_EQ(MdxScratchSlot, PrepareMdx(song.c_str(), pdxDirectory_, searchPaths_));
  EXPECT_EQ(temp_ / "tmp_2.pdx", std::string(PdxScratchSlot));
  EXPECT_EQ(bank_, Contents(PdxScratchSlot));
  EXPECT_EQ(MdxFile(kTitle, "tmp_2.pdx", body_), Contents(MdxScratchSlot));
}

TEST_F(MdxPreparation, TitlesAreWrittenBackAsTheyStandUpToANul) {
  struct Case {
    std::string title;
    std::string written;
  };
  // The explicit length 7 keeps the NUL and what follows it in the string; a plain literal would
  // end at "ab". The 259-byte title is the longest that fits 260 bytes with its NUL, and one byte
  // more is refused in SongsThatBreakTheHeaderLimitsAreHandedBackUntouched.
  const Case cases[] = {
      {"Song title\r\n", "Song title\r\n"},
      {std::string("ab\0cd\r\n", 7), "ab"},
      {"", ""},
      {"\x83\x5C\x83\x93\x83\x4F\r\n", "\x83\x5C\x83\x93\x83\x4F\r\n"},
      {std::string(259, 't'), std::string(259, 't')},
  };
  for (const auto& c : cases) {
    // The body is packed in each case to force a rewrite; with a plain body and no bank the song
    // would come back as it is and no title would be written.
    std::string song = Put(songDir_, "song.mdx", MdxFile(c.title, "", LzxEncode(body_)));
    ASSERT_EQ(MdxScratchSlot, PrepareMdx(song.c_str(), pdxDirectory_, searchPaths_)) << c.written;
    EXPECT_EQ(MdxFile(c.written, "", body_), Contents(MdxScratchSlot)) << c.written;
  }
}

TEST_F(MdxPreparation, ASongPathWithoutSeparatorsSkipsTheSongsOwnDirectory) {
  std::string search = Directory("pdx1");
  SearchPath(0, search);
  // "song.mdx" has no directory part, so there is no song directory to try, although this bank
  // lies beside the song in the current directory. The search path comes before the bare name and
  // wins. Taking the empty directory for a place would load this file instead and leave
  // pdxDirectory_ empty.
  Put(songDir_, "bank", bank_);
  Put(search, "bank", bank_);
  Put(songDir_, "song.mdx", MdxFile(kTitle, "bank", body_));
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(songDir_);
  const char* song = "song.mdx";
  const char* result = PrepareMdx(song, pdxDirectory_, searchPaths_);
  std::string directory = pdxDirectory_;
  std::filesystem::current_path(previous);
  EXPECT_EQ(song, result);
  EXPECT_EQ(search, directory);
}

TEST_F(MdxPreparation, SongsThatBreakTheHeaderLimitsAreHandedBackUntouched) {
  // The bank is packed: a song read as valid would make scratch files.
  Put(songDir_, "bank", LzxEncode(bank_));
  Bytes noTitleEnd = test::BytesOf(kTitle + "bank");
  // The literal is split because b and a are hex digits: written as one, they would be read as
  // part of the \x1A escape.
  Bytes noNameEnd = test::BytesOf(kTitle + "\x1A" "bank");
  struct Case {
    const char* name;
    Bytes song;
  };
  const Case cases[] = {
      {"no 0x1A", noTitleEnd},
      {"no NUL after the name", noNameEnd},
      {"a title of 260 bytes", MdxFile(std::string(260, 't'), "bank", LzxEncode(body_))},
      {"a name of 260 bytes", MdxFile(kTitle, std::string(260, 'n'), LzxEncode(body_))},
      {"an empty file", {}},
  };
  for (const auto& c : cases) {
    std::string song = Put(songDir_, "song.mdx", c.song);
    std::strcpy(pdxDirectory_, "untouched");
    EXPECT_EQ(song.c_str(), PrepareMdx(song.c_str(), pdxDirectory_, searchPaths_)) << c.name;
    // Shows that the header is checked before the bank search, which would have written the
    // directory.
    EXPECT_STREQ("untouched", pdxDirectory_) << c.name;
    EXPECT_TRUE(NoScratchFiles()) << c.name;
  }
  std::string missing = songDir_ + "missing.mdx";
  EXPECT_EQ(missing.c_str(), PrepareMdx(missing.c_str(), pdxDirectory_, searchPaths_));
}

TEST_F(MdxPreparation, AnImageAnnouncingMoreThanItCouldHoldIsTakenAsItStands) {
  // The stream holds nothing but an end code, while the header announces 2147483647 bytes. At 256
  // bytes for each image byte that would take an image of about 8 MiB, so LzxUnpackedSize gives 0
  // and both files pass as plain ones.
  Bytes damaged = test::LzxImage({0x40, 0x00, 0x00, 0x00}, 0x7FFFFFFF);
  Put(songDir_, "bank", damaged);
  std::string song = Put(songDir_, "song.mdx", MdxFile(kTitle, "bank", damaged));
  EXPECT_EQ(song.c_str(), PrepareMdx(song.c_str(), pdxDirectory_, searchPaths_));
  EXPECT_EQ(songDir_, pdxDirectory_);
  EXPECT_TRUE(NoScratchFiles());
}

TEST_F(MdxPreparation, NoScratchFileMeansTheSongItself) {
  Put(songDir_, "bank", LzxEncode(bank_));
  std::string song = Put(songDir_, "song.mdx", MdxFile(kTitle, "bank", LzxEncode(body_)));
  // Scratch files cannot be created in a directory that does not exist. Bank and body both stay
  // packed then, and the directory must go on pointing at the song's own bank.
  temp_.PointProcessTempAt(temp_ / "missing" + test::Separator());
  EXPECT_EQ(song.c_str(), PrepareMdx(song.c_str(), pdxDirectory_, searchPaths_));
  EXPECT_EQ(songDir_, pdxDirectory_);
  EXPECT_STREQ("", MdxScratchSlot);
  EXPECT_STREQ("", PdxScratchSlot);
  EXPECT_TRUE(TempFiles().empty());
}

// A scratch file that could not be written whole is never handed on: a cut song, or a
// song naming a cut bank, would play wrong or not at all.
TEST_F(MdxPreparation, ScratchFilesWrittenShortAreNotHandedOn) {
#ifdef _WIN32
  GTEST_SKIP() << "a file size limit is a native process setting";
#else
  const Bytes song = MdxFile(kTitle, "bank", body_);
  ASSERT_LT(song.size() + 16, bank_.size()) << "the limit below must fall between them";
  struct Case {
    const char* name;
    bool packedBody;
    bool packedBank;
    size_t limit;
    bool rewritten;  // the song rewritten with its body unpacked and its old bank name
  };
  // In the last case the limit is 8 bytes above the plain song's size and still below the bank's.
  // Naming tmp_1.pdx in place of "bank" would add 5 bytes and fit, so the old name is kept because
  // the bank failed, not for lack of room.
  const Case cases[] = {
      {"packed body, nothing fits", true, false, 100, false},
      {"packed bank, nothing fits", false, true, 100, false},
      {"both packed, nothing fits", true, true, 100, false},
      {"both packed, only the song fits", true, true, song.size() + 8, true},
  };
  for (const auto& c : cases) {
    Put(songDir_, "bank", c.packedBank ? LzxEncode(bank_) : bank_);
    std::string path =
        Put(songDir_, "song.mdx", MdxFile(kTitle, "bank", c.packedBody ? LzxEncode(body_) : body_));
    // Cleared because the round before left songDir_ here, which would let the check below pass on
    // an old value.
    pdxDirectory_[0] = '\0';
    const char* result;
    {
      // The limit object lives in a block of its own so that it covers PrepareMdx alone. The
      // test's own files are written outside it and can be larger than 100 bytes.
      test::FileSizeLimit limit(c.limit);
      ASSERT_TRUE(limit.Active());
      result = PrepareMdx(path.c_str(), pdxDirectory_, searchPaths_);
    }
    EXPECT_STREQ("", PdxScratchSlot) << c.name;
    EXPECT_EQ(songDir_, pdxDirectory_) << c.name;
    if (c.rewritten) {
      EXPECT_EQ(MdxScratchSlot, result) << c.name;
      EXPECT_EQ(song, Contents(MdxScratchSlot)) << c.name;
      EXPECT_EQ((std::vector<std::string>{"tmp_1.mdx"}), TempFiles()) << c.name;
    } else {
      EXPECT_EQ(path.c_str(), result) << c.name;
      EXPECT_TRUE(NoScratchFiles()) << c.name;
    }
    // The last case leaves tmp_1.mdx behind, so the slots are cleared after each round.
    DeleteAllScratch();
  }
#endif
}

// Every name up to the bound on n is taken by a stale file: the song cannot be
// rewritten, so the bank unpacked for it is deleted again.
TEST_F(MdxPreparation, WhenNoMdxNameIsLeftTheUnpackedBankGoesToo) {
#ifdef _WIN32
  GTEST_SKIP() << "Wine needs most of a minute for ten thousand names; the logic is the "
                  "same in the native build";
#endif
  for (int n = 1; n <= kScratchNumberLimit; ++n) {
    test::WriteFileBytes(temp_ / ("tmp_" + std::to_string(n) + ".mdx"), {});
  }
  {
    // Confirms that the names really are used up before the test relies on it. It goes through a
    // different slot with the same pattern, so the slots checked below are not involved.
    File file = CreateScratchFile(MdcScratchSlot, kMdxScratchPattern);
    ASSERT_FALSE(file.IsOpen());
    ASSERT_STREQ("", MdcScratchSlot);
  }
  Put(songDir_, "bank", LzxEncode(bank_));
  std::string song = Put(songDir_, "song.mdx", MdxFile(kTitle, "bank", body_));
  EXPECT_EQ(song.c_str(), PrepareMdx(song.c_str(), pdxDirectory_, searchPaths_));
  EXPECT_STREQ("", MdxScratchSlot);
  EXPECT_STREQ("", PdxScratchSlot);
  // The bank is unpacked first, and its own number 1 was free, so it existed for a while. With no
  // song to name it, it would be of no use and must be gone again.
  EXPECT_FALSE(test::FileExists(temp_ / "tmp_1.pdx"));
  EXPECT_EQ(static_cast<size_t>(kScratchNumberLimit), TempFiles().size());
}

TEST_F(MdxPreparation, EachPreparationReplacesTheLastOnesScratchFiles) {
  Put(songDir_, "bank", LzxEncode(bank_));
  std::string packed = Put(songDir_, "packed.mdx", MdxFile(kTitle, "bank", body_));
  std::string plain = Put(songDir_, "plain.mdx", MdxFile(kTitle, "", body_));
  ASSERT_EQ(MdxScratchSlot, PrepareMdx(packed.c_str(), pdxDirectory_, searchPaths_));
  // The same song a second time gets number 1 again, which works because the first call's files
  // are deleted before new names are chosen. Otherwise this call would move on to tmp_2.
  ASSERT_EQ(MdxScratchSlot, PrepareMdx(packed.c_str(), pdxDirectory_, searchPaths_));
  EXPECT_EQ(temp_ / "tmp_1.mdx", std::string(MdxScratchSlot));
  EXPECT_EQ((std::vector<std::string>{"tmp_1.mdx", "tmp_1.pdx"}), TempFiles());
  pdxDirectory_[0] = '\0';
  // This song needs no scratch file, yet the earlier ones have to go, so the clearing cannot
  // depend on there being something to unpack.
  EXPECT_EQ(plain.c_str(), PrepareMdx(plain.c_str(), pdxDirectory_, searchPaths_));
  EXPECT_TRUE(NoScratchFiles());
}

TEST_F(MdxPreparation, PreparePdxReportsOnlyANewlyUnpackedBank) {
  Put(songDir_, "plain", bank_);
  Put(songDir_, "packed", LzxEncode(bank_));
  std::string song = songDir_ + "song.mdc";
  // The name buffer is both input and output: it is replaced when the call returns true and left
  // alone otherwise. False covers a plain bank as well as a missing one, and pdxDirectory_ tells
  // them apart, being songDir_ for the first and empty for the second.
  char name[kPathSize] = "plain";
  EXPECT_FALSE(PreparePdx(song.c_str(), pdxDirectory_, name, searchPaths_));
  EXPECT_STREQ("plain", name);
  EXPECT_EQ(songDir_, pdxDirectory_);
  std::strcpy(name, "packed");
  EXPECT_TRUE(PreparePdx(song.c_str(), pdxDirectory_, name, searchPaths_));
  EXPECT_STREQ("tmp_1.pdx", name);
  EXPECT_EQ(temp_.Path(), pdxDirectory_);
  EXPECT_EQ(bank_, Contents(PdxScratchSlot));
  // The next one empties the slot first, whatever it then finds.
  std::strcpy(name, "missing");
  EXPECT_FALSE(PreparePdx(song.c_str(), pdxDirectory_, name, searchPaths_));
  EXPECT_STREQ("missing", name);
  EXPECT_STREQ("", pdxDirectory_);
  EXPECT_STREQ("", PdxScratchSlot);
  EXPECT_TRUE(TempFiles().empty());
}

}  // namespace
}  // namespace orvela
