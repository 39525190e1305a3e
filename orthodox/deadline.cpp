// The hard deadline of the engine's thinking: how far past its budget a running iteration may
// go, and the clock readings that tell the search to give it up.
#include "deadline.h"
#include "driver.h"

Tick Deadline = NoDeadline;
bool Armed;
bool Stopped;

namespace {
constexpr int StartMaxDepth = 97;  // the depth limit until sd sets one
constexpr int SafetyMs = 100;      // kept back for the interface's and the system's delays
constexpr int HardFactor = 4;      // an iteration may run on to this many times the budget
constexpr int HardShare = 3;       // but never past this fraction of the clock (less the margin)
}  // namespace

bool PollDeadline() {
  if (UciSearching) PollUci();
  if (Armed && Elapsed(Ticks) >= Deadline) Stopped = true;
  return Stopped;
}

Tick HardDeadline() {
  // A depth set with sd is searched to the end, however long it takes.
  if (MaxDepth != StartMaxDepth) return NoDeadline;
  long long hard = static_cast<long long>(tlim) * HardFactor;
  const long long share = (static_cast<long long>(TimeLeft) - SafetyMs) / HardShare;
  if (share < hard) hard = share;
  if (hard < 0) hard = 0;
  return static_cast<Tick>(hard);
}
