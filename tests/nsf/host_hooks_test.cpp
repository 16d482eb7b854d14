// The hooks on the host's windows, with real windows of the host's classes on this
// thread whose procedure records every message that reaches it.
#include <windows.h>

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "hostapi/host_link.h"
#include "nsf/host_hooks.h"
#include "nsf/nsf_song.h"
#include "support/fixture_files.h"
#include "support/info_fixtures.h"

namespace orvela {
namespace {

using test::TempFolder;
using test::NsfHeader;

// The procedure below answers this message itself with 0, so it shows up in g_received only when
// the hooks let it through to the window's own procedure.
constexpr UINT kEndOfPlayback = WM_USER + 2;
constexpr LPARAM kIsPlayingQuery = 104;
constexpr const char* kMainClass = "Winamp v1.x";
constexpr const char* kEqualiserClass = "Winamp EQ";
constexpr const char* kPlaylistClass = "Winamp PE";

// The raw record of one message, with its window handle. Tests compare Seen instead, whose window
// kind can be written into a table before any window exists.
struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Filled by HostClassProcedure on the thread that owns the window, without a lock. A test that
// adds a second thread must order the two so that they never touch this at once.
std::vector<Received> g_received;
LRESULT g_playingAnswer = 1;  // the real host: 1 playing, 3 paused, 0 stopped

// Records first and decides afterwards, so a message that gets a plain 0 is still seen. A message
// missing from g_received was held back by the hooks or never sent.
LRESULT CALLBACK HostClassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_received.push_back({window, message, wParam, lParam});
  switch (message) {
    case WM_USER:
      return lParam == kIsPlayingQuery ? g_playingAnswer : 0;
    case WM_CLOSE:  // a real host would close; these windows stay for the test
    case WM_COMMAND:
    // DefWindowProcA would turn SC_CLOSE into a WM_CLOSE, which would appear as a second received
    // message in the system close case.
    case WM_SYSCOMMAND:
    case WM_DROPFILES:
    case WM_COPYDATA:
    case WM_LBUTTONDBLCLK:
    case kEndOfPlayback:
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// The result of RegisterClassA is ignored. If the suite is set up again in the same process,
// registering fails because the class exists, and the class from the first time still serves.
void RegisterHostClasses() {
  for (const char* name : {kMainClass, kEqualiserClass, kPlaylistClass}) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &HostClassProcedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
  }
}

// The window belongs to the calling thread, which the test with a foreign equaliser depends on. It
// has no parent and no WS_VISIBLE, so it is top-level and stays hidden.
HWND CreateHostWindow(const char* className) {
  return CreateWindowExA(0, className, className, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                         nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Another subclasser of a window (a second plug-in, a skin): counts what reaches it and
// passes everything on to the procedure it found.
WNDPROC g_otherPrevious = nullptr;
// Counts WM_COMMAND alone, so that window housekeeping cannot disturb the exact counts the test
// expects.
int g_otherSaw = 0;
LRESULT CALLBACK OtherSubclasser(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) ++g_otherSaw;
  // The previous procedure has to be called through CallWindowProcA: the value SetWindowLongPtrA
  // returns may be a special handle instead of a plain function address.
  return CallWindowProcA(g_otherPrevious, window, message, wParam, lParam);
}

// True for any procedure other than the host's own, OtherSubclasser included; HookedWindow tells
// what the module itself holds. The window must exist: for a null handle GetWindowLongPtrA returns
// 0, which would count as hooked.
bool IsHooked(HWND window) {
  return GetWindowLongPtrA(window, GWLP_WNDPROC) !=
         reinterpret_cast<LONG_PTR>(&HostClassProcedure);
}

// The messages the hooks give meaning to; window housekeeping is left out.
bool IsHostMessage(UINT message) {
  // Keep this list in step with the messages HostClassProcedure answers itself. One missing here
  // would vanish from Received(), and a test expecting silence would pass although the message had
  // arrived.
  switch (message) {
    case WM_CLOSE:
    case WM_COPYDATA:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_LBUTTONDBLCLK:
    case WM_DROPFILES:
    case WM_USER:
    case kEndOfPlayback:
      return true;
    default:
      return false;
  }
}

// The values index windows_, and KindOf gives them back.
enum Kind { kMain = 0, kEqualiser = 1, kPlaylist = 2 };

// What a window's class procedure received: the window's kind, message, wParam, lParam.
struct Seen {
  // An int and not a Kind, because KindOf gives -1 for a window that is not one of the fixture's
  // three.
  int kind;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Seen& o) const {
    return kind == o.kind && message == o.message && wParam == o.wParam && lParam == o.lParam;
  }
};

// Makes failures readable, as Seen has no printer of its own. A play command on the main window,
// with WM_COMMAND being 273, reads "[0 273 40045 0]".
std::string Describe(const std::vector<Seen>& seen) {
  std::string s;
  for (const auto& e : seen) {
    s += "[" + std::to_string(e.kind) + " " + std::to_string(e.message) + " " +
         std::to_string(e.wParam) + " " + std::to_string(e.lParam) + "]";
  }
  return s.empty() ? "nothing" : s;
}

// The question whether the host is playing goes to the main window even when the command arrived
// at the playlist or equaliser window, so this one value serves all the tables.
const Seen kQuery = {kMain, WM_USER, 0, kIsPlayingQuery};
// Navigation answers are WM_COMMAND messages with lParam 0, even where the trigger was a
// WM_SYSCOMMAND.
Seen Command(int kind, WPARAM id) { return {kind, WM_COMMAND, id, 0}; }

// The record as the host fills it in; the module reads its main window through the link.
InputModule g_hostRecord = {};

// Gives each test three fresh windows on the test's thread, a linked host record and a reset song
// state. Tests then follow one pattern: Select puts the hooks on and empties the record, Post or
// SendMessageA delivers a message, and Received() and ExpectHooked tell what became of it.
class HostHooksTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterHostClasses(); }

  void SetUp() override {
    windows_[kMain] = CreateHostWindow(kMainClass);
    windows_[kEqualiser] = CreateHostWindow(kEqualiserClass);
    windows_[kPlaylist] = CreateHostWindow(kPlaylistClass);
    // A fatal failure here skips the test body, but TearDown still runs, which is one reason it
    // checks each handle for null.
    ASSERT_TRUE(windows_[kMain] && windows_[kEqualiser] && windows_[kPlaylist]);
    LinkHostRecord(&g_hostRecord);
    g_hostRecord.mainWindow = windows_[kMain];
    ResetNsfSongState();
    g_playingAnswer = 1;
    // Creating the windows has already sent messages through HostClassProcedure; they are
    // dispatched and dropped here so that a test starts with an empty record.
    Pump();
    g_received.clear();
  }

  void TearDown() override {
    // The hooks come off while the windows still exist; destroying the windows first would leave
    // the module with hooks on dead handles.
    RemoveHooks();
    for (HWND& w : windows_) {
      if (w) DestroyWindow(w);
      w = nullptr;
    }
    Pump();
    g_hostRecord.mainWindow = nullptr;
    ResetNsfSongState();
  }

  // Selects an NSF file of songs songs as Play does, then sets the current song.
  std::string Select(int songs, int current, const char* name = "game.nsf") {
    // The count goes into a single byte, so songs must not exceed 255.
    std::string path = folder_.Write(name, NsfHeader("Game", static_cast<uint8_t>(songs), 1));
    EXPECT_EQ(path.c_str(), SelectNsfSong(path.c_str()));
    // Set after the selection, so the test's number stands whatever song the selection chose. It
    // is deliberately not checked against the count: the tables use song 9 of 3 and song 0.
    CurrentSongNumber = current;
    Pump();
    g_received.clear();
    return path;
  }

  // Dispatches what is queued for this thread's windows; a bound keeps a message that
  // keeps re-posting itself from hanging the test.
  static void Pump() {
    MSG msg;
    for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      DispatchMessageA(&msg);
    }
  }

  // Pump also dispatches whatever the hooks post in reply, so on return Received() holds the whole
  // chain. The window must exist: with a null handle PostMessageA posts a thread message, which
  // succeeds but reaches no window. A failed assertion leaves only this function, not the test.
  void Post(int kind, UINT message, WPARAM wParam, LPARAM lParam) {
    ASSERT_TRUE(PostMessageA(windows_[kind], message, wParam, lParam));
    Pump();
  }

  int KindOf(HWND window) const {
    for (int k = 0; k < 3; ++k) {
      if (windows_[k] == window) return k;
    }
    return -1;
  }

  // Keeps the order of arrival, which the expected lists depend on. Inside the fixture this name
  // hides the struct Received.
  std::vector<Seen> Received() const {
    std::vector<Seen> seen;
    for (const auto& r : g_received) {
      if (IsHostMessage(r.message)) seen.push_back({KindOf(r.window), r.message, r.wParam, r.lParam});
    }
    return seen;
  }

  // The checks are non-fatal, so one failure still shows the state of the other two windows.
  void ExpectHooked(bool main, bool equaliser, bool playlist, const std::string& context) {
    EXPECT_EQ(main, IsHooked(windows_[kMain])) << context;
    EXPECT_EQ(equaliser, IsHooked(windows_[kEqualiser])) << context;
    EXPECT_EQ(playlist, IsHooked(windows_[kPlaylist])) << context;
  }
  void ExpectHooked(bool all, const std::string& context) { ExpectHooked(all, all, all, context); }

  HWND windows_[3] = {};
  TempFolder folder_;
};

TEST_F(HostHooksTest, SelectingAnNsfFileHooksTheThreeWindowsAndRemovingPutsThemBack) {
  ExpectHooked(false, "before");
  Select(5, 1);
  ExpectHooked(true, "selected");
  EXPECT_EQ(windows_[kMain], HookedWindow(kHostMainWindow));
  EXPECT_EQ(windows_[kEqualiser], HookedWindow(kHostEqualiserWindow));
  EXPECT_EQ(windows_[kPlaylist], HookedWindow(kHostPlaylistWindow));
  // Messages the hooks give no meaning to reach the host as they are.
  Post(kMain, WM_COMMAND, 40046, 0);
  EXPECT_EQ(std::vector<Seen>{Command(kMain, 40046)}, Received());
  RemoveHooks();
  ExpectHooked(false, "removed");
  EXPECT_EQ(nullptr, HookedWindow(kHostMainWindow));
  RemoveHooks();  // again, with nothing hooked
  ExpectHooked(false, "removed twice");
  // A file of the extension that is no NSF file still hooks, as one song.
  std::string other = folder_.Write("other.nsf", {'x', 'y', 'z'});
  SelectNsfSong(other.c_str());
  ExpectHooked(true, "non-NSF file");
  EXPECT_EQ(1, SongCount);
}

// One message to a freshly hooked set of windows. The field playing is the host's answer to the
// playing query, and expected lists everything the class procedures receive, in order; a message
// the hooks swallow is therefore absent from it.
struct NavigationCase {
  const char* name;
  int songs;
  int current;
  LRESULT playing;
  int kind;
  UINT message;
  WPARAM wParam;
  int expectedSong;
  std::vector<Seen> expected;
  bool hookedAfter;
};

// Take song 2 of 5 and command 40048: the hooks swallow it, move to song 3 and ask the main window
// whether it plays. An answer of 1 or 3 makes them post 40045 to the window that got the command,
// and that command takes the hooks off on its way through. An answer of 0 posts nothing, so the
// hooks stay. The end of a song posts 40045 without asking.
TEST_F(HostHooksTest, PreviousNextAndTheEndOfASongMoveInsideTheFileFirst) {
  // Steps of ten stop at the file's ends: 8 of 12 goes to 12, and 4 goes to 1. Already at an end,
  // the host receives the single-step command 40048 or 40044 in place of 40195 or 40197, so the
  // playlist moves by one entry.
  const NavigationCase cases[] = {
      {"next inside, playing", 5, 2, 1, kMain, WM_COMMAND, 40048, 3,
       {kQuery, Command(kMain, 40045)}, false},
      {"next inside, paused", 5, 2, 3, kMain, WM_COMMAND, 40048, 3,
       {kQuery, Command(kMain, 40045)}, false},
      {"next inside, stopped", 5, 2, 0, kMain, WM_COMMAND, 40048, 3, {kQuery}, true},
      {"next at the last song", 5, 5, 1, kMain, WM_COMMAND, 40048, 5, {Command(kMain, 40048)},
       false},
      {"previous inside, playing", 5, 3, 1, kMain, WM_COMMAND, 40044, 2,
       {kQuery, Command(kMain, 40045)}, false},
      {"previous inside, stopped", 5, 3, 0, kMain, WM_COMMAND, 40044, 2, {kQuery}, true},
      {"previous at song 1", 5, 1, 1, kMain, WM_COMMAND, 40044, 1, {Command(kMain, 40044)},
       false},
      {"ten forward from 8 of 12", 12, 8, 1, kMain, WM_COMMAND, 40195, 12,
       {kQuery, Command(kMain, 40045)}, false},
      {"ten forward at 12 of 12", 12, 12, 1, kMain, WM_COMMAND, 40195, 12,
       {Command(kMain, 40048)}, false},
      {"ten back from 4", 12, 4, 1, kMain, WM_COMMAND, 40197, 1, {kQuery, Command(kMain, 40045)},
       false},
      {"ten back at 1", 12, 1, 1, kMain, WM_COMMAND, 40197, 1, {Command(kMain, 40044)}, false},
      {"a single song moves the playlist at once", 1, 1, 1, kMain, WM_COMMAND, 40048, 1,
       {Command(kMain, 40048)}, false},
      {"next on the playlist window posts to it", 5, 2, 1, kPlaylist, WM_COMMAND, 40048, 3,
       {kQuery, Command(kPlaylist, 40045)}, false},
      {"previous through the equaliser's system menu", 5, 3, 1, kEqualiser, WM_SYSCOMMAND, 40044,
       2, {kQuery, Command(kEqualiser, 40045)}, false},
      {"an accelerator's high word is ignored", 5, 2, 1, kMain, WM_COMMAND, MAKEWPARAM(40048, 1),
       3, {kQuery, Command(kMain, 40045)}, false},
      {"end of a song inside the file", 5, 2, 1, kMain, kEndOfPlayback, 0, 3,
       {Command(kMain, 40045)}, false},
      {"end of a song while the host says stopped", 5, 2, 0, kMain, kEndOfPlayback, 0, 3,
       {Command(kMain, 40045)}, false},
      {"end of the last song", 5, 5, 1, kMain, kEndOfPlayback, 0, 5, {Command(kMain, 40048)},
       false},
      {"end of playback on the playlist window passes", 5, 2, 1, kPlaylist, kEndOfPlayback, 0, 2,
       {{kPlaylist, kEndOfPlayback, 0, 0}}, true},
      // A start song beyond the file's count is taken as it is; moving on brings it back.
      {"end of a song past the count", 3, 9, 1, kMain, kEndOfPlayback, 0, 3,
       {Command(kMain, 40048)}, false},
      {"next with the song past the count", 3, 9, 1, kMain, WM_COMMAND, 40048, 3,
       {Command(kMain, 40048)}, false},
      {"previous at song 0", 5, 0, 1, kMain, WM_COMMAND, 40044, 1, {Command(kMain, 40044)},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.songs, c.current);
    g_playingAnswer = c.playing;
    Post(c.kind, c.message, c.wParam, 0);
    EXPECT_EQ(c.expectedSong, CurrentSong());
    EXPECT_EQ(c.expected, Received()) << Describe(Received());
    ExpectHooked(c.hookedAfter, c.name);
    // Cases that end with the hooks still on need this before the next selection; for the others
    // it finds nothing to remove.
    RemoveHooks();
    ResetNsfSongState();  // the next case selects its file afresh
  }
}

// Three songs give two restarts with 40045 and then one 40048, which hands over to the playlist.
// SelectNsfSong is called directly in the loop because Select would overwrite the current song,
// the very thing that has to survive the restart.
TEST_F(HostHooksTest, PlayingThroughAFileRestartsTheSameEntryWithTheNextSong) {
  std::string path = Select(3, 1);
  for (int song = 2; song <= 3; ++song) {
    Post(kMain, kEndOfPlayback, 0, 0);
    // Fatal, because each round builds on the song and hook state the one before it left.
    ASSERT_EQ(std::vector<Seen>{Command(kMain, 40045)}, Received()) << Describe(Received());
    ExpectHooked(false, "the play command removed the hooks");
    // The host restarts its entry: Play selects the same file, keeping the song.
    SelectNsfSong(path.c_str());
    EXPECT_EQ(song, CurrentSong());
    ExpectHooked(true, "selected again");
    g_received.clear();
  }
  Post(kMain, kEndOfPlayback, 0, 0);
  EXPECT_EQ(std::vector<Seen>{Command(kMain, 40048)}, Received()) << Describe(Received());
  EXPECT_EQ(3, CurrentSong());
  ExpectHooked(false, "after the last song");
}

// Needs no expected list: each of these messages must reach its window once and unchanged, with
// the song left alone. Only whether the hooks stay differs.
struct PassCase {
  const char* name;
  int kind;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool hookedAfter;
};

TEST_F(HostHooksTest, CommandsThatLeaveTheFileRemoveTheHooksAndPass) {
  std::vector<PassCase> cases;
  // Together with 34767 and 40000 in the next list, the first three values pin both ends of a
  // range of leaving commands: 34768 and 39999 are inside, their outer neighbours are not.
  for (WPARAM id : {34768, 35000, 39999, 40029, 40045, 40154, 40157, 40158, 40184, 40185, 40187,
                    40193, 40194}) {
    cases.push_back({"leaving command", kMain, WM_COMMAND, id, 0, false});
  }
  // Several of these sit right beside a command that has a meaning: 40002 next to the exit command
  // 40001, 40046 next to 40045, and 40196 and 40198 next to the ten-song steps.
  for (WPARAM id : {34767, 40000, 40002, 40046, 40196, 40198, 65535}) {
    cases.push_back({"command without meaning here", kMain, WM_COMMAND, id, 0, true});
  }
  cases.push_back({"leaving command on the playlist", kPlaylist, WM_COMMAND, 40045, 0, false});
  cases.push_back({"leaving system command", kEqualiser, WM_SYSCOMMAND, 40029, 0, false});
  cases.push_back({"system close", kMain, WM_SYSCOMMAND, SC_CLOSE, 0, true});
  for (LPARAM query : {100, 102, 121}) {
    cases.push_back({"leaving query", kMain, WM_USER, 0, query, false});
  }
  // This is the query the hooks themselves put to the host while navigating, so it must not take
  // them off.
  cases.push_back({"playing query", kMain, WM_USER, 0, 104, true});
  cases.push_back({"other query", kMain, WM_USER, 0, 101, true});
  // The lParam of a mouse message packs the position, here x 16 and y 16.
  cases.push_back({"double click in the playlist", kPlaylist, WM_LBUTTONDBLCLK, 0, 0x00100010, false});
  cases.push_back({"double click on the main window", kMain, WM_LBUTTONDBLCLK, 0, 0, true});
  cases.push_back({"double click on the equaliser", kEqualiser, WM_LBUTTONDBLCLK, 0, 0, true});
  // 0x1234 is no real drop handle; it only has to arrive unchanged, and HostClassProcedure never
  // opens it.
  cases.push_back({"drop on the main window", kMain, WM_DROPFILES, 0x1234, 0, false});
  cases.push_back({"drop on the equaliser", kEqualiser, WM_DROPFILES, 0x1234, 0, false});
  cases.push_back({"drop on the playlist", kPlaylist, WM_DROPFILES, 0x1234, 0, true});
  cases.push_back({"close of the equaliser", kEqualiser, WM_CLOSE, 0, 0, true});
  cases.push_back({"close of the playlist", kPlaylist, WM_CLOSE, 0, 0, true});

  for (const auto& c : cases) {
    std::string context = std::string(c.name) + " " + std::to_string(c.wParam) + "/" +
                          std::to_string(c.lParam);
    SCOPED_TRACE(context);
    // Song 3 of 5 has neighbours on both sides, so a message wrongly taken for navigation in
    // either direction would change the number checked below.
    Select(5, 3);
    Post(c.kind, c.message, c.wParam, c.lParam);
    EXPECT_EQ((std::vector<Seen>{{c.kind, c.message, c.wParam, c.lParam}}), Received())
        << Describe(Received());
    EXPECT_EQ(3, CurrentSong());
    ExpectHooked(c.hookedAfter, context);
    RemoveHooks();
  }
}

// The hooks answer 0, come off all three windows and post the same message again to the same
// window, so the host closes with its own procedures in place. The whole wParam has to survive:
// MAKEWPARAM(40001, 1) is 105537 and must come back as that, although only its low word identified
// the command.
TEST_F(HostHooksTest, CloseAndExitAreSwallowedAndPostedAgainUnhooked) {
  struct RepostCase {
    const char* name;
    int kind;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } const cases[] = {
      {"close of the main window", kMain, WM_CLOSE, 7, 9},
      {"exit command", kMain, WM_COMMAND, 40001, 0},
      {"exit command with a high word", kPlaylist, WM_COMMAND, MAKEWPARAM(40001, 1), 0},
      {"exit through the system menu", kEqualiser, WM_SYSCOMMAND, 40001, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Select(5, 3);
    // Sent, so the hook's answer is seen before the re-posted message is dispatched.
    LRESULT answer = SendMessageA(windows_[c.kind], c.message, c.wParam, c.lParam);
    EXPECT_EQ(0, answer);
    EXPECT_TRUE(Received().empty()) << Describe(Received());
    ExpectHooked(false, c.name);
    Pump();
    EXPECT_EQ((std::vector<Seen>{{c.kind, c.message, c.wParam, c.lParam}}), Received())
        << Describe(Received());
    g_received.clear();
  }
}

TEST_F(HostHooksTest, CopyDataWithIdentifier100RemovesTheHooks) {
  for (ULONG_PTR identifier : {ULONG_PTR{100}, ULONG_PTR{101}, ULONG_PTR{0}}) {
    SCOPED_TRACE(identifier);
    Select(5, 3);
    char text[] = "C:\\music\\other.mdx";
    COPYDATASTRUCT data = {identifier, sizeof text, text};
    // WM_COPYDATA has to be sent, since Windows refuses to post a message that carries a pointer
    // to such data.
    SendMessageA(windows_[kMain], WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    ASSERT_EQ(1u, Received().size());
    EXPECT_EQ(static_cast<UINT>(WM_COPYDATA), Received()[0].message);
    ExpectHooked(identifier != 100, "copy data");
    RemoveHooks();
  }
  // A copy-data message without its record passes and changes nothing.
  Select(5, 3);
  // An lParam of 0 is a null record pointer, so there is no identifier to read and the hooks have
  // to stay.
  SendMessageA(windows_[kMain], WM_COPYDATA, 0, 0);
  ExpectHooked(true, "no record");
}

TEST_F(HostHooksTest, MissingWindowsAreSkippedAndNoMainWindowHooksNothing) {
  DestroyWindow(windows_[kEqualiser]);
  // Cleared so that TearDown does not destroy the window a second time; IsHooked and Post must not
  // be used with this kind from here on.
  windows_[kEqualiser] = nullptr;
  Select(5, 2);
  EXPECT_TRUE(IsHooked(windows_[kMain]));
  EXPECT_TRUE(IsHooked(windows_[kPlaylist]));
  EXPECT_EQ(nullptr, HookedWindow(kHostEqualiserWindow));
  Post(kPlaylist, WM_COMMAND, 40048, 0);
  EXPECT_EQ((std::vector<Seen>{kQuery, Command(kPlaylist, 40045)}), Received())
      << Describe(Received());
  RemoveHooks();

  DestroyWindow(windows_[kPlaylist]);
  windows_[kPlaylist] = nullptr;
  Select(5, 2);
  EXPECT_TRUE(IsHooked(windows_[kMain]));
  EXPECT_EQ(nullptr, HookedWindow(kHostPlaylistWindow));
  RemoveHooks();

  // Before the host has filled in its main window, its controls work as usual.
  g_hostRecord.mainWindow = nullptr;
  // Selecting still works without a main window: the song count is read as 5, and only the hooking
  // is left out. The 40048 posted next therefore reaches the host although song 2 has a successor
  // in the file.
  Select(5, 2);
  EXPECT_FALSE(IsHooked(windows_[kMain]));
  EXPECT_EQ(nullptr, HookedWindow(kHostMainWindow));
  Post(kMain, WM_COMMAND, 40048, 0);
  EXPECT_EQ(std::vector<Seen>{Command(kMain, 40048)}, Received()) << Describe(Received());
  EXPECT_EQ(2, CurrentSong());
  EXPECT_EQ(5, SongCount);
}

TEST_F(HostHooksTest, OnlyWindowsOfTheMainWindowsThreadAreHooked) {
  DestroyWindow(windows_[kEqualiser]);
  windows_[kEqualiser] = nullptr;
  // An equaliser window of another thread, alive until this test lets it go.
  std::promise<HWND> created;
  std::promise<void> release;
  std::future<void> released = release.get_future();
  // Only the thread that created a window can destroy it, and its windows go when it ends, so this
  // thread creates the window, waits and destroys it itself. The two promises also keep it from
  // recording messages while the test's thread uses g_received.
  std::thread other([&] {
    HWND w = CreateHostWindow(kEqualiserClass);
    created.set_value(w);
    released.wait();
    DestroyWindow(w);
  });
  HWND foreign = created.get_future().get();
  ASSERT_NE(nullptr, foreign);
  DWORD otherThread = GetWindowThreadProcessId(foreign, nullptr);
  EXPECT_EQ(foreign, FindThreadWindow(kEqualiserClass, otherThread));
  EXPECT_EQ(nullptr, FindThreadWindow(kEqualiserClass, GetCurrentThreadId()));
  EXPECT_EQ(windows_[kPlaylist], FindThreadWindow(kPlaylistClass, GetCurrentThreadId()));
  EXPECT_EQ(nullptr, FindThreadWindow("winamp pe", GetCurrentThreadId()));  // case counts
  Select(5, 2);
  EXPECT_FALSE(IsHooked(foreign));
  EXPECT_EQ(nullptr, HookedWindow(kHostEqualiserWindow));
  EXPECT_TRUE(IsHooked(windows_[kPlaylist]));
  RemoveHooks();
  release.set_value();
  other.join();
}

// A procedure put on the main window after ours holds ours as its previous one.
// Removing the hooks then leaves ours in the chain, passing every message on
// unfiltered; hooking again filters through the same chain; once the other has taken
// itself off, removing puts the host's own procedure back.
TEST_F(HostHooksTest, ALaterSubclasserIsNeverCutOutOfTheChain) {
  std::string path = Select(5, 2);
  g_otherSaw = 0;
  g_otherPrevious = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      windows_[kMain], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OtherSubclasser)));
  ASSERT_NE(nullptr, g_otherPrevious);
  auto mainProcedure = [&] { return GetWindowLongPtrA(windows_[kMain], GWLP_WNDPROC); };

  // The main window's current procedure is OtherSubclasser, which still calls ours. Writing the
  // host's procedure back now would drop OtherSubclasser from the chain.
  RemoveHooks();
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(&OtherSubclasser), mainProcedure()) << "not cut out";
  // True for the main window only because IsHooked sees OtherSubclasser there; HookedWindow below
  // shows that the module no longer counts it as hooked.
  ExpectHooked(true, false, false, "the others are put back");
  EXPECT_EQ(nullptr, HookedWindow(kHostMainWindow));
  Post(kMain, WM_COMMAND, 40048, 0);
  EXPECT_EQ(std::vector<Seen>{Command(kMain, 40048)}, Received()) << Describe(Received());
  EXPECT_EQ(1, g_otherSaw);
  EXPECT_EQ(2, CurrentSong()) << "nothing is filtered once removed";

  SelectNsfSong(path.c_str());
  Pump();
  g_received.clear();
  // Hooking again must not put our procedure in front a second time: ours would call
  // OtherSubclasser, which calls ours, without end.
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(&OtherSubclasser), mainProcedure());
  EXPECT_EQ(windows_[kMain], HookedWindow(kHostMainWindow));
  Post(kMain, WM_COMMAND, 40048, 0);
  EXPECT_EQ((std::vector<Seen>{kQuery, Command(kMain, 40045)}), Received()) << Describe(Received());
  EXPECT_EQ(3, CurrentSong());
  // One command from before the second selection, plus 40048 and the posted 40045, makes three.
  EXPECT_EQ(3, g_otherSaw) << "the next command, then the play command posted for it";
  ExpectHooked(true, false, false, "the play command removed the hooks, the other still in front");

  // g_otherPrevious is our procedure, so this brings ours back to the front. The play command had
  // already removed the hooks but had to leave ours in the chain; the second RemoveHooks can now
  // take it out.
  SetWindowLongPtrA(windows_[kMain], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_otherPrevious));
  RemoveHooks();
  ExpectHooked(false, "the host's own procedures again");
}

// The host's own procedure as a Unicode window has it: the system hands it every text
// in UTF-16, and whatever subclasses the window must keep it so.
LRESULT CALLBACK WideHostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsHostMessage(message)) return HostClassProcedure(window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

// A Unicode host (its windows' procedures are wide) keeps titles its code page cannot
// hold while the hooks are on, and gets its wide procedures back when they go.
TEST_F(HostHooksTest, UnicodeHostWindowsStayUnicodeWhileHooked) {
  for (HWND w : windows_) {
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WideHostProcedure));
    ASSERT_TRUE(IsWindowUnicode(w));
  }
  Select(5, 2);
  const wchar_t title[] = L"\u30BF\u30A4\u30C8\u30EB \u266A - Winamp";
  for (int kind = kMain; kind <= kPlaylist; ++kind) {
    SCOPED_TRACE(kind);
    HWND w = windows_[kind];
    EXPECT_NE(reinterpret_cast<LONG_PTR>(&WideHostProcedure), GetWindowLongPtrW(w, GWLP_WNDPROC))
        << "hooked";
    EXPECT_TRUE(IsWindowUnicode(w));
    ASSERT_TRUE(SendMessageW(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title)));
    wchar_t back[64] = L"";
    GetWindowTextW(w, back, 64);
    EXPECT_EQ(std::wstring(title), std::wstring(back));
  }
  g_received.clear();
  Post(kMain, WM_COMMAND, 40048, 0);
  EXPECT_EQ((std::vector<Seen>{kQuery, Command(kMain, 40045)}), Received()) << Describe(Received());
  EXPECT_EQ(3, CurrentSong());
  // Another plug-in's ANSI procedure put on after ours holds ours as its previous one:
  // ours stays behind it until it has taken itself off.
  g_otherPrevious = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      windows_[kMain], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OtherSubclasser)));
  ASSERT_NE(nullptr, g_otherPrevious);
  RemoveHooks();
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(&OtherSubclasser),
            GetWindowLongPtrA(windows_[kMain], GWLP_WNDPROC));
  SetWindowLongPtrA(windows_[kMain], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_otherPrevious));
  RemoveHooks();
  for (HWND w : windows_) {
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&WideHostProcedure), GetWindowLongPtrW(w, GWLP_WNDPROC));
    EXPECT_TRUE(IsWindowUnicode(w));
  }
}

TEST_F(HostHooksTest, HooksCanBeRemovedFromAnotherThread) {
  Select(5, 2);
  ExpectHooked(true, "selected");
  std::thread quitting([] { RemoveHooks(); });
  // This thread dispatches nothing while it joins, so the test would hang here if RemoveHooks
  // waited for the window's thread to handle a message.
  quitting.join();
  ExpectHooked(false, "removed by another thread");
  Post(kMain, WM_COMMAND, 40048, 0);
  EXPECT_EQ(std::vector<Seen>{Command(kMain, 40048)}, Received()) << Describe(Received());
  EXPECT_EQ(2, CurrentSong());
}

}  // namespace
}  // namespace orvela
