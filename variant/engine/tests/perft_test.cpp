// Move generation and D's legality judgement against the rules referee: perft counts of
// orthodox chess from the start position and from positions of random games, and the legal
// move list after every move of those games.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "referee_pipe.h"
#include "support.h"

namespace {

bool Sanitized() { return std::getenv("CHESS_SANITIZED") != nullptr; }

vt::Referee &Ref() {
  static vt::Referee referee;
  return referee;
}

// One random game: after every ply the engine's legal moves equal the referee's; at the
// chosen plies the perft counts agree too. Returns the number of plies played.
void RandomGame(unsigned seed, int plies, int perftEvery, int perftDepth) {
  vt::LoadDescription(vt::OrthodoxDescription);
  vt::NewGame();
  std::mt19937 rng(seed);
  std::string moves;
  for (int ply = 0; ply < plies; ply++) {
    std::vector<std::string> expected = Ref().Legal(moves);
    std::vector<std::string> got = vt::LegalMoves();
    ASSERT_EQ(got, expected) << "seed " << seed << " after: " << moves;
    if (expected.empty()) return;
    if (ply % perftEvery == perftEvery - 1) {
      ASSERT_EQ(vt::Perft(perftDepth), Ref().Perft(moves, perftDepth))
          << "seed " << seed << " after: " << moves;
    }
    const std::string m = expected[rng() % expected.size()];
    ASSERT_TRUE(vt::Play(m)) << m << " after: " << moves;
    moves += (moves.empty() ? "" : " ") + m;
  }
}

}  // namespace

TEST(Perft, StartPositionAgainstReferee) {
  REFEREE_OR_SKIP(Ref());
  vt::LoadDescription(vt::OrthodoxDescription);
  vt::NewGame();
  const int depth = Sanitized() ? 3 : 4;
  EXPECT_EQ(vt::Perft(depth), Ref().Perft("", depth));
}

// Random games: every tenth ply a perft of depth 3 is compared, so each game gives positions of
// the opening and the middle game (and, with the longer games, of the end game).
class RandomGamePerft : public testing::TestWithParam<unsigned> {};

TEST_P(RandomGamePerft, AgreesWithReferee) {
  REFEREE_OR_SKIP(Ref());
  RandomGame(GetParam(), Sanitized() ? 30 : 80, 10, 3);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomGamePerft, testing::Range(1u, 25u));

// Shatranj: leapers of two squares (the alfil jumps), the ferz as promotion piece, pawns
// without double step, no castling. The referee adjudicates a bare king as lost (no moves);
// the engine knows no such rule, so a game stops there.
namespace {
const char *const ShatranjDescription =
    "8x8\n6 4 5 3 7 5 4 6\n6 4 5 3 7 5 4 6\n"
    "P:100\n-16,6\n-15,5\n-17,5\n"
    "P:100\n16,6\n15,5\n17,5\n"
    "K:-1\n1,7\n-1,7\n16,7\n-16,7\n15,7\n-15,7\n17,7\n-17,7\n"
    "n:300\n14,7\n-14,7\n18,7\n-18,7\n31,7\n-31,7\n33,7\n-33,7\n"
    "b:100\n30,7\n-30,7\n34,7\n-34,7\n"
    "R:500\n1,3\n-1,3\n16,3\n-16,3\n"
    "Q:150\n15,7\n-15,7\n17,7\n-17,7\n";

std::vector<std::string> WithoutPromotionLetters(std::vector<std::string> moves) {
  for (std::string &m : moves) m = m.substr(0, 4);
  std::sort(moves.begin(), moves.end());
  return moves;
}
}  // namespace

TEST(Perft, ShatranjAgainstReferee) {
  vt::Referee ref("shatranj");
  REFEREE_OR_SKIP(ref);
  vt::LoadDescription(ShatranjDescription);
  vt::NewGame();
  ASSERT_EQ(sh, 3);
  const int depth = Sanitized() ? 3 : 4;
  EXPECT_EQ(vt::Perft(depth, "q"), ref.Perft("", depth));
  for (unsigned seed = 1; seed <= 6; seed++) {
    vt::NewGame();
    std::mt19937 rng(seed);
    std::string moves;
    for (int ply = 0; ply < (Sanitized() ? 30 : 60); ply++) {
      std::vector<std::string> expected = WithoutPromotionLetters(ref.Legal(moves));
      if (expected.empty()) break;
      ASSERT_EQ(WithoutPromotionLetters(vt::LegalMoves("q")), expected)
          << "seed " << seed << " after: " << moves;
      if (ply % 10 == 9) {
        ASSERT_EQ(vt::Perft(3, "q"), ref.Perft(moves, 3)) << "seed " << seed << " after: " << moves;
      }
      std::vector<std::string> full = ref.Legal(moves);
      const std::string m = full[rng() % full.size()];
      ASSERT_TRUE(vt::Play(m.substr(0, 4))) << m << " after: " << moves;
      moves += (moves.empty() ? "" : " ") + m;
    }
  }
}

// Positions rich in castling, e.p., promotions and pins, set up from FEN.
class FenPerft : public testing::TestWithParam<const char *> {};

TEST_P(FenPerft, AgreesWithReferee) {
  REFEREE_OR_SKIP(Ref());
  vt::LoadDescription(vt::OrthodoxDescription);
  vt::NewGame();
  vt::SetFen(GetParam());
  EXPECT_EQ(vt::LegalMoves(), Ref().Legal("", GetParam()));
  EXPECT_EQ(vt::Perft(3), Ref().Perft("", 3, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Positions, FenPerft,
    testing::Values("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
                    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
                    "r3k2r/8/8/8/3pPp2/8/8/R3K1RR b KQkq e3 0 1", "8/8/8/K2pP2q/8/8/8/7k w - d6 0 1",
                    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"));

// Knightmate: the royal piece leaps like a knight and castles like a king; the commoner (a
// king that is not royal) takes the knight's place. Tests castling and check by a royal
// piece other than the orthodox king.
TEST(Perft, KnightmateAgainstReferee) {
  vt::Referee ref("knightmate");
  REFEREE_OR_SKIP(ref);
  vt::LoadDescription(
      "8x8\n6 4 5 7 3 5 4 6\n6 4 5 7 3 5 4 6\n"
      "P:100\n-16,6\n-16,24\n-15,5\n-17,5\nP:100\n16,6\n16,24\n15,5\n17,5\n"
      "K:-1\n14,7\n-14,7\n18,7\n-18,7\n31,7\n-31,7\n33,7\n-33,7\n1,24\n-1,24\n"
      "m:300\n1,7\n-1,7\n16,7\n-16,7\n15,7\n-15,7\n17,7\n-17,7\n"
      "b:300\n15,3\n-15,3\n17,3\n-17,3\nR:500\n1,3\n-1,3\n16,3\n-16,3\n"
      "Q:950\n1,3\n-1,3\n16,3\n-16,3\n15,3\n-15,3\n17,3\n-17,3\n");
  vt::NewGame();
  const int depth = Sanitized() ? 3 : 4;
  EXPECT_EQ(vt::Perft(depth, "qrbm"), ref.Perft("", depth));
  for (unsigned seed = 1; seed <= 4; seed++) {
    vt::NewGame();
    std::mt19937 rng(seed);
    std::string moves;
    for (int ply = 0; ply < (Sanitized() ? 24 : 50); ply++) {
      std::vector<std::string> expected = ref.Legal(moves);
      if (expected.empty()) break;
      ASSERT_EQ(vt::LegalMoves("qrbm"), expected) << "seed " << seed << " after: " << moves;
      if (ply % 10 == 9) {
        ASSERT_EQ(vt::Perft(3, "qrbm"), ref.Perft(moves, 3)) << "seed " << seed << " after: " << moves;
      }
      const std::string m = expected[rng() % expected.size()];
      ASSERT_TRUE(vt::Play(m)) << m << " after: " << moves;
      moves += (moves.empty() ? "" : " ") + m;
    }
  }
}
