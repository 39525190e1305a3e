// The hard deadline of the engine's thinking: how far past its budget a running iteration may
// go, and the clock readings that tell the search to give it up.
#include "deadline.h"

#include "hard_deadline.h"
#include "timecontrol.h"

Tick Deadline = NoDeadline;
bool Armed;
bool Stopped;
void (*PollInput)();

bool PollDeadline() {
  if (PollInput) PollInput();
  if (Armed && Elapsed(Ticks) >= Deadline) Stopped = true;
  return Stopped;
}

Tick HardDeadline() {
  // A depth set with sd is searched to the end, however long it takes, whatever the depth
  // (sd may set the very limit the engine starts with).
  if (DepthLimitGiven) return NoDeadline;
  return static_cast<Tick>(HardDeadlineMs(tlim, TimeLeft, MovesLeft));
}
