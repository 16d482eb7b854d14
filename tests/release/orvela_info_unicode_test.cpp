// orvela-info --unicode: the titles the player's Unicode mode gets, as UTF-8 text and
// as the UTF-16 units the module writes (title_hex, little-endian), with the INI
// file's TagCodePage for the console formats' tags.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "orvela_info.h"
#include "support/fixture_files.h"
#include "support/info_fixtures.h"

namespace orvela::test {
namespace {

std::string ReadText(const std::string& path) {
  Bytes bytes;
  ReadFileBytes(path, &bytes);
  return std::string(bytes.begin(), bytes.end());
}

class OrvelaInfoUnicode : public ::testing::Test {
 protected:
  // The tool in this process; answers what it printed on standard output.
  std::string Run(std::vector<std::string> args, int* status) {
    // argv[0] is the program's name, as in a real main. The other entries point into the strings
    // of args, which is a parameter and so outlives the call.
    std::vector<const char*> argv = {"orvela-info"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::string outPath = dir_ / "out.txt";
    std::string errPath = dir_ / "err.txt";
    std::FILE* out = std::fopen(outPath.c_str(), "wb");
    std::FILE* err = std::fopen(errPath.c_str(), "wb");
    EXPECT_TRUE(out && err);
    if (out && err) {
      *status = tools::RunOrvelaInfo(static_cast<int>(argv.size()), argv.data(), out, err);
    }
    // Both files are closed before ReadText opens out.txt, because text still in the stdio buffer
    // would be missing from the answer.
    if (out) std::fclose(out);
    if (err) std::fclose(err);
    return ReadText(outPath);
  }
  TempFolder dir_{"orvela-info-unicode"};
};

// ソーサリアン in Shift-JIS.
const std::string kSorcerian = "\x83\x5C\x81\x5B\x83\x54\x83\x8A\x83\x41\x83\x93";

TEST_F(OrvelaInfoUnicode, JsonCarriesTheUtf16TitleAndItsUnits) {
  std::string ini = dir_.Write("tags.ini", [] {
    // Code page 932 is Shift-JIS, the encoding of the tag bytes in kSorcerian.
    std::string text = "[MDXDRV]\r\nTagCodePage=932\r\n";
    return Bytes(text.begin(), text.end());
  }());
  struct Case {
    const char* what;
    std::string file;
    Bytes bytes;
    std::string title;     // UTF-8
    // Two bytes per unit, low byte first, as hex digits: 表 is U+8868, so the MDX title's string
    // begins with 6888.
    std::string titleHex;  // UTF-16LE
  } cases[] = {
      // 表示能力: two characters with the trail byte 0x5C.
      {"MDX", "song.mdx", MdxTitleFile("\x95\x5C\x8E\xA6\x94\x5C\x97\xCD\r\n"),
       "\xE8\xA1\xA8\xE7\xA4\xBA\xE8\x83\xBD\xE5\x8A\x9B", "68883a79fd809b52"},
      {"SPC in the tag code page", "tune.spc", SpcFile(kSorcerian, "G", "010"),
       "G [ \xE3\x82\xBD\xE3\x83\xBC\xE3\x82\xB5\xE3\x83\xAA\xE3\x82\xA2\xE3\x83\xB3 ]",
       "47002000" "5b002000" "bd30fc30b530ea30a230f330" "20005d00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir_.Write(c.file, c.bytes);
    // Run leaves the status alone when it cannot open its output files, so starting at -1 makes
    // such a run fail the check for 0.
    int status = -1;
    std::string line = Run({"--unicode", "--json", "--ini", ini, path}, &status);
    EXPECT_EQ(0, status);
    // The quotes around the value make the search cover the whole title; extra text on either side
    // of it would not match.
    EXPECT_NE(std::string::npos, line.find("\"title\":\"" + c.title + "\"")) << line;
    EXPECT_NE(std::string::npos, line.find("\"title_hex\":\"" + c.titleHex + "\"")) << line;
  }
}

TEST_F(OrvelaInfoUnicode, TabLinesShowTheUnicodeTitleInUtf8) {
  std::string path = dir_.Write("song.mdx", MdxTitleFile(kSorcerian + "\r\n"));
  const std::string utf8 = "\xE3\x82\xBD\xE3\x83\xBC\xE3\x82\xB5\xE3\x83\xAA\xE3\x82\xA2\xE3\x83\xB3";
  // The same UTF-8 text is expected with and without --utf8, since --unicode alone already selects
  // it for the tab lines.
  for (bool withUtf8 : {false, true}) {
    int status = -1;
    std::vector<std::string> args = {"--unicode"};
    if (withUtf8) args.push_back("--utf8");
    args.push_back(path);
    std::string line = Run(args, &status);
    EXPECT_EQ(0, status);
    EXPECT_NE(std::string::npos, line.find("\t" + utf8 + "\t")) << line;
  }
  // Without it, the module's bytes as they are.
  int status = -1;
  std::string line = Run({path}, &status);
  EXPECT_NE(std::string::npos, line.find("\t" + kSorcerian + "\t")) << line;
}

TEST_F(OrvelaInfoUnicode, AFileThatCannotBeReadShowsItsPathAsTheTitle) {
  // The path is only put together here and no file is written to it, so opening it has to fail.
  std::string path = dir_ / "missing.nsf";
  int status = -1;
  std::string line = Run({"--unicode", "--json", path}, &status);
  EXPECT_EQ(1, status);
  EXPECT_NE(std::string::npos, line.find("\"length_ms\":300000")) << line;
  std::string hex;
  // Expects the path in parentheses, with one UTF-16 unit per byte: "(" becomes 2800. This holds
  // only while the temporary folder's path is ASCII, because a multibyte character would not map
  // to one unit per byte. The cast keeps a byte above 0x7F from being sign-extended by the %02x
  // conversion.
  for (char c : "(" + path + ")") {
    char unit[8];
    std::snprintf(unit, sizeof unit, "%02x00", static_cast<unsigned char>(c));
    hex += unit;
  }
  EXPECT_NE(std::string::npos, line.find("\"title_hex\":\"" + hex + "\"")) << line;
}

}  // namespace
}  // namespace orvela::test
