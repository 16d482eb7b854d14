/*
 * Console output where no stream counts as a console: text goes out as bytes and is flushed.
 */
#include "console_text.h"

namespace orvela::tools {

bool IsConsole(std::FILE*) { return false; }

void WriteText(std::FILE* file, const std::string& text, bool) {
  std::fwrite(text.data(), 1, text.size(), file);
  std::fflush(file);
}

void UseBinaryStandardStreams() {}

}  // namespace orvela::tools
