// ttychess-e: king and knight types swapped, no table, under-promotion by the fifth
// character of the line.
#include <vector>

#include "fixture.h"

namespace {

TEST_F(Console, KingIsTypeThreeAndKnightTypeFour) {
  EXPECT_EQ(b[Sq("e1")], White + 3);
  EXPECT_EQ(b[Sq("b8")], Black + 4);
  EXPECT_EQ(Board(), StartDiagram);
  Type("g1f3");
  EXPECT_EQ(Board()[5], ".....N..");
}

const Diagram PawnOnA7 = {
    "........", "*.......", "......k.", "........", "........", "........", "........", "....K...",
};

struct Promotion {
  const char *line;
  char piece;
};

TEST_F(Console, FifthCharacterPicksThePromotionPiece) {
  const std::vector<Promotion> cases = {
      {"a7a8", 'Q'},  {"a7a80", 'Q'}, {"a7a81", 'R'}, {"a7a82", 'B'}, {"a7a83", 'N'},
      {"a7a8q", 'R'}, {"a7a8n", 'B'}, {"a7a8r", 'B'}, {"a7a8b", 'B'}, {"a7a83xyz", 'N'},
  };
  for (const Promotion &c : cases) {
    LoadDiagram(PawnOnA7, White);
    Type(c.line);
    EXPECT_EQ(Board()[0][0], c.piece) << c.line;
    EXPECT_EQ(Q, -C) << c.line << ": the game evaluation keeps the queen's bonus";
  }
}

TEST_F(Console, FifthCharacterOfAnOrdinaryMoveChangesNothing) {
  Type("g1f33");
  EXPECT_EQ(Board()[5], ".....N..");
}

TEST_F(Console, EngineAlwaysPromotesToAQueen) {
  // An illegal line leaves a digit in the buffer's fifth slot, white still to move; the
  // empty line after it fills only the first slot, so the engine's own promotion must
  // not read the stale character.
  for (const char *stale : {"a7b83", "a7a62"}) {
    LoadDiagram(PawnOnA7, White);
    TypeAll("e1e2 g6g5");
    const Diagram before = Board();
    Type(stale);
    ASSERT_EQ(Board(), before) << stale << " is not a legal move";
    EXPECT_EQ(Line[4], stale[4]);
    Type("");
    EXPECT_EQ(Board()[0][0], 'Q') << "after " << stale;
    EXPECT_EQ(SideToMove(), Black);
  }
}

}  // namespace
