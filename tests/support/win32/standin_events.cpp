/*
 * Turns logged text into events and looks values up in them. The text is cut at line feeds, and
 * each piece is split into a name and an ordered list of key and value pairs. Lookups scan that
 * list from the front, so the first of a repeated key wins. Values stay text until a caller asks
 * for numbers, and no state is kept between calls.
 */
#include "support/win32/standin_events.h"

#include <cstdlib>

namespace orvela::test {

bool StandinEvent::Has(const std::string& key) const {
  for (const auto& field : fields) {
    if (field.first == key) return true;
  }
  return false;
}

std::string StandinEvent::Get(const std::string& key) const {
  for (const auto& field : fields) {
    if (field.first == key) return field.second;
  }
  return std::string();
}

long long StandinEvent::Int(const std::string& key, long long fallback) const {
  if (!Has(key)) return fallback;
  std::string text = Get(key);
  // Empty text needs its own test: strtoll would stop at the terminator and pass the check below
  // with 0. That check wants the whole text used, so "12x" gives fallback.
  if (text.empty()) return fallback;
  char* end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 10);
  return end != nullptr && *end == '\0' ? value : fallback;
}

bool ParseStandinEvent(const std::string& raw, StandinEvent* event) {
  std::string line = raw;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  // Filled apart and copied out at the end, so a rejected line leaves the caller's event as it
  // was.
  StandinEvent parsed;
  parsed.line = line;
  size_t i = line.find(' ');
  // Without a space the whole line is the name; a line that starts with a space has an empty name
  // and is rejected.
  parsed.name = line.substr(0, i);
  if (parsed.name.empty()) return false;
  while (i != std::string::npos && i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    size_t equals = line.find('=', i);
    if (equals == std::string::npos) return false;
    std::string key = line.substr(i, equals - i);
    // A space in the key betrays a word without '=': in "ev foo a=1" the key would be "foo a", so
    // the line is refused.
    if (key.empty() || key.find(' ') != std::string::npos) return false;
    std::string value;
    i = equals + 1;
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) return false;  // an unclosed text
        if (line[i] == '"') {
          // A doubled quote stands for one quote within the text: "a""b" reads as a"b. A single
          // one closes it.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            value += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += line[i++];
      }
    } else {
      size_t end = line.find(' ', i);
      if (end == std::string::npos) end = line.size();
      value = line.substr(i, end - i);
      i = end;
    }
    parsed.fields.emplace_back(key, value);
  }
  *event = parsed;
  return true;
}

std::vector<StandinEvent> ParseStandinEvents(const std::string& text, bool completeLinesOnly) {
  std::vector<StandinEvent> events;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      if (completeLinesOnly) break;
      end = text.size();
    }
    StandinEvent event;
    if (ParseStandinEvent(text.substr(start, end - start), &event)) events.push_back(event);
    // For a last line without a line feed, end is the text's size, so start passes it and the loop
    // stops.
    start = end + 1;
  }
  return events;
}

std::vector<StandinEvent> EventsNamed(const std::vector<StandinEvent>& events,
                                      const std::string& name) {
  std::vector<StandinEvent> named;
  for (const StandinEvent& event : events) {
    if (event.name == name) named.push_back(event);
  }
  return named;
}

size_t CountEvents(const std::vector<StandinEvent>& events, const std::string& name) {
  return EventsNamed(events, name).size();
}

std::vector<long long> EventValues(const StandinEvent& event, const std::string& key) {
  std::vector<long long> values;
  std::string text = event.Get(key);
  size_t start = 0;
  while (start < text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    // Unlike Int, a piece that is no number counts as 0: "1,,3" gives 1, 0, 3. A trailing comma
    // adds nothing.
    values.push_back(std::strtoll(text.substr(start, comma - start).c_str(), nullptr, 10));
    start = comma + 1;
  }
  return values;
}

}  // namespace orvela::test
