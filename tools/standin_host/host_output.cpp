#include "host_output.h"

#include <cstdio>
#include <mutex>

namespace orvela::standin {
namespace {

std::mutex OutputLock;
bool Human = false;
bool BarShown = false;

void Write(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

void SetHumanOutput(bool human) { Human = human; }
bool HumanOutput() { return Human; }

void PrintEvent(const EventLine& line) {
  if (Human) return;
  std::lock_guard<std::mutex> hold(OutputLock);
  Write(line.str() + "\n");
}

void PrintHuman(const std::string& text) {
  if (!Human) return;
  std::lock_guard<std::mutex> hold(OutputLock);
  if (BarShown) Write("\n");
  BarShown = false;
  Write(text + "\n");
}

void PrintHumanBar(const std::string& bar) {
  if (!Human) return;
  std::lock_guard<std::mutex> hold(OutputLock);
  Write("\r" + bar);
  BarShown = true;
}

}  // namespace orvela::standin
