#include "command_line.h"

#include <cstdlib>

#include "shift_jis.h"

namespace orvela::standin {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The program: a quoted path, or an unquoted one up to ".exe" (a path under
// "Program Files" holds blanks), or else up to the first blank.
size_t ProgramEnd(const std::string& line, size_t start, std::string* program) {
  if (start < line.size() && line[start] == '"') {
    size_t close = line.find('"', start + 1);
    if (close == std::string::npos) close = line.size();
    *program = line.substr(start + 1, close - start - 1);
    return close < line.size() ? close + 1 : close;
  }
  size_t end = start;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  for (size_t i = start; i + 4 <= line.size(); ++i) {
    const char* p = line.c_str() + i;
    bool exe = p[0] == '.' && (p[1] | 0x20) == 'e' && (p[2] | 0x20) == 'x' && (p[3] | 0x20) == 'e';
    if (exe && (i + 4 == line.size() || IsBlank(line[i + 4]))) {
      end = i + 4;
      break;
    }
  }
  *program = line.substr(start, end - start);
  return end;
}

// One token from i: up to the next blank outside double quotes.
size_t TokenEnd(const std::string& text, size_t i) {
  bool quoted = false;
  while (i < text.size() && (quoted || !IsBlank(text[i]))) {
    if (text[i] == '"') quoted = !quoted;
    ++i;
  }
  return i;
}

bool StartsToken(const std::string& text, size_t i, const char* word) {
  size_t n = std::char_traits<char>::length(word);
  if (text.compare(i, n, word) != 0) return false;
  return i + n == text.size() || IsBlank(text[i + n]);
}

}  // namespace

DriverCommandLine SplitDriverCommandLine(const std::string& line) {
  DriverCommandLine result;
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  size_t middleStart = ProgramEnd(line, i, &result.program);

  // The song: the quoted path at the very end, its opening quote after a blank.
  size_t last = line.find_last_not_of(" \t");
  size_t middleEnd = line.size();
  if (last != std::string::npos && last >= middleStart && line[last] == '"' && last > 0) {
    size_t open = line.rfind('"', last - 1);
    if (open != std::string::npos && open > middleStart && IsBlank(line[open - 1])) {
      result.hasSong = true;
      result.songPath = line.substr(open + 1, last - open - 1);
      middleEnd = open;
    }
  }

  std::string middle = line.substr(middleStart, middleEnd - middleStart);
  size_t j = 0;
  while (j < middle.size()) {
    while (j < middle.size() && IsBlank(middle[j])) ++j;
    if (j >= middle.size()) break;
    if (StartsToken(middle, j, "/U")) {
      // The directory is not quoted and may hold blanks; it ends with a separator,
      // so it runs to the first separator that a blank (or the end) follows.
      j += 2;
      while (j < middle.size() && IsBlank(middle[j])) ++j;
      size_t start = j;
      size_t end = std::string::npos;
      for (size_t k = j; k < middle.size(); ++k) {
        if (IsShiftJisLeadByte(static_cast<unsigned char>(middle[k])) && k + 1 < middle.size()) {
          ++k;  // a trail byte 0x5C ends no directory
          continue;
        }
        if (IsSeparatorByte(middle[k]) && (k + 1 == middle.size() || IsBlank(middle[k + 1]))) {
          end = k + 1;
          break;
        }
      }
      if (end == std::string::npos) end = TokenEnd(middle, start);
      result.pdxDirectory = middle.substr(start, end - start);
      j = end;
      continue;
    }
    if (StartsToken(middle, j, "/Y34")) {
      j += 4;
      while (j < middle.size() && IsBlank(middle[j])) ++j;
      size_t end = TokenEnd(middle, j);
      std::string number = middle.substr(j, end - j);
      char* stop = nullptr;
      long value = std::strtol(number.c_str(), &stop, 10);
      if (!number.empty() && stop != nullptr && *stop == '\0') {
        result.songIndex = static_cast<int>(value);
        j = end;
        continue;
      }
      // "/Y34" without a number stays an ordinary option.
      if (!result.options.empty()) result.options += ' ';
      result.options += "/Y34";
      continue;
    }
    size_t end = TokenEnd(middle, j);
    std::string token = middle.substr(j, end - j);
    if (token.compare(0, 2, "--") == 0) {
      result.standinTokens.push_back(token);
    } else {
      if (!result.options.empty()) result.options += ' ';
      result.options += token;
    }
    j = end;
  }
  return result;
}

}  // namespace orvela::standin
