// The host's playback entries around a playback thread that does not run: what they
// leave for the next thread, what Init sets up and what Play does without events.
// No driver runs meanwhile (the test is serial): Quit's exit request finds none.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "driver/driver_player.h"
#include "playback/playback.h"
#include "playback/playback_state.h"
#include "settings/configuration.h"

namespace orvela {
namespace {

// A file no preparation claims and nobody has: its player is built all the same.
constexpr const char* kUnknownFile = "C:\\orvela-none\\song.xyz";

class PlaybackEntries : public ::testing::Test {
 protected:
  void SetUp() override { ResetPlayback(); }
  void TearDown() override { ResetPlayback(); }

  static bool Signalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

  // Settings as before any loading: every table empty, no driver path.
  const Configuration configuration_{};
};

TEST_F(PlaybackEntries, RequestsWaitForTheNextThreadAsBitsAndWakeIt) {
  Init();
  // The bit values are what the entries and the thread agree on.
  struct Case {
    const char* entry;
    void (*post)();
    LONG bit;
  };
  const Case cases[] = {{"Pause", [] { Pause(); }, 4},
                        {"UnPause", [] { UnPause(); }, 8},
                        {"SetOutputTime", [] { SetOutputTime(61000); }, 16}};
  LONG pending = 0;
  for (const auto& c : cases) {
    c.post();
    pending |= c.bit;
    EXPECT_EQ(pending, PendingRequests) << c.entry;
    EXPECT_TRUE(Signalled(RequestEvent)) << c.entry;
  }
  EXPECT_EQ(61000, SeekTargetMs);
  EXPECT_EQ(0, IsPaused());  // only the thread carries a pause out
  Quit();
}

// The thread cannot tell from the bits which of a pause and a resume came last; the
// entries record the state asked for last beside them.
TEST_F(PlaybackEntries, PauseAndUnPauseRecordTheStateAskedForLast) {
  Init();
  struct Case {
    const char* asks;  // p pause, u resume
    LONG wanted;
  };
  for (Case c : {Case{"p", 1}, Case{"u", 0}, Case{"pu", 0}, Case{"up", 1}, Case{"pup", 1},
                 Case{"upu", 0}}) {
    PendingRequests = 0;
    LONG bits = 0;
    for (const char* ask = c.asks; *ask; ++ask) {
      if (*ask == 'p') Pause();
      if (*ask == 'u') UnPause();
      bits |= *ask == 'p' ? kPauseRequest : kResumeRequest;
    }
    EXPECT_EQ(c.wanted, PauseWanted) << c.asks;
    EXPECT_EQ(bits, PendingRequests) << c.asks << ": each posts its bit";
  }
  Quit();
}

TEST_F(PlaybackEntries, WithoutInitARequestIsDropped) {
  Pause();
  SetOutputTime(5000);
  EXPECT_EQ(0, PendingRequests);
}

TEST_F(PlaybackEntries, StopWithNothingPlayingPostsNothingAndReturnsAtOnce) {
  Init();
  Stop();
  Stop();  // the lock of the first is given back
  EXPECT_EQ(0, PendingRequests);
  EXPECT_FALSE(Signalled(RequestEvent));
  EXPECT_TRUE(Signalled(ThreadDoneEvent));
  Quit();
}

TEST_F(PlaybackEntries, InitSelectsNormalPriorityForPlayback) {
  Init();
  DriverPlayer* player = CreatePlayer(configuration_, kUnknownFile);
  ASSERT_NE(nullptr, player);
  int index = player->ops.GetPriority(player);
  ASSERT_GE(index, 0);
  ASSERT_LE(index, 6);
  EXPECT_EQ(THREAD_PRIORITY_NORMAL, kThreadPriorities[index]);
  player->ops.Destroy(player);
  Quit();
}

TEST_F(PlaybackEntries, PlayAfterQuitStartsNoThreadAndStaysIdle) {
  Init();
  Quit();
  EXPECT_EQ(nullptr, RequestEvent);
  EXPECT_EQ(nullptr, ThreadDoneEvent);
  EXPECT_EQ(0, Play(configuration_, kUnknownFile));
  EXPECT_EQ(nullptr, LastPlaybackThread);
  EXPECT_TRUE(PlayIdle.IsFree());
  EXPECT_EQ(300000, GetLength());  // a file without a length of its own
  EXPECT_EQ(0, Play(configuration_, kUnknownFile));  // and the next Play is taken as well
  Quit();  // a second Quit finds nothing to close
  EXPECT_EQ(nullptr, RequestEvent);
}

TEST_F(PlaybackEntries, PlayIsRefusedWhileAnotherPlaybackHoldsTheIdleLock) {
  Init();
  LengthMs = 1234;
  ASSERT_TRUE(PlayIdle.Take());
  // Whatever the path: the playback under way is the first thing Play looks at.
  const std::string overlong = "C:\\" + std::string(300, 'a') + ".mdx";
  for (const char* path : {kUnknownFile, overlong.c_str()}) {
    EXPECT_EQ(1, Play(configuration_, path)) << path;
    EXPECT_EQ(1234, GetLength());  // nothing of the refused file was recorded
  }
  EXPECT_FALSE(PlayIdle.IsFree()) << "the playback under way keeps its lock";
  PlayIdle.Release();
  Quit();
}

}  // namespace
}  // namespace orvela
