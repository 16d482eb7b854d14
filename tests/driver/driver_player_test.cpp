// The player's operations against this process playing the driver: what each command
// puts into the area, which replies count, and the steps of Start.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include <string>

#include "driver/area_driver.h"
#include "driver/driver_player.h"
#include "driver/exchange.h"
#include "driver/message_bytes.h"
#include "driver/protocol.h"
#include "driver/test_files.h"
#include "driver/test_player.h"
#include "support/fixture_files.h"

namespace orvela {
namespace {

using test::Act;
using test::AreaDriver;
using test::AreaOptions;
using test::MessageBytes;
using test::PlayerHandle;
using test::Response;
using test::SeenRequest;

// Answers every request with the same values.
void AnswerAll(AreaDriver& driver, std::vector<int32_t> values) {
  driver.Serve([values](const SeenRequest&) { return test::Reply(values); });
}

// A request that never came gives an empty vector, so the comparison with the expected bytes fails
// instead of indexing past the end of what the driver saw.
std::vector<uint8_t> Sent(AreaDriver& driver, size_t index, size_t count) {
  auto seen = driver.Seen();
  if (index >= seen.size()) return {};
  return test::Head(seen[index].message, count);
}

// Each row runs one operation against a driver and a player of its own, so the request at index 0
// is the row's own. The bytes are compared as far as the expected layout reaches; what follows
// them in the message is not looked at.
TEST(DriverPlayer, EachCommandPutsItsLayoutIntoTheArea) {
  struct Case {
    const char* name;
    void (*run)(DriverPlayer*);
    MessageBytes expected;
  };
  // Each layout ends with a zero value. Seek sends its argument plus one, 250 as 251 and 0 as 1,
  // because a 0 in that place asks for the position instead. Any nonzero pause flag is sent as 0,
  // which is why 7 and 1 look alike. The state row sets started first, since IsPlaying sends
  // nothing without it.
  const Case cases[] = {
      {"pause", [](DriverPlayer* p) { p->ops.SetPaused(p, 1); }, MessageBytes().Value(1).Value(0).Value(0)},
      {"resume", [](DriverPlayer* p) { p->ops.SetPaused(p, 0); }, MessageBytes().Value(1).Value(1).Value(0)},
      {"pause 7", [](DriverPlayer* p) { p->ops.SetPaused(p, 7); }, MessageBytes().Value(1).Value(0).Value(0)},
      {"halt", [](DriverPlayer* p) { p->ops.Halt(p); }, MessageBytes().Value(1).Value(2).Value(0)},
      {"seek 0", [](DriverPlayer* p) { p->ops.Seek(p, 0); }, MessageBytes().Value(4).Value(1).Value(0)},
      {"seek 250", [](DriverPlayer* p) { p->ops.Seek(p, 250); }, MessageBytes().Value(4).Value(251).Value(0)},
      {"position", [](DriverPlayer* p) { p->ops.GetPosition(p); }, MessageBytes().Value(4).Value(0).Value(0)},
      {"state", [](DriverPlayer* p) { p->started = 1; p->ops.IsPlaying(p); },
       MessageBytes().Value(1).Value(-1).Value(0)},
      {"start", [](DriverPlayer* p) { p->ops.Start(p); },
       MessageBytes().Value(3).Text("drv.exe /A2 \"a.mdx\"").Value(0).Value(0)},
      {"shutdown", [](DriverPlayer*) { ShutdownDriver(nullptr); },
       MessageBytes().Value(5).Text("MDXDRV WIN32").Value(0)},
  };
  for (const Case& c : cases) {
    AreaDriver driver;
    ASSERT_TRUE(driver.Ready());
    // The answer suits Start: 3 echoes its command, 4 is the byte count and -1 asks for no
    // restart, so that row too stays at one request. The other rows are judged by what they sent,
    // whatever comes back.
    AnswerAll(driver, {3, 4, -1});
    PlayerHandle player(test::NewPlayer("drv.exe /A2 \"a.mdx\""));
    c.run(player.get());
    ASSERT_TRUE(driver.WaitForRequests(1, 5000)) << c.name;
    const auto& expected = c.expected.Bytes();
    EXPECT_EQ(expected, Sent(driver, 0, expected.size())) << c.name;
    EXPECT_EQ(1u, driver.Seen().size()) << c.name;
    // A finished exchange leaves the request word at 0 and the lock at -1, its free value;
    // anything else would block the next client.
    EXPECT_EQ(0, driver.Request()) << c.name;
    EXPECT_EQ(-1, driver.Lock()) << c.name;
  }
}

// The expected levels fit two roundings down, pan first and then volume. Pan 64 leaves the left
// side (127 - 64) * 100 / 127 = 49, and volume 128 keeps it at 49. Volume 255 with pan 0 gives 100
// * 255 / 128 = 199, and volume 1 gives 0.
TEST(DriverPlayer, LevelsFollowVolumeAndPanWithTheDriversScale) {
  struct Case {
    int volume, pan, left, right;
  };
  const Case cases[] = {
      {128, 0, 100, 100}, {255, 0, 199, 199}, {128, 64, 49, 100}, {128, -64, 100, 49},
      {128, 127, 0, 100}, {128, -127, 100, 0}, {0, 0, 0, 0},      {1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    AreaDriver driver;
    ASSERT_TRUE(driver.Ready());
    AnswerAll(driver, {11, 0});
    PlayerHandle player(test::NewPlayer(""));
    // Both setters send a request with both levels. The first one still carries the volume the
    // player was made with, so the row is judged by the second, at index 1.
    player->ops.SetPan(player.get(), c.pan);
    player->ops.SetVolume(player.get(), c.volume);
    ASSERT_TRUE(driver.WaitForRequests(2, 5000));
    auto expected = MessageBytes().Value(11).Value(c.left).Value(c.right).Value(0).Bytes();
    EXPECT_EQ(expected, Sent(driver, 1, expected.size())) << c.volume << " " << c.pan;
    // The player keeps the numbers it was given, not the levels worked out from them; otherwise a
    // later change of one would start from an already rounded value of the other.
    EXPECT_EQ(c.volume, player->volume);
    EXPECT_EQ(c.pan, player->pan);
  }
}

// A reply is the echoed command, a byte count and then the payload: a status and the state. It
// counts when the echo is 1, the count is at least 8 and the status is 0; then state 0 or 1 means
// playing or paused. A count of 12 is accepted, while 7 does not cover both payload values.
TEST(DriverPlayer, IsPlayingAcceptsOnlyAWellFormedPlayingOrPausedState) {
  struct Case {
    std::vector<int32_t> reply;
    int playing;
  };
  const Case cases[] = {
      {{1, 8, 0, 0}, 1},  {{1, 8, 0, 1}, 1},  {{1, 12, 0, 1}, 1}, {{1, 8, 0, 2}, 0},
      {{1, 8, 0, -1}, 0}, {{1, 8, 1, 1}, 0},  {{1, 7, 0, 1}, 0},  {{1, 4, 0, 1}, 0},
      {{3, 8, 0, 1}, 0},  {{-1, 8, 0, 1}, 0},
  };
  for (const Case& c : cases) {
    AreaDriver driver;
    ASSERT_TRUE(driver.Ready());
    AnswerAll(driver, c.reply);
    PlayerHandle player(test::NewPlayer(""));
    // Set by hand, because IsPlaying answers 0 without asking when it is clear, and the rejected
    // rows would then pass without their reply being read.
    player->started = 1;
    EXPECT_EQ(c.playing, player->ops.IsPlaying(player.get()))
        << c.reply[0] << "," << c.reply[1] << "," << c.reply[2] << "," << c.reply[3];
  }
}

// The driver stands ready with a reply that would count as playing, so the 0 can only come from
// the player itself, whose started flag was not set.
TEST(DriverPlayer, IsPlayingWithoutTheSongAsksNobody) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  AnswerAll(driver, {1, 8, 0, 1});
  PlayerHandle player(test::NewPlayer(""));
  EXPECT_EQ(0, player->ops.IsPlaying(player.get()));
  EXPECT_FALSE(driver.WaitForRequests(1, 100));
}

// The rules are those of the state reply with echo 4, and the second payload value is the
// position. A count of -8 is refused, so the count has to be compared as a signed number. The
// started flag plays no part here: these players never had it set.
TEST(DriverPlayer, GetPositionAcceptsOnlyAWellFormedReply) {
  struct Case {
    std::vector<int32_t> reply;
    int position;
  };
  const Case cases[] = {
      {{4, 8, 0, 1234}, 1234}, {{4, 16, 0, 99}, 99}, {{5, 8, 0, 1234}, 0},
      {{4, 7, 0, 1234}, 0},    {{4, 8, 1, 1234}, 0}, {{4, -8, 0, 1234}, 0},
  };
  for (const Case& c : cases) {
    AreaDriver driver;
    ASSERT_TRUE(driver.Ready());
    AnswerAll(driver, c.reply);
    PlayerHandle player(test::NewPlayer(""));
    EXPECT_EQ(c.position, player->ops.GetPosition(player.get()))
        << c.reply[0] << "," << c.reply[1] << "," << c.reply[2];
  }
}

// There is no area at all here, so each exchange fails at its open. The started flag is set so
// that IsPlaying really tries, and Halt has to clear it even though its stop reaches nobody.
TEST(DriverPlayer, ADriverOutOfReachGivesZeroesAndHaltStillClearsStarted) {
  PlayerHandle player(test::NewPlayer(""));
  player->started = 1;
  EXPECT_EQ(0, player->ops.GetPosition(player.get()));
  EXPECT_EQ(0, player->ops.IsPlaying(player.get()));
  player->ops.Halt(player.get());
  EXPECT_EQ(0, player->started);
  // Each failed exchange gave the session record back; a record left in use would make the
  // following open fail.
  EXPECT_EQ(1, player->driverSession.available);
}

TEST(DriverPlayer, HaltThenDestroySendsTwoStops) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  AnswerAll(driver, {1, 0});
  // A plain pointer, since the test ends the player itself through Destroy. Destroy sends its stop
  // although Halt has already cleared started, hence the two equal messages.
  DriverPlayer* player = test::NewPlayer("");
  player->started = 1;
  player->ops.Halt(player);
  EXPECT_EQ(0, player->started);
  player->ops.Destroy(player);
  ASSERT_TRUE(driver.WaitForRequests(2, 5000));
  auto stop = MessageBytes().Value(1).Value(2).Value(0).Bytes();
  EXPECT_EQ(stop, Sent(driver, 0, stop.size()));
  EXPECT_EQ(stop, Sent(driver, 1, stop.size()));
  EXPECT_EQ(2u, driver.Seen().size());
}

// Once a question went unanswered, the halts of the ending player wait only briefly
// for their reply; after an answer the driver is waited for as always. The driver looks
// a while after each halt came whether the player still waits for it.
TEST(DriverPlayer, HaltsWaitBrieflyOnlyWhileTheDriverIsNotAnswering) {
  // What an earlier test left unanswered must not count against this driver, or the first question
  // here would already start from that state.
  ForgetOwedReply();
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  std::vector<bool> stillWaiting;  // per halt, read once the driver is done
  driver.Serve([&](const SeenRequest& seen) {
    // Byte 4 is the lowest byte of the second value: 2 for a stop, but 0xFF for the state
    // question, which sends -1 under the same command.
    if (test::CodeOf(seen) == driver::kStateCommand && seen.message[4] == 2) {
      // 300 ms lies beyond the brief wait of a halt and within the ordinary one, so the look that
      // follows tells the two apart.
      Sleep(300);
      // The request word holds the slot number as long as the client waits; one that has given up
      // has put it back to 0. It has to be read before the handler returns, because the reply
      // changes the word.
      stillWaiting.push_back(driver.Request() == seen.slot);
      return test::Reply({1, 8, 0, 2});  // written whether or not anybody still waits
    }
    if (test::CodeOf(seen) == driver::kPositionCommand) return test::Reply({4, 8, 0, 10});
    return Response{Act::Ignore, {}};  // the state question goes unanswered
  });
  PlayerHandle player(test::NewPlayer(""));
  player->started = 1;
  EXPECT_EQ(0, player->ops.IsPlaying(player.get()));
  player->ops.Halt(player.get());
  // The first halt's reply was written after the player had stopped waiting. This call has to
  // clear that away first, since its echo of 1 would be refused as a position.
  EXPECT_EQ(10, player->ops.GetPosition(player.get())) << "answered again";
  player->ops.Halt(player.get());
  ASSERT_TRUE(driver.WaitForRequests(4, 5000));
  // The entries belong to the halt after the unanswered question and the halt after the answered
  // one. The wait above for four requests covers state, halt, position and halt.
  EXPECT_EQ((std::vector<bool>{false, true}), stillWaiting);
  EXPECT_EQ(0, driver.Request());
}

TEST(DriverPlayer, PriorityAndBitrateAskNobody) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  AnswerAll(driver, {1, 0});
  PlayerHandle player(test::NewPlayer(""));
  player->ops.GetPriority(player.get());  // its answer is the index Init chose (tests/playback)
  EXPECT_EQ(0, player->ops.GetBitrate(player.get()));
  EXPECT_FALSE(driver.WaitForRequests(1, 100));
}

// Start against a driver that stays: the answer decides how many requests it sees. A
// driver asked to exit for a restart that does not go is waited for (here until a stop
// ends the wait) and the song counts as not started: its area is not the new driver's.
TEST(DriverStart, TheAnswerToTheCommandLineDecidesWhatFollows) {
  struct Case {
    const char* name;
    std::vector<int32_t> reply;
    size_t requests;  // the command line, then the exit request on a restart
    int started;
  };
  const Case cases[] = {
      {"taken", {3, 4, -1}, 1, 1},
      {"no restart", {3, 4, 0}, 1, 1},
      {"restart, the old driver stays", {3, 4, 5}, 2, 0},
      {"bad echo", {4, 4, 5}, 1, 1},
      {"short count", {3, 3, 5}, 1, 1},
  };
  test::TempFolder markDirectory{"orvela-start"};
  std::string marks = markDirectory / "marks.txt";
  SetEnvironmentVariableA("ORVELA_DECOY_MARK", marks.c_str());
  for (const Case& c : cases) {
    AreaDriver driver;
    ASSERT_TRUE(driver.Ready());
    std::vector<int32_t> reply = c.reply;
    driver.Serve([reply](const SeenRequest& seen) {
      return test::CodeOf(seen) == driver::kCommandLineCommand ? test::Reply(reply)
                                                               : test::Reply({5, 0});
    });
    // Were the driver started, the decoy would leave its mark.
    std::string commandLine = test::ProgramDirectory() + "driver_decoy.exe /A2 \"song.mdx\"";
    PlayerHandle player(test::NewPlayer(commandLine));
    volatile long stop = 0;
    player->driverSession.stopWord = &stop;
    std::thread stopper([&] {
      Sleep(300);
      stop = 1;
    });
    player->ops.Start(player.get());
    stopper.join();
    player->driverSession.stopWord = nullptr;
    EXPECT_EQ(c.started, player->started) << c.name;
    EXPECT_EQ(c.requests, driver.Seen().size()) << c.name;
    auto handOver = MessageBytes().Value(3).Text(commandLine).Value(0).Value(0).Bytes();
    EXPECT_EQ(handOver, Sent(driver, 0, handOver.size())) << c.name;
    if (c.requests == 2) {
      auto exit = MessageBytes().Value(5).Text("").Value(0).Bytes();
      EXPECT_EQ(exit, Sent(driver, 1, exit.size())) << c.name;
    }
    EXPECT_EQ(-1, driver.Lock()) << c.name;
    EXPECT_EQ(0, driver.Request()) << c.name;

    if (c.started) {
      player->ops.Start(player.get());
      EXPECT_EQ(c.requests, driver.Seen().size()) << c.name << ": a started player sends nothing";
    }
  }
  EXPECT_FALSE(test::WaitForText(marks, "image=", 300));
}

// The longest command line, 807 characters, makes the longest request: 820 bytes,
// reaching the last byte of the area a client uses (exactly 888 bytes here). It goes
// out whole, closing zeros and all.
TEST(DriverStart, TheLongestCommandLineIsHandedOverWhole) {
  AreaOptions options;
  options.size = driver::kMinAreaSize;
  options.fileBacked = true;
  AreaDriver driver(options);
  ASSERT_TRUE(driver.Ready());
  for (uint32_t i = driver::kMessageOffset; i < driver.Size(); ++i) driver.Bytes()[i] = 0xA5;
  AnswerAll(driver, {3, 4, -1});
  std::string commandLine = "drv.exe /A2 \"" + std::string(807 - 14, 'x') + "\"";
  ASSERT_EQ(807u, commandLine.size());
  PlayerHandle player(test::NewPlayer(commandLine));
  ASSERT_EQ(commandLine, player->driverSession.commandLine);
  player->ops.Start(player.get());
  EXPECT_EQ(1, player->started);
  ASSERT_EQ(1u, driver.Seen().size());
  auto expected = MessageBytes().Value(3).Text(commandLine).Value(0).Value(0).Bytes();
  ASSERT_EQ(driver::kMaxRequestBytes, expected.size());
  EXPECT_EQ(expected, Sent(driver, 0, expected.size()));
}

TEST(DriverStart, ARestartedDriverThatWentAwayIsStartedAnewWithTheCommandLine) {
  test::TempFolder markDirectory{"orvela-restart"};
  std::string marks = markDirectory / "marks.txt";
  SetEnvironmentVariableA("ORVELA_DECOY_MARK", marks.c_str());
  std::string commandLine = test::ProgramDirectory() + "driver_decoy.exe /A2 \"song.mdx\"";
  // The player lives outside the block, because its flag is checked after the driver is gone.
  PlayerHandle player(test::NewPlayer(commandLine));
  {
    AreaDriver driver;
    ASSERT_TRUE(driver.Ready());
    // The answer 5 asks for a restart, and the exit request then makes this driver leave. Start
    // finds no area afterwards and has to launch the program named in its command line.
    driver.Serve([](const SeenRequest& seen) {
      if (test::CodeOf(seen) == driver::kCommandLineCommand) return test::Reply({3, 4, 5});
      return Response{Act::Exit, {5, 0}};
    });
    player->ops.Start(player.get());
    EXPECT_EQ(2u, driver.Seen().size());
  }
  // The decoy makes no area, so the open after its launch fails.
  EXPECT_EQ(0, player->started);
  ASSERT_TRUE(test::WaitForText(marks, "image=", 5000));
  std::string text = test::ReadWholeText(marks);
  // The closing line break is part of the search, so text added behind the command line would fail
  // as well.
  EXPECT_NE(std::string::npos, text.find("cmdline=" + commandLine + "\n")) << text;
  // Finding the same place from the front and from the back means that just one image line was
  // written.
  EXPECT_EQ(text.find("image="), text.rfind("image=")) << "one process: " << text;
}

// The driver is started hidden, in the caller's current directory and at normal
// priority even when the caller runs lower (a child would otherwise inherit that).
TEST(DriverStart, WithNoDriverAtAllTheDriverIsStartedAndNothingIsSent) {
  test::TempFolder markDirectory{"orvela-launch"};
  test::TempFolder workDirectory{"orvela-launch-cwd"};
  std::string marks = markDirectory / "marks.txt";
  SetEnvironmentVariableA("ORVELA_DECOY_MARK", marks.c_str());
  std::string commandLine = test::ProgramDirectory() + "driver_decoy.exe /A2 /X \"a b.mdx\"";
  PlayerHandle player(test::NewPlayer(commandLine));
  char directoryBefore[MAX_PATH] = "";
  ASSERT_GT(GetCurrentDirectoryA(sizeof directoryBefore, directoryBefore), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(workDirectory.Path().c_str()));
  const DWORD priorityBefore = GetPriorityClass(GetCurrentProcess());
  SetPriorityClass(GetCurrentProcess(), BELOW_NORMAL_PRIORITY_CLASS);
  char directoryThen[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof directoryThen, directoryThen);
  player->ops.Start(player.get());
  SetPriorityClass(GetCurrentProcess(), priorityBefore);
  SetCurrentDirectoryA(directoryBefore);
  EXPECT_EQ(0, player->started);
  ASSERT_TRUE(test::WaitForText(marks, "image=", 5000));
  ASSERT_TRUE(test::WaitForText(marks, "cwd=", 5000));
  std::string text = test::ReadWholeText(marks);
  EXPECT_NE(std::string::npos, text.find("cmdline=" + commandLine + "\n")) << text;
  EXPECT_EQ(text.find("image="), text.rfind("image=")) << "one process: " << text;
  char startup[64];
  std::snprintf(startup, sizeof startup, "startup=flags:%lu show:%u priority:%lu\n",
                static_cast<unsigned long>(STARTF_USESHOWWINDOW), static_cast<unsigned>(SW_HIDE),
                static_cast<unsigned long>(NORMAL_PRIORITY_CLASS));
  EXPECT_NE(std::string::npos, text.find(startup)) << text;
  EXPECT_NE(std::string::npos, text.find(std::string("cwd=") + directoryThen + "\n")) << text;
}

TEST(DriverShutdown, WithNoDriverItReturnsWithoutStartingOne) {
  test::TempFolder markDirectory{"orvela-shutdown"};
  std::string marks = markDirectory / "marks.txt";
  SetEnvironmentVariableA("ORVELA_DECOY_MARK", marks.c_str());
  DriverSession session{};
  // The command line names a program that could be started, so the missing mark shows that
  // shutdown chose not to launch. InitDriverSession comes afterwards and keeps the text.
  std::strcpy(session.commandLine, (test::ProgramDirectory() + "driver_decoy.exe").c_str());
  InitDriverSession(&session);
  ShutdownDriver(&session);
  ShutdownDriver(nullptr);
  EXPECT_EQ(1, session.available);
  EXPECT_FALSE(test::WaitForText(marks, "image=", 500));
}

}  // namespace
}  // namespace orvela
