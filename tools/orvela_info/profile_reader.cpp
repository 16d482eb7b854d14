/*
 * Turns the bytes of an INI file into ordered sections and keys and answers lookups of single
 * keys. LoadProfile reads the whole file and hands it to ParseProfile, which brings text behind a
 * byte order mark into the system's encoding before it cuts it into lines. ReadProfileString then
 * searches the finished Profile without changing it. Parser and lookup share one rule: element 0
 * of sections is the nameless section, which the parser makes and the lookup passes over.
 */
#include "profile_reader.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "unicode_title.h"

namespace orvela::tools {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' ||
         c == '\x1A';
}

std::string Trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

Profile ParseProfile(const std::string& file) {
  Profile profile;
  // Made before any line is read, so sections.back() below is valid for a file without a heading.
  profile.sections.push_back(ProfileSection{});  // the nameless one
  std::string text = file;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    text = SystemTextFromUtf16(Utf16FromUtf8(file.substr(3)));
  } else if (text.compare(0, 2, "\xFF\xFE") == 0) {
    std::u16string units;
    // An odd byte at the end is dropped: 5 bytes, mark included, give one unit.
    for (size_t i = 2; i + 1 < file.size(); i += 2) {
      units += static_cast<char16_t>(static_cast<unsigned char>(file[i]) |
                                     static_cast<unsigned char>(file[i + 1]) << 8);
    }
    text = SystemTextFromUtf16(units);
  }
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = Trimmed(text.substr(start, end - start));
    // CR LF leaves an empty line between its two bytes, skipped below. At the end of the text
    // start becomes size + 1, which ends the loop.
    start = end + 1;
    if (line.empty()) continue;
    if (line[0] == '[') {
      size_t close = line.rfind(']');
      if (close != std::string::npos) {
        profile.sections.push_back(ProfileSection{Trimmed(line.substr(1, close - 1)), {}});
        continue;
      }
      // No closing bracket: an ordinary line.
    }
    ProfileEntry entry;
    size_t equals = line.find('=');
    if (equals == std::string::npos) {
      entry.key = line;
    } else {
      entry.key = Trimmed(line.substr(0, equals));
      // "key=" has a value, the empty one, and so replaces the caller's default; a bare "key" does
      // not.
      entry.hasValue = true;
      entry.value = Trimmed(line.substr(equals + 1));
    }
    profile.sections.back().entries.push_back(entry);
  }
  return profile;
}

bool LoadProfile(const std::string& path, Profile* profile) {
  // Plain C reads: a folder opens natively and only its reads fail, which a stream
  // buffer would throw for.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                      &std::fclose);
  if (!in) return false;
  std::string text;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0) text.append(chunk, got);
  // fread returns 0 at the end and on an error alike; a partly read file must not be parsed, and
  // *profile stays untouched.
  if (std::ferror(in.get())) return false;
  *profile = ParseProfile(text);
  return true;
}

int ReadProfileString(const Profile& profile, const char* section, const char* key,
                      const char* defaultValue, char* buffer, unsigned size) {
  // Without room for the NUL nothing is written, and size - 1 below cannot wrap around.
  if (size == 0) return 0;
  std::string value = defaultValue ? defaultValue : "";
  // Only the first section of the name is searched, as the system's reader does.
  for (const ProfileSection& s : profile.sections) {
    if (&s == &profile.sections.front() || !EqualIgnoringCase(s.name, section)) continue;
    for (const ProfileEntry& entry : s.entries) {
      if (!EqualIgnoringCase(entry.key, key)) continue;
      if (entry.hasValue) value = entry.value;
      // The first match ends the search even without a value; a later duplicate is not consulted.
      break;
    }
    break;
  }
  // The default passes through here too. A lone quote is kept, and only one pair is taken off.
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    value = value.substr(1, value.size() - 2);
  }
  // With size 4, "abcd" becomes "abc" and the result is 3.
  if (value.size() >= size) value.resize(size - 1);
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  return static_cast<int>(value.size());
}

}  // namespace orvela::tools
