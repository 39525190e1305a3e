// The engine's clock under XBoard: the clock commands, the time budget of each search and the
// bookkeeping after each engine move. All times are milliseconds.
#pragma once

#include "clock.h"

extern int ControlMoves;  // moves per period; 0 until the first level or st
extern int ControlTime;   // milliseconds per period
extern int Increment;     // milliseconds added per move; 0 until the first level or st
extern int MovesLeft;     // moves the engine still makes in this period (0 or less: none counted)
extern int TimeLeft;      // milliseconds on the engine's clock

void LevelCommand(const char *line);
void StCommand(const char *line);
void TimeCommand(const char *line);
// go: the moves still to make in this period, from the moves the game has had.
void GoClock();
// The time budget of the engine's turn (tlim), from the clock; then the hard deadline beyond it.
void SetBudget();
// The engine's own clock after its move.
void ChargeClock();
