#include "file_types.h"

#include <cstring>

namespace orvela::standin {
namespace {

// A damaged list must not send the host through the module's memory for ever.
constexpr int kMaxTypes = 256;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The second byte of a double-byte character (isLeadByte tells its first) may be a
// letter's byte; it is no letter. Without isLeadByte every byte is taken alone.
std::string UpperCase(const std::string& text, bool (*isLeadByte)(unsigned char) = nullptr) {
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i) {
    if (isLeadByte && isLeadByte(static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    out[i] = Upper(out[i]);
  }
  return out;
}

}  // namespace

// The input is pairs of NUL-terminated strings, extensions then description, ended by an empty
// extension string. "mdx;mdr", "MDX files", "" gives MDX and MDR.
std::vector<std::string> OfferedExtensions(const char* fileTypes) {
  std::vector<std::string> extensions;
  if (fileTypes == nullptr) return extensions;
  const char* at = fileTypes;
  for (int type = 0; type < kMaxTypes && *at != '\0'; ++type) {
    std::string list = at;
    at += list.size() + 1;
    at += std::strlen(at) + 1;  // the description
    size_t start = 0;
    for (;;) {
      size_t end = list.find(';', start);
      std::string extension = list.substr(start, end == std::string::npos ? end : end - start);
      if (!extension.empty()) extensions.push_back(UpperCase(extension));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return extensions;
}

bool IsOfferedName(const std::string& name, const std::vector<std::string>& extensions) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = UpperCase(name.substr(dot + 1));
  // A name ending in a dot has no extension and is never offered.
  if (extension.empty()) return false;
  for (const std::string& offered : extensions) {
    if (offered == extension) return true;
  }
  return false;
}

bool NameBefore(const std::string& a, const std::string& b, bool (*isLeadByte)(unsigned char)) {
  std::string upperA = UpperCase(a, isLeadByte);
  std::string upperB = UpperCase(b, isLeadByte);
  if (upperA != upperB) return upperA < upperB;
  return a < b;
}

}  // namespace orvela::standin
