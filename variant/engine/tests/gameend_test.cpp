// Game-end tests: snapshots, repetition, stalemate, mate and the fifty-move rule, in order.
#include <gtest/gtest.h>

#include <cstring>

#include "support.h"

namespace {
void Orthodox() {
  vt::LoadDescription(vt::OrthodoxDescription);
  vt::NewGame();
  CopyBoard(0);
}

// Play a move as the driver does: record a snapshot in the next ring slot.
void PlayMove(const char *m) {
  ASSERT_TRUE(vt::Play(m)) << m;
  HistPtr = (HistPtr + 1) & RingMask;
  CopyBoard(HistPtr);
}

// The game-end test for the side to move.
int Result() { return GameEnd(Side); }
}  // namespace

TEST(GameEnd, SnapshotLayout) {
  Orthodox();
  // After e2e4 d7d5 e4e5 f7f5 White's pawn on e5 can take en passant on f6: the snapshot holds
  // each piece's type and colour, the rights the rules read (virgin pawns, the kings and rooks
  // that can still castle) and the e.p. square; nothing of the moved or bonus bits besides.
  for (const char *m : {"e2e4", "d7d5", "e4e5", "f7f5"}) ASSERT_TRUE(vt::Play(m)) << m;
  std::memset(HistoryBoards[5], 0, SnapshotBytes);
  CopyBoard(5);
  for (int r = 0; r < 8; r++)
    for (int c = 0; c < 8; c++) {
      const int sq = 16 * r + c, code = b[sq], t = code & 15;
      const bool right = code && !(code & 32) && (t <= 2 || t == 3 || t == 6);
      EXPECT_EQ(HistoryBoards[5][c + 8 * r],
                static_cast<signed char>((code & 31) | (right ? 32 : 0) | (sq == vt::Square("f6") ? 64 : 0)))
          << vt::SquareName(sq);
    }
  EXPECT_EQ(HistoryBoards[5][5 + 8 * 2], 64);  // f6: empty, the e.p. square
  // After a double step that no pawn can answer en passant the square is not marked.
  Orthodox();
  ASSERT_TRUE(vt::Play("e2e4"));
  CopyBoard(5);
  for (int k = 0; k < 64; k++) EXPECT_EQ(HistoryBoards[5][k] & 64, 0) << k;
}

TEST(GameEnd, ThirdOccurrenceDraws) {
  Orthodox();
  // The knights go out and back. No rule reads a knight's moved bit, so the start position
  // (recorded in slot 0) recurs after plies 4 and 8: ply 8 is the first third occurrence.
  const char *trip[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int ply = 1; ply <= 7; ply++) {
    PlayMove(trip[(ply - 1) % 4]);
    EXPECT_EQ(Result(), GameGoesOn) << ply;
  }
  PlayMove(trip[3]);
  EXPECT_EQ(Result(), DrawByRepetition);
}

TEST(GameEnd, EnPassantRightMakesADifferentPosition) {
  Orthodox();
  // After e2e4 d7d5 e4e5 f7f5 White can take en passant; the same placement after plies 8 and
  // 12, with the right gone, is another position. So the first third occurrence is the one
  // after ply 13 (plies 5, 9, 13), not ply 12.
  for (const char *m : {"e2e4", "d7d5", "e4e5", "f7f5"}) PlayMove(m);
  const char *trip[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int ply = 5; ply <= 12; ply++) {
    PlayMove(trip[(ply - 5) % 4]);
    EXPECT_EQ(Result(), GameGoesOn) << ply;
  }
  PlayMove(trip[0]);
  EXPECT_EQ(Result(), DrawByRepetition);
}

TEST(GameEnd, MovedBitsAndSkipSquareMakeDifferentPositions) {
  Orthodox();
  // The kings walk out and back. The position after ply 3 (white king on e2, black king still
  // virgin) differs from those after plies 7 and 11 only in the black king's moved bit; the one
  // after ply 4 (both kings out) recurs after plies 8 and 12, the first third occurrence.
  const char *walk[] = {"e1e2", "e8e7", "e2e1", "e7e8"};
  PlayMove("e2e4");
  PlayMove("e7e5");
  for (int ply = 3; ply <= 11; ply++) {
    PlayMove(walk[(ply - 3) % 4]);
    EXPECT_EQ(Result(), GameGoesOn) << ply;  // ignoring the moved bits would draw at ply 11
  }
  PlayMove(walk[1]);
  EXPECT_EQ(Result(), DrawByRepetition);
}

TEST(GameEnd, RepetitionWindow) {
  Orthodox();
  auto mark = [](int slot, int value) { std::memset(HistoryBoards[slot], value, SnapshotBytes); };
  for (int k = 0; k < HistorySize; k++) mark(k, k & 127);
  // Equal snapshots 102 and 104 plies back are outside the window.
  HistPtr = 300;
  mark(300, 77);
  mark(198, 77);
  mark(196, 77);
  EXPECT_EQ(Result(), GameGoesOn);
  // 100 and 50 plies back are inside it.
  mark(200, 77);
  mark(250, 77);
  EXPECT_EQ(Result(), DrawByRepetition);
  // Before ring index 0 nothing is compared, even when the ring has wrapped.
  for (int k = 0; k < HistorySize; k++) mark(k, k & 127);
  HistPtr = 2;
  mark(2, 77);
  mark(1022, 77);
  mark(1020, 77);
  EXPECT_EQ(Result(), GameGoesOn);
}

TEST(GameEnd, MateStalemateFiftyAndTheirOrder) {
  Orthodox();
  for (const char *m : {"f2f3", "e7e5", "g2g4", "d8h4"}) PlayMove(m);
  Fifty = 100;
  EXPECT_EQ(Result(), Checkmate);
  // A repetition comes before mate.
  std::memcpy(HistoryBoards[HistPtr - 2], HistoryBoards[HistPtr], SnapshotBytes);
  std::memcpy(HistoryBoards[HistPtr - 4], HistoryBoards[HistPtr], SnapshotBytes);
  EXPECT_EQ(Result(), DrawByRepetition);

  vt::SetFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  HistPtr = 0;
  ASSERT_TRUE(vt::Play("a1a8"));
  EXPECT_EQ(Result(), Checkmate);

  vt::SetFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  HistPtr = 0;
  Fifty = 120;
  EXPECT_EQ(Result(), Stalemate);

  vt::SetFen("7k/8/6K1/8/8/8/8/5Q2 b - - 0 1");
  HistPtr = 0;
  Fifty = 99;
  EXPECT_EQ(Result(), GameGoesOn);
  Fifty = 100;
  EXPECT_EQ(Result(), DrawByFiftyMoves);
}
