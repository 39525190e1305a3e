// The game-end test after a move played: repetition, stalemate, mate and the fifty-move rule,
// with the result line that announces the end.
#include <cstdio>
#include <cstring>

#include "board.h"
#include "game.h"
#include "search.h"

namespace {
constexpr int RepetitionSpan = 100;  // half-moves looked back for a repetition
constexpr int FiftyMoves = 100;      // half-moves without capture or pawn move

// Third occurrence of the position with the same side to move, among the snapshots written
// since the game began.
bool ThirdOccurrence() {
  int count = 0;
  for (int k = 2; k <= RepetitionSpan && k <= GamePtr; k += 2) {
    if (std::memcmp(HistoryBoards[HistPtr], HistoryBoards[(HistPtr - k) & (HistorySize - 1)],
                    SnapshotBytes) == 0 &&
        ++count == 2)
      return true;
  }
  return false;
}
}  // namespace

GameResult PrintResult(int side) {
  if (ThirdOccurrence()) {
    std::fputs("1/2-1/2 {Draw by repetition}\n", stdout);
    return DrawByRepetition;
  }
  // A short search finds whether the side to move has a move.
  const int r = EditionC ? D(side, -I, I, Q, 1, ReportLockC, O, ReportModeC, 2)
                         : Search(side, 0, ReportModeAB, PlayDepth);
  // No move and a draw score (the nudge toward the evaluation may add one): stalemate.
  if ((r == 0 || r == 1) && K == 0 && L == 0) {
    std::fputs("1/2-1/2 {Stalemate}\n", stdout);
    return Stalemate;
  }
  if (r == (EditionC ? -I / 2 : 1 - I)) {
    std::fputs(side == White ? "0-1 {Black mates}\n" : "1-0 {White mates}\n", stdout);
    return Checkmate;
  }
  if (Fifty >= FiftyMoves) {
    std::fputs("1/2-1/2 {Draw by fifty move rule}\n", stdout);
    return DrawByFiftyMoves;
  }
  return GameGoesOn;
}
