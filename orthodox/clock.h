// The engine's millisecond clock: editions a and b read the system's tick counter, edition c
// the time of day; both are 32-bit counts that wrap. Only differences of two readings are used.
#pragma once

#include "tick_clock.h"

using Tick = unsigned;

// The clock's reading when the engine started to think.
extern Tick Ticks;

// Milliseconds since `start`, modulo 2^32.
inline Tick Elapsed(Tick start) { return GetTickCount() - start; }
