// ttychess-b, ttychess-d and ttychess-e: quiescence is the recapture on the square the
// previous move went to, searched one iteration deeper than the other moves.
#include "fixture.h"

namespace {

// White to move; a black queen has just landed on a8 beside white's rook on a1's file.
const Diagram QueenOnA8 = {
    "q......k", "........", "........", "........", "........", "........", "........", "R......K",
};

TEST_F(Console, RecaptureOnTheLastToSquareIsSearchedAtIterationOne) {
  LoadDiagram(QueenOnA8, White);
  Q = 0;
  // With the queen's square as the previous move's to-square, the one-iteration search
  // takes the queen; with no such square it stands pat. (The table is emptied before
  // each search: the previous move's square is not part of the position's key.)
  const int recapture = Search(1, false, Sq("a8"));
  EXPECT_GT(recapture, 99 * 9 - 50) << "the rook takes the queen";
  ResetTable();
  EXPECT_EQ(Search(1, false, S), 0) << "no other capture is searched at iteration 1";
  ResetTable();
  EXPECT_EQ(Search(1, false, Sq("h8")), 0) << "nothing reaches that to-square";
  EXPECT_EQ(Board(), QueenOnA8) << "the search leaves the board as it was";
}

#if TTY_EDITION != 'b'  // b's root thinks by nodes; its node limit has its own test
TEST_F(Console, QuietRootMovesAreSearchedFromIterationTwo) {
  // The engine's own move in a quiet end-game: every root move is searched, so the
  // hanging rook is saved rather than left to the king.
  const Diagram rows = {
      "........", "........", "...k....", "..R.....", "........", "........", "........", "....K...",
  };
  LoadDiagram(rows, White);
  Type("");
  EXPECT_EQ(SideToMove(), Black);
  const Diagram after = Board();
  bool rookAttacked = false;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      if (after[r][c] == 'R') rookAttacked = (r >= 1 && r <= 3 && c >= 2 && c <= 4);
  EXPECT_FALSE(rookAttacked) << "the rook still stands next to the black king";
}
#endif

}  // namespace
