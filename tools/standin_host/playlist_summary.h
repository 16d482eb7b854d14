// What became of each playlist entry, as far as the host can see it, and the one line
// the human view ends with.
//
// The host sees two kinds of refusal: Play answering other than 0, and a song that
// ends by itself (message 1026) before the module ever called SetInfo for it. The
// module calls SetInfo on its playback thread's first pass, once the driver plays, so
// a song without one never played: the driver refused it or could not be reached.
#pragma once
#include <string>
#include <vector>

namespace orvela::standin {

// NotOffered: no file type of the module's lists the entry's extension, so the host
// never hands it to the module (as the real host finds no module for such a file).
enum class EntryOutcome { NotReached, Played, Refused, NotOffered };

struct EntryRecord {
  EntryOutcome outcome = EntryOutcome::NotReached;
  std::string refusal;  // why, for a refused entry
};

// An entry played once counts as played, even if it is refused another time (an NSF
// file is played once per song).
void NotePlayed(std::vector<EntryRecord>* records, int index);
void NoteRefused(std::vector<EntryRecord>* records, int index, const std::string& reason);
void NoteNotOffered(std::vector<EntryRecord>* records, int index);

std::string PlayAnsweredReason(int result);
extern const char* const kEndedUnplayedReason;

// "Played 4 of 6 files; 2 refused by the module (Play answered -1: 1; ended at once,
// never reported playing: 1)." with the reasons in the order first seen, then
// "; N of no file type the module offers" for entries the module was never handed, and
// "; N not reached" when the run was closed early.
std::string SummaryLine(const std::vector<EntryRecord>& records);

}  // namespace orvela::standin
