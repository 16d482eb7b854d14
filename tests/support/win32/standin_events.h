// Reading the event lines that the stand-in driver logs and the stand-in host prints:
// "name key=value ...", texts in double quotes with inner quotes doubled.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace orvela::test {

struct StandinEvent {
  std::string name;
  std::vector<std::pair<std::string, std::string>> fields;
  std::string line;  // as read, without the line end

  bool Has(const std::string& key) const;
  // The value, or "" when the key is absent.
  std::string Get(const std::string& key) const;
  // The value as a number, or fallback when absent or not a number.
  long long Int(const std::string& key, long long fallback = 0) const;
};

// false for a line that is not an event (empty, or a key without '=').
bool ParseStandinEvent(const std::string& line, StandinEvent* event);
// Every event of a text, in order; lines that are not events are skipped. With
// completeLinesOnly a last line without its line end is left out (a log being written).
std::vector<StandinEvent> ParseStandinEvents(const std::string& text,
                                             bool completeLinesOnly = false);

std::vector<StandinEvent> EventsNamed(const std::vector<StandinEvent>& events,
                                      const std::string& name);
size_t CountEvents(const std::vector<StandinEvent>& events, const std::string& name);
// "values=1,2,3" as numbers.
std::vector<long long> EventValues(const StandinEvent& event, const std::string& key = "values");

}  // namespace orvela::test
