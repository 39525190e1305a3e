// Position set-up with edit: the piece codes it puts on the board (virgin or moved), the
// material balance and the game-phase counter, read from standard input as the loop does.
#include <cstdio>
#include <cctype>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "frontend.h"

namespace {

int Square(const char *s) { return s[0] - 16 * s[1] + 799; }

class Edit : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ResizeTable(255));
    inifile = VRNX_INI;
    LoadGame(nullptr);
    InitGame();
  }
  // Runs edit with the given lines on standard input.
  static void RunEdit(const std::string &lines) {
    std::FILE *in = std::tmpfile();
    ASSERT_NE(in, nullptr);
    std::fputs(lines.c_str(), in);
    std::rewind(in);
    std::FILE *saved = Input;
    Input = in;
    EditCommand();
    Input = saved;
    std::fclose(in);
  }
};

}  // namespace

TEST_F(Edit, KingAndPawnAgainstKing) {
  Side = 0;
  RunEdit("#\nKe1\nPe2\nc\nKe8\n.\n");
  EXPECT_EQ(b[Square("e1")], 3);  // virgin: it may castle
  EXPECT_EQ(b[Square("e2")], 1);  // virgin: it may double-step
  EXPECT_EQ(b[Square("e8")], 16 + 3);
  EXPECT_EQ(b[Square("d2")], 0);
  EXPECT_EQ(Q, w[1]);
  EXPECT_EQ(R, 0);
  EXPECT_EQ(O, 128);
  EXPECT_EQ(::Setup, 1);
  EXPECT_EQ(GamePtr, 0);
  EXPECT_EQ(HistPtr, 0);
  EXPECT_EQ(SetupQ, w[1]);
  EXPECT_EQ(std::memcmp(setupPosition, b, 128), 0);
  EXPECT_EQ(setupPosition[128], 0);
}

TEST_F(Edit, BlackToMoveSeesTheBalanceFromItsSide) {
  Side = 16;
  RunEdit("#\nKe1\nPe2\nc\nKe8\n.\n");
  EXPECT_EQ(Q, -w[1]);
  EXPECT_EQ(setupPosition[128], 16);
  Side = 16;
  RunEdit("#\nKe1\nc\nKe8\nQd8\nPe7\nPe5\n.\n");
  EXPECT_EQ(Q, w[7] + 2 * w[2]);  // black's own material, seen by black to move
  EXPECT_EQ(R, w[7] / 128);
  EXPECT_EQ(b[Square("d8")], 16 + 7);
  EXPECT_EQ(b[Square("e7")], 18);       // virgin on its second rank
  EXPECT_EQ(b[Square("e5")], 18 + 32);  // moved elsewhere
}

struct PlacedCase {
  const char *lines;  // after "#"
  const char *square;
  int code;
};

class Placed : public Edit, public testing::WithParamInterface<PlacedCase> {};

TEST_P(Placed, CodeOnTheSquare) {
  Side = 0;
  RunEdit(std::string("#\n") + GetParam().lines + ".\n");
  EXPECT_EQ(b[Square(GetParam().square)], GetParam().code) << GetParam().lines;
}

INSTANTIATE_TEST_SUITE_P(
    Edit, Placed,
    testing::Values(
        PlacedCase{"Ke2\n", "e2", 3 + 32},  // off its home square: moved, no castling
        PlacedCase{"Rh1\n", "h1", 6},       // the rook in its corner keeps castling
        PlacedCase{"Rh2\n", "h2", 6 + 32}, PlacedCase{"Ra1\n", "a1", 6}, PlacedCase{"c\nRa8\n", "a8", 16 + 6},
        PlacedCase{"c\nRa1\n", "a1", 16 + 6 + 32},  // a black rook in white's corner has moved
        PlacedCase{"c\nKe8\n", "e8", 16 + 3}, PlacedCase{"c\nKe1\n", "e1", 16 + 3 + 32},
        PlacedCase{"Pe3\n", "e3", 1 + 32},
        PlacedCase{"Pa7\n", "a7", 1 + 32},  // the pawn's letter does not pick its colour
        PlacedCase{"c\nPa7\n", "a7", 18}, PlacedCase{"Nb1\n", "b1", 4},  // other pieces are always virgin
        PlacedCase{"c\nBf5\n", "f5", 16 + 5},
        PlacedCase{"Nb1\nQb1\n", "b1", 7},                 // a later piece replaces an earlier one
        PlacedCase{"xa1\nNi1\nNa9\nNa0\nZa1\n", "a1", 0},  // lower case, off the board, no such piece
        PlacedCase{"Nc3\nc\nc\nBc4\n", "c4", 5}),
    [](const auto &info) {
      std::string s = std::string(info.param.square) + "_" + std::to_string(info.param.code);
      for (char &ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s + "_" + std::to_string(info.index);
    });  // two switches: white again

TEST_F(Edit, MaterialAndPhaseCountEveryPlacement) {
  Side = 0;
  RunEdit("#\nKe1\nRa1\nNb1\nNb1\nc\nKe8\nQd8\n.\n");
  // a piece placed on an occupied square still adds its value
  EXPECT_EQ(Q, w[6] + 2 * w[4] - w[7]);
  EXPECT_EQ(R, w[6] / 128 + 2 * (w[4] / 128) + w[7] / 128);
}

TEST_F(Edit, EndOfInputEndsTheEdit) {
  Side = 0;
  RunEdit("#\nKe1\nc\nKe8\nRa8");
  EXPECT_EQ(b[Square("a8")], 16 + 6);
  EXPECT_EQ(Q, -w[6]);
  EXPECT_EQ(::Setup, 1);
}

TEST_F(Edit, WithoutClearTheBoardStays) {
  Side = 0;
  O = 0x44;
  RunEdit("Qe4\n.\n");
  EXPECT_EQ(b[Square("e4")], 7);
  EXPECT_EQ(b[Square("e1")], 3);
  EXPECT_EQ(O, 0x44);  // only # clears the e.p. square
  EXPECT_EQ(Q, w[7]);
}

// Take-back on the real game record: the moves go through the loop as the interface sends
// them, and undo and remove rebuild the position by replaying what stays.
namespace {

void Send(const char *text) {
  std::snprintf(line, sizeof line, "%s\n", text);
  CarryOut();
}

bool SnapshotIsEmpty(int slot) {
  for (signed char cell : HistoryBoards[slot])
    if (cell != 0) return false;
  return true;
}

}  // namespace

TEST_F(Edit, RemoveTakesBackTheUsersMoveAndTheReply) {
  Send("new");
  signed char start[128];
  std::memcpy(start, b, 128);
  Send("force");
  Send("e2e4");
  Send("e7e5");
  ASSERT_EQ(GamePtr, 2);
  ASSERT_EQ(HistPtr, 2);
  ASSERT_FALSE(SnapshotIsEmpty(1));
  ASSERT_FALSE(SnapshotIsEmpty(2));
  Send("remove");
  EXPECT_EQ(GamePtr, 0);
  EXPECT_EQ(HistPtr, 0);
  EXPECT_EQ(Side, 0);
  EXPECT_EQ(std::memcmp(b, start, 128), 0);
  EXPECT_TRUE(SnapshotIsEmpty(1));
  EXPECT_TRUE(SnapshotIsEmpty(2));
  EXPECT_EQ(EngineSide, -1);  // take-back leaves the engine's side as it was
}

TEST_F(Edit, UndoReplaysTheMovesThatStay) {
  Send("new");
  Send("force");
  for (const char *move : {"e2e4", "e7e5", "g1f3"}) Send(move);
  signed char afterTwo[128];
  Send("undo");
  std::memcpy(afterTwo, b, 128);
  EXPECT_EQ(GamePtr, 2);
  EXPECT_EQ(HistPtr, 2);
  EXPECT_EQ(Side, 0);  // white to move again
  EXPECT_TRUE(SnapshotIsEmpty(3));
  EXPECT_FALSE(SnapshotIsEmpty(2));
  EXPECT_EQ(b[Square("g1")], 4);  // the knight is home and virgin
  EXPECT_EQ(b[Square("e4")], 1 + 32);
  EXPECT_EQ(b[Square("e5")], 18 + 32);
  // undo and remove with too few moves do nothing
  Send("new");
  Send("undo");
  Send("remove");
  EXPECT_EQ(GamePtr, 0);
  EXPECT_EQ(HistPtr, 0);
  Send("force");
  Send("e2e4");
  Send("remove");
  EXPECT_EQ(GamePtr, 1);
  EXPECT_EQ(b[Square("e4")], 1 + 32);
}

TEST_F(Edit, UndoAfterEditRebuildsTheEditedPosition) {
  Side = 0;
  RunEdit("#\nKe1\nRa1\nPe2\nc\nKe8\nPd7\n.\n");
  signed char edited[128];
  std::memcpy(edited, b, 128);
  int editedQ = Q;
  Send("force");
  Send("e2e4");
  Send("d7d5");
  Send("remove");
  EXPECT_EQ(std::memcmp(b, edited, 128), 0);
  EXPECT_EQ(Side, 0);
  EXPECT_EQ(Q, editedQ);
  EXPECT_EQ(GamePtr, 0);
  // new forgets the edited position
  Send("new");
  EXPECT_EQ(::Setup, 0);
  EXPECT_EQ(b[Square("d1")], 7);
}
