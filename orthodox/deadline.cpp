// The hard deadline of the engine's thinking: how far past its budget a running iteration may
// go, and the clock readings that tell the search to give it up.
#include "deadline.h"
#include "driver.h"

Tick Deadline = NoDeadline;
bool Armed;
bool Stopped;
bool DepthLimitGiven;

namespace {
constexpr int SafetyMs = 100;     // kept back for the interface's and the system's delays
constexpr int MoveMarginMs = 40;  // and for each move the clock must still last
constexpr int AssumedMoves = 40;  // moves it must last when no move count applies
constexpr int HardFactor = 4;     // an iteration may run on to this many times the budget
constexpr int HardShare = 3;      // but never past this fraction of the clock (less the margin)
}  // namespace

bool PollDeadline() {
  if (UciSearching) PollUci();
  if (Armed && Elapsed(Ticks) >= Deadline) Stopped = true;
  return Stopped;
}

Tick HardDeadline() {
  // A depth set with sd is searched to the end, however long it takes, whatever the depth
  // (sd may set the very limit the engine starts with).
  if (DepthLimitGiven) return NoDeadline;
  // The margin: the delays of this move, and the time that the moves the clock must still
  // last take whatever the budget (the iterations that always run, the check of the
  // opponent's move, the game-end test), a few milliseconds each, many more on a busy
  // machine. Without a move count the clock has to last the rest of the game.
  const long long moves = MovesLeft > 0 ? MovesLeft : AssumedMoves;
  const long long margin = SafetyMs + MoveMarginMs * moves;
  long long hard = static_cast<long long>(tlim) * HardFactor;
  const long long share = (static_cast<long long>(TimeLeft) - margin) / HardShare;
  if (share < hard) hard = share;
  if (hard < 0) hard = 0;
  return static_cast<Tick>(hard);
}
