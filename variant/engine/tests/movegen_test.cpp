// The move loop: tables as the description reader fills them, the scan order, each mechanism of
// the rights word, the special moves, and make / unmake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <set>

#include "referee_pipe.h"
#include "support.h"

namespace {

using Rows = std::vector<std::string>;

// Orthodox types 1-3, then a fairy piece as type 4 (letter A), bishop, rook, queen.
std::string Fairy(const std::string &steps) {
  return "8x8\n6 4 5 7 3 5 4 6\n6 4 5 7 3 5 4 6\n"
         "P:100\n-16,6\n-16,24\n-15,5\n-17,5\nP:100\n16,6\n16,24\n15,5\n17,5\n"
         "K:-1\n1,7\n-1,7\n16,7\n-16,7\n15,7\n-15,7\n17,7\n-17,7\n1,24\n-1,24\n"
         "A:300\n" +
         steps +
         "b:300\n15,3\n-15,3\n17,3\n-17,3\nR:500\n1,3\n-1,3\n16,3\n-16,3\n"
         "Q:950\n1,3\n-1,3\n16,3\n-16,3\n15,3\n-15,3\n17,3\n-17,3\n";
}

// Targets of the piece on `from` (quiet moves and captures apart).
struct Targets {
  std::set<std::string> quiet, captures;
};
Targets TargetsOf(const std::string &from) {
  Targets t;
  for (const Move &m : vt::PseudoMoves())
    if (m.from == vt::Square(from)) (m.v ? t.captures : t.quiet).insert(vt::SquareName(m.to));
  return t;
}

using S2 = std::set<std::string>;

void Orthodox() {
  vt::LoadDescription(vt::OrthodoxDescription);
  vt::NewGame();
}

}  // namespace

TEST(Tables, OrthodoxDescriptionFillsTheTables) {
  Orthodox();
  EXPECT_EQ(BW, 8);
  EXPECT_EQ(sh, 0);
  const int expectedOd[8] = {0, -1, 4, 9, 20, 29, 34, 39};
  for (int t = 1; t <= 7; t++) EXPECT_EQ(od[t], expectedOd[t]) << t;
  EXPECT_EQ(o[47], -17);
  EXPECT_EQ(o[48], 0);
  EXPECT_EQ(piecename[7], 'Q' & 31);
  for (int t = 1; t <= 7; t++) EXPECT_EQ(centr[t], t == 4 || t == 5) << t;
}

TEST(Board, StartPositionAndPrint) {
  Orthodox();
  testing::internal::CaptureStdout();
  pboard();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " r n b q k b n r \n + + + + + + + + \n . . . . . . . . \n . . . . . . . . \n"
            " . . . . . . . . \n . . . . . . . . \n * * * * * * * * \n R N B Q K B N R \n");
  EXPECT_EQ(O, 128);
  EXPECT_EQ(Side, 0);
  EXPECT_EQ(R, 28);  // rooks 3, knights 2, bishops 2 per side; the king and column 3 add nothing
  for (int sq = 0; sq < 128; sq++) EXPECT_EQ(b[sq] & (MovedBit | BonusBits), 0) << sq;
  // Row 3 of the centre table on an 8-wide board.
  const int row3[8] = {16, 9, 4, 1, 0, 1, 4, 9};
  for (int c = 0; c < 8; c++) EXPECT_EQ(b[CentreBase + 48 + c], row3[c]);
  EXPECT_EQ(b[CentreBase + 0], 28);
}

TEST(Board, EmptyBoardPrint) {
  Orthodox();
  vt::SetPosition(Rows(8, "........"), 0);
  testing::internal::CaptureStdout();
  pboard();
  std::string line = " . . . . . . . . \n", all;
  for (int i = 0; i < 8; i++) all += line;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), all);
}

TEST(Board, WideBoards) {
  std::string desc = vt::OrthodoxDescription;
  // 10 wide: the centre column is 5.
  vt::LoadDescription("10x8 6 4 5 7 3 3 5 4 6 6 6 4 5 7 3 3 5 4 6 6" + desc.substr(desc.find("\nP:")));
  InitGame();
  const int row3[10] = {25, 16, 9, 4, 1, 0, 1, 4, 9, 16};
  for (int c = 0; c < 10; c++) EXPECT_EQ(b[CentreBase + 48 + c], row3[c]);
  // 12 wide: columns 12..15 stay empty, the corners' centre value is 48.
  vt::LoadDescription("12x8 6 4 5 7 3 3 3 3 5 4 6 6 6 4 5 7 3 3 3 3 5 4 6 6" +
                      desc.substr(desc.find("\nP:")));
  InitGame();
  for (int r = 0; r < 8; r++)
    for (int c = 12; c < 16; c++) EXPECT_EQ(b[16 * r + c], 0);
  EXPECT_NE(b[11], 0);
  EXPECT_EQ(b[CentreBase + 0], 48);
  EXPECT_EQ(b[CentreBase + 112 + 11], 37);
}

TEST(Board, EmptyBackRankSquaresStayEmpty) {
  std::string desc = vt::OrthodoxDescription;
  vt::LoadDescription("8x8 6 0 5 7 3 5 0 6 6 0 5 7 3 5 0 6" + desc.substr(desc.find("\nP:")));
  InitGame();
  for (const char *sq : {"b1", "g1", "b8", "g8"}) EXPECT_EQ(b[vt::Square(sq)], 0) << sq;
  EXPECT_EQ(b[vt::Square("a8")], RookType + BlackBit);
  Side = BlackBit;
  for (const Move &m : vt::PseudoMoves()) EXPECT_NE(b[m.from] & TypeMask, 0);
}

TEST(Board, ClockIsTheTimeOfDayInMilliseconds) {
  int a = GetTickCount();
  timespec ts{0, 30 * 1000 * 1000};
  nanosleep(&ts, nullptr);
  int d = static_cast<int>(static_cast<unsigned>(GetTickCount()) - static_cast<unsigned>(a));
  EXPECT_GE(d, 29);
  EXPECT_LT(d, 2000);
}

TEST(Scan, EveryStartVisitsTheSameMovesInRotatedOrder) {
  Orthodox();
  struct Order {
    std::vector<std::pair<int, int>> moves;
    bool Visit(const Move &m) {
      moves.push_back({m.from, m.to});
      return false;
    }
    void CastleAttack() {}
  };
  Order base;
  ScanMoves(0, S, 0, 0, false, 0, base);
  ASSERT_EQ(base.moves.size(), 20u);
  for (int start : {0, 7, 16, 100, 113, 119}) {
    Order o1;
    ScanMoves(0, S, 0, start, false, 0, o1);
    auto sorted = o1.moves, want = base.moves;
    std::sort(sorted.begin(), sorted.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted, want) << start;
    // Rotated: from-squares rise from the start to row 7's end, then wrap to row 0.
    std::vector<int> key;
    for (auto [f, t] : o1.moves) key.push_back((f - start) & 127);
    EXPECT_TRUE(std::is_sorted(key.begin(), key.end())) << start;
  }
  // A scan from a square that holds a piece starts with that piece.
  Order fromE2;
  ScanMoves(0, S, 0, vt::Square("e2"), false, 0, fromE2);
  EXPECT_EQ(fromE2.moves.front().first, vt::Square("e2"));
}

TEST(Scan, HashMoveFirstThenNormalOrder) {
  Orthodox();
  struct Order {
    std::vector<std::pair<int, int>> moves;
    std::vector<bool> first;
    bool Visit(const Move &m) {
      moves.push_back({m.from, m.to});
      first.push_back(m.hashFirst);
      return false;
    }
    void CastleAttack() {}
  };
  Order o1;
  ScanMoves(0, S, 0, vt::Square("g1"), true, vt::Square("f3"), o1);
  ASSERT_EQ(o1.moves.size(), 21u);  // the hash move is visited again in its normal place
  EXPECT_EQ(vt::MoveName(o1.moves[0].first, o1.moves[0].second), "g1f3");
  EXPECT_TRUE(o1.first[0]);
  EXPECT_EQ(std::count(o1.moves.begin(), o1.moves.end(), o1.moves[0]), 2);
  EXPECT_EQ(std::count(o1.first.begin(), o1.first.end(), true), 1);
}

TEST(Scan, CutOffEndsTheScan) {
  Orthodox();
  struct Stop {
    int visits = 0;
    bool Visit(const Move &) { return ++visits == 3; }
    void CastleAttack() {}
  } s;
  ScanMoves(0, S, 0, 0, false, 0, s);
  EXPECT_EQ(s.visits, 3);
}

TEST(Rights, HopperWithoutScreenMakesOnlyQuietMoves) {
  // A cannon: quiet like a rook, captures only after jumping one piece (rights 0xBA).
  vt::LoadDescription(Fairy("1,BA\n-1,BA\n16,BA\n-16,BA\n"));
  vt::NewGame();
  vt::SetPosition(
      {"k.......", "........", "........", "........", "........", "........", "........", "A......K"}, 0);
  Targets t = TargetsOf("a1");
  EXPECT_TRUE(t.captures.empty());
  EXPECT_EQ(t.quiet, (S2{"a2", "a3", "a4", "a5", "a6", "a7", "b1", "c1", "d1", "e1", "f1", "g1"}));
}

TEST(Rights, HopperCapturesTheSecondPieceOnlyIfEnemy) {
  vt::LoadDescription(Fairy("1,BA\n-1,BA\n16,BA\n-16,BA\n"));
  vt::NewGame();
  // Up the a-file: screen on a3, enemy on a6 (captured), a7 beyond it not reached.
  // Along rank 1: screen on c1, own piece on f1 (not captured), nothing beyond.
  vt::SetPosition(
      {"k.......", "r.......", "r.......", "........", "........", "P.......", "........", "A.N..N.K"}, 0);
  Targets t = TargetsOf("a1");
  EXPECT_EQ(t.captures, (S2{"a6"}));
  EXPECT_EQ(t.quiet, (S2{"a2", "b1"}));
}

TEST(Rights, LameStepIsBlockedByEitherColour) {
  // A two-row step forward, lame with path step -16: blocked when the square between is held.
  vt::LoadDescription(Fairy("-32,F0207\n"));
  vt::NewGame();
  for (const char *between : {".", "N", "n"}) {
    Rows rows = {"k.......", "........", "........", "........",
                 "........", "........", "........", "...A...K"};
    rows[6][3] = between[0];
    vt::SetPosition(rows, 0);
    Targets t = TargetsOf("d1");
    EXPECT_EQ(t.quiet.count("d3"), between[0] == '.' ? 1u : 0u) << between;
  }
}

TEST(Rights, CylinderWrapsOntoTheSameRow) {
  vt::LoadDescription(Fairy("1,107\n-1,107\n-17,107\n-15,107\n"));
  vt::NewGame();
  vt::SetPosition(
      {"k.......", "........", "........", "........", "A.......", "........", "........", ".......K"}, 0);
  EXPECT_EQ(TargetsOf("a4").quiet, (S2{"h4", "b4", "h5", "b5"}));
  vt::SetPosition(
      {"k.......", "........", "........", "........", ".......A", "........", "........", "K......."}, 0);
  EXPECT_EQ(TargetsOf("h4").quiet, (S2{"a4", "g4", "g5", "a5"}));
}

TEST(Rights, StepChangeAlongTheRay) {
  // A zigzag: starts up-right (-15); every step XORs 30 into the vector, -15 <-> -17.
  vt::LoadDescription(Fairy("-15,1E003\n"));
  vt::NewGame();
  vt::SetPosition(
      {"k.......", "........", "........", "........", "........", "........", "........", "....A..K"}, 0);
  EXPECT_EQ(TargetsOf("e1").quiet, (S2{"f2", "e3", "f4", "e5", "f6", "e7", "f8"}));
  // A piece on the zigzag is captured and ends the ray.
  vt::SetPosition(
      {"k.......", "........", "........", "....n...", "........", "........", "........", "....A..K"}, 0);
  Targets t = TargetsOf("e1");
  EXPECT_EQ(t.quiet, (S2{"f2", "e3", "f4"}));
  EXPECT_EQ(t.captures, (S2{"e5"}));
}

TEST(Rights, ModeSwitchPerStep) {
  // The mode nibble 3 flips quiet into capture and back after every step: quiet moves on the
  // even squares of the ray, captures on the odd ones.
  vt::LoadDescription(Fairy("-16,32\n"));
  vt::NewGame();
  vt::SetPosition(
      {"k.......", "........", "........", "........", "........", "........", "........", "...A...K"}, 0);
  EXPECT_EQ(TargetsOf("d1").quiet, (S2{"d2", "d4", "d6", "d8"}));
  vt::SetPosition(
      {"k.......", "........", "........", "........", "........", "...n....", "........", "...A...K"}, 0);
  Targets t = TargetsOf("d1");
  EXPECT_EQ(t.quiet, (S2{"d2"}));
  EXPECT_EQ(t.captures, (S2{"d3"}));
  // An enemy on an even square is neither captured nor passed.
  vt::SetPosition(
      {"k.......", "........", "........", "........", "...n....", "........", "........", "...A...K"}, 0);
  t = TargetsOf("d1");
  EXPECT_EQ(t.quiet, (S2{"d2"}));
  EXPECT_TRUE(t.captures.empty());
}

TEST(Pawns, DoubleStepAndItsBlock) {
  Orthodox();
  struct Case {
    Rows rows;
    S2 want;
  };
  const Case cases[] = {
      {{"k.......", "........", "........", "........", "........", "........", "....P...", "....K..."},
       {"e3", "e4"}},
      {{"k.......", "........", "........", "........", "........", "....n...", "....P...", "....K..."}, {}},
      {{"k.......", "........", "........", "........", "....n...", "........", "....P...", "....K..."},
       {"e3"}},
  };
  for (const Case &c : cases) {
    vt::SetPosition(c.rows, 0);
    EXPECT_EQ(TargetsOf("e2").quiet, c.want);
  }
  // A pawn that has moved has no double step.
  vt::SetPosition(cases[0].rows, 0);
  b[vt::Square("e2")] |= MovedBit;
  EXPECT_EQ(TargetsOf("e2").quiet, (S2{"e3"}));
  // The double step leaves its first square as skip square.
  vt::SetPosition(cases[0].rows, 0);
  for (const Move &m : vt::PseudoMoves())
    if (m.to == vt::Square("e4")) { EXPECT_EQ(m.skip, vt::Square("e3")); }
}

// Castling and its refusals, each checked against the referee's legal moves.
TEST(Castling, RightsAndRefusalsAgreeWithReferee) {
  vt::Referee ref;
  REFEREE_OR_SKIP(ref);
  Orthodox();
  const char *fens[] = {
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",    // both castlings
      "r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1",     // a1 rook has moved
      "r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1",   // b1 occupied
      "r3k2r/8/8/8/8/8/8/R2QK1NR w KQkq - 0 1",  // d1 and g1 occupied
      "r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1",      // the king has moved
      "r3k2r/8/8/8/8/8/4r3/R3K2R w KQkq - 0 1",  // in check
      "r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1",  // f1 and e1 attacked... f2 rook
      "r3k2r/8/8/8/8/8/6r1/R3K2R w KQkq - 0 1",  // g1 attacked
      "r3k2r/8/8/8/8/8/3r4/R3K2R w KQkq - 0 1",  // d1 attacked
      "r3k2r/8/8/8/8/8/1r6/R3K2R w KQkq - 0 1",  // b1 attacked: queenside allowed
      "r3k2r/8/8/8/8/8/2r5/R3K2R w KQkq - 0 1",  // c1 attacked
      "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",    // black both
      "r3k2r/8/8/8/8/7B/8/R3K2R b KQkq - 0 1",   // bishop h3 covers f1? no: c8/d7 diag
      "r3k2r/8/8/8/8/8/8/R3K1qR w KQkq - 0 1",   // queen on g1
      "r3k2r/8/8/8/8/8/4p3/R3K2R w KQkq - 0 1",  // pawn e2 gives check
      "r3k2r/8/8/8/8/8/6p1/R3K2R w KQkq - 0 1",  // pawn g2 covers f1 (and h1)
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
      "rn2k1nr/8/8/8/8/8/8/R3K2R b KQkq - 0 1",  // black blocked both sides
      "r3k2r/8/8/8/8/8/8/Rn2K2R w KQkq - 0 1",   // enemy knight on b1
      "r3k2r/8/8/8/8/5n2/8/R3K2R w KQkq - 0 1",  // knight f3 covers e1 (check) and g1
      "r3k2r/8/8/8/8/3n4/8/R3K2R w KQkq - 0 1",  // knight d3 checks
      "r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1",     // h1 rook has moved
  };
  for (const char *fen : fens) {
    vt::SetFen(fen);
    EXPECT_EQ(vt::LegalMoves(), ref.Legal("", fen)) << fen;
  }
}

TEST(EnPassant, OnlyInTheNextReply) {
  vt::Referee ref;
  REFEREE_OR_SKIP(ref);
  Orthodox();
  for (const char *m : {"e2e4", "a7a6", "e4e5", "d7d5"}) ASSERT_TRUE(vt::Play(m));
  auto legal = vt::LegalMoves();
  EXPECT_TRUE(std::count(legal.begin(), legal.end(), "e5d6"));
  EXPECT_EQ(legal, ref.Legal("e2e4 a7a6 e4e5 d7d5"));
  // Taken: the pawn on d5 is gone.
  vt::State before = vt::Save();
  ASSERT_TRUE(vt::Play("e5d6"));
  EXPECT_EQ(b[vt::Square("d5")], 0);
  EXPECT_EQ(b[vt::Square("d6")] & TypeMask, WhitePawn);
  vt::Restore(before);
  // One move later the chance is gone.
  for (const char *m : {"g1f3", "g8f6"}) ASSERT_TRUE(vt::Play(m));
  legal = vt::LegalMoves();
  EXPECT_FALSE(std::count(legal.begin(), legal.end(), "e5d6"));
  EXPECT_EQ(legal, ref.Legal("e2e4 a7a6 e4e5 d7d5 g1f3 g8f6"));
  // Only pawn moves capture on the skip square: a knight landing there takes nothing.
  vt::NewGame();
  for (const char *m : {"g1f3", "a7a6", "f3h4", "a6a5", "h4f5", "d7d5"}) ASSERT_TRUE(vt::Play(m));
  ASSERT_EQ(O, vt::Square("d6"));
  ASSERT_TRUE(vt::Play("f5d6"));
  EXPECT_EQ(b[vt::Square("d5")] & TypeMask, BlackPawn);
  EXPECT_EQ(b[vt::Square("d6")] & TypeMask, 4);
}

TEST(MakeUnmake, PromotionIsExact) {
  Orthodox();
  // White pawn on b7 carrying bonus 128; make and unmake restore every byte.
  vt::SetPosition(
      {"....k...", ".P......", "........", "........", "........", "........", "........", "....K..."}, 0);
  const signed char pawn = static_cast<signed char>(WhitePawn | MovedBit | 128);
  b[vt::Square("b7")] = pawn;
  signed char saved[BoardBytes];
  std::memcpy(saved, b, sizeof b);
  for (const Move &m : vt::PseudoMoves()) {
    if (m.from != vt::Square("b7")) continue;
    MakeMove(m, 0);
    int W = PawnGain(m);
    EXPECT_EQ(W, 646);
    b[m.to] = static_cast<signed char>(b[m.to] + W);
    EXPECT_EQ(b[m.to] & TypeMask, PromoType);
    EXPECT_EQ(b[m.to] & BonusBits, 0);  // 128 + 128 carries out of the byte
    UnmakeMove(m, 0);
    EXPECT_EQ(std::memcmp(saved, b, sizeof b), 0);
  }
  // Through D: the search leaves the board unchanged; playing b7b8 makes a queen, b8=N a knight.
  vt::Report();
  EXPECT_EQ(std::memcmp(saved, b, 128), 0);
  vt::State before = vt::Save();
  ASSERT_TRUE(vt::Play("b7b8"));
  EXPECT_EQ(b[vt::Square("b8")] & (TypeMask | BlackBit), PromoType);
  vt::Restore(before);
  ASSERT_TRUE(vt::Play("b7b8n"));
  EXPECT_EQ(b[vt::Square("b8")] & (TypeMask | BlackBit), 4);
}

TEST(MakeUnmake, CastlingMovesThePartner) {
  Orthodox();
  vt::SetFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  vt::State before = vt::Save();
  ASSERT_TRUE(vt::Play("e1g1"));
  EXPECT_EQ(b[vt::Square("g1")] & TypeMask, KingType);
  EXPECT_EQ(b[vt::Square("f1")], RookType);  // a virgin partner
  EXPECT_EQ(b[vt::Square("h1")], 0);
  EXPECT_EQ(O, vt::Square("f1"));
  vt::Restore(before);
  ASSERT_TRUE(vt::Play("e1c1"));
  EXPECT_EQ(b[vt::Square("d1")], RookType);
  EXPECT_EQ(b[vt::Square("a1")], 0);
  EXPECT_EQ(O, vt::Square("d1"));
}
