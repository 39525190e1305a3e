// Move generation and D's legality judgement against the rules referee: perft counts of
// orthodox chess from the start position and from positions of random games, and the legal
// move list after every move of those games.
#include <gtest/gtest.h>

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
  if (!Ref().ok()) GTEST_SKIP() << "fairy-stockfish not installed";
  vt::LoadDescription(vt::OrthodoxDescription);
  vt::NewGame();
  const int depth = Sanitized() ? 3 : 4;
  EXPECT_EQ(vt::Perft(depth), Ref().Perft("", depth));
}

// Random games: every tenth ply a perft of depth 3 is compared, so each game gives positions of
// the opening and the middle game (and, with the longer games, of the end game).
class RandomGamePerft : public testing::TestWithParam<unsigned> {};

TEST_P(RandomGamePerft, AgreesWithReferee) {
  if (!Ref().ok()) GTEST_SKIP() << "fairy-stockfish not installed";
  RandomGame(GetParam(), Sanitized() ? 30 : 80, 10, 3);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomGamePerft, testing::Range(1u, 25u));
