// The engine's clock under XBoard: the clock commands, the time budget of each search and the
// bookkeeping after each engine move. All times are milliseconds.
#pragma once

#include "clock.h"
#include "clock_settings.h"

void LevelCommand(const char *line);
void StCommand(const char *line);
void TimeCommand(const char *line);
// go: the moves still to make in this period, from the moves the game has had.
void GoClock();
// The time budget of the engine's turn (tlim), from the clock; then the hard deadline beyond it.
void SetBudget();
// The engine's own clock after its move.
void ChargeClock();
