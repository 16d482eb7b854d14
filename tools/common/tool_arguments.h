// The arguments of a tool as the system gives them: each one as the bytes the module
// is handed (the system's own encoding, the one its file functions take) and as UTF-8
// for a console, a UTF-8 terminal or a JSON reader.
#pragma once
#include <string>
#include <vector>

namespace orvela::tools {

struct ToolArgument {
  std::string bytes;  // the system's own encoding; what opens the file
  std::string utf8;   // the same text for people and scripts
};

// The arguments after the program's name. Natively they are argv's bytes. On Windows
// they are read from the system's UTF-16 command line: a name the ANSI code page cannot
// spell is handed on by its short name, and an argument with '*' or '?' outside quotes
// is expanded as cmd.exe users expect (argv is not used there).
std::vector<ToolArgument> ProgramArguments(int argc, char** argv);

// An argument given as bytes of the system's encoding (the in-process form of the
// tools' tests).
ToolArgument ArgumentFromBytes(const std::string& bytes);

#ifdef _WIN32
// A name in UTF-16 as an argument: the bytes its ANSI form, or its short name where the
// ANSI code page cannot spell it and the file exists.
ToolArgument ArgumentFromWide(const std::wstring& text);
// The argument's own name in UTF-16 (from its UTF-8 form, which spells every name), for
// the wide file functions: a file to be made has no short name to go by.
std::wstring WideName(const ToolArgument& argument);
#endif

// Text of the system's encoding as UTF-8. Natively a name that is not UTF-8 is read as
// code page 932, with U+FFFD for each byte that starts no character there; on Windows
// it is read in the ANSI code page.
std::string SystemTextToUtf8(const std::string& bytes);

// One word of a Windows command line as the C runtime splits it, and whether it holds
// '*' or '?' outside quotes (only such words are expanded).
struct CommandLineWord {
  std::wstring text;
  bool wildcard = false;
};

// The words after the program's name. The name ends at the first blank, or at its
// closing quote; then 2n backslashes before a quote give n and the quote opens or
// closes a quoted part, 2n+1 give n and a literal quote, other backslashes stand as
// they are; "" inside quotes is a literal quote.
std::vector<CommandLineWord> SplitCommandLine(const std::wstring& line);

}  // namespace orvela::tools
