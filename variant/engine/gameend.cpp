// Game-end tests: position snapshots for the repetition test, and GameEnd, which finds
// repetition, stalemate, checkmate and the fifty-move rule in that order. The front end
// announces what it finds.
#include <cstring>

#include "vornix.h"

namespace {
constexpr int SkipMark = 64;  // marks the skip square of the last move in a snapshot
constexpr int RepetitionWindow = 100;
constexpr int FiftyMovePlies = 100;
constexpr int Occurrences = 2;  // earlier occurrences that make a repetition

// Repetition: the current snapshot twice before, with the same side to move, within 100
// plies and not before ring index 0.
bool Repeated() {
  int count = 0;
  for (int j = 2; j <= RepetitionWindow && j <= HistPtr; j += 2) {
    if (std::memcmp(HistoryBoards[HistPtr], HistoryBoards[(HistPtr - j) & RingMask], SnapshotBytes) != 0)
      continue;
    count++;
    if (count == Occurrences) return true;
  }
  return false;
}
}  // namespace

void CopyBoard(int index) {
  signed char *s = HistoryBoards[index];
  for (int r = 0; r < BH; r++)
    for (int c = 0; c < BW; c++) {
      const int sq = 16 * r + c;
      s[c + r * BW] = static_cast<signed char>(b[sq] | (sq == O ? SkipMark : 0));
    }
}

int GameEnd(int side) {
  if (Repeated()) return DrawByRepetition;
  // A short search finds whether the side to move has a legal move and whether it is in check:
  // a stalemated side reports the empty move 0-0, a mated one scores MatedScore.
  K = I;
  const int score = ReportBestMove(side, RootDepth);
  if (score > MatedScore && K == 0 && L == 0) return Stalemate;
  if (score == MatedScore) return Checkmate;
  if (Fifty >= FiftyMovePlies) return DrawByFiftyMoves;
  return GameGoesOn;
}
