// Play: prepares the file for the driver, builds the player and starts its thread.
#include <process.h>

#include <cstdlib>
#include <cstring>

#include "driver/driver_player.h"
#include "driver/launched_driver.h"
#include "settings/file_kind.h"
#include "info/file_info.h"
#include "mdc/convert.h"
#include "nsf/host_hooks.h"
#include "nsf/nsf_song.h"
#include "playback/command_line.h"
#include "playback/driver_problem.h"
#include "playback/playback.h"
#include "playback/playback_state.h"
#include "prepare/gym_prepare.h"
#include "prepare/mdx_prepare.h"
#include "prepare/scratch.h"
#include "settings/configuration.h"

namespace orvela {

namespace {

// The previous thread signals ThreadDoneEvent a few instructions after it released
// PlayIdle; this bound only keeps a lost signal from holding Play.
constexpr DWORD kPreviousThreadWaitMs = 1000;

// Play's answer when the driver program does not exist: neither "playing" (0) nor
// "file not found" (-1, on to the next entry), so the host stops.
constexpr int kPlayDriverMissing = 2;

unsigned __stdcall PlaybackThreadMain(void* player) {
  PlaybackThread(static_cast<DriverPlayer*>(player));
  return 0;
}

// Everything a new playback starts from, set before its thread exists. The thread
// does not do this itself: a pause or seek that the host asks for once Play has
// answered belongs to the new playback, and the thread's start must not discard it.
// Requests from before (a Pause with nothing playing, a Stop during preparation) go.
void BeginPlayback() {
  // The previous thread lets go of PlayIdle just before it signals ThreadDoneEvent;
  // resetting the event in between would leave it signalled during this playback.
  WaitForSingleObject(ThreadDoneEvent, kPreviousThreadWaitMs);
  PausedFlag = 0;
  InterlockedExchange(&PauseWanted, 0);
  InterlockedExchange(&StopWord, 0);
  InterlockedExchange(&SeekTargetMs, 0);
  InterlockedExchange(&PendingRequests, 0);
  ResetEvent(RequestEvent);
  ResetEvent(ThreadDoneEvent);
}

// What the driver is to get for each kind of file; a kind without a row (and a file of
// no kind) is played as it lies. Adding a kind of file: a row here when the driver
// cannot take it as it is.
struct Preparation {
  FileKind kind;
  const char* (*prepare)(const char* path, char* pdxDirectory,
                         const PdxSearchPathList& searchPaths);
};

constexpr Preparation kPreparations[] = {
    {FileKind::Mdx, &PrepareMdx},
    {FileKind::Mdc, &ConvertMdc},
    {FileKind::Nsf,
     [](const char* path, char*, const PdxSearchPathList&) { return SelectNsfSong(path); }},
    {FileKind::Gym,
     [](const char* path, char*, const PdxSearchPathList&) { return PrepareGym(path); }},
};

const char* PrepareForDriver(const Configuration& configuration, const char* path,
                             char* pdxDirectory) {
  FileKind kind = KindOfPath(path);
  for (const Preparation& row : kPreparations) {
    if (row.kind == kind) return row.prepare(path, pdxDirectory, configuration.pdxSearchPaths);
  }
  return path;
}

}  // namespace

DriverPlayer* CreatePlayer(const Configuration& configuration, const char* path) {
  DeleteAllScratch();
  char pdxDirectory[kPathSize] = "";
  auto* player = static_cast<DriverPlayer*>(std::calloc(1, sizeof(DriverPlayer)));
  if (!player) return nullptr;
  RemoveHooks();
  const char* prepared = PrepareForDriver(configuration, path, pdxDirectory);
  if (!BuildCommandLine(configuration, CurrentSong(), player->driverSession.commandLine,
                        pdxDirectory, prepared)) {
    std::free(player);
    return nullptr;
  }
  InitDriverPlayer(player);
  player->driverSession.programPart = DriverProgramPart(configuration);
  return player;
}

int Play(const Configuration& configuration, const char* path) {
  return PlayHostPath(configuration, path, nullptr);
}

int PlayHostPath(const Configuration& configuration, const void* hostPath,
                 HostPathResolver resolve) {
  auto* path = static_cast<const char*>(hostPath);
  // A playback under way refuses whatever path comes.
  if (!PlayIdle.Take()) return 1;
  // The host's paths stop at 259 characters; a longer one cannot be recorded whole.
  if (!resolve && (!path || strnlen(path, kPathSize) >= kPathSize)) {
    PlayIdle.Release();
    return -1;
  }
  // The most likely mistake of a first install: with no driver running and none to
  // start, every entry would end at once and the playlist race through. The user is
  // told, and the host stops (an answer other than 0 and -1). The box is shown with
  // PlayIdle free, so that nothing waits on it meanwhile.
  char program[kPathSize] = "";
  if (RequestEvent && ThreadDoneEvent && !DriverRunning() &&
      !FindDriverProgram(configuration.mdxdrvPath, 0, program, sizeof program)) {
    PlayIdle.Release();
    ShowDriverProblem(DriverProblem::kMissing,
                      program[0] != '\0' ? program : configuration.mdxdrvPath, 0,
                      configuration.iniPath);
    return kPlayDriverMissing;
  }
  char resolved[kPathSize];
  if (resolve) {
    if (!hostPath || !resolve(hostPath, resolved)) {
      PlayIdle.Release();
      return -1;
    }
    path = resolved;
  }
  // For a problem the playback thread may have to report.
  CopyText(ProblemIniPath, sizeof ProblemIniPath, configuration.iniPath);
  CopyText(CurrentFile, kPathSize, path);
  int length = 0;
  GetFileInfo(configuration.songLengths, nullptr, nullptr, &length);
  LengthMs = length;
  DriverPlayer* player = CreatePlayer(configuration, path);
  if (RequestEvent && ThreadDoneEvent) {
    if (!player) {
      PlayIdle.Release();
      return 0;
    }
    BeginPlayback();
    uintptr_t thread = _beginthreadex(nullptr, 0, &PlaybackThreadMain, player, 0, nullptr);
    if (thread == 0) {
      // Nothing may stay locked, or every later Play is refused and Stop waits for ever.
      player->ops.Destroy(player);
      PlayIdle.Release();
      SetEvent(ThreadDoneEvent);
      return -1;
    }
    // The thread before it has let go of PlayIdle; it may still stay a while to halt a
    // busy driver (see PlaybackThread), so its handle is kept for Quit.
    if (LastPlaybackThread) KeepEarlierThread(LastPlaybackThread);
    LastPlaybackThread = reinterpret_cast<HANDLE>(thread);
    return 0;
  }
  if (player) player->ops.Destroy(player);
  PlayIdle.Release();
  return 0;
}

}  // namespace orvela
