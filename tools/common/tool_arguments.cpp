/*
 * Splits a Windows command line into words in one pass, with one index that moves only forward.
 * The program's name is skipped first under simpler rules, then each turn of the outer loop builds
 * one word.
 */
#include "tool_arguments.h"

namespace orvela::tools {

namespace {
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
}  // namespace

std::vector<CommandLineWord> SplitCommandLine(const std::wstring& line) {
  std::vector<CommandLineWord> words;
  size_t i = 0;
  size_t n = line.size();
  // The program's name: no escapes in it.
  if (i < n && line[i] == L'"') {
    ++i;
    while (i < n && line[i] != L'"') ++i;
    if (i < n) ++i;
  } else {
    while (i < n && !IsBlank(line[i])) ++i;
  }
  for (;;) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i >= n) break;
    CommandLineWord word;
    bool quoted = false;
    while (i < n && (quoted || !IsBlank(line[i]))) {
      wchar_t c = line[i];
      if (c == L'\\') {
        size_t backslashes = 0;
        while (i < n && line[i] == L'\\') ++backslashes, ++i;
        if (i < n && line[i] == L'"') {
          // Three backslashes before a quote give one backslash and a literal quote; two give one
          // backslash, and the quote then toggles quoting.
          word.text.append(backslashes / 2, L'\\');
          if (backslashes % 2 == 1) {
            word.text += L'"';
            ++i;
          }
          // an even count leaves the quote to the next turn
        } else {
          word.text.append(backslashes, L'\\');
        }
        continue;
      }
      if (c == L'"') {
        if (quoted && i + 1 < n && line[i + 1] == L'"') {
          word.text += L'"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      // Wildcards are noted here because the quotes are gone from the finished text.
      if (!quoted && (c == L'*' || c == L'?')) word.wildcard = true;
      word.text += c;
      ++i;
    }
    // A bare pair of quotes still makes a word, an empty one.
    words.push_back(word);
  }
  return words;
}

}  // namespace orvela::tools
