/*
 * Serialises what the host's threads print, so that lines do not mix. Human picks the mode and is
 * read without the lock, so it has to be set before other threads print. BarShown, kept under the
 * lock, tells PrintHuman to end an open bar line first.
 */
#include "host_output.h"

#include <cstdio>
#include <mutex>

#include "terminal_text.h"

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
  if (BarShown) WriteTerminal("\n");
  BarShown = false;
  WriteTerminal(text + "\n");
}

void PrintHumanBar(const std::string& bar) {
  if (!Human) return;
  std::lock_guard<std::mutex> hold(OutputLock);
  WriteTerminal("\r" + bar);
  BarShown = true;
}

}  // namespace orvela::standin
