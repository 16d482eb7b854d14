// Everything the stand-in host prints, from any of its threads: one event line at a
// time in machine mode, or the human view (a header per entry and a progress bar that
// is redrawn in place).
#pragma once
#include <string>

#include "../standin_driver/event_line.h"

namespace orvela::standin {

void SetHumanOutput(bool human);
bool HumanOutput();

// Machine mode: the line and a line end, written and flushed at once. Ignored in
// human mode.
void PrintEvent(const EventLine& line);
// Human mode: a line of text (any bar on screen is ended first). Ignored in machine mode.
void PrintHuman(const std::string& text);
// Human mode: redraws the bar line in place.
void PrintHumanBar(const std::string& bar);

}  // namespace orvela::standin
