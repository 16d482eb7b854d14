#include <cstdio>
#include <string>

#include "console_text.h"
#include "cp932_text.h"
#include "terminal_text.h"
#include "tool_arguments.h"

namespace orvela::standin {
namespace {

bool Utf8Terminal = false;

}  // namespace

void UseUtf8Terminal(bool utf8) { Utf8Terminal = utf8; }

std::string TerminalTitle(const std::string& shiftJis) {
  // The module's titles are Shift-JIS whatever code page Wine or Windows runs with.
  return Utf8Terminal ? tools::Cp932ToUtf8(shiftJis) : shiftJis;
}

std::string TerminalText(const std::string& systemText) {
  return Utf8Terminal ? tools::SystemTextToUtf8(systemText) : systemText;
}

void WriteTerminal(const std::string& text) {
  tools::WriteText(stdout, text, Utf8Terminal && tools::IsConsole(stdout));
}

}  // namespace orvela::standin
