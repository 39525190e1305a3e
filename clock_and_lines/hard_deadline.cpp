// The hard deadline and the clock commands' arithmetic shared by the XBoard engines.
#include "hard_deadline.h"

#include <cstdio>

namespace {
constexpr int SafetyMs = 100;     // kept back for the interface's and the system's delays
constexpr int MoveMarginMs = 40;  // and for each move the clock must still last
constexpr int HardFactor = 4;     // an iteration may run on to this many times the budget
constexpr int HardShare = 3;      // but never past this fraction of the clock (less the margin)
}  // namespace

long long HardDeadlineMs(long long budget, long long timeLeft, int movesLeft) {
  // The margin: the delays of this move, and the time that the moves the clock must still
  // last take whatever the budget (the iterations that always run, the check of the
  // opponent's move, the game-end test), a few milliseconds each, many more on a busy
  // machine. Without a move count the clock has to last the rest of the game.
  const long long moves = movesLeft > 0 ? movesLeft : AssumedMoves;
  const long long margin = SafetyMs + MoveMarginMs * moves;
  long long hard = budget * HardFactor;
  const long long share = (timeLeft - margin) / HardShare;
  if (share < hard) hard = share;
  if (hard < 0) hard = 0;
  return hard;
}

int MovesLeftAtGo(int gamePlies, bool whiteToMove, int controlMoves) {
  int left = -((gamePlies + (whiteToMove ? 1 : 0)) / 2);
  while (controlMoves > 0 && left <= 0) left += controlMoves;
  return left;
}

bool ReadLevel(const char *line, LevelLine *level) {
  int moves, minutes, seconds = 0, increment;
  if (std::sscanf(line, "level %d %d %d", &moves, &minutes, &increment) != 3 &&
      std::sscanf(line, "level %d %d:%d %d", &moves, &minutes, &seconds, &increment) != 4)
    return false;
  *level = LevelLine{moves, minutes, seconds, increment};
  return true;
}
