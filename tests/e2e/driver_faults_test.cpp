// The real IN_Orvela.dll in this process against a stand-in driver that is slow or
// busy in one way (a hand-over answered late, questions never answered, an area that
// opens late, an exit that takes its time), with the host acting meanwhile: Stop,
// Next, close, pause and resume, seek. Delays are scaled down from those of real
// drivers; assertions are on order and outcome, never on how long anything took: Stop
// returns before the late answer is written, no song plays on after Stop, a driver
// this module started does not outlive Quit, the driver ends as the host asked last.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/fresh_temp.h"
#include "support/info_fixtures.h"
#include "support/prepare_fixtures.h"
#include "support/win32/e2e_play.h"
#include "support/win32/standin_area_client.h"
#include "support/win32/standin_driver_control.h"

namespace orvela::test {
namespace {

constexpr unsigned kBound = 30000;

enum class Fault {
  kLateHandOver,  // the song handed over is answered after 4 s (the module waits 15 s)
  kLateBeyondBound,  // answered after 17 s: later than the module waits for a hand-over
  kNeverAnswers,  // requests are read, never answered
  kSlowArea,      // the area opens 1.5 s after the driver started
  kSlowAreaAndReplies,  // as kSlowArea, and every request is answered 3 s after it came
  kSlowExit,      // every hand-over asks for a restart; the exit takes 1.5 s more
  kSlowReplies,   // every request is answered 3 s after it came
  kLingeringExit,  // as kSlowExit, but the process lingers 1.5 s after giving up its mutex
};

enum class Act {
  kNothing,      // the host lets it play
  kStop,
  kNext,         // Stop, then Play of the next entry at once
  kNextStop,     // Next, then Stop at once
  kClose,        // Stop, then Quit
  kPauseResume,  // Pause, then UnPause, while the driver is busy
  kPause,
  kSeek,         // to 20 s
  kStopAtEnd,    // Stop while the song that ended by itself is being halted
  kStopThenPlay,  // Stop, then Play of the next entry once the driver is being halted
};

bool IsLate(Fault fault) { return fault == Fault::kLateHandOver || fault == Fault::kLateBeyondBound; }

struct FaultCase {
  const char* name;
  Fault fault;
  Act act;
};

const char* OptionsFor(Fault fault) {
  switch (fault) {
    case Fault::kLateHandOver: return "--fault=late:3:4000";
    case Fault::kLateBeyondBound: return "--fault=late:3:17000";
    case Fault::kNeverAnswers: return "--fault=noreply";
    case Fault::kSlowArea: return "--fault=noarea:1500";
    case Fault::kSlowAreaAndReplies: return "--fault=noarea:1500,delay:3000";
    case Fault::kSlowExit: return "--answer=5 --fault=slowexit:1500";
    case Fault::kSlowReplies: return "--fault=delay:3000";
    case Fault::kLingeringExit: return "--answer=5 --fault=lingerexit:1500";
  }
  return "";
}

Bytes Song(const std::string& title, uint32_t seed) {
  return MdxFile(title + "\r\n", "", MdxBody(3000, seed));
}

size_t LastIndexOf(const std::vector<StandinEvent>& log, const std::string& name) {
  for (size_t i = log.size(); i-- > 0;) {
    if (log[i].name == name) return i;
  }
  return log.size();
}

bool IsRequest(const StandinEvent& e, int code, const std::vector<long long>& values) {
  return e.name == "request" && e.Int("cmd") == code && EventValues(e) == values;
}

// The state requests (pause 0, play 1) after index from.
std::vector<long long> StatesAfter(const std::vector<StandinEvent>& log, size_t from) {
  std::vector<long long> states;
  for (size_t i = from; i < log.size(); ++i) {
    if (IsRequest(log[i], 1, {0, 0})) states.push_back(0);
    if (IsRequest(log[i], 1, {1, 0})) states.push_back(1);
  }
  return states;
}

bool HaltAfter(const std::vector<StandinEvent>& log, size_t from) {
  for (size_t i = from; i < log.size(); ++i) {
    if (IsRequest(log[i], 1, {2, 0})) return true;
  }
  return false;
}

class DriverFaultsTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    SetEnvironmentVariableA("STANDIN_DRIVER_OPTIONS", OptionsFor(GetParam().fault));
    E2ePlaySettings settings;
    settings.durationMs = 60000;
    play_ = std::make_unique<E2ePlayDirectory>(settings, "e2e_faults");
    ASSERT_TRUE(play_->Ready());
    module_ = std::make_unique<E2eModule>(play_->DllPath());
    ASSERT_TRUE(module_->Loaded());
    first_ = play_->Write("first.mdx", Song("First", 1));
    second_ = play_->Write("second.mdx", Song("Second", 2));
    third_ = play_->Write("third.mdx", Song("Third", 3));
  }

  void TearDown() override {
    module_.reset();
    if (play_) {
      WaitForDriverMutex(false, 8000);
      EndDriversOfLog(play_->LogPath());
    }
    SetEnvironmentVariableA("STANDIN_DRIVER_OPTIONS", nullptr);
  }

  InputModule& Record() { return module_->Record(); }
  std::vector<StandinEvent> Log() const { return play_->DriverLog(); }
  bool WaitForLog(const std::function<bool(const std::vector<StandinEvent>&)>& done,
                  std::vector<StandinEvent>* seen = nullptr) {
    return play_->WaitForDriver(done, kBound, seen);
  }
  bool WaitForPasses(int playbacks) {
    return module_->WaitUntil([&] { return module_->SetInfoCalls() >= playbacks; }, kBound);
  }

  // Brings the driver into the state of the fault, with a playback under way whose
  // driver is busy, slow or silent. Answers the song that playback asked for.
  std::string EnterFault() {
    switch (GetParam().fault) {
      case Fault::kLateHandOver:
      case Fault::kLateBeyondBound:
      case Fault::kSlowExit:
      case Fault::kLingeringExit: {
        // The first song starts the driver; the second is handed over.
        EXPECT_EQ(0, Record().Play(first_.c_str()));
        EXPECT_TRUE(WaitForPasses(1));
        Record().Stop();
        EXPECT_EQ(0, Record().Play(second_.c_str()));
        const char* sign = GetParam().fault == Fault::kSlowExit       ? "exiting"
                           : GetParam().fault == Fault::kLingeringExit ? "lingering"
                                                                       : "";
        EXPECT_TRUE(WaitForLog([&](const std::vector<StandinEvent>& e) {
          return *sign ? CountEvents(e, sign) >= 1 : CountRequests(e, 3) >= 1;
        }));
        return second_;
      }
      case Fault::kSlowReplies:
        EXPECT_EQ(0, Record().Play(first_.c_str()));
        EXPECT_TRUE(WaitForPasses(1));
        return first_;
      case Fault::kNeverAnswers:
        EXPECT_EQ(0, Record().Play(first_.c_str()));
        EXPECT_TRUE(WaitForLog(
            [](const std::vector<StandinEvent>& e) { return CountEvents(e, "request") >= 1; }));
        return first_;
      case Fault::kSlowArea:
      case Fault::kSlowAreaAndReplies:
        EXPECT_EQ(0, Record().Play(first_.c_str()));
        EXPECT_TRUE(WaitForLog(
            [](const std::vector<StandinEvent>& e) { return CountEvents(e, "start") >= 1; }));
        return first_;
    }
    return "";
  }

  // The driver, asked once the module has let go of the area (a halt holds it until its
  // answer), reports the song stopped: the halt was carried out.
  void ExpectDriverHalted() {
    StandinExchange state;
    ASSERT_TRUE(module_->WaitUntil(
        [&] {
          state = ExchangeWithStandin(StandinRequest().Value(1).Value(-1).Value(0), 4, 8000);
          return state.answered;
        },
        kBound));
    EXPECT_EQ(2, state.reply[3]) << "the song plays on after Stop";
  }

  std::unique_ptr<E2ePlayDirectory> play_;
  std::unique_ptr<E2eModule> module_;
  std::string first_, second_, third_;
  // The module's temporary directory: its scratch files land here
  TempFolder temp_{"e2e_scratch", TempFolder::Role::ProcessTemp};
};

TEST_P(DriverFaultsTest, TheHostActsWhileTheDriverIsSlowOrBusy) {
  const FaultCase& c = GetParam();
  std::string asked = EnterFault();
  ASSERT_FALSE(HasFailure());
  const int passesBefore = module_->SetInfoCalls();
  const size_t logBeforeAct = Log().size();

  switch (c.act) {
    case Act::kNothing:
      break;
    case Act::kStop:
    case Act::kNext:
    case Act::kNextStop:
    case Act::kClose:
    case Act::kStopThenPlay: {
      Record().Stop();
      // Stop returned while the driver was still busy: its late answer is yet to come.
      if (IsLate(c.fault)) {
        EXPECT_EQ(0u, CountEvents(Log(), "late"));
      }
      if (c.act == Act::kNext || c.act == Act::kNextStop) {
        EXPECT_EQ(0, Record().Play(third_.c_str())) << "Next is not refused";
        asked = third_;
      }
      if (c.act == Act::kStopThenPlay) {
        ASSERT_TRUE(WaitForLog(
            [&](const std::vector<StandinEvent>& e) { return HaltAfter(e, logBeforeAct); }));
        EXPECT_EQ(0, Record().Play(third_.c_str()));
        asked = third_;
      }
      if (c.act == Act::kNextStop) {
        Record().Stop();
        if (IsLate(c.fault)) {
          EXPECT_EQ(0u, CountEvents(Log(), "late"));
        }
      }
      if (c.act == Act::kClose) {
        module_->Quit();
        if (IsLate(c.fault)) {
          EXPECT_EQ(0u, CountEvents(Log(), "late"));
        }
      }
      break;
    }
    case Act::kPauseResume:
      Record().Pause();
      Record().UnPause();
      break;
    case Act::kPause:
      Record().Pause();
      break;
    case Act::kSeek:
      Record().SetOutputTime(20000);
      break;
    case Act::kStopAtEnd:
      // Close to the end: the song ends by itself, and the playback halts the driver.
      Record().SetOutputTime(59000);
      ASSERT_TRUE(WaitForLog(
          [](const std::vector<StandinEvent>& e) { return CountRequests(e, 1, {2, 0}) >= 1; }))
          << "the ended song is halted";
      Record().Stop();
      // Stop did not wait for the slow answers to the halts: the second is not even sent.
      EXPECT_EQ(1u, CountRequests(Log(), 1, {2, 0}));
      break;
  }

  const bool stopped = c.act == Act::kStop || c.act == Act::kNextStop || c.act == Act::kClose ||
                       c.act == Act::kStopAtEnd;
  std::vector<StandinEvent> log;
  if (c.act == Act::kClose) {
    // The driver this module started does not outlive it, busy or not.
    EXPECT_TRUE(WaitForDriverMutex(false, kBound)) << "the driver outlived Quit";
    log = Log();
    if (IsLate(c.fault)) {
      EXPECT_EQ(1u, DriverSongs(log).size()) << "the song handed over never played";
    }
  } else if (stopped) {
    // Once the busy driver is free again, it is halted: nothing plays after Stop.
    switch (c.fault) {
      case Fault::kLateHandOver:
      case Fault::kLateBeyondBound:
        ASSERT_TRUE(WaitForLog(
            [](const std::vector<StandinEvent>& e) {
              // The late answer, the song it took (logged just after it), then a halt.
              return CountEvents(e, "late") >= 1 && DriverSongs(e).size() >= 2 &&
                     HaltAfter(e, LastIndexOf(e, "song"));
            },
            &log))
            << "the song taken late was halted";
        EXPECT_EQ(second_, DriverSongs(log).back().Get("path"));
        break;
      case Fault::kSlowArea:
        ASSERT_TRUE(WaitForLog(
            [](const std::vector<StandinEvent>& e) {
              return CountEvents(e, "area") >= 1 && HaltAfter(e, LastIndexOf(e, "area"));
            },
            &log))
            << "the driver started with the song is halted once it can be reached";
        break;
      case Fault::kSlowAreaAndReplies:
        ASSERT_TRUE(WaitForLog(
            [](const std::vector<StandinEvent>& e) {
              return CountEvents(e, "area") >= 1 && HaltAfter(e, LastIndexOf(e, "area"));
            },
            &log));
        ExpectDriverHalted();
        break;
      case Fault::kSlowExit:
      case Fault::kLingeringExit:
        // The old driver goes; no new one is started for a stopped playback.
        ASSERT_TRUE(WaitForDriverMutex(false, kBound));
        log = Log();
        EXPECT_EQ(1u, CountEvents(log, "start"));
        break;
      case Fault::kSlowReplies:
        if (c.act == Act::kStop) {
          ASSERT_TRUE(WaitForLog([&](const std::vector<StandinEvent>& e) { return HaltAfter(e, logBeforeAct); },
                                 &log))
              << "the slow driver is sent a halt";
          ExpectDriverHalted();
        } else {
          log = Log();
        }
        break;
      case Fault::kNeverAnswers:
        log = Log();
        break;
    }
    module_->Pump();
    EXPECT_EQ(0, module_->EndNotices()) << "the host asked to stop: no end notice";
  } else {
    // The playback goes on with the song the host asked for last.
    ASSERT_TRUE(WaitForPasses(passesBefore + 1)) << "the playback reached the driver";
    ASSERT_TRUE(WaitForLog(
        [&](const std::vector<StandinEvent>& e) {
          return CountRequests(e, 1, {-1, 0}) >= 2 && !DriverSongs(e).empty() &&
                 DriverSongs(e).back().Get("path") == asked;
        },
        &log))
        << "the driver plays the song the host shows";
    size_t song = LastIndexOf(log, "song");
    EXPECT_FALSE(HaltAfter(log, song)) << "still playing";
    if (c.act == Act::kPauseResume || c.act == Act::kPause) {
      // Two more passes: the driver has all it will be told.
      size_t queries = CountRequests(log, 1, {-1, 0});
      ASSERT_TRUE(WaitForLog(
          [&](const std::vector<StandinEvent>& e) { return CountRequests(e, 1, {-1, 0}) >= queries + 2; },
          &log));
      std::vector<long long> states = StatesAfter(log, song);
      ASSERT_FALSE(states.empty());
      const long long wanted = c.act == Act::kPause ? 0 : 1;
      EXPECT_EQ(wanted, states.back()) << "the driver's last state is the one asked last";
      EXPECT_EQ(c.act == Act::kPause ? 1 : 0, Record().IsPaused());
    }
    if (c.act == Act::kSeek) {
      EXPECT_TRUE(WaitForLog([](const std::vector<StandinEvent>& e) {
        return CountRequests(e, 4, {20001, 0}) >= 1;
      }));
    }
    if (c.fault == Fault::kSlowArea) {
      EXPECT_EQ(1u, CountEvents(log, "start")) << "no second driver while the first opens its area";
    }
    if (c.fault == Fault::kSlowExit || c.fault == Fault::kLingeringExit) {
      ASSERT_EQ(2u, CountEvents(log, "start")) << "the new driver after the old one went";
      EXPECT_LT(LastIndexOf(log, c.fault == Fault::kSlowExit ? "exiting" : "lingering"),
                LastIndexOf(log, "start"));
      EXPECT_EQ("start", DriverSongs(log).back().Get("source"));
    }
    Record().Stop();
    module_->Pump();
    EXPECT_EQ(0, module_->EndNotices());
  }
}

const FaultCase kCases[] = {
    {"LateHandOverStop", Fault::kLateHandOver, Act::kStop},
    {"LateHandOverNext", Fault::kLateHandOver, Act::kNext},
    {"LateHandOverNextStop", Fault::kLateHandOver, Act::kNextStop},
    {"LateHandOverClose", Fault::kLateHandOver, Act::kClose},
    {"LateHandOverPauseResume", Fault::kLateHandOver, Act::kPauseResume},
    {"LateHandOverPause", Fault::kLateHandOver, Act::kPause},
    {"LateHandOverSeek", Fault::kLateHandOver, Act::kSeek},
    {"LateBeyondBoundStop", Fault::kLateBeyondBound, Act::kStop},
    {"NeverAnswersStop", Fault::kNeverAnswers, Act::kStop},
    {"NeverAnswersClose", Fault::kNeverAnswers, Act::kClose},
    {"SlowAreaPlays", Fault::kSlowArea, Act::kNothing},
    {"SlowAreaStop", Fault::kSlowArea, Act::kStop},
    {"SlowAreaNext", Fault::kSlowArea, Act::kNext},
    {"SlowAreaNextStop", Fault::kSlowArea, Act::kNextStop},
    {"SlowAreaClose", Fault::kSlowArea, Act::kClose},
    {"SlowAreaAndRepliesStop", Fault::kSlowAreaAndReplies, Act::kStop},
    {"SlowExitPlays", Fault::kSlowExit, Act::kNothing},
    {"SlowExitStop", Fault::kSlowExit, Act::kStop},
    {"SlowExitNext", Fault::kSlowExit, Act::kNext},
    {"SlowRepliesStop", Fault::kSlowReplies, Act::kStop},
    {"SlowRepliesStopThenPlay", Fault::kSlowReplies, Act::kStopThenPlay},
    {"SlowRepliesNext", Fault::kSlowReplies, Act::kNext},
    {"SlowRepliesClose", Fault::kSlowReplies, Act::kClose},
    {"SlowRepliesStopAtEnd", Fault::kSlowReplies, Act::kStopAtEnd},
    {"LingeringExitPlays", Fault::kLingeringExit, Act::kNothing},
};

INSTANTIATE_TEST_SUITE_P(Faults, DriverFaultsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orvela::test

// The whole program's scratch files go to a directory of its own.
static ::testing::Environment* const kFreshTemp =
    ::testing::AddGlobalTestEnvironment(new orvela::test::FreshTempEnvironment);
