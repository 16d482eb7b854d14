// Text for a console. A Windows console shows UTF-16 whatever its code page, so text
// for one goes in through the console's wide-character output; pipes and files get
// bytes. Natively every output takes bytes.
#pragma once
#include <cstdio>
#include <string>

namespace orvela::tools {

// True when file is a Windows console; never natively.
bool IsConsole(std::FILE* file);

// Writes text: UTF-8 text as UTF-16 to a console (console true), else its bytes as
// they are. Flushes either way, so that the two kinds of output keep their order.
void WriteText(std::FILE* file, const std::string& text, bool console);

// Standard output and error byte for byte: Wine's and Windows' C runtime would turn
// "\n" into CR LF on text streams. Nothing to do natively.
void UseBinaryStandardStreams();

}  // namespace orvela::tools
