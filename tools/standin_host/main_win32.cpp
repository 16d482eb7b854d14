// standin_host: plays the part of the media player for tests and for listening. It
// owns the player's three windows on one thread, loads an input module, keeps a
// playlist, runs a script, and prints one line per event (see README.md).
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host_module.h"
#include "host_output.h"
#include "host_player.h"
#include "host_state.h"
#include "host_windows.h"
#include "message_boxes.h"
#include "options.h"
#include "playlist_summary.h"
#include "sampler.h"
#include "script.h"
#include "script_runner.h"
#include "terminal_text.h"
#include "unicode_mode.h"

namespace orvela::standin {
namespace {

constexpr int kUsageError = 2;
constexpr int kLoadError = 4;
constexpr int kRunTimedOut = 5;
constexpr int kNothingInFolder = 6;
// After the run's bound the host closes itself; if even that hangs, it goes hard.
constexpr DWORD kCloseGraceMs = 15000;
constexpr int kHumanRefreshMs = 200;

HANDLE Finished = nullptr;

void Fail(const std::string& text) {
  PrintEvent(EventLine("error").Text("text", text));
  std::fprintf(stderr, "standin_host: %s\n", TerminalText(text).c_str());
}

void PostClose() {
  HWND main = static_cast<HWND>(HostWindow(HostWindowKind::Main));
  if (main) PostMessageA(main, WM_CLOSE, 0, 0);
}

DWORD WINAPI Watchdog(void*) {
  if (WaitForSingleObject(Finished, Host().options.timeoutMs) == WAIT_OBJECT_0) return 0;
  PrintEvent(EventLine("timeout").Text("what", "run"));
  PrintHuman("Timed out.");
  Host().exitCode = kRunTimedOut;
  PostClose();
  if (WaitForSingleObject(Finished, kCloseGraceMs) == WAIT_OBJECT_0) return 0;
  PrintEvent(EventLine("exit").Int("code", kRunTimedOut));
  ExitProcess(kRunTimedOut);
}

BOOL WINAPI ConsoleBreak(DWORD) {
  PostClose();
  return TRUE;
}

int Run(int argc, char** argv) {
  // Lines are read byte for byte by tests; no CR before the LF.
  _setmode(_fileno(stdout), _O_BINARY);
  StandinHost& host = Host();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  if (!ParseHostArguments(arguments, &host.options, &error)) {
    Fail(error);
    std::fprintf(stderr,
                 "usage: standin_host [--script=STEPS] [--human] [--sample=MS] [--timeout=MS]\n"
                 "                    [--no-autoplay] [--unicode] MODULE.dll [FILE ...]\n");
    return kUsageError;
  }
  SetHumanOutput(host.options.human);
  UseUtf8Terminal(LocaleIsUtf8(host.options.terminalLocale));
  host.playlist = host.options.playlist;
  ReadWidePlaylist();
  std::vector<ScriptStep> steps;
  if (!ParseScript(host.options.script, &steps, &error)) {
    Fail("bad script step: " + error);
    return kUsageError;
  }
  if (!CreateHostWindows()) {
    Fail("cannot create the host windows");
    return kLoadError;
  }
  StartMessageBoxWatch();
  if (!LoadModule(host.options.modulePath, &error)) {
    Fail(error);
    StopMessageBoxWatch();
    return kLoadError;
  }
  if (!AddPlaylistFolders(&error)) {
    Fail(error);
    UnloadModule();
    StopMessageBoxWatch();
    PrintEvent(EventLine("exit").Int("code", kNothingInFolder));
    return kNothingInFolder;
  }
  host.records.resize(host.playlist.size());
  DescribePlaylist();

  Finished = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE watchdog = CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
  SetConsoleCtrlHandler(ConsoleBreak, TRUE);
  StartSampler(host.options.human ? kHumanRefreshMs : host.options.sampleMs);
  HWND main = static_cast<HWND>(HostWindow(HostWindowKind::Main));
  bool playing = host.options.autoplay && !host.playlist.empty();
  if (playing) PostMessageA(main, WM_COMMAND, 40045, 0);
  if (!steps.empty()) {
    StartScript(steps);
  } else if (!playing) {
    PostClose();  // nothing to play and nothing to do
  }

  RunMessageLoop();
  JoinScript();
  JoinSampler();
  // Entries added while it ran (WM_COPYDATA) count too.
  host.records.resize(host.playlist.size());
  PrintHuman(SummaryLine(host.records));
  UnloadModule();
  StopMessageBoxWatch();
  SetEvent(Finished);
  if (watchdog) {
    WaitForSingleObject(watchdog, 1000);
    CloseHandle(watchdog);
  }
  int code = host.exitCode;
  PrintEvent(EventLine("exit").Int("code", code));
  return code;
}

}  // namespace
}  // namespace orvela::standin

int main(int argc, char** argv) { return orvela::standin::Run(argc, argv); }
