// An INI file read the way the Windows profile reader (GetPrivateProfileStringA) reads
// it, on any system: orvela-info takes the settings of a user's INI file as the module
// would at load.
#pragma once
#include <string>
#include <vector>

namespace orvela::tools {

struct ProfileEntry {
  std::string key;
  bool hasValue = false;  // a line without '=' is a key without a value
  std::string value;
};

struct ProfileSection {
  std::string name;
  std::vector<ProfileEntry> entries;
};

// The file's sections and keys in file order, as the profile reader keeps them:
// - lines end at LF or CR; blanks (space, tab, vertical tab, form feed, CR and the end
//   of file mark 0x1A) around a line, a key and a value do not count;
// - "[name]" starts a section (the name runs to the line's last ']', blanks around it
//   inside the brackets do not count); lines before the first section belong to a
//   nameless one;
// - a line key=value is a key; a line holding no '=' is a key without a value;
// - nothing else is special: a line starting with ';' is a key whose name starts with
//   ';' (so no key asked for matches it), and a ';' after a value is part of the value.
// The bytes are kept as they are, unless the file starts with a byte order mark: behind
// the UTF-8 one it is UTF-8 text, behind the UTF-16 little-endian one UTF-16 text
// (Notepad's "Unicode"), either read as the system's encoding, as the ANSI profile
// reader hands it on.
struct Profile {
  std::vector<ProfileSection> sections;
};

Profile ParseProfile(const std::string& file);

// The system's half (profile_text_posix.cpp, profile_text_win32.cpp): UTF-16 as text of
// the system's encoding, UTF-8 natively, the ANSI code page on Windows (a character it
// lacks as the system's default character).
std::string SystemTextFromUtf16(const std::u16string& units);

// False when the file cannot be read.
bool LoadProfile(const std::string& path, Profile* profile);

// One key as GetPrivateProfileStringA answers it: the first section of that name and
// in it the first key of that name, both compared without regard to ASCII case; the
// default when either is missing or the key has no value. A value enclosed in a pair of
// the same quotes (' or ") loses them. The answer is cut to size - 1 bytes and ended
// with a NUL; the result is the number of bytes copied.
int ReadProfileString(const Profile& profile, const char* section, const char* key,
                      const char* defaultValue, char* buffer, unsigned size);

}  // namespace orvela::tools
