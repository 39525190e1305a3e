// The hard deadline of the thinking search, on a clock of the test's own making: every reading
// advances it one millisecond, so a deadline of k ms cuts the search short at its k-th reading
// of the clock, always at the same node. From several positions and at many such points the
// search that was cut short must play what a search that stopped by itself after the same
// completed iteration plays, and leave the same board, side, Q, O, R and Fifty, the same
// thinking lines (none for the unwound iteration), and a table in which nothing was stored
// by a node that was unwinding.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "board.h"
#include "driver.h"
#include "search.h"

namespace {
constexpr int TestTableBits = 16;
constexpr long long Never = 1LL << 30;                        // a deadline and budget no search here reaches
constexpr int SearchDepth = EditionC ? 6 : EditionB ? 7 : 8;  // iteration-depth limit of the searches

long long Now;                        // the test clock, in milliseconds
long long MsPerReading = 1;           // how far each reading moves it on
long long SnapshotAt = Never;         // from this reading on the table is copied
long long SetBackAt = Never;          // at this reading the clock is set back
constexpr long long SetBack = 60000;  // by a minute, as a time-of-day correction might
std::vector<Entry> Snapshot;          // the table as it was at the last reading
}  // namespace

// The engine's clock, in place of the system's.
unsigned GetTickCount() {
  if (Now >= SnapshotAt) Snapshot.assign(A, A + TableEntries());
  if (Now == SetBackAt) Now -= SetBack;
  const long long now = Now;
  Now += MsPerReading;
  return static_cast<Tick>(now);
}

namespace {

int Sq(const char *name) { return SquareOf(name[0], name[1]); }

constexpr int Unmoved = EditionC ? UnmovedBit : 0;
constexpr int Moved = EditionC ? 0 : MovedBit;

struct Position {
  const char *name;
  std::vector<std::pair<const char *, int>> pieces;  // empty: the start position
  const char *ep;                                    // e.p. square of the last move, or null
};

const Position Positions[] = {
    {"start", {}, nullptr},
    {"castling both ways",
     {{"e1", White + 4 + Unmoved},
      {"a1", White + 6 + Unmoved},
      {"h1", White + 6 + Unmoved},
      {"e8", Black + 4 + Unmoved},
      {"a8", Black + 6 + Unmoved},
      {"h8", Black + 6 + Unmoved},
      {"c4", White + 5 + Moved},
      {"f6", Black + 3 + Moved},
      {"d2", White + 1},
      {"e7", Black + 2}},
     nullptr},
    {"e.p. capture",
     {{"g1", White + 4 + Moved},
      {"g8", Black + 4 + Moved},
      {"e5", White + 1 + Moved},
      {"d5", Black + 2 + Moved},
      {"c2", White + 1},
      {"f7", Black + 2},
      {"b1", White + 3 + Moved}},
     "d6"},
    {"promotions",
     {{"f2", White + 4 + Moved},
      {"f7", Black + 4 + Moved},
      {"a7", White + 1 + Moved},
      {"g7", White + 1 + Moved},
      {"b2", Black + 2 + Moved},
      {"h2", Black + 2 + Moved},
      {"b8", Black + 3 + Moved}},
     nullptr},
};

struct Outcome {
  int result, K, L, Side, Q, O, R, Fifty;
  std::string board, lines;
};

class Deadlines : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    U = (1u << TestTableBits) - 1;
    A = static_cast<Entry *>(std::calloc(TableEntries(), sizeof(Entry)));
    InitEngine();
  }

  static void SetUpPosition(const Position &p) {
    std::memset(A, 0, TableEntries() * sizeof(Entry));
    InitGame();
    if (!p.pieces.empty()) {
      for (int i = 0; i < 128; ++i) b[i & ~M] = 0;
      for (auto &[sq, piece] : p.pieces) b[Sq(sq)] = static_cast<signed char>(piece);
      Q = 0;
      Fifty = 0;
    }
    Side = White;
    O = p.ep ? Sq(p.ep) : S;
    PromPiece = 'q';
    UnderProm = -1;
  }

  // Set up the position afresh (empty table, clock at 0) and think and play as the driver
  // does, with a budget that never runs out. The table is looked at after the think call.
  static Outcome Think(const Position &p, int maxDepth, long long deadline,
                       std::vector<Entry> *table = nullptr) {
    SetUpPosition(p);
    Now = 0;
    N = 0;
    Post = 1;
    MaxDepth = maxDepth;
    Ticks = GetTickCount();
    tlim = static_cast<decltype(tlim)>(Never);
    Deadline = static_cast<Tick>(deadline);
    testing::internal::CaptureStdout();
    Outcome o{};
    if constexpr (EditionC) {
      ClearLocks();
      D(Side, -I, I, Q, 1, 1, O, ThinkMode, 0);
      if (table) table->assign(A, A + TableEntries());
      ClearLocks();
      o.result = D(Side, -I, I, Q, 1, 1, O, PlayMode, 2);
    } else {
      K = I;
      o.result = D(Side, -I, I, Q, 1, 1000, O, ThinkMode, EditionB ? 2 : 3);
      if (table) table->assign(A, A + TableEntries());
    }
    o.lines = testing::internal::GetCapturedStdout();
    Post = 0;
    Deadline = NoDeadline;
    o.K = K;
    o.L = L;
    o.Side = Side;
    o.Q = Q;
    o.O = O;
    o.R = R;
    o.Fifty = Fifty;
    o.board.assign(reinterpret_cast<const char *>(b), BoardCells);
    return o;
  }
};

// Iterations completed, from the thinking lines (the depth printed is the iteration less one).
int Completed(const std::string &lines) {
  int last = -99, depth;
  size_t start = 0, nl;
  while ((nl = lines.find('\n', start)) != std::string::npos) {
    if (std::sscanf(lines.c_str() + start, "%d", &depth) == 1) last = depth;
    start = nl + 1;
  }
  return last + 1;
}

// The thinking lines without the node count of edition c's closing line, which counts the
// nodes of the unwound iteration too.
std::string Thinking(std::string lines) {
  const size_t at = lines.find("tellics ");
  if (at == std::string::npos) return lines;
  int depth, score, centis, nodes;
  char move[8];
  if (std::sscanf(lines.c_str() + at, "tellics %d %d %d %d %7s", &depth, &score, &centis, &nodes, move) != 5)
    return lines;
  return lines.substr(0, at) + "tellics " + std::to_string(depth) + " " + std::to_string(score) + " " + move;
}

const long long DeadlineList[] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89};

TEST_F(Deadlines, CutShortSearchPlaysTheLastCompletedIteration) {
  int cutShort = 0;
  for (const Position &p : Positions) {
    SCOPED_TRACE(p.name);
    std::map<int, Outcome> refs;
    for (long long k : DeadlineList) {
      SCOPED_TRACE("deadline " + std::to_string(k));
      const Outcome cut = Think(p, SearchDepth, k);
      const int done = Completed(cut.lines);
      ASSERT_GE(done, 2) << cut.lines;
      if (done < SearchDepth) cutShort++;
      if (!refs.count(done)) refs[done] = Think(p, done, Never);
      const Outcome &ref = refs[done];
      EXPECT_EQ(cut.result, I);
      EXPECT_EQ(cut.result, ref.result);
      EXPECT_EQ(cut.K, ref.K);
      EXPECT_EQ(cut.L, ref.L);
      EXPECT_EQ(cut.Side, ref.Side);
      EXPECT_EQ(cut.Q, ref.Q);
      EXPECT_EQ(cut.O, ref.O);
      EXPECT_EQ(cut.R, ref.R);
      EXPECT_EQ(cut.Fifty, ref.Fifty);
      EXPECT_TRUE(cut.board == ref.board) << "board";
      EXPECT_EQ(Thinking(cut.lines), Thinking(ref.lines))
          << "the thinking lines of the completed iterations, no more";
    }
  }
  EXPECT_GT(cutShort, 15) << "most deadlines fall inside the search";
}

TEST_F(Deadlines, ClockSetBackReadsAsTimePassed) {
  // A clock set back while the engine thinks: the time since Ticks is a difference modulo
  // 2^32, so it reads as far past the deadline, and the search plays its last completed
  // iteration at the next look at the clock instead of thinking on.
  const Position &p = Positions[0];
  for (long long at : {3, 20}) {
    SCOPED_TRACE("set back at reading " + std::to_string(at));
    SetBackAt = at;
    const Outcome cut = Think(p, SearchDepth, Never);
    SetBackAt = Never;
    const int done = Completed(cut.lines);
    EXPECT_LT(done, SearchDepth) << cut.lines;
    const Outcome ref = Think(p, done, Never);
    EXPECT_EQ(cut.result, I);
    EXPECT_EQ(cut.K, ref.K);
    EXPECT_EQ(cut.L, ref.L);
    EXPECT_TRUE(cut.board == ref.board) << "board";
  }
}

TEST_F(Deadlines, UnwindingNodesStoreNothing) {
  // The table at the last reading of the clock, the one that passed the deadline, is the
  // table the unwinding left. Edition c's think call ends right there; the play pass of
  // editions a and b stores only entries of its own shallow iterations and mate marks.
  int checked = 0;
  for (const Position &p : Positions) {
    SCOPED_TRACE(p.name);
    for (long long k : {2, 9, 30}) {
      SCOPED_TRACE("deadline " + std::to_string(k));
      SnapshotAt = k;
      Snapshot.clear();
      std::vector<Entry> after;
      const Outcome cut = Think(p, SearchDepth, k, &after);
      SnapshotAt = Never;
      if (Completed(cut.lines) >= SearchDepth) continue;  // the search ended first
      checked++;
      ASSERT_EQ(Snapshot.size(), TableEntries());
      for (size_t i = 0; i < after.size(); ++i) {
        if (std::memcmp(&after[i], &Snapshot[i], sizeof(Entry)) == 0) continue;
        const int depth = after[i].depth;
        EXPECT_TRUE(!EditionC && (depth <= 2 || depth == 99))
            << "entry " << i << " stored at depth " << depth << " after the deadline";
      }
    }
  }
  EXPECT_GE(checked, 4);
}

TEST_F(Deadlines, FromTheBudgetAndTheClock) {
  // Four times the budget, at most a third of the clock after a margin of 100 ms and 40 ms
  // for each move the clock must still last (40 without a move count), never below 0; none
  // while sd has set a depth limit.
  struct Case {
    int tlim, timeLeft, movesLeft;
    long long deadline;
  } cases[] = {
      {2167, 120000, 0, 4 * 2167},  // 2 minutes: the budget's multiple
      {120, 1000, 1, 286},          // 1 s a move: a third of what the margin leaves
      {30, 400, 1, 86},
      {0, 50, 1, 0},          // no time: stop at once
      {-5, -300, 0, 0},       // a clock past zero
      {49, 3600, 0, 4 * 49},  // 10 s a game, 3.6 s left: the budget's multiple
      {20, 1500, 0, 0},       // 1500 ms left, kept for the moves to come
      {20, 1500, 5, 4 * 20},  // but 5 moves before the clock is refilled
  };
  const int depth = MaxDepth;
  const int left = TimeLeft;
  const int movesLeft = MovesLeft;
  MaxDepth = 97;  // as at start-up: no sd given
  DepthLimitGiven = false;
  for (const Case &c : cases) {
    tlim = c.tlim;
    TimeLeft = c.timeLeft;
    MovesLeft = c.movesLeft;
    EXPECT_EQ(static_cast<long long>(HardDeadline()), c.deadline) << c.tlim << " " << c.timeLeft;
  }
  MovesLeft = movesLeft;
  MaxDepth = 8;
  DepthLimitGiven = true;
  EXPECT_EQ(HardDeadline(), NoDeadline) << "a depth set with sd is searched to the end";
  MaxDepth = depth;
  DepthLimitGiven = false;
  TimeLeft = left;
}

}  // namespace

namespace {

// The driver's command loop run on `lines`, as a fresh process with a table of 2^exponent
// entries (its start state, the key table included, is the driver's own); the test's own
// table is put back afterwards. Answers what the driver printed.
std::string RunCommands(const char *lines, const char *tableExponent = "16") {
  Entry *const table = A;
  const auto mask = U;
  std::string text = lines;
  std::FILE *in = fmemopen(text.data(), text.size(), "r");
  if (in == nullptr) std::abort();
  char program[] = "xbortho";
  std::string exponent = tableExponent;
  char *argv[] = {program, exponent.data(), nullptr};
  testing::internal::CaptureStdout();
  RunDriverFrom(in, 2, argv);
  std::string out = testing::internal::GetCapturedStdout();
  std::fclose(in);
  std::free(A);
  A = table;
  U = mask;
  return out;
}

// sd may name the very depth limit the engine starts with (97 iterations: sd 95 in edition a,
// sd 97 in the others). It is a limit all the same, and its iterations are searched to the end.
TEST(DepthLimit, AnySdIsSearchedToTheEnd) {
  const int left = TimeLeft;
  const char *startLimit = EditionA ? "sd 95\n" : "sd 97\n";
  for (const char *sd : {startLimit, "sd 3\n"}) {
    SCOPED_TRACE(sd);
    RunCommands("new\nst 1\n");
    tlim = 120;
    TimeLeft = 1000;
    EXPECT_EQ(static_cast<long long>(HardDeadline()), 286) << "no sd given";
    RunCommands((std::string("new\nst 1\n") + sd).c_str());
    EXPECT_EQ(MaxDepth, sd == startLimit ? 97 : EditionA ? 5 : 3);
    tlim = 120;
    TimeLeft = 1000;
    EXPECT_EQ(HardDeadline(), NoDeadline);
  }
  TimeLeft = left;
  MaxDepth = 97;
  DepthLimitGiven = false;
}

// Every run of the driver starts from the state of a fresh process, a UCI session's
// included: after a session that ended at the end of its input, with a node limit set, the
// next run speaks XBoard, prints its own thinking lines and reads no input during its
// search; and the key table is a fresh process's, so the same game gives the same search.
TEST(StartState, NoRunLeavesAnythingToTheNext) {
  const char *xboard = "new\nsd 2\npost\ngo\n";
  const std::string fresh = RunCommands(xboard);
  RunCommands("uci\nposition startpos moves e2e4\ngo nodes 3000\n");
  EXPECT_EQ(PollInput, nullptr);
  const std::string after = RunCommands(xboard);
  EXPECT_EQ(after.find("info "), std::string::npos) << after;
  EXPECT_NE(after.find("move "), std::string::npos) << after;
  // The thinking lines' times may differ; nodes and moves may not.
  auto withoutTimes = [](const std::string &out) {
    std::string kept;
    for (std::size_t at = 0; at < out.size();) {
      std::size_t end = out.find('\n', at);
      if (end == std::string::npos) end = out.size();
      std::string line = out.substr(at, end - at);
      int depth, score, centis, nodes;
      char move[8];
      if (std::sscanf(line.c_str(), "%d %d %d %d %7s", &depth, &score, &centis, &nodes, move) == 5)
        line = std::to_string(depth) + " " + std::to_string(score) + " " + std::to_string(nodes) + " " + move;
      kept += line + "\n";
      at = end + 1;
    }
    return kept;
  };
  EXPECT_EQ(withoutTimes(after), withoutTimes(fresh));
}

// The hint of editions a and b is a search of six iterations that the clock does not stop;
// in a crowded position it can take long (this one, of 25 men, came after 276 random
// half-moves: tests/long_game.txt), so it is given up at a deadline like the engine's own
// thinking, and the hint is the best move of its last completed iteration. On a clock that
// moves on a second at each reading the deadline has passed at the search's second look.
TEST(Hint, GivesUpItsSearchAtTheDeadline) {
  if constexpr (EditionC) GTEST_SKIP() << "edition c's hint is a thinking search, with its own deadline";
  const std::string position =
      "new\nforce\nedit\n#"
      "\nRe7\nBf6\nBg4\nQh4\nNd3\nPe3\nPf3\nPa2\nRf2\nRd1\nKh1\nc\nNb8\nRe8\nBc7\nBf7\nKa6\nRf5\nQg5\nPb4\nPe"
      "4\nPf4\nPa3\nPc3\nPg3\nNg2\n.\n";
  RunCommands(position.c_str());
  const int before = N;  // the set-up's own nodes (the check for a capturable king)
  const std::string asked = position + "hint\n";
  std::string out = RunCommands(asked.c_str());
  const int full = N - before;
  EXPECT_GT(full, 4 * static_cast<int>(PollMask + 1)) << "the search to its end looks at the clock";
  ASSERT_NE(out.find("Hint: "), std::string::npos) << out;
  MsPerReading = 1000;
  out = RunCommands(asked.c_str());
  MsPerReading = 1;
  const int cut = N - before;
  EXPECT_LE(cut, 2 * static_cast<int>(PollMask + 1)) << "the hint's search ran on past its deadline";
  const std::size_t at = out.find("Hint: ");
  ASSERT_NE(at, std::string::npos) << "a completed iteration gives a hint: " << out;
  // The move it names is one the driver accepts.
  const std::string move = out.substr(at + 6, 4);
  out = RunCommands((position + move + "\n").c_str());
  EXPECT_EQ(out.find("Illegal move"), std::string::npos) << move << out;
}

}  // namespace
