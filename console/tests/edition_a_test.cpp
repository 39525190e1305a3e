// ttychess-a: the reference edition's evaluation, bonus bits, game phase, pinned game
// positions and table use.
#include "fixture.h"

namespace {

int EntryIndex() {
  // The game position's entry, as the root selects it (side: the colour that moved last).
  return int((J + uint32_t(side * O)) & U);
}

TEST_F(Console, PromotionGainsSixHundredFortySixForWhiteAndFortyFiveForBlack) {
  const Diagram rows = {
      "........", "*.......", "......k.", "........", "........", "........", "....K..+", "........",
  };
  LoadDiagram(rows, White);
  Q = 0;
  Type("a7a8");
  EXPECT_EQ(Q, -646) << "the promotion's gain carries into the game evaluation";
  // The queen byte: type 7, white, moved, and the addition's carry into the bonus bits.
  EXPECT_EQ(uint8_t(b[Sq("a8")]), uint8_t(9 + 32 + 646));
  EXPECT_EQ(R, 646 >> 7) << "a promotion advances the game phase";
  const int before = Q;
  Type("h2h1");
  EXPECT_EQ(Q, -(before + 645));
  EXPECT_EQ(uint8_t(b[Sq("h1")]), uint8_t(18 + 32 + 645));
}

TEST_F(Console, CastlingLeavesTheRookUnflaggedAndTheKingMoved) {
  const Diagram rows = {
      "....k...", "........", "........", "........", "........", "........", "........", "R...K..R",
  };
  LoadDiagram(rows, White);
  Type("e1g1");
  EXPECT_EQ(b[Sq("f1")], 14) << "the rook is written without the moved bit";
  EXPECT_EQ(b[Sq("g1")], 8 + 4 + 32);
  EXPECT_EQ(int(O), Sq("f1")) << "the crossed square, for the castling refutation";
}

TEST_F(Console, CaptureAddsToTheGamePhaseAndPawnAdvancesEarnBonusBits) {
  TypeAll("e2e4 d7d5 e4d5 d8d5");
  EXPECT_EQ(R, 0) << "pawns are worth 74, below one unit of 128";
  TypeAll("b1c3 a7a6 c3d5");
  EXPECT_EQ(R, 851 >> 7) << "a queen is worth 851";
  // A pawn that moved before and lands on rank 3 or 6 (or 2, 7) gains a bonus count.
  NewGame();
  TypeAll("a2a3 h7h6 a3a4 h6h5");
  EXPECT_EQ(b[Sq("a4")] & 0xC0, 0);
  NewGame();
  TypeAll("a2a4 h7h6 a4a5 h6h5 a5a6");
  EXPECT_EQ(b[Sq("a6")] & 0xC0, 64) << "a moved pawn arriving on rank 6";
}

TEST_F(Console, PlayedMovePinsTheGamePositionInTheTable) {
  const int index = EntryIndex();
  Type("g1f3");
  EXPECT_EQ(A[index].depth, PinnedDepth);
  EXPECT_EQ(A[index].score, 0);
  EXPECT_EQ(side, White) << "side holds the colour that made the last move";
}

TEST_F(Console, RepeatedGamePositionScoresZeroWithoutSearch) {
  // After g1f3 g8f6 f3g1 f6g8 the start set-up stands again (with no e.p. square); the
  // second round reaches it a third time. Its entry was pinned when f3 was played from
  // it, so the search scores it 0 at once.
  TypeAll("g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8");
  EXPECT_EQ(Board(), StartDiagram);
  EXPECT_EQ(A[EntryIndex()].depth, PinnedDepth);
  N = 128;
  Q = -50;  // so that the nudge of a score below the evaluation does not hide the 0
  EXPECT_EQ(Search(3, false), 0);
  EXPECT_EQ(N, 128) << "no iteration ran";
}

TEST_F(Console, StoredEntryDeepEnoughIsReturnedWithTheNudge) {
  const int index = EntryIndex();
  A[index] = Entry{int32_t(EntryLock(Z, 24 - side)), 123, int8_t(0x88), 0, 5};  // locked for the side to move
  N = 128;
  Q = 0;
  EXPECT_EQ(Search(3, false), 123);
  EXPECT_EQ(N, 128);
  Q = 200;
  EXPECT_EQ(Search(3, false), 124) << "a score below the evaluation comes back one point up";
  // The root never takes the stored score.
  A[index] = Entry{int32_t(EntryLock(Z, 24 - side)), 123, int8_t(0x88), 0, 5};  // locked for the side to move
  K = Sq("e2");
  L = int8_t(Sq("e5"));
  Search(3, true);
  EXPECT_GT(N, 128);
}

TEST_F(Console, ThinkingStopsAfterAMillionIterations) {
  Type("");
  EXPECT_GE(N, IterationLimit) << "the engine thinks until its counter passes the limit";
  // It played a white move: side names the mover, and a quiet first move carries
  // nothing into the game evaluation.
  EXPECT_EQ(side, White);
  EXPECT_NE(Board(), StartDiagram);
  EXPECT_EQ(Board()[0], StartDiagram[0]);
  EXPECT_EQ(Board()[1], StartDiagram[1]);
  EXPECT_EQ(Q, 0);
  EXPECT_EQ(R, 0);
}

}  // namespace
