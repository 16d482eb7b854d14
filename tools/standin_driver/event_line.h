// One event per line, "name key=value key=value ...", written by the stand-in driver
// into its log and by the stand-in host onto stdout; tests parse both the same way.
// Texts are always quoted. A double quote inside a text is doubled rather than escaped
// with a backslash: Windows directories end in a backslash, and u="C:\pdx\" must read
// back as it was written. Control bytes become '?', so an event never spans two lines.
#pragma once
#include <cstdint>
#include <string>

namespace orvela::standin {

class EventLine {
 public:
  explicit EventLine(const char* name) : line_(name) {}

  EventLine& Int(const char* key, int64_t value) {
    Key(key);
    line_ += std::to_string(value);
    return *this;
  }
  // A bare word such as found or ok; the caller passes no blanks or quotes.
  EventLine& Word(const char* key, const char* word) {
    Key(key);
    line_ += word;
    return *this;
  }
  EventLine& Text(const char* key, const std::string& text) {
    Key(key);
    line_ += '"';
    for (unsigned char c : text) {
      if (c == '"') {
        line_ += "\"\"";
      } else if (c < 0x20 || c == 0x7F) {
        line_ += '?';
      } else {
        line_ += static_cast<char>(c);
      }
    }
    line_ += '"';
    return *this;
  }
  const std::string& str() const { return line_; }

 private:
  void Key(const char* key) {
    line_ += ' ';
    line_ += key;
    line_ += '=';
  }
  std::string line_;
};

}  // namespace orvela::standin
