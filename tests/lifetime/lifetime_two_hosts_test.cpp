// Two host processes, each with its own copy of the module, sharing one stand-in
// driver: the area's lock keeps their exchanges apart, no command of either is lost,
// and each sees the answers to its own requests.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/win32/lifetime_figures.h"
#include "support/win32/lifetime_play_directory.h"
#include "support/win32/lifetime_playback.h"
#include "support/win32/standin_driver_control.h"
#include "support/win32/standin_paths.h"

namespace orvela::test {
namespace {

constexpr int kRounds = 3;
constexpr int kSeeksPerRound = 20;
constexpr int kTargetsPerClient = 100000;  // as lifetime_client numbers its seeks
constexpr unsigned kClientsBoundMs = 240000;

long CyclesHeld = 0;

class FiguresAtExit : public ::testing::Environment {
 public:
  void TearDown() override { WriteLifetimeFigures("lifetime_two_hosts_test", CyclesHeld, 0); }
};
::testing::Environment* const kFigures = ::testing::AddGlobalTestEnvironment(new FiguresAtExit);

struct Client {
  int id = 0;
  std::string directory;
  std::string song;
  std::string dll;
  std::string result;
  HANDLE process = nullptr;
};

bool StartClient(Client* client, int peer, const std::string& run) {
  std::string line = Quoted(BuildBinPath("lifetime_client.exe")) + " --dll=" + client->dll +
                     " --song=" + client->song + " --id=" + std::to_string(client->id) +
                     " --peer=" + std::to_string(peer) + " --run=" + run +
                     " --rounds=" + std::to_string(kRounds) +
                     " --seeks=" + std::to_string(kSeeksPerRound) + " --out=" + client->result;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    return false;
  }
  CloseHandle(info.hThread);
  client->process = info.hProcess;
  return true;
}

// Ends the client processes whatever happens to the test.
struct ClientsGuard {
  std::vector<Client>& clients;
  ~ClientsGuard() {
    for (Client& client : clients) {
      if (!client.process) continue;
      if (WaitForSingleObject(client.process, 0) == WAIT_TIMEOUT) {
        TerminateProcess(client.process, 9);
        WaitForSingleObject(client.process, 5000);
      }
      CloseHandle(client.process);
    }
  }
};

int ClientOfTarget(long long target) { return static_cast<int>(target / kTargetsPerClient); }

TEST(LifetimeTwoHosts, ExchangesOfTwoHostProcessesNeverInterleaveAndNoCommandIsLost) {
  DriverSweep sweep;
  TempFolder play("lifetime_two");
  std::string log = play / "driver.log";
  StandinDriverProcess driver;
  ASSERT_TRUE(driver.Start({log, "--duration=3600000 --lifetime=300000", "/A2", ""}));
  ASSERT_TRUE(driver.WaitReady());

  std::vector<Client> clients(2);
  ClientsGuard guard{clients};
  for (int i = 0; i < 2; ++i) {
    Client& client = clients[i];
    client.id = i + 1;
    client.directory = play.Directory("host" + std::to_string(client.id));
    std::vector<LifetimeSong> songs = WriteLifetimeSongs(client.directory);
    ASSERT_FALSE(songs.empty());
    client.song = songs[0].path;  // plain.mdx, told apart by its directory
    client.dll = InstallModuleCopy(client.directory, StandinDriverSetting(log, "--duration=3600000"));
    ASSERT_FALSE(client.dll.empty());
    client.result = client.directory + "result.txt";
  }
  std::string run = std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(StartClient(&clients[0], 2, run));
  ASSERT_TRUE(StartClient(&clients[1], 1, run));
  HANDLE processes[2] = {clients[0].process, clients[1].process};
  ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0),
            WaitForMultipleObjects(2, processes, TRUE, kClientsBoundMs))
      << "the clients did not finish";

  // Each client: every step saw what it waited for, every seek its own position.
  std::vector<std::vector<long long>> targets(3);
  for (const Client& client : clients) {
    std::string text;
    ASSERT_TRUE(ReadWholeFile(client.result, &text)) << "client " << client.id;
    DWORD code = 99;
    GetExitCodeProcess(client.process, &code);
    EXPECT_EQ(0u, code) << "client " << client.id << ":\n" << text;
    std::vector<StandinEvent> steps = ParseStandinEvents(text);
    EXPECT_EQ(static_cast<size_t>(kRounds), CountEvents(steps, "play"));
    EXPECT_EQ(static_cast<size_t>(kRounds), CountEvents(steps, "stop"));
    for (const StandinEvent& seek : EventsNamed(steps, "seek")) {
      EXPECT_EQ(1, seek.Int("seen")) << "client " << client.id << ": " << seek.line;
      EXPECT_EQ(seek.Int("target"), seek.Int("position")) << "client " << client.id;
      targets[client.id].push_back(seek.Int("target"));
    }
    EXPECT_EQ(static_cast<size_t>(kRounds * kSeeksPerRound), targets[client.id].size());
    CyclesHeld += static_cast<long>(CountEvents(steps, "stop"));
  }

  // The driver's log: one driver, and every request taken while its sender alone held
  // the lock. A second client inside the lock at the same time would have found slot
  // 8 taken and claimed 9.
  ASSERT_TRUE(driver.WaitExit(kLifetimeEventBoundMs)) << "the clients' Quit ends the driver";
  std::vector<StandinEvent> events = ReadStandinLog(log);
  EXPECT_EQ(1u, CountEvents(events, "start"));
  std::vector<StandinEvent> requests = EventsNamed(events, "request");
  ASSERT_FALSE(requests.empty());
  std::vector<std::vector<long long>> logged(3);
  int handOvers[3] = {0, 0, 0};
  int pauses = 0, resumes = 0, halts = 0, exits = 0;
  for (const StandinEvent& request : requests) {
    EXPECT_EQ(8, request.Int("slot")) << request.line;
    EXPECT_EQ(1, request.Int("claimed")) << request.line;
    EXPECT_GE(request.Int("lock", -1), 0) << request.line;
    std::vector<long long> values = EventValues(request);
    long long first = values.empty() ? 0 : values[0];
    switch (request.Int("cmd")) {
      case 1:
        pauses += first == 0;
        resumes += first == 1;
        halts += first == 2;
        break;
      case 3:
        for (const Client& client : clients) {
          if (request.Get("text").find(client.song) != std::string::npos) ++handOvers[client.id];
        }
        break;
      case 4:
        if (first > 0) {
          int owner = ClientOfTarget(first - 1);
          if (owner == 1 || owner == 2) logged[owner].push_back(first - 1);
        }
        break;
      case 5:
        ++exits;
        break;
    }
  }
  for (const Client& client : clients) {
    // Every seek of this client reached the driver, once, in the client's order.
    EXPECT_EQ(targets[client.id], logged[client.id]) << "client " << client.id;
    EXPECT_EQ(kRounds, handOvers[client.id]) << "client " << client.id;
  }
  EXPECT_EQ(2 * kRounds * kSeeksPerRound, pauses);
  EXPECT_EQ(2 * kRounds * kSeeksPerRound, resumes);
  // Each playback ends with Halt and Destroy's Halt, the stopped one and the peer's.
  EXPECT_EQ(4 * kRounds, halts);
  EXPECT_EQ(1, exits) << "the first Quit ends the driver; the second finds none";
  RecordProperty("requests", static_cast<int>(requests.size()));
}

}  // namespace
}  // namespace orvela::test
