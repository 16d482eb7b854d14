/*
 * Applies requests and command lines to the song in DriverCore and logs what happens. CarryOut
 * brings the song up to the given time, acts on the command and returns the reply words, which the
 * caller must write to the shared area. TakeCommandLine serves both the driver's own start line
 * and lines sent by a client. Nothing here reads a clock, so "ended" appears only when a caller
 * passes in a later time.
 */
#include "driver_core.h"

#include "command_line.h"
#include "mdxdrv.h"
#include "event_log.h"

namespace orvela::standin {
namespace {

void LogEnded() { LogEvent(EventLine("ended")); }

// {3, -1} becomes "3,-1", without blanks, so it can be logged as a bare word; an empty list leaves
// nothing after "values=".
std::string JoinValues(const std::vector<int32_t>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) text += ',';
    text += std::to_string(values[i]);
  }
  return text;
}

}  // namespace

void TakeCommandLine(DriverCore* core, const std::string& line, const char* source, uint32_t now) {
  DriverCommandLine command = SplitDriverCommandLine(line);
  // Only the start line is dropped for lacking a song. One that came by request is still logged
  // and handed to StartSong.
  bool own = std::string(source) == "start";
  if (own && !command.hasSong) return;

  // A --duration among the tokens of this command line holds for this song only.
  DriverOptions songOptions = core->options;
  // Only the duration is read from this copy afterwards, so other options among the tokens have no
  // effect here.
  for (const std::string& token : command.standinTokens) ApplyDriverOption(&songOptions, token);

  SongCheck check = CheckSong(command, core->files);
  // Logged before StartSong, so that a song which ends at once still has its "song" line ahead of
  // "ended".
  LogEvent(EventLine("song")
               .Word("source", source)
               .Text("path", command.songPath)
               .Text("options", command.options)
               .Text("u", command.pdxDirectory)
               .Int("y", command.songIndex)
               .Int("exists", check.exists ? 1 : 0)
               .Word("pdx", check.pdx)
               .Word("table", check.table)
               .Text("pdxname", check.pdxName)
               .Word("body", check.body)
               .Word("bank", check.bank)
               .Int("duration", songOptions.durationMs));
  if (StartSong(&core->song, check.exists, songOptions.durationMs, now)) LogEnded();
}

void LogRequest(int32_t slot, const DriverRequest& request, int32_t lock, bool claimed) {
  LogEvent(EventLine("request")
               .Int("slot", slot)
               .Int("cmd", request.command)
               .Word("values", JoinValues(request.values).c_str())
               .Text("text", request.text)
               .Int("lock", lock)
               .Int("claimed", claimed ? 1 : 0));
}

void AdvanceAndLog(DriverCore* core, uint32_t now) {
  if (AdvanceSong(&core->song, now)) LogEnded();
}

RequestOutcome CarryOut(DriverCore* core, const DriverRequest& request, uint32_t now) {
  RequestOutcome outcome;
  const DriverFaults& faults = core->options.faults;
  // Values the request did not carry count as 0: a level command with one value sets the right
  // level to 0.
  auto value = [&](size_t i) { return i < request.values.size() ? request.values[i] : 0; };
  // Comes before the command, so a song that has already run out is logged as ended before the
  // request changes anything.
  AdvanceAndLog(core, now);

  switch (request.command) {
    case mdxdrv::kStateCommand: {
      switch (value(0)) {
        case mdxdrv::kStatePause:
          PauseSong(&core->song, now);
          break;
        case mdxdrv::kStatePlay:
          PlaySong(&core->song, now);
          break;
        case mdxdrv::kStateStop:
          StopSong(&core->song, now);
          break;
        default:
          break;  // -1 and anything else: only report
      }
      // The state is read after the change, so the client sees the result of its own request.
      outcome.reply = MakeReply(request.command, {0, ReportedState(core->song)}, true, faults);
      break;
    }
    case mdxdrv::kCommandLineCommand: {
      // Only an answer of -1 means the song was taken; with any other the driver keeps
      // whatever it was doing, and the client decides what follows.
      if (core->options.answer == mdxdrv::kSongTaken) {
        TakeCommandLine(core, request.text, "command", now);
      }
      outcome.reply = MakeReply(request.command, {core->options.answer}, false, faults);
      break;
    }
    case mdxdrv::kPositionCommand: {
      // 0 only asks for the position. Other values are the target plus one: 1 seeks to 0 and 5001
      // to 5000. Widening before the subtraction keeps the lowest 32-bit value from overflowing.
      if (value(0) != 0) {
        if (SeekSong(&core->song, static_cast<int64_t>(value(0)) - 1, now)) LogEnded();
      }
      int64_t position = SongPosition(core->song, now);
      outcome.reply =
          MakeReply(request.command, {0, static_cast<int32_t>(position)}, true, faults);
      break;
    }
    case mdxdrv::kExitCommand:
      // Only a flag, since the client still has to get its reply: Answer writes that first, then
      // waits for it to be taken before the process ends.
      outcome.exit = true;
      outcome.reply = MakeReply(request.command, {0}, true, faults);
      break;
    case mdxdrv::kLevelCommand:
      core->levelLeft = value(0);
      core->levelRight = value(1);
      outcome.reply = MakeReply(request.command, {0}, true, faults);
      break;
    default:
      // Unknown codes get a status of -1, so a client can tell them from a refusal.
      outcome.reply = MakeReply(request.command, {-1}, true, faults);
      break;
  }
  return outcome;
}

}  // namespace orvela::standin
