// The engine's clock under XBoard: the clock commands, the time budget of each search and the
// bookkeeping after each engine move.
#include "timecontrol.h"

#include "board.h"
#include "deadline.h"
#include "game.h"
#include "hard_deadline.h"

// A line that gives all the numbers of one of the two forms sets the clock; any other
// changes nothing.
void LevelCommand(const char *line) {
  LevelLine level;
  if (!ReadLevel(line, &level)) return;
  ControlMoves = level.moves;
  MovesLeft = ControlMoves;
  ControlTime = static_cast<int>(static_cast<unsigned>(level.minutes) * 60000u +
                                 static_cast<unsigned>(level.seconds) * 1000u);
  TimeLeft = ControlTime;
  Increment = static_cast<int>(static_cast<unsigned>(level.increment) * 1000u);
}

// st and time change nothing without a number.
void StCommand(const char *line) {
  if (!ReadNumber("st %d", line, &ControlTime)) return;
  ControlMoves = 1;
  MovesLeft = 1;
  ControlTime = static_cast<int>(static_cast<unsigned>(ControlTime) * 1000u);
  TimeLeft = ControlTime;
  Increment = 0;
}

void TimeCommand(const char *line) {
  if (ReadNumber("time %d", line, &TimeLeft))
    TimeLeft = static_cast<int>(static_cast<unsigned>(TimeLeft) * 10u);
}

void GoClock() { MovesLeft = MovesLeftAtGo(GamePtr, Side == White, ControlMoves); }

// The time budget of the engine's turn, from the moves left in the period (40 when the
// level gives none), the increment and the clock; then the hard deadline beyond it.
void SetBudget() {
  Ticks = GetTickCount();
  const long long ml = MovesLeft > 0 ? MovesLeft : AssumedMoves;
  if constexpr (EditionC) {
    tlim = static_cast<long long>(0.35 * (static_cast<double>(ml - 1) * Increment + TimeLeft) /
                                  static_cast<double>(ml + 2));
  } else {
    long long limit = ((ml - 1) * Increment + TimeLeft) / (ml + 4);
    if (limit * 5 > TimeLeft) limit = TimeLeft / 5;
    tlim = static_cast<int>(0.6 * static_cast<double>(limit));
  }
  Deadline = HardDeadline();
}

// The engine's own clock after its move: the time used comes off, the increment goes on, and
// the end of a period adds (or, one move a period, sets) the period's time.
void ChargeClock() {
  const long long used = static_cast<long long>(Elapsed(Ticks));
  TimeLeft = static_cast<int>(TimeLeft - used + Increment);
  MovesLeft = static_cast<int>(static_cast<unsigned>(MovesLeft) - 1u);  // any count a level line gave
  if (MovesLeft == 0) {
    MovesLeft = ControlMoves;
    TimeLeft =
        ControlMoves == 1 ? ControlTime : static_cast<int>(static_cast<long long>(TimeLeft) + ControlTime);
  }
}
