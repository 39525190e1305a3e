// Searches the engine starts on its own (a user move's test, the game-end report, the hint)
// run under a node bound: past it they finish with the cheapest search that still judges
// every move, so that no position makes them run for seconds or minutes, and no legal move is
// refused because the bound ran out. Node counts, not times: the figures hold on any machine.
#include <gtest/gtest.h>

#include <algorithm>

#include "support.h"

namespace {

// Queens on every back-rank square but the king's, and pawns that slide: forward like a rook,
// capturing diagonally like a bishop. Without the bound the test of White's first move took
// some twelve million nodes (ten seconds), nearly all of them in the capture search.
const char *const Hostile =
    "8x8\n7 7 7 7 3 7 7 7\n7 7 7 7 3 7 7 7\n"
    "P:100\n-16,2\n-15,1\n-17,1\n"
    "P:100\n16,2\n15,1\n17,1\n"
    "K:-1\n1,7\n-1,7\n16,7\n-16,7\n15,7\n-15,7\n17,7\n-17,7\n"
    "n:300\n14,7\n-14,7\n18,7\n-18,7\n31,7\n-31,7\n33,7\n-33,7\n"
    "b:300\n15,3\n-15,3\n17,3\n-17,3\n"
    "R:500\n1,3\n-1,3\n16,3\n-16,3\n"
    "Q:950\n1,3\n-1,3\n16,3\n-16,3\n15,3\n-15,3\n17,3\n-17,3\n";

// What the bounded search may spend beyond the bound: the counter is read every 4096
// nodes, and the judging pass costs about one move scan per move.
constexpr uint32_t Slack = 1u << 16;

uint32_t Nodes() { return static_cast<uint32_t>(N); }

bool Holds(const std::vector<std::string> &moves, const std::string &m) {
  return std::find(moves.begin(), moves.end(), m) != moves.end();
}

class Bound : public testing::Test {
 protected:
  void SetUp() override {
    vt::LoadDescription(Hostile);
    vt::ClearHash();
    vt::NewGame();
  }
};

}  // namespace

TEST_F(Bound, UserMoveIsPlayedWithinTheBound) {
  const uint32_t n0 = Nodes();
  ASSERT_TRUE(vt::Play("a2a3"));
  EXPECT_GE(Nodes() - n0, NodeBound) << "the position no longer needs the bound: find a harder one";
  EXPECT_LE(Nodes() - n0, NodeBound + Slack);
  EXPECT_EQ(Side, BlackBit);
  // The game-end test of the position reached: a legal move, found within the bound.
  const std::vector<std::string> legal = vt::ReplyLegalMoves("q");
  const uint32_t n1 = Nodes();
  const int score = vt::Report(RootDepth);
  EXPECT_GE(Nodes() - n1, NodeBound);
  EXPECT_LE(Nodes() - n1, NodeBound + Slack);
  EXPECT_GT(score, MatedScore);
  EXPECT_TRUE(Holds(legal, vt::MoveName(K, L))) << vt::MoveName(K, L);
}

// In check, with captures all round: the bound runs out while the test searches the other
// moves; the move that leaves the king in check is still refused, the block is played.
TEST_F(Bound, VerdictsInCheckWithinTheBound) {
  // Black's queen on a5 checks the king on e1 along a5-e1.
  vt::SetPosition(
      {"qqqqkqqq", "pppppppp", "........", "q.......", "........", "........", "PPP.PPPP", "QQQQKQQQ"}, 0);
  const std::vector<std::string> legal = vt::ReplyLegalMoves("q");
  ASSERT_FALSE(Holds(legal, "a2a3"));
  ASSERT_TRUE(Holds(legal, "c2c3"));
  const vt::State before = vt::Save();
  uint32_t n0 = Nodes();
  EXPECT_FALSE(vt::Play("a2a3"));
  EXPECT_GE(Nodes() - n0, NodeBound);
  EXPECT_LE(Nodes() - n0, NodeBound + Slack);
  const vt::State after = vt::Save();
  EXPECT_TRUE(std::equal(std::begin(before.board), std::end(before.board), std::begin(after.board)));
  n0 = Nodes();
  EXPECT_TRUE(vt::Play("c2c3"));
  EXPECT_LE(Nodes() - n0, NodeBound + Slack);
}

// The hint's report of six iterations: past the bound it still names a legal move.
TEST_F(Bound, HintWithinTheBound) {
  const std::vector<std::string> legal = vt::ReplyLegalMoves("q");
  const uint32_t n0 = Nodes();
  const int score = vt::Report(HintDepth);
  EXPECT_GE(Nodes() - n0, NodeBound);
  EXPECT_LE(Nodes() - n0, NodeBound + Slack);
  EXPECT_GT(score, MatedScore);
  EXPECT_TRUE(Holds(legal, vt::MoveName(K, L))) << vt::MoveName(K, L);
}
