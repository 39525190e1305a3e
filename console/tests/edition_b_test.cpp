// ttychess-b: the unmoved bit, the mate probe, the node limit and the emptied table.
#include "fixture.h"

namespace {

TEST_F(Console, BackRankPiecesStartUnmovedAndLoseTheBitWhenTheyMove) {
  EXPECT_EQ(b[Sq("e1")], White + King + MovedBit);
  EXPECT_EQ(b[Sq("a8")], Black + Rook + MovedBit);
  EXPECT_EQ(b[Sq("e2")], White + WhitePawn) << "pawns carry no unmoved bit";
  Type("g1f3");
  EXPECT_EQ(b[Sq("f3")], White + Knight);
  // Castling writes the rook as moved; a refused castling restores it as unmoved.
  TypeAll("g8f6 e2e4 e7e5 f1c4 f8c5");
  Type("e1g1");
  EXPECT_EQ(b[Sq("f1")], White + Rook);
  EXPECT_EQ(b[Sq("g1")], White + King);
  Type("e8g8");
  EXPECT_EQ(b[Sq("f8")], Black + Rook);
}

TEST_F(Console, RefusedCastlingLeavesTheRookUnmoved) {
  // The bishop on c5 watches g1: castling is refused and the search restores the rook.
  TypeAll("e2e4 e7e5 f2f4 f8c5 g1f3 d7d6 f1c4 a7a6");
  Type("e1g1");
  EXPECT_EQ(b[Sq("h1")], White + Rook + MovedBit);
  EXPECT_EQ(b[Sq("e1")], White + King + MovedBit);
}

TEST_F(Console, MatedSideScoresMinusFortyThousandAndStalematedZero) {
  TypeAll("f2f3 e7e5 g2g4 d8h4");
  ClearTable();
  N = 0;
  EXPECT_EQ(Search(0, true), -I / 2);
  const Diagram stalemate = {
      "k.......", "........", ".Q......", "........", "........", "........", "........", ".......K",
  };
  LoadDiagram(stalemate, Black);
  ClearTable();
  N = 0;
  EXPECT_EQ(Search(0, true), 0);
}

TEST_F(Console, EngineThinksTenMillionNodesUnlessItFindsAMate) {
  const Diagram pawnEnding = {
      "........", "........", "........", "....k...", "........", "........", "....*...", "....K...",
  };
  LoadDiagram(pawnEnding, White);
  Type("");
  EXPECT_GE(N, NodeLimit);
  EXPECT_EQ(SideToMove(), Black);
  // Scholar's mate is found long before the limit.
  NewGame();
  TypeAll("e2e4 e7e5 f1c4 b8c6 d1h5 g8f6");
  Type("");
  EXPECT_LT(N, NodeLimit);
  EXPECT_EQ(Board()[1], "++++.Q++");
}

TEST_F(Console, IllegalLineThenEmptyLineStillMakesTheEngineMove) {
  // The play call of the illegal line stores the root position as a finished search;
  // the think call must not take that entry for an answer.
  TypeAll("e2e4 e7e5 f1c4 b8c6 d1h5 g8f6");
  const Diagram before = Board();
  Type("h5h8");
  EXPECT_EQ(Board(), before);
  Type("");
  EXPECT_EQ(Board()[1], "++++.Q++") << "the engine mates on f7";
  EXPECT_EQ(SideToMove(), Black);
}

}  // namespace
