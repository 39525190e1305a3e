// Games of the engine against random moves, judged by the referee: every move the engine
// chooses and plays is legal, and the game-end test names mate and stalemate exactly when
// the referee sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "referee_pipe.h"
#include "support.h"

namespace {

// Think and play for the side to move with a fixed depth limit.
bool EngineMove() {
  K = I;
  N = 0;
  PromPiece = 0;
  Ticks = GetTickCount();
  tlim = 1 << 30;
  MaxDepth = 5;
  if (ThinkAndPlay() != I) return false;
  Side ^= BlackBit;
  return true;
}

}  // namespace

class EngineGame : public testing::TestWithParam<unsigned> {};

TEST_P(EngineGame, MovesAndResultsAgreeWithReferee) {
  vt::Referee ref;
  REFEREE_OR_SKIP(ref);
  const unsigned seed = GetParam();
  vt::LoadDescription(vt::OrthodoxDescription);
  vt::NewGame();
  CopyBoard(0);
  GamePtr = 0;
  std::srand(seed);  // the opening's random term, repeatable per seed
  std::mt19937 rng(seed);
  const int engineSide = seed % 2 ? 0 : BlackBit;
  std::string moves;
  const int maxPlies = std::getenv("CHESS_SANITIZED") ? 80 : 160;
  for (int ply = 0; ply < maxPlies; ply++) {
    std::vector<std::string> legal = ref.Legal(moves);
    std::string m;
    if (Side == engineSide) {
      ASSERT_TRUE(EngineMove()) << "no move after: " << moves;
      m = vt::MoveName(K, L);
      // The engine promotes to the queen; the referee writes the piece letter.
      if (std::count(legal.begin(), legal.end(), m + "q")) m += "q";
      ASSERT_TRUE(std::count(legal.begin(), legal.end(), m)) << m << " after: " << moves;
    } else {
      m = legal[rng() % legal.size()];
      ASSERT_TRUE(vt::Play(m)) << m << " after: " << moves;
    }
    GameHistory[GamePtr++] = K * 256 + L;
    moves += (moves.empty() ? "" : " ") + m;
    HistPtr = (HistPtr + 1) & RingMask;
    CopyBoard(HistPtr);
    const int result = GameEnd(Side);
    const std::vector<std::string> next = ref.Legal(moves);
    if (result == DrawByRepetition || result == DrawByFiftyMoves)
      return;  // the engine's own draw rules end the game
    if (next.empty()) {
      EXPECT_EQ(result, ref.InCheck(moves) ? Checkmate : Stalemate) << moves;
      return;
    }
    ASSERT_EQ(result, GameGoesOn) << moves;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, EngineGame, testing::Range(1u, 9u));
