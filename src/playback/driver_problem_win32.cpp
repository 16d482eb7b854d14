// The driver problem in a message box, as the host's plug-ins tell the user of a
// failure: owned by the host's main window, with an OK button.
#include <windows.h>

#include <cstring>

#include "hostapi/host_link.h"
#include "playback/driver_problem.h"

namespace orvela {

namespace {

// The thread whose box is open, 0 when none; at most one box at a time is kept track
// of, which is all a playback shows.
volatile DWORD BoxThread = 0;

void ReasonText(uint32_t code, char* out, size_t size) {
  out[0] = '\0';
  if (code == 0) return;
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           code, 0, out, static_cast<DWORD>(size), nullptr);
  // The system's text ends with a line end of its own.
  while (n > 0 && (out[n - 1] == '\r' || out[n - 1] == '\n' || out[n - 1] == ' ')) out[--n] = '\0';
  if (n == 0) wsprintfA(out, "system error %lu", static_cast<unsigned long>(code));
}

BOOL CALLBACK CloseBox(HWND window, LPARAM) {
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return TRUE;
}

}  // namespace

void ShowDriverProblem(DriverProblem problem, const char* program, uint32_t reasonCode,
                       const char* iniPath) {
  char reason[512];
  ReasonText(reasonCode, reason, sizeof reason);
  char text[1536];
  DriverProblemText(text, sizeof text, problem, program, reason, iniPath);
  BoxThread = GetCurrentThreadId();
  MessageBoxA(static_cast<HWND>(HostMainWindow()), text, kDriverProblemCaption,
              MB_OK | MB_ICONERROR);
  BoxThread = 0;
}

void CloseDriverProblems() {
  DWORD thread = BoxThread;
  if (thread != 0 && thread != GetCurrentThreadId()) EnumThreadWindows(thread, &CloseBox, 0);
}

}  // namespace orvela
