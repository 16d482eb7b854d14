// InfoBox clicks the driver's main window, found by its class alone. The window here
// has the class the driver gives it, not the module's idea of it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "host/host_test_files.h"
#include "hostapi/input_module.h"
#include "support/fixture_files.h"
#include "support/win32/driver_facts.h"

namespace orvela {
namespace {

using test::LoadedModule;
using test::TempFolder;

constexpr UINT kSentinel = WM_APP + 7;

struct Received {
  int clicks = 0;       // WM_LBUTTONDOWN with wParam 0 and lParam 0
  int otherClicks = 0;  // WM_LBUTTONDOWN with anything else
  bool sentinel = false;
};
Received WindowReceived;

LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    ++(wParam == 0 && lParam == 0 ? WindowReceived.clicks : WindowReceived.otherClicks);
    return 0;
  }
  if (message == kSentinel) {
    WindowReceived.sentinel = true;
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A hidden top-level window of the given class, on this thread.
HWND CreateTopLevel(const char* className, const char* title) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = &CountingProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);
  return CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                         nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Posted messages arrive in order: once a sentinel posted after InfoBox has been
// handled, everything InfoBox posted has been too. Bounded wait.
bool DeliverEverythingPostedTo(HWND window) {
  WindowReceived.sentinel = false;
  if (!PostMessageA(window, kSentinel, 0, 0)) return false;
  const DWORD start = GetTickCount();
  while (!WindowReceived.sentinel) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    if (WindowReceived.sentinel) break;
    if (GetTickCount() - start > 5000) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  return true;
}

class InfoBox : public ::testing::Test {
 protected:
  void SetUp() override {
    // Another program's driver window would take the click: the test needs the class to
    // itself (its program runs apart from every test that starts a driver).
    ASSERT_EQ(nullptr, FindWindowA(test::mdxdrv::kWindowClass, nullptr));
    ASSERT_TRUE(module_.loaded());
    record_ = module_.Record();
    ASSERT_NE(nullptr, record_);
    WindowReceived = Received();
  }

  TempFolder dir_{"orvela-infobox"};
  LoadedModule module_{dir_.Path() + "IN_InfoBox.dll"};
  InputModule* record_ = nullptr;
};

TEST_F(InfoBox, PostsOneLeftButtonDownToTheDriversWindow) {
  HWND driverWindow = CreateTopLevel(test::mdxdrv::kWindowClass, "any title");
  ASSERT_NE(nullptr, driverWindow);
  EXPECT_EQ(0, record_->InfoBox("C:\\music\\song.mdx", nullptr));
  // Posted, not sent: a busy or hung driver cannot hold the host's thread. The window
  // lives on this thread, so a sent click would have arrived already.
  EXPECT_EQ(0, WindowReceived.clicks);
  ASSERT_TRUE(DeliverEverythingPostedTo(driverWindow));
  EXPECT_EQ(1, WindowReceived.clicks);
  EXPECT_EQ(0, WindowReceived.otherClicks);

  // Its arguments make no difference.
  EXPECT_EQ(0, record_->InfoBox(nullptr, driverWindow));
  ASSERT_TRUE(DeliverEverythingPostedTo(driverWindow));
  EXPECT_EQ(2, WindowReceived.clicks);
  DestroyWindow(driverWindow);
}

TEST_F(InfoBox, PostsNothingWithoutTheDriversWindow) {
  // Only the class counts: a window merely titled like the class is left alone.
  HWND lookalike = CreateTopLevel("MDX DRIVE Lookalike", test::mdxdrv::kWindowClass);
  ASSERT_NE(nullptr, lookalike);
  EXPECT_EQ(0, record_->InfoBox("x.mdx", nullptr));
  ASSERT_TRUE(DeliverEverythingPostedTo(lookalike));
  EXPECT_EQ(0, WindowReceived.clicks);
  EXPECT_EQ(0, WindowReceived.otherClicks);
  DestroyWindow(lookalike);
}

}  // namespace
}  // namespace orvela
