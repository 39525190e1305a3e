// The console driver: the board print, the line reader, and the search calls that a line
// asks for.
#include "driver.h"

#include <cstdio>

#include "board.h"
#include "search.h"

LineCell Line[LineSlots];
int LineUsed;
int SearchNr = 1;
std::FILE *In = stdin;
int UnderPromotion;

namespace {
// Letters by the low four bits of a piece byte (white bit and type); ttychess-e's types
// 3 and 4 are king and knight.
constexpr const char *Letters = EdE ? ".?+knbrq?*?KNBRQ" : ".?+nkbrq?*?NKBRQ";
// ttychess-a prints the letters bare; the others put a space before every character.
constexpr const char *Format = EdA ? "%c" : " %c";
// Characters up to this value end a line (line feed, tab, other control characters).
constexpr int LastTerminator = 10;
// A typed square's code is its file letter minus 16 times its rank digit plus this:
// a8 is 0, h1 is 119.
constexpr int TypedSquareBase = 16 * '8' - 'a';
// ttychess-e: a line of this many slots (four characters of the move, a fifth, the line
// end) chooses its promotion piece by the fifth character.
constexpr int PromotionLineUsed = 6;

// Whether two characters of a line are a file letter and a rank digit.
bool NamesSquare(int file, int rank) { return file >= 'a' && file <= 'h' && rank >= '1' && rank <= '8'; }
}  // namespace

char Letter(int piece) { return Letters[piece & 15]; }

void PrintBoard() {
  // The print runs N over the board's cells and leaves it at 128, where the thinking
  // counter of the next search starts.
  for (N = 0; N < 121; N++) {
    if (N & 8) {
      N += 7;
      std::printf(Format, '\n');
    } else {
      std::printf(Format, Letter(b[N]));
    }
  }
  // A program that drives the engine through a pipe sees every board at once.
  std::fflush(stdout);
}

bool ReadLine() {
  // Eight characters are kept; the rest of a longer line is read and dropped. The
  // character that ends the line is stored after the kept ones. End of input ends a last
  // line that has no line feed like any other terminator (it is stored as -1); at the
  // start of a line it ends the program.
  int n = 0;
  bool any = false;
  for (;;) {
    const int c = std::getc(In);
    if (c == EOF && !any) return false;
    any = true;
    const LineCell cell = LineCell(c);
    if (cell <= LastTerminator) {
      Line[n] = cell;
      LineUsed = n + 1;
      return true;
    }
    if (n < LineSlots - 1) Line[n++] = cell;
  }
}

void CarryOutLine() {
  // Only a line feed in the first slot is the empty line that makes the engine move.
  if (Line[0] == '\n') {
    Request(true);
    return;
  }
  // A line ended within its first four slots names no move: nothing is played.
  if (LineUsed <= 4) return;
  // Only file letters and rank digits name squares. Other characters would form codes
  // of real squares too (file + 16 and rank + 1 give the same sum: "u3" is e2), so a
  // malformed line would play a move; it is no move instead.
  if (!NamesSquare(Line[0], Line[1]) || !NamesSquare(Line[2], Line[3])) return;
  // From- and to-square: file - 16 * rank + 799 gives the square code for a1 to h8.
  K = SquareInt(Line[0] - 16 * Line[1] + TypedSquareBase);
  L = int8_t(Line[2] - 16 * Line[3] + TypedSquareBase);
  // ttychess-e: a fifth character picks the promotion piece by its low two bits.
  if constexpr (EdE) UnderPromotion = LineUsed >= PromotionLineUsed ? Line[4] & 3 : 0;
  Request(false);
}

RootResult RootCalls(bool engine, int thinkDepth) {
  if constexpr (EdA) {
    // One root call plays the named move or, with K = I, chooses and plays one. side is
    // the colour that moved last; J and Z are the game position's keys. The search hands
    // the move to the other side itself.
    if (engine) K = I;
    const int score = D(side ^ 24, -I, I, Q, J, Z, O, RootMark, 3);
    return {score, false};
  } else if constexpr (EdB) {
    // The think call chooses K/L within its node limit; the play call plays K->L.
    // The table is emptied before each, so no entry of an earlier search is used.
    int score = 0;
    if (engine) {
      ClearTable();
      score = D(side, -I, I, Q, 1, 1, O, RootMark, thinkDepth);
    }
    ClearTable();
    return {score, D(side, -I, I, Q, 1, 1, O, PlayRootMark, 2) == I};
  } else if constexpr (EdC || EdD) {
    // Each search gets a lock half of its own, so no entry of an earlier search ever
    // matches. c searches to iteration 3, d to 2 (recaptures make up its quiescence).
    if (engine) K = I;
    const int score = D(side, -I, I, Q, 1, uint32_t(SearchNr), O, RootMark, EdC ? 3 : 2);
    return {score, score == I};
  } else {
    // e keeps no table: the key halves are not read. Its own promotions are to a queen.
    if (engine) {
      K = I;
      UnderPromotion = 0;
    }
    const int score = D(side, -I, I, Q, 0, 0, O, RootMark, 2);
    return {score, score == I};
  }
}

void Request(bool engine) {
  if constexpr (EdB) N = 0;
  const RootResult result = RootCalls(engine, 0);
  if constexpr (EdC || EdD) SearchNr = SearchNr + 1;
  // b to e: D returns I (its beta at the root) when it has played a move, and the
  // driver hands the move to the other side.
  if (result.handOver) side ^= 24;
}

int SideToMove() { return EdA ? side ^ 24 : side; }
