// The clock settings an XBoard front end keeps: what the interface's level, st, sd and time
// lines set, and what each engine move uses up. Every engine of the tree that links this
// library has them once, here. All times are milliseconds.
#pragma once

// Milliseconds of a period until the first level or st.
constexpr int StartControlMs = 10000;

extern int ControlMoves;      // moves per period; 0 until the first level or st
extern int ControlTime;       // milliseconds per period
extern int Increment;         // milliseconds added per move; 0 until the first level or st
extern int MovesLeft;         // moves the engine still makes in this period (0 or less: none counted)
extern int TimeLeft;          // milliseconds on the engine's clock
extern bool DepthLimitGiven;  // sd has set the depth limit: its iterations are searched to the end

// The settings of a fresh process: one period of 10 s without a move count or an increment,
// no sd, and `timeLeft` on the clock (the engines differ in what they show before new).
void ResetClockSettings(int timeLeft);
