/*
 * Gives the process a top-level window under the driver's class name, logs the left clicks it
 * receives, and pumps its messages. Creating, pumping and destroying belong on one thread, since
 * Windows queues a window's messages to the creating thread and lets no other thread destroy it.
 */
#include <windows.h>

#include "mdxdrv.h"
#include "driver_window.h"
#include "event_log.h"

namespace orvela::standin {
namespace {

HWND DriverWindow = nullptr;

LRESULT CALLBACK DriverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    // The parameters are logged: a click the driver reacts to carries none.
    LogEvent(EventLine("click")
                 .Int("wparam", static_cast<int32_t>(wParam))
                 .Int("lparam", static_cast<int32_t>(lParam)));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

bool CreateDriverWindow() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DriverWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = mdxdrv::kWindowClass;
  // The class stays registered for the life of the process, so a second call ends here.
  if (!RegisterClassA(&windowClass)) return false;
  // Never shown: the real driver's window is found by its class, not seen.
  DriverWindow = CreateWindowExA(0, mdxdrv::kWindowClass, "standin_driver", WS_OVERLAPPEDWINDOW,
                                 CW_USEDEFAULT, CW_USEDEFAULT, 200, 100, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
  return DriverWindow != nullptr;
}

void DestroyDriverWindow() {
  if (DriverWindow) DestroyWindow(DriverWindow);
  DriverWindow = nullptr;
}

void PumpDriverMessages(unsigned timeoutMs) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // The queue is emptied first because this wait wakes for new input, not for messages already
  // seen there.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs, QS_ALLINPUT);
}

}  // namespace orvela::standin
