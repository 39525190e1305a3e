// The search D: its call forms, hash-entry reuse, the thinking line, mate and stalemate scores,
// choosing and playing at the root, and the legality judgement of a given move.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "keys.h"
#include "referee_pipe.h"
#include "support.h"

namespace {

void Orthodox() {
  vt::LoadDescription(vt::OrthodoxDescription);
  vt::NewGame();
}

// Think and play as the driver does: K = I, a budget, N = 0.
int Think(int budgetMs, int maxDepth = 30) {
  K = I;
  N = 0;
  PromPiece = 0;
  Ticks = GetTickCount();
  tlim = budgetMs;
  MaxDepth = maxDepth;
  int r = ThinkAndPlay();
  if (r == I) Side ^= BlackBit;
  return r;
}

// A thinking line: depth, score, centiseconds, nodes, move; true when it has that form.
bool ParseLine(const std::string &line, int &depth, int &score, std::string &move) {
  int centis, nodes;
  char text[8];
  if (std::sscanf(line.c_str(), "%d %d %d %d %7s", &depth, &score, &centis, &nodes, text) != 5) return false;
  move = text;
  char expect[64];
  std::snprintf(expect, sizeof expect, "%2d %6d %8d %10d %s", depth, score, centis, nodes, text);
  return line == expect && centis >= 0 && nodes > 0;
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> out;
  size_t start = 0, nl;
  while ((nl = text.find('\n', start)) != std::string::npos) {
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return out;
}

}  // namespace

TEST(Search, EntryAtTheRequestedDepthIsTheResult) {
  Orthodox();
  struct Case {
    int score, eval, result;
  };
  for (Case c : {Case{123, 0, 123}, Case{-50, 0, -49}, Case{40, 40, 40}}) {
    vt::ClearHash();
    HashEntry *e = keys::Slot(Side, O);
    e->lock = Z;
    e->score = c.score;
    e->depth = 5;
    e->bounds = static_cast<signed char>(BoundLower + BoundUpper);
    N = 0;
    EXPECT_EQ(D(Side, -I, I, c.eval, O, LL, 3), c.result);
    EXPECT_EQ(N, 0);  // no iteration ran
  }
  // A cleared entry whose lock happens to match is not used: its bounds are 0.
  vt::ClearHash();
  HashEntry *e = keys::Slot(Side, O);
  e->lock = Z;
  e->score = 4321;
  e->depth = 5;
  N = 0;
  EXPECT_NE(D(Side, -I, I, 0, O, LL, 3), 4321);
  EXPECT_GT(N, 0);
}

TEST(Search, ThinkingLinesOfAGivenMove) {
  Orthodox();
  Post = 1;
  // A quiet move is found in iteration 3: lines for iterations 1 and 2 (depths -1 and 0).
  // Iteration 1 ranks quiet moves by the mover's type: a pawn move (the first, a2a3) leads.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(vt::Play("g1f3"));
  std::vector<std::string> lines = Lines(testing::internal::GetCapturedStdout());
  ASSERT_EQ(lines.size(), 2u);
  int depth, score;
  std::string move;
  ASSERT_TRUE(ParseLine(lines[0], depth, score, move)) << lines[0];
  EXPECT_EQ(depth, -1);
  EXPECT_EQ(score, -1);
  EXPECT_EQ(move, "a2a3");
  ASSERT_TRUE(ParseLine(lines[1], depth, score, move)) << lines[1];
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(move, "a2a3");
  // A capture is found in iteration 2: one line.
  for (const char *m : {"d7d5", "e2e4"}) ASSERT_TRUE(vt::Play(m));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(vt::Play("d5e4"));
  lines = Lines(testing::internal::GetCapturedStdout());
  EXPECT_EQ(lines.size(), 1u);
  Post = 0;
}

TEST(Search, ThinkingLineNamesTheChosenMove) {
  // The best move g1f3 has bit 7 set in its to-square; its rank must still read 3.
  Orthodox();
  vt::SetFen("4k3/8/8/8/8/5q2/8/4K1N1 w - - 0 1");
  Post = 1;
  testing::internal::CaptureStdout();
  ASSERT_EQ(Think(0, 4), I);
  std::vector<std::string> lines = Lines(testing::internal::GetCapturedStdout());
  Post = 0;
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(vt::MoveName(K, L), "g1f3");
  for (size_t k = 0; k < lines.size(); k++) {
    int depth, score;
    std::string move;
    ASSERT_TRUE(ParseLine(lines[k], depth, score, move)) << lines[k];
    EXPECT_EQ(depth, static_cast<int>(k) - 1);  // one line per iteration, from -1 on
    if (k > 0) { EXPECT_EQ(move, "g1f3") << lines[k]; }
  }
  EXPECT_GT(Score, 250);  // from -650 (a knight against a queen) to a knight up
}

TEST(Search, ThinkAndPlayPlaysALegalMove) {
  vt::Referee ref;
  Orthodox();
  GamePtr = 0;  // with the random opening term
  std::string moves;
  for (int ply = 0; ply < 8; ply++) {
    ASSERT_EQ(Think(20, 5), I);
    std::string m = vt::MoveName(K, L);
    if (ref.ok()) {
      auto legal = ref.Legal(moves);
      EXPECT_TRUE(std::count(legal.begin(), legal.end(), m)) << m << " after " << moves;
    }
    moves += (moves.empty() ? "" : " ") + m;
    GamePtr++;
  }
  GamePtr = 100;
}

TEST(Search, MatedAndStalematedSides) {
  Orthodox();
  // Fool's mate: white is mated.
  for (const char *m : {"f2f3", "e7e5", "g2g4", "d8h4"}) ASSERT_TRUE(vt::Play(m));
  signed char saved[BoardBytes];
  std::memcpy(saved, b, sizeof b);
  EXPECT_EQ(vt::Report(), 1 - I);
  int r = Think(10, 5);
  EXPECT_NE(r, I);
  EXPECT_EQ(r, 1 - I);
  EXPECT_EQ(std::memcmp(saved, b, sizeof b), 0);
  // Stalemate: black has no move and is not in check.
  vt::SetFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  int s = vt::Report();
  EXPECT_TRUE(s == 0 || s == 1) << s;
  EXPECT_EQ(K, 0);
  EXPECT_EQ(L, 0);
  r = Think(10, 5);
  EXPECT_TRUE(r == 0 || r == 1) << r;  // nothing played: the stalemate score
}

TEST(Search, ShorterMateScoresMoreExtreme) {
  Orthodox();
  vt::SetFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");  // Ra8 mates
  ASSERT_EQ(Think(100000, 5), I);
  EXPECT_EQ(vt::MoveName(K, L), "a1a8");
  const int mateIn1 = Score;
  EXPECT_GT(mateIn1, I - 10);
  vt::SetFen("6k1/5ppp/8/8/8/8/1R6/R5K1 w - - 0 1");  // still one move: Ra8 / Rb8
  ASSERT_EQ(Think(100000, 5), I);
  EXPECT_EQ(Score, mateIn1);
  vt::SetFen("7k/8/8/8/8/8/1R6/R5K1 w - - 0 1");  // Rb7 first, then mate: two moves
  ASSERT_EQ(Think(100000, 8), I);
  EXPECT_LT(Score, mateIn1);
  EXPECT_GT(Score, I - 20);
}

TEST(Search, IllegalGivenMoveChangesNothing) {
  Orthodox();
  for (const char *m : {"e2e4", "e7e5", "d1h5"}) ASSERT_TRUE(vt::Play(m));
  // The f7 pawn is pinned against the king by the queen on h5; the other moves are no moves.
  vt::State before = vt::Save();
  for (const char *m : {"f7f6", "f7f5", "e8e6", "a8a6", "d8d5", "h5f7"}) {
    EXPECT_FALSE(vt::Play(m)) << m;
    vt::State after = vt::Save();
    EXPECT_EQ(std::memcmp(before.board, after.board, sizeof before.board), 0) << m;
    EXPECT_EQ(J, before.J);
    EXPECT_EQ(Z, before.Z);
    EXPECT_EQ(Side, before.Side);
  }
  vt::Restore(before);
  EXPECT_TRUE(vt::Play("g7g6"));
}

TEST(Search, GivenCaptureOfACheapPieceIsStillTestedForLegality) {
  // The bishop on e2 is pinned by the rook on e8. Capturing a piece worth nothing while
  // moving away from the centre scores below the stand-pat score, so quiescence would not
  // search it; the named move is searched anyway and refused.
  Orthodox();
  vt::SetFen("k3r3/8/8/7n/8/8/4B3/4K3 w - - 0 1");
  const int knight = w[4];
  w[4] = 0;
  EXPECT_FALSE(vt::Play("e2h5"));
  EXPECT_EQ(b[vt::Square("e2")] & TypeMask, 5);
  EXPECT_TRUE(vt::Play("e1d2"));
  w[4] = knight;
}

// Positions in which the side to move can take the opposing king are only reachable through
// setup. No call plays a move there, and no call that is to play one answers I (which the
// driver takes for "played"): the driver then records nothing.
TEST(Search, GivenMoveWhenTheKingCanBeTakenIsRefused) {
  Orthodox();
  vt::SetFen("4k3/8/8/8/8/8/8/4RK2 w - - 0 1");
  const vt::State before = vt::Save();
  // A quiet king move, a rook move, and the capture of the king itself.
  for (const char *m : {"f1f2", "e1e2", "e1e8"}) {
    K = vt::Square(std::string(m).substr(0, 2));
    L = static_cast<signed char>(vt::Square(std::string(m).substr(2, 2)));
    const int k = K;
    const signed char l = L;
    EXPECT_NE(PlayGivenMove(), I) << m;
    const vt::State after = vt::Save();
    EXPECT_EQ(std::memcmp(before.board, after.board, sizeof before.board), 0) << m;
    EXPECT_EQ(J, before.J) << m;
    EXPECT_EQ(Z, before.Z) << m;
    EXPECT_EQ(Q, before.Q) << m;
    EXPECT_EQ(O, before.O) << m;
    EXPECT_EQ(Fifty, before.Fifty) << m;
    EXPECT_EQ(K, k) << m;
    EXPECT_EQ(L, l) << m;
    // The position is stored as illegal.
    HashEntry *e = keys::Slot(Side, O);
    EXPECT_EQ(e->depth, DepthIllegal) << m;
    EXPECT_EQ(e->score, I) << m;
    EXPECT_EQ(e->bounds, BoundLower) << m;
  }
}

TEST(Search, ThinkingWhenTheKingCanBeTakenPlaysNothing) {
  Orthodox();
  // The queen's ray up the e-file ends on the king; a king move is ranked before it.
  for (const char *fen : {"4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1", "1k6/8/8/8/8/8/8/1R2K3 w - - 0 1",
                          "Rk6/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/r3K3 b - - 0 1"}) {
    vt::SetFen(fen);
    const vt::State before = vt::Save();
    EXPECT_NE(Think(1000, 5), I) << fen;
    const vt::State after = vt::Save();
    EXPECT_EQ(std::memcmp(before.board, after.board, sizeof before.board), 0) << fen;
    EXPECT_EQ(J, before.J) << fen;
    EXPECT_EQ(Z, before.Z) << fen;
    EXPECT_EQ(Side, before.Side) << fen;
  }
}

TEST(Search, GameEndTestWhenTheKingCanBeTaken) {
  // The capture is the first move the scan meets (the rook on a8, scanned first, takes on b8):
  // the report names it instead of an empty move, so no stalemate is announced.
  Orthodox();
  vt::SetFen("Rk6/8/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(GameEnd(Side), GameGoesOn);
  EXPECT_EQ(vt::MoveName(K, L), "a8b8");
  EXPECT_EQ(vt::Report(6), I);
  EXPECT_EQ(vt::MoveName(K, L), "a8b8");
}

TEST(Search, DeepSearchWhenTheKingCanBeTakenEnds) {
  // A depth beyond the illegal-position mark (98) still ends after the iteration that found
  // the capture (it used to go on deepening for ever).
  Orthodox();
  vt::SetFen("4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1");
  N = 0;
  EXPECT_EQ(D(Side, -I, I, Q, O, LL, 120), I);
  EXPECT_EQ(N, 1);
  // Up to depth 98 the entry answers without an iteration.
  N = 0;
  EXPECT_EQ(D(Side, -I, I, Q, O, LL, 98), I);
  EXPECT_EQ(N, 0);
}

TEST(Search, DepthLimitStopsBelowTheEntryMarks) {
  // Bare kings in opposite corners deepen quickly. With a depth limit far beyond the marks of
  // an illegal position (98) and a game position (99) the last iteration is 97 (depth 95 in
  // the thinking line): deeper ones would store those marks by depth alone.
  Orthodox();
  vt::SetFen("7K/8/8/8/8/8/8/k7 w - - 0 1");
  Post = 1;
  testing::internal::CaptureStdout();
  const int r = Think(1 << 30, 200);
  std::vector<std::string> lines = Lines(testing::internal::GetCapturedStdout());
  Post = 0;
  ASSERT_EQ(r, I);
  ASSERT_FALSE(lines.empty());
  int depth, score;
  std::string move;
  ASSERT_TRUE(ParseLine(lines.back(), depth, score, move)) << lines.back();
  EXPECT_EQ(depth, 95);
  EXPECT_EQ(lines.size(), 97u);
}

TEST(Search, NullMoveNeedsMaterial) {
  // A zugzwang: white must move and every move lets the c-pawn run (or frees the black king),
  // while a pass would keep black stalemated. With R < 5 the search plays it out and sees the
  // pawn queen; with R >= 5 the null move's fail-high hides it. (R 4 and 6 give the same
  // pawn term and neither reaches the king-move penalty or the check extension.)
  Orthodox();
  struct Case {
    int phase;
    bool seesLoss;
  };
  for (Case c : {Case{4, true}, Case{6, false}}) {
    vt::SetFen("k7/P1K5/8/2p5/8/8/8/8 w - - 0 1");
    R = c.phase;
    const int score = D(Side, -I, I, Q, O, LL, 11);
    EXPECT_EQ(score < -500, c.seesLoss) << "R=" << c.phase << " score " << score;
  }
}

TEST(Search, LongChecksTerminate) {
  // Queen and rooks against a bare king region: many checking lines, the check extension is
  // granted near the root only, so the search ends.
  Orthodox();
  vt::SetFen("r5k1/5ppp/8/8/8/8/5PPP/Q1R3K1 w - - 0 1");
  R = 40;
  ASSERT_EQ(Think(100000, 6), I);
}
