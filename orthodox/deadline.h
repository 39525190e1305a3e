// The hard deadline of the engine's thinking and the node counter that watches it.
#pragma once

#include <limits>

#include "board.h"
#include "clock.h"
#include "clock_settings.h"
#include "hard_deadline.h"

// The hard deadline of a thinking search. While the thinking root runs an iteration that its
// clock test let start, the node counter reads the clock now and then; once Deadline (ms
// after Ticks) has passed, every node unwinds at once, with its move unmade and nothing
// stored, and the root falls back on its last completed iteration.
constexpr Tick NoDeadline = std::numeric_limits<Tick>::max();
extern Tick Deadline;
extern bool Armed;    // the running root iteration may be cut short
extern bool Stopped;  // the deadline has passed: the nodes on the stack unwind
bool PollDeadline();  // reads the clock for an armed search; true once it is to unwind
// DepthLimitGiven (clock_settings.h), set by sd: a depth limit was given, and every iteration
// it allows is searched to the end.
// Looks at the input while the engine thinks, with the clock; set by a UCI session for its
// searches (null otherwise).
extern void (*PollInput)();
// Deadline of the search about to start: from its budget tlim and the clock TimeLeft.
Tick HardDeadline();

// One more node searched. The counter is a 32-bit int that a very long search can run past
// its top: it wraps, as the thinking output shows it, instead of overflowing. True when the
// search is to unwind.
inline bool CountNode() {
  N = static_cast<int>(static_cast<unsigned>(N) + 1u);
  if ((static_cast<unsigned>(N) & PollMask) != 0) return false;
  return PollDeadline();
}
