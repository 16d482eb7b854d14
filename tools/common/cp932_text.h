// Code page 932 (Shift-JIS) text as UTF-8, for a UTF-8 terminal or a JSON reader.
// The one conversion of the tools: orvela-info and the stand-in host both use it.
#pragma once
#include <string>

namespace orvela::tools {

// Each character of the code page as UTF-8. A byte that starts no character (a lead
// byte without a fitting trail byte, a pair the code page leaves unassigned, and the
// single bytes 0x80, 0xA0 and 0xFD to 0xFF, which some tables fill with private-use
// characters and others leave out) comes out as U+FFFD, and the conversion goes on
// with the byte behind it. So every build gives the same text for the same bytes.
std::string Cp932ToUtf8(const std::string& bytes);

// True when bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(const std::string& bytes);

// True for a byte that starts a double-byte character of code page 932.
bool IsCp932LeadByte(unsigned char byte);
// True for a byte that may follow a lead byte.
bool IsCp932TrailByte(unsigned char byte);

// The system's half (cp932_text_posix.cpp, cp932_text_win32.cpp): one character of
// one or two bytes as UTF-8; false when the code page assigns it nothing.
bool Cp932CharacterToUtf8(const unsigned char* bytes, size_t size, std::string* utf8);

}  // namespace orvela::tools
