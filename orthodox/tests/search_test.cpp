// The search function of each edition seen from inside: board bytes, game state left by a
// played move, the scores and moves of the report call. The rules themselves are checked
// against the referee by the end-to-end games.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board.h"
#include "search.h"

namespace {
constexpr int TestTableBits = 16;

int Sq(const char *name) { return SquareOf(name[0], name[1]); }

// Piece bytes as the edition writes them.
constexpr int Unmoved = EditionC ? UnmovedBit : 0;
constexpr int Moved = EditionC ? 0 : MovedBit;
constexpr int WKingHome = White + 4 + Unmoved;
constexpr int BKingHome = Black + 4 + Unmoved;
constexpr int WRookHome = White + 6 + Unmoved;
constexpr int BRookHome = Black + 6 + Unmoved;
constexpr int WPawnMoved = White + 1 + Moved;
constexpr int BPawnMoved = Black + 2 + Moved;
constexpr int WQueen = White + 7 + Moved;
constexpr int WKingMoved = White + 4 + Moved;
constexpr int BKingMoved = Black + 4 + Moved;

class Engine : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    U = (1u << TestTableBits) - 1;
    A = static_cast<Entry *>(std::calloc(TableEntries(), sizeof(Entry)));
    InitEngine();
  }

  void SetUp() override {
    InitGame();
    MaxDepth = 4;
    Post = 0;
    PromPiece = 'q';
  }

  // An empty board with pieces put on it: {"e1", byte}.
  static void Setup(std::vector<std::pair<const char *, int>> pieces, int side = White, int eval = 0) {
    for (int i = 0; i < 128; ++i) b[i & ~M] = 0;
    for (auto &[sq, piece] : pieces) b[Sq(sq)] = static_cast<signed char>(piece);
    Side = side;
    Q = eval;
    O = S;
    Fifty = 0;
  }

  // The engine's turn: think, then play the move found; returns I when a move was played.
  int Think() {
    Ticks = GetTickCount();
    tlim = 1000000;  // the depth limit ends the thinking
    if constexpr (EditionC) {
      D(Side, -I, I, Q, 1, 1, O, ThinkMode, 0);
      ClearLocks();
      return Finish(D(Side, -I, I, Q, 1, 1, O, PlayMode, 2));
    } else {
      K = I;
      return Finish(D(Side, -I, I, Q, 1, lock++, O, ThinkMode, EditionB ? 2 : 3));
    }
  }

  // Play a named move; returns I when it was legal and played.
  int Play(const char *move) {
    K = static_cast<Square>(Sq(move));
    L = static_cast<signed char>(Sq(move + 2));
    if constexpr (EditionC) {
      ClearLocks();
      return Finish(D(Side, -I, I, Q, 1, 900, O, PlayMode, 2));
    } else {
      return Finish(D(Side, -I, I, Q, 1, lock++, O, ThinkMode, EditionB ? 2 : 3));
    }
  }

  // The game-end test's search: its score, and its move in K and L. Edition c's fixed
  // lock needs a table cleared since the last position, as after every move it plays.
  int Report() {
    if constexpr (EditionC) ClearLocks();
    if constexpr (EditionC) return D(Side, -I, I, Q, 1, 49, O, ReportModeC, 2);
    return D(Side, -I, I, Q, 1, lock++, O, ReportModeAB, EditionB ? 2 : 3);
  }

  int Finish(int r) {
    if (r == I) Side = 24 - Side;
    return r;
  }

  static std::string Board() {
    std::string s;
    for (int i = 0; i < 128; ++i)
      if (!(i & M)) s += static_cast<char>(b[i]);
    return s;
  }

  // Root keys are relative to the root lock, so every call needs a lock no call used before.
  static inline std::uint32_t lock = 1000;
};

TEST_F(Engine, CentreAndKeyTables) {
  const int row0[8] = {28, 21, 16, 13, 12, 13, 16, 21};
  const int row3[8] = {16, 9, 4, 1, 0, 1, 4, 9};
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(Centre(c), row0[c]);
    EXPECT_EQ(Centre(112 + c), row0[c]);
    EXPECT_EQ(Centre(48 + c), row3[c]);
    EXPECT_EQ(Centre(64 + c), row3[c]);
  }
  for (int i = 0; i < KeyTableFirst; ++i) ASSERT_EQ(T[i], 0) << i;
  // The unseeded generators: the Windows runtime fills from the top down, the C library
  // from the bottom up, one byte (bits 9 to 16) per number.
  if constexpr (EditionC) {
    EXPECT_EQ(T[136], 162);  // 1804289383 >> 9
    EXPECT_EQ(T[137], 145);  // 846930886 >> 9
  } else {
    EXPECT_EQ(T[1034], 0);   // 41 >> 9
    EXPECT_EQ(T[1033], 36);  // 18467 >> 9
    EXPECT_EQ(T[1032], 12);  // 6334 >> 9
  }
  // An empty square weighs nothing in either key.
  EXPECT_EQ(KeyTerm(Sq("e4"), 0), 0u);
  EXPECT_EQ(LockTerm(Sq("h1"), 0), 0u);
}

TEST_F(Engine, StartPosition) {
  EXPECT_EQ(b[Sq("e1")], WKingHome);
  EXPECT_EQ(b[Sq("e8")], BKingHome);
  EXPECT_EQ(b[Sq("a1")], WRookHome);
  EXPECT_EQ(b[Sq("h8")], BRookHome);
  EXPECT_EQ(b[Sq("b1")], White + 3 + Unmoved);
  EXPECT_EQ(b[Sq("d8")], Black + 7 + Unmoved);
  EXPECT_EQ(b[Sq("a2")], 9);
  EXPECT_EQ(b[Sq("h7")], 18);
  EXPECT_EQ(b[Sq("e4")], 0);
  EXPECT_EQ(Side, White);
  EXPECT_EQ(O, S);
}

TEST_F(Engine, ThinkFromStartPlaysOneWhiteMove) {
  const std::string before = Board();
  ASSERT_EQ(Think(), I);
  const std::string after = Board();
  int changed = 0;
  for (int i = 0; i < 64; ++i) changed += before[i] != after[i];
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(Q, 0);  // a quiet first move leaves the material balance
  EXPECT_EQ(Side, Black);
  const int to = L;
  EXPECT_EQ(b[to] & 24, White);
  EXPECT_EQ(b[to] & 32, Moved) << "the moved piece is marked as moved";
  EXPECT_EQ(b[K], 0);
}

struct CastlingCase {
  const char *move;
  const char *rookFrom;
  const char *rookTo;
  const char *crossed;
};

TEST_F(Engine, CastlingMovesKingAndRook) {
  const CastlingCase cases[] = {
      {"e1g1", "h1", "f1", "f1"},
      {"e1c1", "a1", "d1", "d1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.move);
    Setup({{"e1", WKingHome}, {"a1", WRookHome}, {"h1", WRookHome}, {"e8", BKingHome}});
    ASSERT_EQ(Play(c.move), I);
    EXPECT_EQ(b[Sq(c.move + 2)], WKingMoved);
    EXPECT_EQ(b[Sq(c.rookTo)], White + 6) << "the castled rook carries neither mark";
    EXPECT_EQ(b[Sq(c.rookFrom)], 0);
    EXPECT_EQ(b[Sq("e1")], 0);
    EXPECT_EQ(O, Sq(c.crossed)) << "the crossed square holds the rook and stands as e.p. square";
    EXPECT_EQ(Fifty, 1);
  }
}

TEST_F(Engine, CastlingRefusedOutOfThroughOrIntoCheck) {
  // A black rook on the e-, f- or g-file forbids e1g1; on the h-file it does not.
  const std::pair<const char *, bool> cases[] = {{"e5", false}, {"f5", false}, {"g5", false}, {"h5", true}};
  for (const auto &[rook, legal] : cases) {
    SCOPED_TRACE(rook);
    Setup({{"e1", WKingHome}, {"h1", WRookHome}, {"a8", BKingMoved}, {rook, Black + 6 + Moved}});
    const std::string before = Board();
    EXPECT_EQ(Play("e1g1") == I, legal);
    if (!legal) { EXPECT_EQ(Board(), before); }
  }
}

TEST_F(Engine, KingThatMovedAndReturnedCannotCastle) {
  Setup({{"e1", WKingHome}, {"h1", WRookHome}, {"e8", BKingHome}});
  for (const char *move : {"e1f1", "e8d8", "f1e1", "d8e8"}) ASSERT_EQ(Play(move), I) << move;
  EXPECT_NE(Play("e1g1"), I);
  EXPECT_EQ(b[Sq("e1")], WKingMoved);
}

TEST_F(Engine, DoubleStepAndEnPassant) {
  Setup({{"e1", WKingHome}, {"e8", BKingHome}, {"e5", WPawnMoved}, {"d7", 18}}, Black);
  ASSERT_EQ(Play("d7d5"), I);
  EXPECT_EQ(O, Sq("d6"));
  ASSERT_EQ(Play("e5d6"), I);
  EXPECT_EQ(b[Sq("d5")], 0) << "the pawn taken e.p. leaves its square";
  EXPECT_EQ(b[Sq("d6")] & 7, 1);
  EXPECT_EQ(O, S);
  EXPECT_EQ(Q, -99);
  EXPECT_EQ(Fifty, 0);
}

TEST_F(Engine, PawnMovesOnlyStraightOntoEmptyAndDiagonallyToCapture) {
  const std::pair<const char *, bool> cases[] = {{"e4e5", false}, {"e4d5", false}, {"e4f5", true}};
  for (const auto &[move, legal] : cases) {
    SCOPED_TRACE(move);
    Setup({{"e1", WKingHome}, {"e8", BKingHome}, {"e4", WPawnMoved}, {"e5", BPawnMoved}, {"f5", BPawnMoved}});
    EXPECT_EQ(Play(move) == I, legal);
  }
}

TEST_F(Engine, IllegalMovesLeaveThePositionAlone) {
  struct Case {
    const char *name;
    std::vector<std::pair<const char *, int>> pieces;
    const char *move;
  };
  const Case cases[] = {
      {"onto an own piece",
       {{"e1", WKingHome}, {"e8", BKingHome}, {"d1", WQueen}, {"d2", WPawnMoved}},
       "d1d2"},
      {"pinned knight",
       {{"e1", WKingHome}, {"e8", BKingHome}, {"e2", White + 3 + Moved}, {"e5", Black + 6 + Moved}},
       "e2c3"},
      {"king into check", {{"e1", WKingHome}, {"e8", BKingHome}, {"d5", Black + 6 + Moved}}, "e1d1"},
      {"castling over a piece",
       {{"e1", WKingHome}, {"a1", WRookHome}, {"b1", White + 3}, {"e8", BKingHome}},
       "e1c1"},
      {"no such piece", {{"e1", WKingHome}, {"e8", BKingHome}}, "d2d4"},
      {"a black piece", {{"e1", WKingHome}, {"e8", BKingHome}, {"d7", 18}}, "d7d5"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Setup(c.pieces);
    const std::string before = Board();
    EXPECT_NE(Play(c.move), I);
    EXPECT_EQ(Board(), before);
    EXPECT_EQ(Side, White);
    EXPECT_EQ(O, S);
  }
}

TEST_F(Engine, PromotionAlwaysMakesAQueen) {
  Setup({{"e1", WKingHome}, {"h5", BKingMoved}, {"a7", WPawnMoved}});
  PromPiece = 'n';
  testing::internal::CaptureStdout();
  ASSERT_EQ(Play("a7a8"), I);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(b[Sq("a8")], WQueen);
  EXPECT_EQ(UnderProm, Sq("a8")) << "a knight promotion is remembered";
  EXPECT_EQ(Q, -(99 * 0 + C)) << "the promotion gain counts for the mover";
  EXPECT_EQ(out, EditionA ? "tellics kibitz promotion\n" : "tellics promotion\n");
  if constexpr (EditionA) { EXPECT_EQ(R, C >> 7); }
}

TEST_F(Engine, CaptureUpdatesMaterialAndPhase) {
  Setup({{"e1", WKingHome}, {"e8", BKingHome}, {"d1", WQueen}, {"d7", Black + 6 + Moved}});
  Fifty = 7;
  ASSERT_EQ(Play("d1d7"), I);
  EXPECT_EQ(Q, -495);
  EXPECT_EQ(Fifty, 0);
  if constexpr (EditionA) { EXPECT_EQ(R, 3); }
}

TEST_F(Engine, KingCaptureScoresInfinity) {
  Setup({{"e1", WKingHome}, {"e8", BKingHome}, {"e4", White + 6 + Moved}});
  EXPECT_EQ(Report(), I);
}

struct EndCase {
  const char *name;
  std::vector<std::pair<const char *, int>> pieces;
  int eval;
  bool mate;
};

TEST_F(Engine, NoLegalMoveReportsNoMove) {
  const EndCase cases[] = {
      {"stalemate", {{"a8", BKingMoved}, {"b6", WQueen}, {"h1", WKingMoved}}, 0, false},
      // The stalemated side is ahead: the score may be nudged to 1, still a stalemate.
      {"stalemate ahead", {{"a8", BKingMoved}, {"b6", WQueen}, {"h1", WKingMoved}}, 300, false},
      {"mate", {{"h8", BKingMoved}, {"g7", WQueen}, {"f6", WKingMoved}}, -891, true},
      // Lopsided: three queens against a king.
      {"stalemate by three queens",
       {{"a8", BKingMoved}, {"b6", WQueen}, {"e1", WQueen}, {"f1", WQueen}, {"h1", WKingMoved}},
       -2673,
       false},
      {"mate by three queens",
       {{"h8", BKingMoved}, {"g7", WQueen}, {"a1", WQueen}, {"b1", WQueen}, {"f6", WKingMoved}},
       -2673,
       true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Setup(c.pieces, Black, c.eval);
    K = 5;
    L = 5;
    const int r = Report();
    EXPECT_EQ(K, 0);
    EXPECT_EQ(L, 0);
    if (c.mate) {
      EXPECT_EQ(r, EditionC ? -I / 2 : 1 - I);
    } else {
      EXPECT_TRUE(r == 0 || (!EditionC && r == 1 && c.eval > 0)) << r;
    }
  }
}

TEST_F(Engine, LopsidedPositionStillThinksPlaysAndReports) {
  const std::vector<std::pair<const char *, int>> pieces = {
      {"g1", WKingMoved}, {"a1", WQueen}, {"b2", WQueen}, {"c3", WQueen}, {"h5", BKingMoved}};
  Setup(pieces, White, 3 * 891);
  K = 0;
  L = 0;
  Report();
  EXPECT_TRUE(K != 0 || L != 0) << "the report call finds a move";
  Setup(pieces, White, 3 * 891);
  EXPECT_EQ(Play("a1a2"), I) << "a legal move is played";
  Setup(pieces, White, 3 * 891);
  EXPECT_EQ(Think(), I) << "the engine finds and plays a move";
}

// Root scores of the report call, worked out by hand from the move terms: the centre-table
// gain, the castling bonus (a: 50, b and c: 30), the king-move term of edition a (-20 while
// the game phase is at most 30), the pawn-structure term (-9 per missing neighbour, less
// one) with edition a's shield (-9 when the moved king stands behind the pawn), edition c's
// one-point cut on gains and the one-point nudge of a and b toward the evaluation.
struct RootScoreCase {
  const char *name;
  std::vector<std::pair<const char *, int>> pieces;
  int phase;
  int a, b, c;       // expected score of each edition
  const char *move;  // the move left in K and L
};

TEST_F(Engine, RootScoresOfCastlingKingAndPawnMoves) {
  const RootScoreCase cases[] = {
      // e1g1: centre 12 - 16 = -4, castling bonus; a: king term -20 at phase 0, none at 31.
      {"castling, opening phase",
       {{"e1", WKingHome}, {"h1", WRookHome}, {"a8", BKingMoved}},
       0,
       -4 + 50 - 20,
       -4 + 30,
       -4 + 30 - 1,
       "e1g1"},
      {"castling, late phase",
       {{"e1", WKingHome}, {"h1", WRookHome}, {"a8", BKingMoved}},
       31,
       -4 + 50,
       -4 + 30,
       -4 + 30 - 1,
       "e1g1"},
      {"long castling",
       {{"e1", WKingHome}, {"a1", WRookHome}, {"h8", BKingMoved}},
       31,
       -4 + 50,
       -4 + 30,
       -4 + 30 - 1,
       "e1c1"},
      // The king on h1 is boxed in by the rook on g8; h2h4: centre 15 - 9 = 6, no
      // neighbours -9, and in a the shield of the king on h1 -9; a and b add the nudge.
      {"pawn before its king",
       {{"h1", WKingMoved}, {"h2", 9}, {"g8", Black + 6 + Moved}, {"a8", BKingMoved}},
       0,
       6 - 9 - 9 + 1,
       6 - 9 + 1,
       6 - 9,
       "h2h4"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Setup(c.pieces);
    R = c.phase;
    const int r = Report();
    EXPECT_EQ(r, EditionA ? c.a : EditionB ? c.b : c.c);
    EXPECT_EQ(K, Sq(c.move));
    EXPECT_EQ(L, Sq(c.move + 2));
  }
}

TEST_F(Engine, QuietMovesCountTowardFifty) {
  Setup({{"e1", WKingHome}, {"e8", BKingHome}, {"b1", White + 3}, {"b8", Black + 3}});
  Fifty = 0;
  for (const char *move : {"b1c3", "b8c6", "c3b1", "c6b8"}) ASSERT_EQ(Play(move), I) << move;
  EXPECT_EQ(Fifty, 4);
}
}  // namespace
