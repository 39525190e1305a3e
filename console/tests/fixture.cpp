/*
 * Sets up positions in the engine's globals, feeds typed lines to the driver and calls the search
 * directly. LoadDiagram builds on NewGame, so a diagram starts from reset state, and Board turns
 * the squares back into letters for comparison. Type fills the line buffer and runs CarryOutLine,
 * while Search bypasses the driver and calls D.
 */
#include "fixture.h"

#include <sstream>

const Diagram StartDiagram = {
    "rnbqkbnr", "++++++++", "........", "........", "........", "........", "********", "RNBQKBNR",
};

// Rows are 16 apart with rank 8 first, so "e2" gives 4 + 16 * 6 = 100.
int Sq(const char *name) { return (name[0] - 'a') + 16 * ('8' - name[1]); }

void NewGame() {
  ResetConsole();
  ResetTable();
  N = 128;
}

namespace {
int TypeOf(char letter) {
  switch (letter) {
    case '*': return WhitePawn;
    case '+': return BlackPawn;
    case 'n':
    case 'N': return Knight;
    case 'b':
    case 'B': return Bishop;
    case 'r':
    case 'R': return Rook;
    case 'q':
    case 'Q': return Queen;
    case 'k':
    case 'K': return King;
    default: return 0;
  }
}
}  // namespace

void LoadDiagram(const Diagram &rows, int toMove) {
  NewGame();
  for (int r = 0; r < 8; ++r) {
    // Stops at column 8 because the right half of each row holds the centre values.
    for (int c = 0; c < 8; ++c) {
      const char letter = rows[r][c];
      const int square = 16 * r + c;
      const int type = TypeOf(letter);
      if (type == 0) {
        b[square] = 0;
        continue;
      }
      const bool white = letter == '*' || (letter >= 'A' && letter <= 'Z');
      const bool unmoved = StartDiagram[r][c] == letter;
      int byte = type + (white ? White : Black);
      if (EdB) {
        if (unmoved && (r == 0 || r == 7)) byte += MovedBit;  // b: the unmoved bit
      } else if (!unmoved) {
        byte += MovedBit;
      }
      b[square] = int8_t(byte);
    }
  }
  // Edition a keeps the colour that moved last, so White (8) to move is stored as 24 - 8 = 16.
  side = EdA ? 24 - toMove : toMove;
  O = SquareInt(S);
}

Diagram Board() {
  Diagram rows;
  for (int r = 0; r < 8; ++r) {
    rows[r].clear();
    for (int c = 0; c < 8; ++c) rows[r] += Letter(b[16 * r + c]);
  }
  return rows;
}

void Type(const std::string &text) {
  const std::string line = text + "\n";
  int n = 0;
  for (char ch : line) {
    const LineCell cell = LineCell(static_cast<unsigned char>(ch));
    // A tab ends the line too; slots behind the terminator keep their old characters.
    if (cell <= 10) {
      Line[n] = cell;
      LineUsed = n + 1;
      break;
    }
    // Drops excess characters, keeping the last slot for the terminator.
    if (n < LineSlots - 1) Line[n++] = cell;
  }
  N = 128;
  CarryOutLine();
}

void TypeAll(const std::string &moves) {
  std::istringstream in(moves);
  std::string move;
  while (in >> move) Type(move);
}

int Search(int depth, bool root, int lastTo) {
  // The key halves the driver would pass: a's game keys, c's and d's search number as
  // the lock half, 1 and 1 in b (e ignores them).
  const int last = root ? RootMark : lastTo;
  const uint32_t j = EdA ? J : 1;
  const uint32_t z = EdA ? Z : (EdC || EdD) ? uint32_t(SearchNr) : 1;
  return D(SideToMove(), -I, I, Q, j, z, O, last, depth);
}
