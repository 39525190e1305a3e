// Game-end tests: position snapshots for repetition, and PrintResult.
#include "vornix.h"

#include <cstdio>
#include <cstring>

void CopyBoard(int index) {
  signed char *s = HistoryBoards[index];
  for (int r = 0; r < BH; r++)
    for (int c = 0; c < BW; c++) {
      int sq = 16 * r + c;
      s[c + r * BW] = static_cast<signed char>(b[sq] | (sq == O ? 64 : 0));
    }
}

int PrintResult(int) { return 0; }
