// The stand-in driver keeps the driver's side of the protocol: it answers hand-written
// exchanges with the reply layouts the module reads, takes command lines apart as the
// module builds them, checks the songs it is given, logs all of it, and misbehaves
// exactly as each fault option says.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/prepare_fixtures.h"
#include "support/win32/driver_facts.h"
#include "support/win32/standin_area_client.h"
#include "support/win32/standin_driver_control.h"
#include "support/win32/standin_events.h"
#include "support/win32/standin_paths.h"

namespace orvela::test {
namespace {

// The driver's side as the driver has it, so the stand-in is held to that and not to the
// module's copy.
namespace protocol = orvela::test::mdxdrv;

// Milliseconds a wait may take before the test gives up. It lies well above the longest delay a
// fault is given below, the 3000 of noarea.
constexpr unsigned kBound = 10000;
using Values = std::vector<int32_t>;

// A 16-track body whose table stays inside: every track is the closing 0xF1 0x00, and
// the voice offset points at the end (no voices).
Bytes TinyBody() {
  Bytes body;
  // MDX words are big-endian, so the high byte goes first: 36 becomes 0x00 0x24.
  auto word = [&](uint16_t v) {
    body.push_back(static_cast<uint8_t>(v >> 8));
    body.push_back(static_cast<uint8_t>(v));
  };
  // The voice word and 16 track words take 17 * 2 = 34 bytes, so each track starts at 34, on the
  // two closing bytes, and the body ends at 36. The tests that cut the body rely on these sizes.
  word(36);
  for (int i = 0; i < 16; ++i) word(34);
  body.push_back(0xF1);
  body.push_back(0x00);
  return body;
}

// A bank that reads as an LZX image: the driver cannot play those.
Bytes PackedLookingBank() {
  Bytes bank(64, 0);
  const char tag[] = "LZX ";
  // The tag goes to bytes 4 to 7, behind four bytes left zero. The loop stops at four, so the
  // string's terminator is not copied.
  for (int i = 0; i < 4; ++i) bank[4 + i] = static_cast<uint8_t>(tag[i]);
  return bank;
}

// Asks with -1, or sets the state with one of the protocol's state values. The reply is four
// numbers: the command echoed, the count of bytes that follow (8 for two 32-bit values), a status
// of 0, and the state, which is 0 paused, 1 playing or 2 ended or idle.
StandinExchange State(int32_t state) {
  return ExchangeWithStandin(StandinRequest().Value(protocol::kStateCommand).Value(state).Value(0), 4);
}
// An argument of 0 only asks for the position. A seek sends its target plus one, so that a target
// of 0 ms stays distinct from a question: 1001 moves to 1000.
StandinExchange Position(int32_t argument) {
  return ExchangeWithStandin(
      StandinRequest().Value(protocol::kPositionCommand).Value(argument).Value(0), 4);
}
// Hands a whole command line to the running driver. Its reply has three numbers, because only one
// 4-byte value follows the echo and the count. A last value of -1 means the line was taken.
StandinExchange CommandLine(const std::string& line) {
  return ExchangeWithStandin(
      StandinRequest().Value(protocol::kCommandLineCommand).Text(line).Value(0).Value(0), 3);
}

class StandinDriverTest : public ::testing::Test {
 protected:
  // A driver still alive would make the next test's driver leave as a duplicate, so one that
  // driver_ does not own is looked for by its window too, and the mutex is waited for last.
  void TearDown() override {
    driver_.Stop();
    StopStandinDriversByWindow();
    WaitForDriverMutex(false, kBound);
  }

  // Starts the driver and waits until its mutex and area are there.
  void Start(const std::string& options, const std::string& args = "", const std::string& song = "",
             bool waitReady = true) {
    // The launch stays in launch_ after the call, so a test can start a second driver with the
    // same options and the same log. A failed ASSERT in here leaves only this helper, and the test
    // body goes on.
    launch_.log = log_;
    launch_.options = options;
    launch_.driverArgs = args;
    launch_.song = song;
    ASSERT_TRUE(driver_.Start(launch_));
    if (waitReady) {
      ASSERT_TRUE(driver_.WaitReady(kBound));
    }
  }

  // Only the program and the song are quoted. The arguments go in as they are, which is how a /U
  // directory with a blank reaches the driver bare.
  std::string DriverLine(const std::string& args, const std::string& song) const {
    return Quoted(StandinDriverExe()) + " " + args + " " + Quoted(song);
  }

  // Reads the log afresh at each call, so the result is a snapshot. A line the driver may still be
  // about to write has to be waited for first.
  std::vector<StandinEvent> Events(const std::string& name) const {
    return EventsNamed(ReadStandinLog(log_), name);
  }

  // The order of these members matters: log_ is built from dir_, and driver_, declared last, is
  // destroyed before the directory that holds its log.
  TempFolder dir_{"standins_driver"};
  std::string log_ = dir_ / "driver.log";
  StandinDriverLaunch launch_;
  StandinDriverProcess driver_;
};

TEST_F(StandinDriverTest, AnswersEveryCommandWithItsReplyLayoutAndLogsIt) {
  std::string song = dir_ / "song.mdx";
  WriteFileBytes(song, MdxFile("t\r\n", "", TinyBody()));
  Start("--duration=60000", "/A2 /X", song);

  EXPECT_EQ(State(-1).reply, (Values{1, 8, 0, 1}));
  // The song is playing, so the position has no exact value yet and is only checked for not being
  // negative. The pause below is what makes the later positions exact.
  StandinExchange position = Position(0);
  ASSERT_TRUE(position.answered);
  EXPECT_EQ(position.reply[0], 4);
  EXPECT_EQ(position.reply[1], 8);
  EXPECT_EQ(position.reply[2], 0);
  EXPECT_GE(position.reply[3], 0);
  EXPECT_EQ(State(protocol::kStatePause).reply, (Values{1, 8, 0, 0}));
  // Paused, the position stands still where the seek put it.
  EXPECT_EQ(Position(1000 + 1).reply, (Values{4, 8, 0, 1000}));
  EXPECT_EQ(Position(0).reply, (Values{4, 8, 0, 1000}));
  EXPECT_EQ(State(-1).reply, (Values{1, 8, 0, 0}));
  EXPECT_EQ(State(protocol::kStatePlay).reply, (Values{1, 8, 0, 1}));
  StandinExchange level = ExchangeWithStandin(
      StandinRequest().Value(protocol::kLevelCommand).Value(100).Value(49).Value(0), 3);
  EXPECT_EQ(level.reply, (Values{11, 4, 0}));
  // This file is never written. The line is still answered with -1, since taking a command line
  // says nothing about whether its song exists.
  std::string missing = dir_ / "gone.mdx";
  EXPECT_EQ(CommandLine(DriverLine("/A2 /X", missing)).reply, (Values{3, 4, -1}));
  EXPECT_EQ(State(-1).reply, (Values{1, 8, 0, 2}));  // a missing song ends at once
  // The exit request carries its text before a single value and expects no reply numbers, only the
  // sign that it was taken.
  StandinExchange exit = ExchangeWithStandin(
      StandinRequest().Value(protocol::kExitCommand).Text(protocol::kShutdownText).Value(0), 0);
  EXPECT_TRUE(exit.answered);
  EXPECT_TRUE(driver_.WaitExit(kBound));
  EXPECT_TRUE(WaitForDriverMutex(false, kBound));

  std::vector<StandinEvent> requests = Events("request");
  std::vector<std::string> seen;
  for (const StandinEvent& r : requests) {
    // One string for each request, as command, values and text, so a single comparison checks
    // content and order together. Requests without text end in a bare colon, as in 1:-1,0: for a
    // state question.
    seen.push_back(r.Get("cmd") + ":" + r.Get("values") + ":" + r.Get("text"));
    EXPECT_EQ(r.Int("slot"), protocol::kFirstClientSlot) << r.line;
    EXPECT_EQ(r.Int("claimed"), 1) << r.line;
    EXPECT_EQ(r.Int("lock"), 0) << r.line;  // the client's hold: -1 plus one
  }
  std::vector<std::string> expected = {
      "1:-1,0:", "4:0,0:", "1:0,0:", "4:1001,0:", "4:0,0:", "1:-1,0:", "1:1,0:",
      "11:100,49,0:", "3:0,0:" + DriverLine("/A2 /X", missing), "1:-1,0:", "5:0:MDXDRV WIN32"};
  EXPECT_EQ(seen, expected);
  std::vector<StandinEvent> songs = Events("song");
  ASSERT_EQ(songs.size(), 2u);
  EXPECT_EQ(songs[0].Get("source"), "start");
  EXPECT_EQ(songs[1].Get("source"), "command");
  EXPECT_EQ(songs[1].Int("exists"), 0);
  // Only the missing song ended. The first one, 60000 ms long, was replaced while paused, and that
  // logs no end.
  EXPECT_EQ(Events("ended").size(), 1u);
  std::vector<StandinEvent> exits = Events("exit");
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0].Get("reason"), "command");
}

// A value a client leaves out must not read as the 0 that the reply before it left
// there: marking the message unwritten once each reply has been taken, the driver reads
// what no request wrote as a pattern, and logs it as such.
TEST_F(StandinDriverTest, WhatARequestLeavesUnwrittenReadsAsNoValue) {
  constexpr int32_t kUnwritten = static_cast<int32_t>(0xA5A5A5A5);
  Start("--duration=60000 --mark-unwritten=1");
  // Each reply has a status of 0 where the next request's closing value goes.
  EXPECT_EQ(State(-1).reply, (Values{1, 8, 0, 2}));  // no song: stopped
  StandinExchange shortSeek =
      ExchangeWithStandin(StandinRequest().Value(protocol::kPositionCommand).Value(1001), 4);
  EXPECT_TRUE(shortSeek.answered);
  EXPECT_EQ(Position(0).reply[1], 8);
  std::vector<StandinEvent> requests = Events("request");
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(EventValues(requests[1]), (std::vector<long long>{1001, kUnwritten}));
  EXPECT_EQ(EventValues(requests[2]), (std::vector<long long>{0, 0}));
}

TEST_F(StandinDriverTest, TakesCommandLinesApartAndChecksTheSongsTheyName) {
  std::string banks = dir_.Directory("bank dir");  // /U is not quoted: a blank must survive
  // This bank lies in the /U directory and the next one beside the songs, so the result shows
  // which of the two places was searched.
  WriteFileBytes(banks + "inbank.pdx", PdxBank(1, 16));
  WriteFileBytes(dir_ / "beside.pdx", PackedLookingBank());
  std::string plain = dir_ / "plain.mdx";
  WriteFileBytes(plain, MdxFile("t\r\n", "inbank", TinyBody()));
  std::string besideSong = dir_ / "beside.mdx";
  WriteFileBytes(besideSong, MdxFile("t\r\n", "beside", TinyBody()));
  std::string nowhere = dir_ / "nowhere.mdx";
  WriteFileBytes(nowhere, MdxFile("t\r\n", "nothere", TinyBody()));
  std::string noName = dir_ / "noname.mdx";
  WriteFileBytes(noName, MdxFile("t\r\n", "", TinyBody()));
  std::string cut = dir_ / "cut.mdx";
  Bytes shortBody = TinyBody();
  // Twenty bytes hold the voice word and nine of the 16 track words, so the table itself is cut
  // off and its offsets of 34 point past the end.
  shortBody.resize(20);
  WriteFileBytes(cut, MdxFile("t\r\n", "", shortBody));
  std::string gym = dir_ / "song.gym";
  WriteFileBytes(gym, Bytes(64, 0));

  // A command line's arguments and song, then what the driver must log for them. options is what
  // remains once /U, /Y34 and --duration are taken out, and y is -1 when no song number was given,
  // since 0 is a valid one.
  struct Case {
    std::string args;
    std::string song;
    std::string options, u;
    int y;
    const char* exists;
    const char* pdx;
    const char* table;
    const char* bank;
  };
  // The second and third rows play the same song. With /U its bank is missing although it lies
  // beside the song, so /U replaces the song's own directory; without /U it is found there and
  // recognised as packed. Only existing MDX files are checked, so the GYM file and the absent song
  // read as unchecked.
  const std::vector<Case> cases = {
      {"/A2 /U " + banks + " /X /Y34 2", plain, "/A2 /X", banks, 2, "1", "found", "ok", "plain"},
      {"/A2 /U " + banks, besideSong, "/A2", banks, -1, "1", "missing", "ok", "none"},
      {"/A2 --duration=50 /X", besideSong, "/A2 /X", "", -1, "1", "found", "ok", "packed"},
      {"/X", nowhere, "/X", "", -1, "1", "missing", "ok", "none"},
      {"", noName, "", "", -1, "1", "none", "ok", "none"},
      {"", cut, "", "", -1, "1", "none", "bad", "none"},
      {"/Y34 0", gym, "", "", 0, "1", "unchecked", "unchecked", "none"},
      {"", dir_ / "absent.mdx", "", "", -1, "0", "unchecked", "unchecked", "none"},
  };
  // The first case travels on the driver's own start line and the others through the area, so both
  // ways in go through the same checks.
  Start("--duration=60000", cases[0].args, cases[0].song);
  for (size_t i = 1; i < cases.size(); ++i) {
    EXPECT_EQ(CommandLine(DriverLine(cases[i].args, cases[i].song)).reply, (Values{3, 4, -1}));
  }
  std::vector<StandinEvent> songs;
  ASSERT_TRUE(WaitForStandinEvent(log_, "song", cases.size(), kBound, &songs));
  // Keeps the song lines alone, so that songs[i] belongs to cases[i].
  songs = EventsNamed(songs, "song");
  for (size_t i = 0; i < cases.size(); ++i) {
    const StandinEvent& s = songs[i];
    SCOPED_TRACE(s.line);
    EXPECT_EQ(s.Get("source"), i == 0 ? "start" : "command");
    EXPECT_EQ(s.Get("path"), cases[i].song);
    EXPECT_EQ(s.Get("options"), cases[i].options);
    EXPECT_EQ(s.Get("u"), cases[i].u);
    EXPECT_EQ(s.Int("y"), cases[i].y);
    EXPECT_EQ(s.Get("exists"), cases[i].exists);
    EXPECT_EQ(s.Get("pdx"), cases[i].pdx);
    EXPECT_EQ(s.Get("table"), cases[i].table);
    EXPECT_EQ(s.Get("bank"), cases[i].bank);
  }
  EXPECT_EQ(songs[2].Int("duration"), 50);  // a --duration in a command line: that song only
  EXPECT_EQ(songs[3].Int("duration"), 60000);
}

TEST_F(StandinDriverTest, ASongEndsAtItsDurationAndTheStateSaysSo) {
  std::string song = dir_ / "short.gym";
  WriteFileBytes(song, Bytes(16, 0));
  Start("--duration=300", "", song);
  // The end has to be logged before the questions are asked, or the state could still be 1.
  // Afterwards the position stays at the duration, 300, and does not run on.
  ASSERT_TRUE(WaitForStandinEvent(log_, "ended", 1, kBound));
  EXPECT_EQ(State(-1).reply, (Values{1, 8, 0, 2}));
  EXPECT_EQ(Position(0).reply, (Values{4, 8, 0, 300}));
}

TEST_F(StandinDriverTest, LogsEveryClickOnItsWindow) {
  Start("");
  HWND window = FindWindowA(protocol::kWindowClass, nullptr);
  ASSERT_NE(window, nullptr);
  PostMessageA(window, WM_LBUTTONDOWN, 0, 0);
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 7));
  ASSERT_TRUE(WaitForStandinEvent(log_, "click", 2, kBound));
  std::vector<StandinEvent> clicks = Events("click");
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].Int("wparam", -1), 0);
  EXPECT_EQ(clicks[0].Int("lparam", -1), 0);
  EXPECT_EQ(clicks[1].Int("wparam", -1), MK_LBUTTON);
  EXPECT_EQ(clicks[1].Int("lparam", -1), MAKELPARAM(5, 7));
}

TEST_F(StandinDriverTest, EndsByItselfAfterItsLifetime) {
  Start("--lifetime=500");
  ASSERT_TRUE(driver_.WaitExit(kBound));
  std::vector<StandinEvent> exits = Events("exit");
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0].Get("reason"), "lifetime");
  EXPECT_TRUE(WaitForDriverMutex(false, kBound));
}

TEST_F(StandinDriverTest, ASecondDriverLeavesTheRunningOneAlone) {
  Start("--duration=60000", "", dir_ / "absent.gym");
  StandinDriverProcess second;
  // launch_ still holds the first driver's settings, so both write to one log. The single exit
  // line found there is the second driver's, and the state answer below comes from the first,
  // whose absent song has already ended.
  ASSERT_TRUE(second.Start(launch_));
  ASSERT_TRUE(second.WaitExit(kBound));
  EXPECT_EQ(second.ExitCode(), 2);
  std::vector<StandinEvent> exits = Events("exit");
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0].Get("reason"), "duplicate");
  EXPECT_EQ(State(-1).reply, (Values{1, 8, 0, 2}));
}

TEST_F(StandinDriverTest, CommandLineAnswersOtherThanTakenLeaveTheSongAlone) {
  for (int32_t answer : {0, 5}) {
    SCOPED_TRACE(answer);
    // Both rounds use one log path, so the old file is removed to keep the first round's lines out
    // of the second round's checks.
    DeleteFileA(log_.c_str());
    Start("--answer=" + std::to_string(answer));
    EXPECT_EQ(CommandLine(DriverLine("/X", dir_ / "x.mdx")).reply, (Values{3, 4, answer}));
    EXPECT_EQ(State(-1).reply, (Values{1, 8, 0, 2}));  // started idle, still idle
    EXPECT_TRUE(Events("song").empty());
    driver_.Stop();
    // The next round's driver would leave as a duplicate while this mutex still exists.
    ASSERT_TRUE(WaitForDriverMutex(false, kBound));
  }
}

// Replies bent by a fault, for a state query on a playing song.
TEST_F(StandinDriverTest, ReplyFaultsBendEchoCountOrStatus) {
  struct Case {
    const char* fault;
    Values state;
  };
  // An unbent reply would be 1, 8, 0, 1. Each fault changes exactly one of the first three
  // numbers, for instance the echo from 1 to 101, and leaves the state itself right.
  const Case cases[] = {
      {"badecho", {1 + 100, 8, 0, 1}}, {"shortcount", {1, 7, 0, 1}}, {"badstatus", {1, 8, 1, 1}}};
  std::string song = dir_ / "long.gym";
  WriteFileBytes(song, Bytes(16, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Start(std::string("--duration=60000 --fault=") + c.fault, "", song);
    EXPECT_EQ(State(-1).reply, c.state);
    driver_.Stop();
    ASSERT_TRUE(WaitForDriverMutex(false, kBound));
  }
}

TEST_F(StandinDriverTest, NoReplyLeavesTheRequestStanding) {
  Start("--fault=noreply");
  // The short bound of 500 ms is enough, as no answer is expected. opened tells that the client
  // got as far as making its request, answered that a reply came.
  StandinExchange state = ExchangeWithStandin(StandinRequest().Value(1).Value(-1).Value(0), 4, 500);
  EXPECT_TRUE(state.opened);
  EXPECT_FALSE(state.answered);
  EXPECT_EQ(Events("request").size(), 1u);
}

TEST_F(StandinDriverTest, DelayAnswersOnlyLater) {
  Start("--fault=delay:1500");
  // The exchange is done by hand here, because the helper would return only after the answer and
  // the time before it is what matters. The order is lock, slot, message, request; the driver
  // answers by negating the request, and the client then clears it, frees the slot and releases
  // the lock.
  StandinAreaClient area;
  ASSERT_TRUE(area.Open());
  ASSERT_TRUE(area.TakeLock());
  int slot = area.ClaimSlot();
  ASSERT_EQ(slot, protocol::kFirstClientSlot);
  area.WriteMessage(StandinRequest().Value(1).Value(-1).Value(0).Bytes());
  // Setting the request is what hands the message over, so the message has to be complete before
  // this.
  area.SetRequest(slot);
  ASSERT_TRUE(WaitForStandinEvent(log_, "request", 1, kBound));
  EXPECT_EQ(area.Request(), slot);  // taken and logged, not answered yet
  // Tick counts are unsigned, so the difference stays right even when the counter wraps to zero
  // during the wait.
  DWORD start = GetTickCount();
  while (area.Request() != -slot && GetTickCount() - start < kBound) Sleep(5);
  EXPECT_EQ(area.Request(), -slot);
  EXPECT_EQ(area.MessageValue(0), 1);
  area.SetRequest(0);
  area.FreeSlot(slot);
  area.ReleaseLock();
}

// late:CODE:MS answers that one command late, into the area whatever the client did
// meanwhile (it withdrew the request and wrote another), and reads nothing else until
// then; the request after it is answered as usual.
TEST_F(StandinDriverTest, LateAnswersOneCommandOverWhateverStandsThenAndReadsNothingMeanwhile) {
  Start("--fault=late:1:800");
  StandinAreaClient area;
  ASSERT_TRUE(area.Open());
  ASSERT_TRUE(area.TakeLock());
  int slot = area.ClaimSlot();
  ASSERT_EQ(slot, protocol::kFirstClientSlot);
  // Compares once more after the loop, so an answer that arrives just as the time runs out still
  // counts.
  auto awaitAnswer = [&] {
    DWORD start = GetTickCount();
    while (area.Request() != -slot && GetTickCount() - start < kBound) Sleep(5);
    return area.Request() == -slot;
  };
  area.WriteMessage(StandinRequest().Value(1).Value(-1).Value(0).Bytes());
  area.SetRequest(slot);
  ASSERT_TRUE(WaitForStandinEvent(log_, "request", 1, kBound));
  area.SetRequest(0);  // given up on
  // Written within the 800 ms in which the driver still holds its answer to the state question.
  // That answer then lands on top of this message and sets the request to -slot, as if this one
  // had been answered.
  area.WriteMessage(StandinRequest().Value(4).Value(0).Value(0).Bytes());
  area.SetRequest(slot);
  ASSERT_TRUE(awaitAnswer());
  EXPECT_EQ(1, area.MessageValue(0)) << "the late answer, over the position question";
  EXPECT_EQ(1u, Events("request").size()) << "the position question was never read";
  area.SetRequest(0);

  // The question has to be written again, since the late answer replaced its first copy. The log
  // then holds two requests in all, the state question and this one.
  area.WriteMessage(StandinRequest().Value(4).Value(0).Value(0).Bytes());
  area.SetRequest(slot);
  ASSERT_TRUE(awaitAnswer());
  EXPECT_EQ(4, area.MessageValue(0));
  EXPECT_EQ(2u, Events("request").size());
  area.SetRequest(0);
  area.FreeSlot(slot);
  area.ReleaseLock();
}

TEST_F(StandinDriverTest, ResetRenewsTheAreaAtTheNextRequest) {
  Start("--fault=reset");
  StandinAreaClient area;
  ASSERT_TRUE(area.Open());
  // Read before the exchange, because the first request is what triggers the reset.
  uint32_t before = area.Generation();
  StandinExchange first = State(-1);
  EXPECT_TRUE(first.opened);
  EXPECT_FALSE(first.answered);  // the generation changed under the client
  EXPECT_NE(area.Generation(), before);
  // A renewed area is empty: -1 is the lock's free value, no request stands and no slot is taken.
  EXPECT_EQ(area.Lock(), -1);
  EXPECT_EQ(area.Request(), 0);
  for (int i = 0; i < protocol::kSlotCount; ++i) EXPECT_EQ(area.Slot(i), 0) << i;
  std::vector<StandinEvent> resets = Events("reset");
  ASSERT_EQ(resets.size(), 1u);
  EXPECT_EQ(static_cast<uint32_t>(resets[0].Int("generation")), area.Generation());
  EXPECT_TRUE(State(-1).answered);  // once only
}

TEST_F(StandinDriverTest, HoldLockKeepsClientsOut) {
  Start("--fault=holdlock");
  StandinAreaClient area;
  ASSERT_TRUE(area.Open());
  // The driver itself holds the lock, which a single holder raises from -1 to 0. A client's failed
  // try must leave that count as it was, hence the second look below.
  EXPECT_EQ(area.Lock(), 0);
  EXPECT_FALSE(area.TakeLock());
  EXPECT_EQ(area.Lock(), 0);
  EXPECT_FALSE(State(-1).opened);
}

TEST_F(StandinDriverTest, HoldLockWithATimeLetsGoAfterIt) {
  Start("--fault=holdlock:800");
  StandinAreaClient area;
  ASSERT_TRUE(area.Open());
  DWORD start = GetTickCount();
  bool taken = false;
  while (!(taken = area.TakeLock()) && GetTickCount() - start < kBound) Sleep(10);
  ASSERT_TRUE(taken);
  // The exchange below takes the lock for itself and would be kept out by this client's hold.
  area.ReleaseLock();
  EXPECT_TRUE(State(-1).answered);
}

TEST_F(StandinDriverTest, SlotsFullLeavesNoClientSlot) {
  Start("--fault=slotsfull");
  StandinAreaClient area;
  ASSERT_TRUE(area.Open());
  // The slots below the first client slot stay free. A taken slot holds its own number, so the
  // client slots read as i at index i.
  for (int i = 0; i < protocol::kFirstClientSlot; ++i) EXPECT_EQ(area.Slot(i), 0) << i;
  for (int i = protocol::kFirstClientSlot; i <= protocol::kLastClientSlot; ++i) {
    EXPECT_EQ(area.Slot(i), i) << i;
  }
  ASSERT_TRUE(area.TakeLock());
  // The lock is free under this fault, so the refusal comes from the slots alone.
  EXPECT_EQ(area.ClaimSlot(), -1);
  area.ReleaseLock();
}

TEST_F(StandinDriverTest, ExitPendingGoesWithoutAnswering) {
  Start("--fault=exitpending");
  StandinExchange state = State(-1);
  EXPECT_TRUE(state.opened);
  EXPECT_FALSE(state.answered);
  EXPECT_TRUE(driver_.WaitExit(kBound));
  EXPECT_TRUE(WaitForDriverMutex(false, kBound));
  std::vector<StandinEvent> exits = Events("exit");
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0].Get("reason"), "fault");
  // The request was read and logged before the driver left, so the client sees a question that was
  // taken but never answered.
  EXPECT_EQ(Events("request").size(), 1u);
}

TEST_F(StandinDriverTest, NoAreaShowsTheMutexBeforeTheArea) {
  // Does not wait for readiness, which includes the area: the test has to look during the 3000 ms
  // in which only the mutex exists.
  Start("--fault=noarea:3000", "", "", false);
  ASSERT_TRUE(WaitForDriverMutex(true, kBound));
  EXPECT_TRUE(Events("area").empty());
  EXPECT_TRUE(WaitForDriverArea(true, kBound));
  ASSERT_TRUE(WaitForStandinEvent(log_, "area", 1, kBound));
  EXPECT_EQ(State(-1).reply, (Values{1, 8, 0, 2}));
}

TEST_F(StandinDriverTest, AreaSizeMakesASmallerArea) {
  Start("--area-size=800");
  // The area is there before the driver logs it, so wait for the line rather than read it.
  ASSERT_TRUE(WaitForStandinEvent(log_, "area", 1, kBound));
  std::vector<StandinEvent> areas = Events("area");
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].Int("size"), 800);
  EXPECT_EQ(State(-1).reply, (Values{1, 8, 0, 2}));
  // Smaller in truth, not only in name: a client that maps the 888 bytes its requests
  // may need is refused, as the system refuses any view larger than its mapping (an
  // area in the paging file would be given a whole page).
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, protocol::kAreaName);
  ASSERT_NE(mapping, nullptr);
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, protocol::kMinAreaSize);
  EXPECT_EQ(view, nullptr) << "a view of 888 bytes of an area of 800";
  if (view) UnmapViewOfFile(view);
  CloseHandle(mapping);
}

}  // namespace
}  // namespace orvela::test
