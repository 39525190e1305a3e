// Rules every console edition shares, on positions set up in the globals and on lines
// typed as the driver reads them.
#include <string>
#include <vector>

#include "fixture.h"

namespace {

TEST_F(Console, StartPositionIsTheGameStart) {
  EXPECT_EQ(Board(), StartDiagram);
  EXPECT_EQ(SideToMove(), White);
  EXPECT_EQ(Q, 0);
}

TEST_F(Console, PawnDoubleStepSetsTheSkippedSquare) {
  Type("e2e4");
  const Diagram expected = {
      "rnbqkbnr", "++++++++", "........", "........", "....*...", "........", "****.***", "RNBQKBNR",
  };
  EXPECT_EQ(Board(), expected);
  EXPECT_EQ(SideToMove(), Black);
  // The square passed over is where a pawn could capture en passant: e3 is 4 + 16 * 5 = 84.
  EXPECT_EQ(int(O), Sq("e3"));
  EXPECT_EQ(Q, 0) << "a quiet move carries only material into the game evaluation";
}

// Lines that name no legal move leave the game as it was.
TEST_F(Console, IllegalLinesChangeNothing) {
  const std::vector<std::string> lines = {
      "e2e5",  // pawn three squares
      "d1d2",  // onto an own piece
      "a2b3",  // pawn diagonally onto an empty square
      "g1g3",  // knight along a file
      "e7e5",  // the opponent's piece
      "a1a3",  // rook through its own pawn
      "i2i4",  // off the board
      "zz99",  // not squares at all
      "e2",    // short line: no move even though the slots behind hold old characters
      "e2e",  "\t",
  };
  for (const std::string &line : lines) {
    // Each line gets its own game, so one wrongly accepted move cannot affect the next case. The
    // two moves also fill the line buffer: after "e7e5", typing "e2" leaves the old '5' in the
    // fourth slot.
    NewGame();
    Type("e2e4");
    Type("e7e5");
    const Diagram before = Board();
    const int mover = SideToMove();
    Type(line);
    EXPECT_EQ(Board(), before) << "line " << line;
    EXPECT_EQ(SideToMove(), mover) << "line " << line;
  }
}

// An empty line asks the engine to move for whichever side is due. Playing black first and then
// white from one position covers both colours.
TEST_F(Console, EmptyLineMakesTheEngineMoveForEitherSide) {
  // A small end-game keeps the thinking short; the white rook hangs to the black king.
  const Diagram rows = {
      "........", "...k....", "..R.....", "........", "........", "........", "*.......", "....K...",
  };
  LoadDiagram(rows, Black);
  Type("");
  EXPECT_EQ(SideToMove(), White);
  EXPECT_EQ(Board()[2], "..k.....") << "black takes the rook";
  const Diagram afterBlack = Board();
  Type("");
  EXPECT_EQ(SideToMove(), Black);
  // White's reply is left open, since several moves may be reasonable; only a changed board is
  // required.
  EXPECT_NE(Board(), afterBlack) << "white did not move";
}

// One castling attempt: where it starts, who moves, what is typed and whether it must be carried
// out. The name labels a failure.
struct CastlingCase {
  const char *name;
  Diagram rows;
  int toMove;
  const char *move;
  bool played;
};

const Diagram WhiteCanCastle = {
    "....k...", "........", "........", "........", "........", "........", "........", "R...K..R",
};

// A black rook placed on the named file (on rank 7) attacks that square of rank 1.
Diagram WithBlackRook(char file) {
  // The file below the rook is empty down to rank 1, so the rook bears on that file's first-rank
  // square. For 'f', index 5 of row 1 is f7, and the rook attacks f1, which the king crosses on
  // its way to g1.
  Diagram rows = WhiteCanCastle;
  rows[1][file - 'a'] = 'r';
  return rows;
}

const Diagram BlackCanCastle = {
    "r...k..r", "........", "........", "........", "........", "........", "........", "....K...",
};

// What counts is the king's own path: its start, the square it crosses and its target must be free
// of attack. An attack on b1, which only the rook passes over, or on the h1 rook does not forbid
// castling.
TEST_F(Console, CastlingBothWaysAndRefusedOutOfThroughOrIntoCheck) {
  const std::vector<CastlingCase> cases = {
      {"white king side", WhiteCanCastle, White, "e1g1", true},
      {"white queen side", WhiteCanCastle, White, "e1c1", true},
      {"black king side", BlackCanCastle, Black, "e8g8", true},
      {"black queen side", BlackCanCastle, Black, "e8c8", true},
      {"out of check", WithBlackRook('e'), White, "e1g1", false},
      {"through check (f1)", WithBlackRook('f'), White, "e1g1", false},
      {"into check (g1)", WithBlackRook('g'), White, "e1g1", false},
      {"out of check, queen side", WithBlackRook('e'), White, "e1c1", false},
      {"through check (d1)", WithBlackRook('d'), White, "e1c1", false},
      {"into check (c1)", WithBlackRook('c'), White, "e1c1", false},
      {"b1 attacked does not matter", WithBlackRook('b'), White, "e1c1", true},
      {"h-file attacked does not matter", WithBlackRook('h'), White, "e1g1", true},
  };
  for (const CastlingCase &c : cases) {
    LoadDiagram(c.rows, c.toMove);
    Type(c.move);
    const Diagram after = Board();
    const int row = c.toMove == White ? 7 : 0;
    // The third character is the king's target file, so 'g' means king side and otherwise the
    // target is 'c'.
    const bool kingSide = c.move[2] == 'g';
    const char kingLetter = c.toMove == White ? 'K' : 'k';
    const char rookLetter = c.toMove == White ? 'R' : 'r';
    if (c.played) {
      // The king ends on column 6 or 2 with the rook beside it on column 5 or 3; e1c1 therefore
      // leaves "..KR" at the left of the row.
      EXPECT_EQ(after[row][kingSide ? 6 : 2], kingLetter) << c.name;
      EXPECT_EQ(after[row][kingSide ? 5 : 3], rookLetter) << c.name;
      EXPECT_EQ(after[row][4], '.') << c.name;
      EXPECT_EQ(after[row][kingSide ? 7 : 0], '.') << c.name;
      // The two colours add up to 24, so subtracting one gives the other.
      EXPECT_EQ(SideToMove(), 24 - c.toMove) << c.name;
    } else {
      // A refusal must leave the whole board alone, which also catches a rook or king moved and
      // not put back.
      EXPECT_EQ(after, c.rows) << c.name;
      EXPECT_EQ(SideToMove(), c.toMove) << c.name;
    }
  }
}

TEST_F(Console, NoCastlingAfterTheKingOrRookMoved) {
  LoadDiagram(WhiteCanCastle, White);
  // Both kings step away and return, so the diagram is the same as before. Only the record that
  // the king has moved can refuse the castling.
  TypeAll("e1f1 e8d8 f1e1 d8e8");
  Type("e1g1");
  EXPECT_EQ(Board()[7], "R...K..R");
  LoadDiagram(WhiteCanCastle, White);
  TypeAll("h1h2 e8d8 h2h1 d8e8");
  Type("e1g1");
  EXPECT_EQ(Board()[7], "R...K..R");
  // The right belongs to each rook separately: the king and the a1 rook have not moved here, so
  // queen side is still open.
  Type("e1c1");
  EXPECT_EQ(Board()[7], "..KR...R") << "the other rook never moved";
}

TEST_F(Console, EnPassantOnlyInTheVeryNextReply) {
  TypeAll("e2e4 a7a6 e4e5 d7d5");
  Type("e5d6");
  // The captured pawn stood on d5, not on the target square d6, so both rows have to be checked.
  EXPECT_EQ(Board()[2], "+..*....");
  EXPECT_EQ(Board()[3], "........") << "the captured pawn is gone";

  NewGame();
  // The extra pair a2a3 a6a5 lets the chance on d6 lapse while the pawns on e5 and d5 stay where
  // they were.
  TypeAll("e2e4 a7a6 e4e5 d7d5 a2a3 a6a5");
  const Diagram before = Board();
  Type("e5d6");
  EXPECT_EQ(Board(), before) << "one move later the capture is gone";
}

TEST_F(Console, PawnReachingTheLastRowBecomesAQueen) {
  const Diagram rows = {
      "........", "*.......", "......k.", "........", "........", "........", "....K..+", "........",
  };
  LoadDiagram(rows, White);
  Type("a7a8");
  EXPECT_EQ(Board()[0], "Q.......");
  // Black is to move after the first promotion, so the same game also tests a black pawn going
  // down the board.
  Type("h2h1");
  EXPECT_EQ(Board()[7], ".......q");
}

TEST_F(Console, PinnedPieceStays) {
  TypeAll("e2e4 e7e5 d2d3 f8b4 b1d2 a7a6");
  const Diagram before = Board();
  // The knight on d2 blocks the bishop on b4 from the king on e1. The free knight later goes to
  // the same f3, so the refusal can come only from the pin.
  Type("d2f3");
  EXPECT_EQ(Board(), before);
  EXPECT_EQ(SideToMove(), White);
  Type("g1f3");
  EXPECT_EQ(SideToMove(), Black) << "the other knight is free";
}

TEST_F(Console, KingMayNotStepIntoCheck) {
  const Diagram rows = {
      "....k...", "........", "........", "........", "........", "........", ".....r..", "....K...",
  };
  LoadDiagram(rows, White);
  // The rook on f2 covers d2 and e2 along its rank and f1 along its file.
  for (const char *move : {"e1d2", "e1e2", "e1f1"}) {
    LoadDiagram(rows, White);
    Type(move);
    EXPECT_EQ(Board(), rows) << move;
  }
  // This continues from the position the refused e1f1 left, so it relies on that move having
  // changed nothing.
  Type("e1f2");
  EXPECT_EQ(Board()[6], ".....K..") << "capturing the unprotected rook is legal";
}

TEST_F(Console, MatedSideCannotMove) {
  TypeAll("f2f3 e7e5 g2g4 d8h4");
  const Diagram before = Board();
  Type("");
  EXPECT_EQ(Board(), before);
  EXPECT_EQ(SideToMove(), White);
  // f2 has been empty since f2f3, but the queen on h4 reaches it through g3, so the king has no
  // way out there.
  Type("e1f2");
  EXPECT_EQ(Board(), before);
}

TEST_F(Console, StalematedSideCannotMove) {
  const Diagram rows = {
      "k.......", "........", ".Q......", "........", "........", "........", "........", ".......K",
  };
  // The queen on b6 covers a7, b7 and b8 but not a8, so black has no move and yet is not in check.
  LoadDiagram(rows, Black);
  Type("");
  EXPECT_EQ(Board(), rows);
  EXPECT_EQ(SideToMove(), Black);
}

TEST_F(Console, CapturableKingScoresInfinity) {
  // Black's king stands in check with white to move: the search finds the capture at
  // its first iteration.
  const Diagram rows = {
      "....k...", "........", "........", "........", "....R...", "........", "........", "....K...",
  };
  LoadDiagram(rows, White);
  // Called as an inner node with no last to-square, so the king's capture must be found without
  // being pointed to as a recapture.
  EXPECT_EQ(Search(1, false), I);
}

}  // namespace

// Mate and stalemate with every small table (2 to 4096 entries): there the slot's side term
// is masked off, and a null move's child (the same board, the other side to move) shares its
// parent's slot, so that only the lock tells them apart; the engine also mates where it
// finds the mate with its full table. The edition without a table has nothing to narrow.
TEST_F(Console, MateAndStalemateWithEverySmallTable) {
  if (!HasTable) GTEST_SKIP() << "no table";
  const Diagram stalemate = {
      "k.......", "........", ".Q......", "........", "........", "........", "........", ".......K",
  };
  struct Verdicts {
    int mated, stalemated;
    Diagram mating;
  };
  auto verdicts = [&] {
    Verdicts v;
    NewGame();
    TypeAll("f2f3 e7e5 g2g4 d8h4");
    if (EdB) ClearTable();  // as its driver does before each search
    v.mated = Search(3, true);
    LoadDiagram(stalemate, Black);
    if (EdB) ClearTable();
    v.stalemated = Search(3, true);
    NewGame();
    TypeAll("e2e4 e7e5 f1c4 b8c6 d1h5 g8f6");
    Type("");
    v.mating = Board();
    return v;
  };
  const Verdicts full = verdicts();
  EXPECT_EQ(full.stalemated, 0);
  EXPECT_LE(full.mated, -I / 2);
  EXPECT_EQ(full.mating[1], "++++.Q++") << "the engine mates on f7";
  for (int bits = 1; bits <= 12; bits++) {
    TableMask = (1u << bits) - 1;
    const Verdicts small = verdicts();
    EXPECT_EQ(small.mated, full.mated) << "fool's mate, table of 2^" << bits << " entries";
    EXPECT_EQ(small.stalemated, 0) << "stalemate, table of 2^" << bits << " entries";
    EXPECT_EQ(small.mating[1], "++++.Q++") << "the engine mates on f7, table of 2^" << bits << " entries";
  }
  TableMask = U;
}
