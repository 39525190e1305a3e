// The hard deadline of a thinking search, as every XBoard engine of the tree sets it, and the
// arithmetic of the clock commands that the engines read alike.
#pragma once

// The node counter reads the clock once every PollMask + 1 nodes of an armed search.
constexpr unsigned PollMask = 4095;

// Moves the clock has to last when no move count applies.
constexpr int AssumedMoves = 40;

// How far past its budget `budget` (ms) a running iteration may go: HardFactor times the
// budget, but never past a third of the clock `timeLeft` less a margin for the delays of this
// move and of the moves the clock must still last (`movesLeft`, or AssumedMoves without a
// move count). Never below 0.
long long HardDeadlineMs(long long budget, long long timeLeft, int movesLeft);

// go: the moves still to make in this period, counted from the `gamePlies` half-moves the game
// has had, for a period of `controlMoves` moves (0 or less: no count, the figure stays at or
// below 0).
int MovesLeftAtGo(int gamePlies, bool whiteToMove, int controlMoves);

// The four numbers of a level line: "level MOVES MINUTES INCREMENT" or
// "level MOVES MINUTES:SECONDS INCREMENT" (seconds 0 in the first form). False for a line of
// neither form, which changes nothing.
struct LevelLine {
  int moves, minutes, seconds, increment;
};
bool ReadLevel(const char *line, LevelLine *level);
