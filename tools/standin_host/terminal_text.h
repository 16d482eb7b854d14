// The human view's text as the user's terminal can show it. The module's titles are
// bytes of code page 932 (Shift-JIS), as on a Japanese Windows, and the paths are in the
// system's code page; a UTF-8 terminal shows neither as they are, so on one they are
// converted. Any other terminal gets the bytes as they are. The event lines of the
// machine mode never pass through here: tests read those byte for byte.
#pragma once
#include <string>

namespace orvela::standin {

// True when a locale name (the value of LC_ALL, LC_CTYPE or LANG, such as
// "ja_JP.UTF-8" or "C.utf8") names the UTF-8 character set.
bool LocaleIsUtf8(const std::string& locale);

// Chooses the conversion for the rest of the run.
void UseUtf8Terminal(bool utf8);

// A title of the module, for the terminal.
std::string TerminalTitle(const std::string& shiftJis);
// A path or other text in the system's code page, for the terminal.
std::string TerminalText(const std::string& systemText);

// Writes and flushes human-view text on standard output. On a UTF-8 terminal behind a
// console (Wine's, when the output is the user's terminal) the text goes in as UTF-16:
// the console takes bytes one write at a time and would break every character of
// several bytes. Elsewhere the bytes go out as they are.
void WriteTerminal(const std::string& text);

}  // namespace orvela::standin
