// The engine's clock: the interface's clock commands, the time budget of each search, and
// the bookkeeping after each engine move. All times are milliseconds.
#include <climits>
#include <cstdio>

#include "hard_deadline.h"
#include "frontend.h"

namespace {

constexpr int MinuteMs = 60000;
constexpr int SecondMs = 1000;
constexpr int CentisecondMs = 10;
constexpr int SpareMoves = 7;   // the budget spreads the time over the moves left plus these
constexpr int ClockShare = 15;  // never more than this fraction of the clock on one move

}  // namespace

int Saturate(long long x) {
  if (x > INT_MAX) return INT_MAX;
  if (x < INT_MIN) return INT_MIN;
  return static_cast<int>(x);
}

int TimeBudget() {
  int m = MovesLeft > 0 ? MovesLeft : AssumedMoves;
  double f = 0.6 - 0.06 * (BW - 8);  // wide boards: more moves to think about per position
  long long t = static_cast<long long>(m - 1) * Increment + TimeLeft;  // time for the rest of the period
  double limit = f * static_cast<double>(t) / (static_cast<double>(m) + SpareMoves);
  int cap = TimeLeft / ClockShare;
  if (limit > cap) return cap;
  if (limit < INT_MIN) return INT_MIN;
  return static_cast<int>(limit);
}

int HardDeadline() {
  // A depth set with sd is searched to the end, however long it takes, whatever the depth
  // (sd 28 sets the very limit the engine starts with).
  if (DepthLimitGiven) return NoDeadline;
  const long long hard = HardDeadlineMs(tlim, TimeLeft, MovesLeft);
  return hard < NoDeadline ? static_cast<int>(hard) : NoDeadline - 1;
}

void ClockAfterMove(int now) {
  int elapsed = static_cast<int>(static_cast<unsigned>(now) - static_cast<unsigned>(Ticks));
  TimeLeft = Saturate(static_cast<long long>(TimeLeft) - elapsed + Increment);
  if (MovesLeft > INT_MIN) MovesLeft -= 1;
  if (MovesLeft == 0) {
    // a new period: per-move time starts afresh, a period's time is added to what is left
    MovesLeft = ControlMoves;
    TimeLeft = ControlMoves == 1 ? ControlTime : Saturate(static_cast<long long>(TimeLeft) + ControlTime);
  }
}

// level MOVES MINUTES INCREMENT or level MOVES MINUTES:SECONDS INCREMENT; a line of neither
// form changes nothing.
void LevelCommand(const char *cmd) {
  LevelLine level;
  if (!ReadLevel(cmd, &level)) return;
  ControlMoves = level.moves;
  MovesLeft = level.moves;
  ControlTime = Saturate(static_cast<long long>(level.minutes) * MinuteMs +
                         static_cast<long long>(level.seconds) * SecondMs);
  TimeLeft = ControlTime;
  Increment = Saturate(static_cast<long long>(level.increment) * SecondMs);
}

// st SECONDS: a fixed time per move. Without a number nothing changes.
void StCommand(const char *cmd) {
  int seconds;
  if (std::sscanf(cmd, "st %d", &seconds) != 1) return;
  ControlTime = Saturate(static_cast<long long>(seconds) * SecondMs);
  ControlMoves = 1;
  MovesLeft = 1;
  TimeLeft = ControlTime;
  Increment = 0;
}

// sd PLIES: the search's iteration depth counts two more than its full plies.
void SdCommand(const char *cmd) {
  int plies;
  if (std::sscanf(cmd, "sd %d", &plies) != 1) return;
  MaxDepth = Saturate(static_cast<long long>(plies) + 2);
  DepthLimitGiven = true;
}

// time CENTISECONDS: the interface's reading of the engine's clock.
void TimeCommand(const char *cmd) {
  int centiseconds;
  if (std::sscanf(cmd, "time %d", &centiseconds) != 1) return;
  TimeLeft = Saturate(static_cast<long long>(centiseconds) * CentisecondMs);
}

// go: the moves still to make in this period, counted from the moves the game has had.
void GoClock() { MovesLeft = MovesLeftAtGo(GamePtr, Side == 0, ControlMoves); }
