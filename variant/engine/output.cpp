// Everything the engine itself writes to standard output: the thinking line, which the root
// of the search prints after each completed iteration, and the debug print of the board.
// The protocol's other lines (moves, results, replies) are the front end's.
#include <cstdio>

#include "vornix.h"

void (*ThinkingLine)(int depth, int score, int centiseconds, int nodes, int from, int to) = nullptr;

void PrintThinking(int depth, int score, int centiseconds, int nodes, int from, int to) {
  if (ThinkingLine != nullptr) {
    ThinkingLine(depth, score, centiseconds, nodes, from, to);
    return;
  }
  // depth, score, hundredths of a second, nodes, best move (to may carry its flag bit 7)
  to &= 127;
  std::printf("%2d %6d %8d %10d %c%c%c%c\n", depth, score, centiseconds, nodes, 'a' + ColumnOf(from),
              RankCharOfRow(RowOf(from)), 'a' + ColumnOf(to), RankCharOfRow(RowOf(to)));
  std::fflush(stdout);
}

void pboard() {
  // the top rank first; each square a blank and the letter of its piece code, '.' when empty
  for (int r = 0; r < BH; r++) {
    for (int c = 0; c < BW; c++) std::printf(" %c", n[b[SquareAt(r, c)] & 31]);
    std::printf(" \n");
  }
}
