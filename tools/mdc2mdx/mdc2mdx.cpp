#include "mdc2mdx.h"

#include <vector>

#include "mdc/convert.h"
#include "formats/mdc_layout.h"
#include "prepare/scratch.h"
#include "settings/paths.h"

namespace orvela::tools {

namespace {

int Fail(std::FILE* messages, const std::string& path, const char* why) {
  std::fprintf(messages, "mdc2mdx: %s: %s\n", path.c_str(), why);
  return kMdc2MdxFailed;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace

std::string DefaultMdxPath(const std::string& input) {
  std::vector<char> stem(input.size() + 1);
  StripExtension(stem.data(), stem.size(), input.c_str());
  return std::string(stem.data()) + ".mdx";
}

int RunMdc2Mdx(int argc, const char* const* argv, std::FILE* messages) {
  if (argc < 2 || argc > 3 || argv[1][0] == '\0' || (argc == 3 && argv[2][0] == '\0')) {
    std::fprintf(messages,
                 "usage: mdc2mdx INPUT.mdc [OUTPUT.mdx]\n"
                 "Converts an MDC song into an MDX file (by default beside the input, with\n"
                 "the extension .mdx). The PDX bank keeps the name the song gives it.\n");
    return kMdc2MdxUsage;
  }
  std::string input = argv[1];
  std::string output = argc == 3 ? argv[2] : DefaultMdxPath(input);

  uint32_t size = 0;
  HeapBlock file = LoadWholeFile(input.c_str(), &size);
  if (!file) return Fail(messages, input, "cannot be read");
  ByteView image(file.get(), size);
  MdcHeader header;
  if (!ReadMdcHeader(image, &header)) return Fail(messages, input, "not an MDC file");
  if (output == input || SameFile(input, output)) {
    return Fail(messages, output, "is the input itself; name another output file");
  }

  std::vector<uint8_t> mdx;
  if (!TranslateMdcToMdx(image, &mdx)) {
    return Fail(messages, input,
                "cannot be converted: the song does not fit the 16-bit offsets of an MDX file");
  }
  if (!WriteFile(output, mdx)) return Fail(messages, output, "cannot be written");
  return kMdc2MdxConverted;
}

}  // namespace orvela::tools
