/*
 * Runs the converter's command line inside the test process and checks what a user would see: the
 * exit status, the lines on both output streams and the files on disk. Tests put songs into the
 * fixture's temporary directory, call Run, then compare the result with TranslatedSong or with the
 * expected wording. Run sends both streams to files and leaves their text in out_ and messages_,
 * which hold the latest run alone, so a test must look at them before it calls Run again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mdc2mdx.h"
#include "mdc_test_support.h"
#include "prepare/prepare_test_env.h"
#include "prepare/scratch.h"
#include "support/lzx_encoder.h"
#include "support/mdc_builder.h"
#include "support/mdx_checker.h"
#include "support/prepare_fixtures.h"

namespace orvela::test {
namespace {

// The converter writes beside its input, in a fresh temporary directory; it must leave
// the scratch slots as empty as it found them.
class Mdc2MdxTest : public PrepareTest {
 protected:
  // Runs the converter in-process and keeps what it said and what it wrote out.
  int Run(std::vector<std::string> args) {
    // The pointers lead into the strings of args, which is this function's own copy and outlives
    // the call. The first entry stands for the program name, as in a real argv.
    std::vector<const char*> argv = {"mdc2mdx"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::string log = temp_ / "messages.txt";
    std::string said = temp_ / "out.txt";
    // Binary mode keeps each newline a single byte on Windows too, so the tests can compare whole
    // lines exactly.
    std::FILE* messages = std::fopen(log.c_str(), "wb");
    std::FILE* out = std::fopen(said.c_str(), "wb");
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
    // function returns the status.
    EXPECT_NE(nullptr, messages);
    EXPECT_NE(nullptr, out);
    int status = tools::RunMdc2Mdx(static_cast<int>(argv.size()), argv.data(), out, messages);
    // Closing comes before reading back: until then part of the text may still sit in the stream
    // buffers.
    std::fclose(messages);
    std::fclose(out);
    messages_ = Text(log);
    out_ = Text(said);
    // Both logs lie in the same directory as the songs, so they are removed to leave just the
    // converter's own files there.
    std::remove(log.c_str());
    std::remove(said.c_str());
    return status;
  }

  static std::string Text(const std::string& path) {
    Bytes bytes;
    ReadFileBytes(path, &bytes);
    return std::string(bytes.begin(), bytes.end());
  }

  std::string out_;
  std::string messages_;
};

// Builds a small song with two tracks, on channels 0 and 16. An empty bank still sets hasPdxName,
// so the song then carries a name of no characters. The first stream ends with FF FB, which is -5
// as a signed 16-bit number and so the length of that stream; the second ends with 0.
MdcSong SongNaming(const std::string& bank) {
  MdcSong song;
  song.hasTitle = true;
  song.title = BytesOf("User song\r\n");
  song.hasPdxName = true;
  song.pdxName = bank;
  song.tracks = {{0, Hex("3C 98 FE FF FB")}, {16, Hex("3C 30 18 18 FE 00 00")}};
  return song;
}

// The input name has two dots and an upper-case ending: just the last part is replaced, in any
// case of letters, so Song.v2.MDC becomes Song.v2.mdx. The output must keep the bank name "bank",
// with no tmp_1 file left behind and the scratch slot still empty.
TEST_F(Mdc2MdxTest, WritesTheTranslationBesideTheInputKeepingThePdxName) {
  // A packed bank beside the song stays as it is: the converter unpacks nothing.
  Bytes bank = LzxEncode(PdxBank(2, 100));
  WriteFileBytes(temp_ / "bank.PDX", bank);
  Bytes mdc = MdcFile(SongNaming("bank"));
  std::string input = temp_ / "Song.v2.MDC";
  WriteFileBytes(input, mdc);
  ASSERT_EQ(tools::kMdc2MdxConverted, Run({input})) << messages_;
  EXPECT_EQ("", messages_);

  Bytes mdx = Contents(temp_ / "Song.v2.mdx");
  EXPECT_EQ(HexOf(TranslatedSong(mdc).mdx), HexOf(mdx));
  MdxStructure st;
  ASSERT_EQ("", CheckMdxStructure(mdx, &st));
  EXPECT_EQ("bank", std::string(st.pdxName.begin(), st.pdxName.end()));
  EXPECT_TRUE(Contents(temp_ / "bank.PDX") == bank);
  EXPECT_FALSE(FileExists(temp_ / "tmp_1.pdx"));
  EXPECT_FALSE(FileExists(temp_ / "tmp_1.mdx"));
  EXPECT_STREQ("", MdcScratchSlot);
}

TEST_F(Mdc2MdxTest, ReplacesAnExistingOutputOnlyWhenForced) {
  std::string input = temp_ / "in.mdc";
  std::string output = temp_ / "out.mdx";
  Bytes mdc = MdcFile(SongNaming(""));
  WriteFileBytes(input, mdc);
  // If any of these 5000 filler bytes outlived a forced replacement, the comparison with the
  // translation would fail.
  const Bytes users(5000, 0xEE);  // a user's own MDX of the same name
  WriteFileBytes(output, users);
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    bool replaced;
  } cases[] = {
      {"named output, not forced", {input, output}, tools::kMdc2MdxFailed, false},
      {"output beside the input, not forced", {input}, tools::kMdc2MdxFailed, false},
      {"named output, forced", {"--force", input, output}, tools::kMdc2MdxConverted, true},
  };
  for (const auto& c : cases) {
    // Both possible targets are put back before each case, so no case depends on what an earlier
    // one replaced.
    WriteFileBytes(output, users);
    WriteFileBytes(temp_ / "in.mdx", users);
    EXPECT_EQ(c.status, Run(c.args)) << c.name << ": " << messages_;
    // A single argument means the default name beside the input; the other cases name the output
    // as their last argument.
    std::string target = c.args.size() == 1 ? temp_ / "in.mdx" : output;
    if (c.replaced) {
      EXPECT_EQ(HexOf(TranslatedSong(mdc).mdx), HexOf(Contents(target))) << c.name;
      EXPECT_EQ("", messages_) << c.name;
      EXPECT_EQ("wrote " + target + "\n", out_) << c.name;
    } else {
      EXPECT_TRUE(Contents(target) == users) << c.name;
      // A refusal goes to the message stream and leaves standard output empty; a success does the
      // reverse.
      EXPECT_EQ("mdc2mdx: " + target + ": exists already; --force replaces it\n", messages_)
          << c.name;
      EXPECT_EQ("", out_) << c.name;
    }
  }
}

// Without --force the existence of the name is enough for a refusal. With it the converter goes on
// to the write, which fails, and the line must then end in the reason given by the system.
TEST_F(Mdc2MdxTest, AFolderInPlaceOfTheOutputIsRefusedAndForcedGivesTheSystemsReason) {
  std::string input = temp_ / "song.mdc";
  WriteFileBytes(input, MdcFile(SongNaming("bank")));
  std::string folder = Directory("song.mdx");
  folder.pop_back();  // as a user names it, without the separator
  // A folder cannot be written as a file, not even by root.
  EXPECT_EQ(tools::kMdc2MdxFailed, Run({input}));
  EXPECT_EQ("mdc2mdx: " + folder + ": exists already; --force replaces it\n", messages_);
  EXPECT_EQ(tools::kMdc2MdxFailed, Run({"--force", input}));
  std::string start = "mdc2mdx: " + folder + ": cannot be written: ";
  // Fatal, because the reason is cut out of the message by the length of this prefix and would
  // mean nothing without it.
  ASSERT_EQ(0u, messages_.find(start)) << messages_;
  std::string reason = messages_.substr(start.size());
#ifdef _WIN32
  // The system's words, in the language of its locale.
  EXPECT_GT(reason.size(), 2u) << messages_;
  EXPECT_EQ(std::string::npos, reason.find("system error")) << messages_;
#else
  EXPECT_EQ("is a directory\n", reason);
#endif
  EXPECT_EQ("", out_);
  // The converter must not take the folder for a destination directory and put a song.mdx inside
  // it.
  EXPECT_FALSE(FileExists(temp_ / "song.mdx" + std::string(1, Separator()) + "song.mdx"));
}

// Three or more names are all inputs. With two, the second decides: ending in .mdc, in any case of
// letters, it is another input, otherwise it is the output. One bad input makes the status a
// failure, yet the inputs after it are still converted, and both streams keep the order of the
// arguments.
TEST_F(Mdc2MdxTest, SeveralInputsAreEachConvertedBesideThemselves) {
  Bytes a = MdcFile(SongNaming("a"));
  Bytes b = MdcFile(SongNaming("b"));
  std::string first = temp_.Write("first.mdc", a);
  std::string second = temp_.Write("second.MDC", b);
  std::string notMdc = temp_.Write("not.mdc", BytesOf("MDX\x1A and no MDC song at all........"));
  std::string missing = temp_ / "missing.mdc";
  std::string third = temp_.Write("third", b);  // no extension: third.mdx
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> written;  // in order
    std::vector<std::string> failed;   // the paths the failure lines name, in order
  } cases[] = {
      {"two MDC inputs", {first, second}, tools::kMdc2MdxConverted,
       {temp_ / "first.mdx", temp_ / "second.mdx"}, {}},
      {"a failure does not stop the others", {notMdc, first, missing, second},
       tools::kMdc2MdxFailed, {temp_ / "first.mdx", temp_ / "second.mdx"}, {notMdc, missing}},
      {"three names, the last without .mdc", {first, second, third}, tools::kMdc2MdxConverted,
       {temp_ / "first.mdx", temp_ / "second.mdx", temp_ / "third.mdx"}, {}},
      {"two names, the second no MDC name: input and output", {first, temp_ / "named.mdx"},
       tools::kMdc2MdxConverted, {temp_ / "named.mdx"}, {}},
      {"two names, the second without extension: input and output", {second, temp_ / "plain"},
       tools::kMdc2MdxConverted, {temp_ / "plain"}, {}},
      {"one input", {second}, tools::kMdc2MdxConverted, {temp_ / "second.mdx"}, {}},
  };
  for (const auto& c : cases) {
    // None of the cases passes --force, so an output left by an earlier case would make the next
    // one fail.
    for (const char* old : {"first.mdx", "second.mdx", "third.mdx", "named.mdx", "plain"}) {
      std::remove((temp_ / old).c_str());
    }
    EXPECT_EQ(c.status, Run(c.args)) << c.name << ": " << messages_;
    std::string lines;
    for (const std::string& w : c.written) lines += "wrote " + w + "\n";
    EXPECT_EQ(lines, out_) << c.name;
    for (const std::string& w : c.written) {
      EXPECT_EQ("", CheckMdxStructure(Contents(w))) << c.name << ": " << w;
    }
    std::vector<std::string> failures;
    // Cuts the messages into lines, one per failed input; this counts on every message ending in a
    // newline.
    for (size_t at = 0; at < messages_.size();) {
      size_t end = messages_.find('\n', at);
      failures.push_back(messages_.substr(at, end - at));
      at = end + 1;
    }
    ASSERT_EQ(c.failed.size(), failures.size()) << c.name << ": " << messages_;
    for (size_t i = 0; i < failures.size(); ++i) {
      // Just the start is compared, since the reasons differ: one file is no MDC song and the
      // other does not exist.
      EXPECT_EQ(0u, failures[i].find("mdc2mdx: " + c.failed[i] + ": ")) << failures[i];
    }
  }
  EXPECT_FALSE(FileExists(temp_ / "not.mdx"));
  EXPECT_FALSE(FileExists(temp_ / "missing.mdx"));
}

#ifndef _WIN32
// Natively a name may hold any byte but '/' and NUL: bytes below 0x20 and 0x7F show as
// \xHH, so each file written or failed stays one line.
TEST_F(Mdc2MdxTest, EachFileIsOneLineWhateverItsName) {
  std::string good = temp_.Write("new\nline.mdc", MdcFile(SongNaming("bank")));
  // A hex escape takes in every hex digit that follows it, and the dot after 7F ends this one.
  std::string missing = temp_ / "tab\tand\x7F.mdc";
  EXPECT_EQ(tools::kMdc2MdxFailed, Run({good, missing}));
  EXPECT_EQ("wrote " + temp_.Path() + "new\\x0Aline.mdx\n", out_);
  EXPECT_EQ("mdc2mdx: " + temp_.Path() + "tab\\x09and\\x7F.mdc: cannot be read\n", messages_);
  // The escaping is for display alone: the file on disk keeps the real newline in its name.
  EXPECT_EQ("", CheckMdxStructure(Contents(temp_ / "new\nline.mdx")));
}
#endif

// --quiet drops the "wrote" lines and nothing else: the failure is still reported, the status
// still says so, and the good song is still written.
TEST_F(Mdc2MdxTest, QuietWritesNoLinesButStillSaysWhatFailed) {
  std::string good = temp_.Write("good.mdc", MdcFile(SongNaming("bank")));
  std::string missing = temp_ / "missing.mdc";
  EXPECT_EQ(tools::kMdc2MdxFailed, Run({"--quiet", good, missing}));
  EXPECT_EQ("", out_);
  EXPECT_EQ("mdc2mdx: " + missing + ": cannot be read\n", messages_);
  EXPECT_EQ("", CheckMdxStructure(Contents(temp_ / "good.mdx")));
}

// A dot counts as the start of an extension in the last path component alone, so dir.x/song gains
// .mdx and the directory name stays as it is.
TEST_F(Mdc2MdxTest, DefaultOutputNames) {
  const struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"song.mdc", "song.mdx"},
      {"song", "song.mdx"},
      {"dir.x/song", "dir.x/song.mdx"},
      {"a.b.mdc", "a.b.mdx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.output, tools::DefaultMdxPath(c.input)) << c.input;
    // What the converter writes to, in both of an argument's forms.
    tools::ToolArgument output = tools::DefaultOutput(tools::ArgumentFromBytes(c.input));
    EXPECT_EQ(c.output, output.bytes) << c.input;
    EXPECT_EQ(c.output, output.utf8) << c.input;
  }
}

TEST_F(Mdc2MdxTest, RefusesWhatItCannotConvertWithAMessageAndNoOutput) {
  std::string notMdc = temp_ / "not.mdc";
  Bytes mdxBytes = MdcFile(MdcSong());
  // One changed byte in the signature is enough to make an otherwise well-formed file no MDC file.
  mdxBytes[2] = 'X';
  WriteFileBytes(notMdc, mdxBytes);
  std::string tiny = temp_ / "tiny.mdc";
  Bytes empty = MdcFile(MdcSong());
  // Keeps the first 63 bytes, so the signature is intact and the refusal has to come from the
  // size.
  WriteFileBytes(tiny, Bytes(empty.begin(), empty.begin() + 63));
  std::string huge = temp_ / "huge.mdc";
  MdcSong big;
  // A note is cut into pieces of at most 256 steps, so 2^24 steps need 65536 pieces. At two bytes
  // or more each, that is at least 131072 bytes, far beyond what a 16-bit offset can reach.
  big.tracks = {{0, MdcStream().Note(60, 0, 1u << 24, 1u << 24).End().bytes()}};
  WriteFileBytes(huge, MdcFile(big));
  std::string good = temp_ / "good.mdc";
  WriteFileBytes(good, MdcFile(SongNaming("bank")));

  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string output;  // must not exist afterwards ("" = nothing to look at)
    const char* said;
  } cases[] = {
      {"not an MDC file", {notMdc}, temp_ / "not.mdx", "not an MDC file"},
      {"63 bytes", {tiny}, temp_ / "tiny.mdx", "not an MDC file"},
      {"missing input", {temp_ / "missing.mdc"}, temp_ / "missing.mdx", "cannot be read"},
      {"too large", {huge}, temp_ / "huge.mdx", "16-bit offsets"},
      {"unwritable output", {good, temp_ / ("no-such-dir" + std::string(1, Separator()) + "out.mdx")}, "", "cannot be written: "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tools::kMdc2MdxFailed, Run(c.args)) << c.name;
    // Searches for a part of the message, because the path stands before it and, for the
    // unwritable output, the system's own reason follows it.
    EXPECT_NE(std::string::npos, messages_.find(c.said)) << c.name << ": " << messages_;
    EXPECT_EQ(0u, messages_.find("mdc2mdx: ")) << c.name;
    if (!c.output.empty()) {
      EXPECT_FALSE(FileExists(c.output)) << c.name;
    }
  }
}

TEST_F(Mdc2MdxTest, NeverOverwritesItsOwnInput) {
  Bytes mdc = MdcFile(SongNaming("bank"));
  std::string input = temp_ / "song.mdc";
  WriteFileBytes(input, mdc);
  // An MDC song named .mdx would get its own name as the default output.
  std::string misnamed = temp_ / "song.mdx";
  WriteFileBytes(misnamed, mdc);
  // The same file spelled with an extra "." component, so comparing the two path strings is not
  // enough to notice it.
  std::string sameByAnotherPath = temp_.Path() + "." + Separator() + "song.mdx";
  // Not even --force makes it overwrite the song it reads. (Two names ending in .mdc
  // are two inputs; an output is named by a second name that does not.)
  for (const auto& args : std::vector<std::vector<std::string>>{
           {misnamed, misnamed}, {misnamed}, {misnamed, sameByAnotherPath},
           {"--force", misnamed}, {"--force", misnamed, sameByAnotherPath}}) {
    EXPECT_EQ(tools::kMdc2MdxFailed, Run(args)) << args.back();
    // The output exists in all these runs, with and without --force, yet this message must come
    // rather than the one about an existing file.
    EXPECT_NE(std::string::npos, messages_.find("is the input itself")) << messages_;
  }
  EXPECT_TRUE(Contents(input) == mdc);
  EXPECT_TRUE(Contents(misnamed) == mdc);
}

// Asking for help is a success and prints to standard output. An unknown option, an empty name or
// no input at all is a usage error, which puts its own line first and the usage text after it, all
// on the message stream.
TEST_F(Mdc2MdxTest, HelpGoesToStandardOutputAndUsageErrorsToMessages) {
  const struct {
    std::vector<std::string> args;
    int status;
    bool help;  // usage on standard output, nothing else
  } cases[] = {
      {{"--help"}, tools::kMdc2MdxConverted, true},
      {{"-h"}, tools::kMdc2MdxConverted, true},
      {{"--bogus", "a.mdc"}, tools::kMdc2MdxUsage, false},
      {{}, tools::kMdc2MdxUsage, false},
      {{"--"}, tools::kMdc2MdxUsage, false},
      {{""}, tools::kMdc2MdxUsage, false},
      {{"--force"}, tools::kMdc2MdxUsage, false},
  };
  for (const auto& c : cases) {
    std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(c.status, Run(c.args)) << shown;
    const std::string& usage = c.help ? out_ : messages_;
    EXPECT_EQ("", c.help ? messages_ : out_) << shown;
    if (!c.help) {
      EXPECT_EQ(0u, usage.find("mdc2mdx: ")) << shown << ": " << usage;
    }
    EXPECT_NE(std::string::npos, usage.find("usage: mdc2mdx [--force] [--quiet] INPUT.mdc [OUTPUT.mdx]"))
        << shown;
    // The usage names every option.
    for (const char* option : {"--force", "--quiet", "--help", "-h", "--version", "--"}) {
      EXPECT_NE(std::string::npos, usage.find(option)) << shown << ": " << option;
    }
  }
  // After "--" a name that looks like an option is an input.
  EXPECT_EQ(tools::kMdc2MdxFailed, Run({"--", "--missing.mdc"}));
  // The name got as far as being opened, so the status is a failure and not a usage error. The
  // path is relative, which is why no temporary directory shows in the message.
  EXPECT_EQ("mdc2mdx: --missing.mdc: cannot be read\n", messages_);
}

}  // namespace
}  // namespace orvela::test
