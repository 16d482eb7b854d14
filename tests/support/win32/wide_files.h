// Files and folders under UTF-16 names, for the tests of the host's Unicode mode: names
// that the system's code page cannot hold are made with the wide functions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orvela::test {

// An ASCII text as UTF-16 (the test folders' own paths are ASCII).
std::wstring WideAscii(const std::string& ascii);
std::string Utf8Of(const std::wstring& text);

// Writes bytes to path, replacing what is there; false when it cannot.
bool WriteWideFile(const std::wstring& path, const std::vector<uint8_t>& bytes);

// The folders names, one inside the other, below base (ASCII, ending in '\'); made
// where missing. Answers the innermost, ending in '\'.
std::wstring WideFolder(const std::string& base, const std::vector<std::wstring>& names);

}  // namespace orvela::test
