// The hard deadline of the thinking search, on a clock of the test's own making: every reading
// advances it one millisecond, so a deadline of k ms cuts the search short at its k-th reading
// of the clock, always at the same node. From several positions and at many such points the
// search that was cut short must leave the game exactly as a search that stopped by itself
// after the same completed iteration: same move, score, board, keys, Q, O, LL, R and Fifty,
// the same thinking lines (none for the unwound iteration), the same game marks in the table,
// and no entry stored by a node that was unwinding.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support.h"

namespace {

int Now;                          // the test clock, in milliseconds
int SnapshotAt = NoDeadline;      // from this reading on the table is copied
std::vector<HashEntry> Snapshot;  // the table as it was at the last reading

}  // namespace

static bool operator==(const HashEntry &x, const HashEntry &y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// The engine's clock, in place of the time of day.
unsigned GetTickCount() {
  if (Now >= SnapshotAt && A) Snapshot.assign(A, A + U + 1);
  return static_cast<unsigned>(Now++);
}

namespace {

constexpr int Unarmed = 1 << 30;  // a deadline no search here reaches: armed, never passed
constexpr int SearchDepth = 8;    // iteration-depth limit of the searches

// Everything a move leaves for the game, and what the search printed.
struct Outcome {
  int result, K, L, Score, Side, J, Z, Q, O, LL, R, Fifty;
  std::string board, lines;
  std::vector<std::pair<size_t, HashEntry>> marks;  // game-position entries of the table
};

// Set up the position afresh (empty table, clock at 0) and let the engine think and play as
// the driver does, with a budget that never runs out.
Outcome Think(const char *fen, int maxDepth, int deadline) {
  vt::LoadDescription(vt::OrthodoxDescription);
  vt::NewGame();
  if (fen) vt::SetFen(fen);
  Now = 0;
  K = I;
  N = 0;
  Post = 1;
  Ticks = GetTickCount();
  tlim = Unarmed;
  MaxDepth = maxDepth;
  Deadline = deadline;
  testing::internal::CaptureStdout();
  Outcome o{};
  o.result = ThinkAndPlay();
  o.lines = testing::internal::GetCapturedStdout();
  Post = 0;
  Deadline = NoDeadline;
  o.K = K;
  o.L = L;
  o.Score = Score;
  o.Side = Side;
  o.J = J;
  o.Z = Z;
  o.Q = Q;
  o.O = O;
  o.LL = LL;
  o.R = R;
  o.Fifty = Fifty;
  o.board.assign(reinterpret_cast<const char *>(b), S);
  for (size_t i = 0; i <= static_cast<size_t>(U); i++)
    if (A[i].depth == DepthGame) o.marks.push_back({i, A[i]});
  return o;
}

int CompletedIterations(const std::string &lines) {
  int depth = -99;
  size_t start = 0, nl;
  while ((nl = lines.find('\n', start)) != std::string::npos) {
    std::sscanf(lines.c_str() + start, "%d", &depth);
    start = nl + 1;
  }
  return depth + 2;
}

void ExpectSameGame(const Outcome &cut, const Outcome &ref) {
  EXPECT_EQ(cut.result, I);
  EXPECT_EQ(cut.result, ref.result);
  EXPECT_EQ(vt::MoveName(cut.K, cut.L), vt::MoveName(ref.K, ref.L));
  EXPECT_EQ(cut.Score, ref.Score);
  EXPECT_EQ(cut.Side, ref.Side);
  EXPECT_TRUE(cut.board == ref.board) << "board";
  EXPECT_EQ(cut.J, ref.J);
  EXPECT_EQ(cut.Z, ref.Z);
  EXPECT_EQ(cut.Q, ref.Q);
  EXPECT_EQ(cut.O, ref.O);
  EXPECT_EQ(cut.LL, ref.LL);
  EXPECT_EQ(cut.R, ref.R);
  EXPECT_EQ(cut.Fifty, ref.Fifty);
  EXPECT_EQ(cut.lines, ref.lines) << "the thinking lines of the completed iterations, no more";
  EXPECT_TRUE(cut.marks == ref.marks) << "game marks in the table";
}

struct Position {
  const char *name, *fen;
};

const Position Positions[] = {
    {"start", nullptr},
    {"castling both ways", "r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 0 1"},
    {"e.p. capture", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"},
    {"promotions", "1n6/P4kP1/8/8/8/8/1p3K1p/8 w - - 0 1"},
    {"mate threats", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4"},
};

// Deadlines in clock readings: the first one the search is armed for, then ever later.
const int Deadlines[] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89};

TEST(Deadline, CutShortSearchLeavesTheGameAsTheLastCompletedIteration) {
  int cutShort = 0;
  for (const Position &p : Positions) {
    SCOPED_TRACE(p.name);
    const int maxDepth = SearchDepth;
    std::map<int, Outcome> refs;  // by completed iterations
    for (int k : Deadlines) {
      SCOPED_TRACE("deadline " + std::to_string(k));
      const Outcome cut = Think(p.fen, maxDepth, k);
      const int done = CompletedIterations(cut.lines);
      ASSERT_GE(done, 3) << "the first iterations always complete";
      if (done < maxDepth) cutShort++;
      if (!refs.count(done)) refs[done] = Think(p.fen, done, Unarmed);
      ExpectSameGame(cut, refs[done]);
    }
  }
  EXPECT_GT(cutShort, 20) << "most deadlines fall inside the search";
}

TEST(Deadline, UnwindingNodesStoreNothing) {
  // The table when the clock was read for the last time, at the deadline, is the table the
  // unwinding left (but for the root's own entry, which gets back what its last completed
  // iteration stored); the play pass that follows stores only quiescence-level entries (depth 1
  // and 2), captured-king marks and the game mark. Nothing else may have changed.
  int checked = 0;
  for (const Position &p : Positions) {
    SCOPED_TRACE(p.name);
    for (int k : {2, 9, 30}) {
      SCOPED_TRACE("deadline " + std::to_string(k));
      SnapshotAt = k;
      Snapshot.clear();
      const Outcome cut = Think(p.fen, SearchDepth, k);
      SnapshotAt = NoDeadline;
      if (CompletedIterations(cut.lines) == SearchDepth) continue;  // the search ended first
      checked++;
      ASSERT_EQ(Snapshot.size(), static_cast<size_t>(U) + 1);
      int changed = 0;
      for (size_t i = 0; i <= static_cast<size_t>(U); i++) {
        if (A[i] == Snapshot[i]) continue;
        changed++;
        const int depth = A[i].depth;
        EXPECT_TRUE(depth <= 2 || depth == DepthIllegal || depth == DepthGame)
            << "entry " << i << " stored at depth " << depth << " after the deadline";
      }
      EXPECT_GT(changed, 0) << "the play pass stores its own entries";
    }
  }
  EXPECT_GE(checked, 4);
}

TEST(Deadline, NoDeadlineSearchesAsBefore) {
  // Unarmed and armed-but-never-reached searches visit the same nodes and print the same.
  for (const Position &p : Positions) {
    SCOPED_TRACE(p.name);
    const Outcome free = Think(p.fen, 6, NoDeadline);
    const int freeNodes = N;
    const Outcome armed = Think(p.fen, 6, Unarmed);
    EXPECT_EQ(N, freeNodes);
    EXPECT_EQ(vt::MoveName(free.K, free.L), vt::MoveName(armed.K, armed.L));
    EXPECT_EQ(free.board, armed.board);
    EXPECT_EQ(CompletedIterations(free.lines), 6) << free.lines;
  }
}

}  // namespace
