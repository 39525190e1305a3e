// The positional terms of an examined move, the gains of captures and pawn moves, and what
// playing a move leaves in Q and R.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "eval.h"
#include "support.h"

namespace {

using Rows = std::vector<std::string>;

void Orthodox() {
  vt::LoadDescription(vt::OrthodoxDescription);
  vt::NewGame();
}

// The move from-to as the loop hands it over.
Move Find(const std::string &move) {
  for (const Move &m : vt::PseudoMoves())
    if (vt::MoveName(m.from, m.to) == move) return m;
  ADD_FAILURE() << "no move " << move;
  return Move{};
}

// Positional terms after the make and the gain of one move (the board is restored after).
struct Terms {
  int centre, after, gain;
};
Terms TermsOf(const std::string &move, bool root = false) {
  Move m = Find(move);
  Terms t;
  t.centre = evalterms::Centralisation(m);
  t.gain = w[m.v & TypeMask] + ((m.v & BonusBits) >> sh);
  MakeMove(m, Side);
  t.after = evalterms::AfterMake<false>(m, root, t.gain);
  UnmakeMove(m, Side);
  return t;
}

}  // namespace

TEST(Eval, CentralisationOfALowerCaseType) {
  Orthodox();
  vt::SetPosition(
      {"N...k...", "........", "........", "........", "........", "........", "........", "....K..."}, 0);
  EXPECT_EQ(TermsOf("a8c7").centre, 18);  // 28 in the corner, 10 on c7
  EXPECT_EQ(TermsOf("a8b6").centre, 28 - (9 + 2));
  EXPECT_EQ(TermsOf("e1e2").centre, 0);  // the king has no centralisation term
}

TEST(Eval, PawnTermsTable) {
  Orthodox();
  struct Case {
    Rows rows;
    int phase;
    const char *move;
    int expected;
  };
  const Case cases[] = {
      // Both twins, no royal piece behind, R = 76: nothing.
      {{"k.......", "........", "........", "........", "........", "........", "..P.P.P.", "K......."},
       76,
       "e2e3",
       0},
      // No twins: 18; the royal piece directly behind: 9 more.
      {{"k.......", "........", "........", "........", "........", "........", "....P...", "K......."},
       76,
       "e2e3",
       -18},
      {{"k.......", "........", "........", "........", "........", "........", "....P...", "....K..."},
       76,
       "e2e3",
       -27},
      // R below 76 turns the phase part into a bonus: (28 - 76) / 4 = -12.
      {{"k.......", "........", "........", "........", "........", "........", "..P.P.P.", "K......."},
       28,
       "e2e4",
       12},
      // Columns a, b and beyond the 0x88 board count as missing twins.
      {{"k.......", "........", "........", "........", "........", "........", "P.P.....", "....K..."},
       76,
       "a2a3",
       -9},
      {{"k.......", "........", "........", "........", "........", "........", ".....P.P", "K......."},
       76,
       "h2h3",
       -9},
  };
  for (const Case &c : cases) {
    vt::SetPosition(c.rows, 0);
    R = c.phase;
    EXPECT_EQ(TermsOf(c.move).after, c.expected) << c.move << " R=" << c.phase;
  }
  // A twin that has moved is not a twin (the codes must be equal).
  vt::SetPosition(cases[0].rows, 0);
  R = 76;
  b[vt::Square("c2")] |= MovedBit;
  EXPECT_EQ(TermsOf("e2e3").after, -9);
}

TEST(Eval, KingMoveAndCastling) {
  Orthodox();
  vt::SetFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  R = 10;
  EXPECT_EQ(TermsOf("e1f1").after, -20);
  EXPECT_EQ(TermsOf("e1g1").after, 50 - 20);
  R = 9;
  EXPECT_EQ(TermsOf("e1f1").after, 0);
  EXPECT_EQ(TermsOf("e1c1").after, 50);
  EXPECT_EQ(TermsOf("a1b1").after, 0);
}

TEST(Eval, PromotionAndAdvanceGains) {
  Orthodox();
  struct Case {
    Rows rows;
    int side;
    const char *move;
    bool moved;
    int gain;
  };
  const Case cases[] = {
      {{"....k...", ".P......", "........", "........", "........", "........", "........", "....K..."},
       0,
       "b7b8",
       true,
       646},
      {{"....k...", "........", "........", "........", "........", "........", ".p......", "....K..."},
       16,
       "b2b1",
       true,
       645},
      // A moved pawn reaching its sixth and seventh rank gains 64.
      {{"....k...", "........", "........", ".P......", "........", "........", "........", "....K..."},
       0,
       "b5b6",
       true,
       64},
      {{"....k...", "........", ".P......", "........", "........", "........", "........", "....K..."},
       0,
       "b6b7",
       true,
       64},
      {{"....k...", "........", "........", "........", "........", "........", ".p......", "....K..."},
       16,
       "b2b1",
       true,
       645},
      // A virgin pawn gets no advance gain; nor does a moved pawn on rows 3 and 4.
      {{"....k...", "........", "........", ".P......", "........", "........", "........", "....K..."},
       0,
       "b5b6",
       false,
       0},
      {{"....k...", "........", "........", "........", ".P......", "........", "........", "....K..."},
       0,
       "b4b5",
       true,
       0},
  };
  for (const Case &c : cases) {
    vt::SetPosition(c.rows, c.side);
    int q = vt::Square(std::string(c.move).substr(0, 2));
    b[q] = static_cast<signed char>(c.moved ? b[q] | MovedBit : b[q] & ~MovedBit);
    EXPECT_EQ(TermsOf(c.move).gain, c.gain) << c.move;
  }
  // With a weak promotion piece (sh = 3) the gains are divided by 8.
  vt::SetPosition(cases[0].rows, 0);
  sh = 3;
  EXPECT_EQ(TermsOf("b7b8").gain, 80);
  sh = 0;
}

TEST(Eval, CapturedPieceValueIncludesBonusAndPlayLeavesMaterialOnly) {
  Orthodox();
  // A black pawn carrying bonus 64 is worth 164 to its captor.
  vt::SetPosition(
      {"....k...", "........", ".p......", "........", "N.......", "........", "........", "....K..."}, 0);
  b[vt::Square("b6")] = static_cast<signed char>(BlackPawn | BlackBit | MovedBit | 64);
  EXPECT_EQ(TermsOf("a4b6").gain, 164);
  Q = 37;
  R = 28;
  ASSERT_TRUE(vt::Play("a4b6"));
  EXPECT_EQ(Q, -(37 + 164));
  EXPECT_EQ(R, 28 - 164 / 128);
  EXPECT_EQ(Fifty, 0);
  // A capture of a rook lowers R by 3; a quiet piece move counts towards fifty.
  vt::SetPosition(
      {"....k...", "........", "........", "........", "........", "........", "r.......", "....K..R"}, 0);
  R = 28;
  Fifty = 7;
  ASSERT_TRUE(vt::Play("h1h5"));
  EXPECT_EQ(Fifty, 8);
  ASSERT_TRUE(vt::Play("a2a5"));
  EXPECT_EQ(Fifty, 9);
  ASSERT_TRUE(vt::Play("h5a5"));
  EXPECT_EQ(R, 28 - 3);
  EXPECT_EQ(Fifty, 0);
}

TEST(Eval, RandomTermOnlyAtTheRootOfTheFirstMoves) {
  Orthodox();
  std::srand(12345);
  std::set<int> seen;
  for (int k = 0; k < 200; k++) {
    GamePtr = 5;
    int t = TermsOf("g1f3", true).after;
    EXPECT_GE(t, -16);
    EXPECT_LE(t, 15);
    seen.insert(t);
  }
  EXPECT_GT(seen.size(), 16u);
  GamePtr = 6;
  EXPECT_EQ(TermsOf("g1f3", true).after, 0);
  GamePtr = 0;
  EXPECT_EQ(TermsOf("g1f3", false).after, 0);
  GamePtr = 100;
}

TEST(Eval, SearchesAreRepeatableAfterTheOpening) {
  Orthodox();
  for (const char *m : {"e2e4", "e7e5", "g1f3", "b8c6"}) ASSERT_TRUE(vt::Play(m));
  vt::State s = vt::Save();
  vt::ClearHash();
  int score1 = vt::Report(6);
  int k1 = K, l1 = L;
  vt::Restore(s);
  vt::ClearHash();
  int score2 = vt::Report(6);
  EXPECT_EQ(score1, score2);
  EXPECT_EQ(k1, K);
  EXPECT_EQ(l1, L);
}
