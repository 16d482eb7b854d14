// Text conversions for a UTF-8 terminal or a JSON reader: natively through iconv, on
// Windows through the system's code page tables.
#pragma once
#include <string>

namespace orvela::tools {

// Code page 932 (Shift-JIS) bytes as UTF-8; a byte that starts no character of the
// code page comes out as U+FFFD, and the conversion goes on behind it.
std::string Cp932ToUtf8(const std::string& bytes);

// A path as the system spells it, as UTF-8: native names already are; Windows names
// are in the ANSI code page.
std::string PathToUtf8(const std::string& path);

// Standard output and error byte for byte: Wine's and Windows' C runtime would turn
// "\n" into CR LF on text streams. Nothing to do natively.
void UseBinaryStandardStreams();

}  // namespace orvela::tools
