/*
 * Keeps one outcome per playlist index and condenses them into the closing sentence. The Note
 * functions reach their entry through At, which grows the list on demand, so callers need not size
 * it first. SummaryLine only reads, counting the outcomes and grouping refusals whose reason text
 * is identical.
 */
#include "playlist_summary.h"

#include <utility>

namespace orvela::standin {
namespace {

// Index 4 in a list of 2 grows it to 5, with entries 2 and 3 left at NotReached. The pointer holds
// only until the list next grows. A negative index gives null, which the callers ignore.
EntryRecord* At(std::vector<EntryRecord>* records, int index) {
  if (index < 0) return nullptr;
  if (static_cast<size_t>(index) >= records->size()) records->resize(static_cast<size_t>(index) + 1);
  return &(*records)[static_cast<size_t>(index)];
}

std::string Files(size_t count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

}  // namespace

const char* const kEndedUnplayedReason = "ended at once, never reported playing";

std::string PlayAnsweredReason(int result) { return "Play answered " + std::to_string(result); }

// Replaces an earlier refusal and its reason, whereas NoteRefused leaves a played entry alone; so
// the order of the two calls doesn't matter.
void NotePlayed(std::vector<EntryRecord>* records, int index) {
  EntryRecord* record = At(records, index);
  if (record == nullptr) return;
  record->outcome = EntryOutcome::Played;
  record->refusal.clear();
}

void NoteRefused(std::vector<EntryRecord>* records, int index, const std::string& reason) {
  EntryRecord* record = At(records, index);
  if (record == nullptr || record->outcome == EntryOutcome::Played) return;
  record->outcome = EntryOutcome::Refused;
  record->refusal = reason;
}

void NoteNotOffered(std::vector<EntryRecord>* records, int index) {
  EntryRecord* record = At(records, index);
  if (record == nullptr) return;
  record->outcome = EntryOutcome::NotOffered;
  record->refusal.clear();
}

std::string SummaryLine(const std::vector<EntryRecord>& records) {
  size_t played = 0;
  size_t refused = 0;
  size_t notOffered = 0;
  std::vector<std::pair<std::string, size_t>> reasons;
  for (const EntryRecord& record : records) {
    if (record.outcome == EntryOutcome::Played) ++played;
    if (record.outcome == EntryOutcome::NotOffered) ++notOffered;
    if (record.outcome != EntryOutcome::Refused) continue;
    ++refused;
    // A linear search over a vector, not a map, keeps the reasons in the order they were first
    // seen.
    auto same = reasons.begin();
    while (same != reasons.end() && same->first != record.refusal) ++same;
    if (same == reasons.end()) {
      reasons.emplace_back(record.refusal, 1);
    } else {
      ++same->second;
    }
  }
  std::string line = "Played " + std::to_string(played) + " of " + Files(records.size()) + "; ";
  if (refused == 0) {
    line += "none refused by the module";
  } else {
    line += std::to_string(refused) + " refused by the module (";
    for (size_t i = 0; i < reasons.size(); ++i) {
      if (i > 0) line += "; ";
      line += reasons[i].first + ": " + std::to_string(reasons[i].second);
    }
    line += ")";
  }
  if (notOffered > 0) line += "; " + std::to_string(notOffered) + " of no file type the module offers";
  // Each record has exactly one outcome, so this can't go below zero: 6 records with 3 played, 1
  // refused and 1 not offered leave 1.
  size_t notReached = records.size() - played - refused - notOffered;
  if (notReached > 0) line += "; " + std::to_string(notReached) + " not reached";
  return line + ".";
}

}  // namespace orvela::standin
