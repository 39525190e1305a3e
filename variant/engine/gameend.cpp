// Game-end tests: position snapshots for the repetition test, and PrintResult, which detects
// repetition, stalemate, checkmate and the fifty-move rule in that order.
#include <cstdio>
#include <cstring>

#include "vornix.h"

namespace {
constexpr int SkipMark = 64;         // marks the skip square of the last move in a snapshot
constexpr int RepetitionWindow = 100;
constexpr int RingMask = HistorySize - 1;
constexpr int ReportCall = 512;
constexpr int FiftyMovePlies = 100;
}  // namespace

void CopyBoard(int index) {
  signed char *s = HistoryBoards[index];
  for (int r = 0; r < BH; r++)
    for (int c = 0; c < BW; c++) {
      const int sq = 16 * r + c;
      s[c + r * BW] = static_cast<signed char>(b[sq] | (sq == O ? SkipMark : 0));
    }
}

int PrintResult(int side) {
  // Repetition: the same snapshot twice before, with the same side to move, within 100 plies.
  int count = 0;
  for (int j = 2; j <= RepetitionWindow && j <= HistPtr; j += 2) {
    if (std::memcmp(HistoryBoards[HistPtr], HistoryBoards[(HistPtr - j) & RingMask],
                    SnapshotBytes) == 0 &&
        ++count == 2) {
      std::printf("1/2-1/2 {Draw by repetition}\n");
      return 1;
    }
  }
  // A short search finds whether the side to move has a legal move and whether it is in check.
  K = I;
  const int score = D(side, -I, I, Q, O, ReportCall | LL, 3);
  if (score > 1 - I && K == 0 && L == 0) {
    std::printf("1/2-1/2 {Stalemate}\n");
    return 2;
  }
  if (score == 1 - I) {
    std::printf(side == 0 ? "0-1 {Black mates}\n" : "1-0 {White mates}\n");
    return 3;
  }
  if (Fifty >= FiftyMovePlies) {
    std::printf("1/2-1/2 {Draw by fifty move rule}\n");
    return 4;
  }
  return 0;
}
