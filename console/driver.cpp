#include "driver.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board.h"
#include "search.h"

LineCell Line[LineSlots];
int LineUsed;
int SearchNr = 1;
std::FILE *In = stdin;
int UnderPromotion;
bool Talk;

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

// What to type, said once at a terminal before the first board.
constexpr const char *Hint =
    EdE ? "Type a move as e2e4 (castling as the king's move, e1g1; e7e8 promotes to a queen, e7e8 with 1, 2\n"
          "or 3 after it to a rook, bishop or knight), or an empty line for my move. Ctrl-D ends.\n"
        : "Type a move as e2e4 (castling as the king's move, e1g1; a pawn promotes to a queen), or an\n"
          "empty line for my move. Ctrl-D ends.\n";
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

void Request(bool engine) {
  if constexpr (EdA) {
    // One root call plays the named move or, with K = I, chooses and plays one. side is
    // the colour that moved last; J and Z are the game position's keys.
    if (engine) K = I;
    D(side ^ 24, -I, I, Q, J, Z, O, RootMark, 3);
  } else if constexpr (EdB) {
    // The think call chooses K/L within its node limit; the play call plays K->L.
    // The table is emptied before each, so no entry of an earlier search is used.
    N = 0;
    if (engine) {
      ClearTable();
      D(side, -I, I, Q, 1, 1, O, RootMark, 0);
    }
    ClearTable();
    if (D(side, -I, I, Q, 1, 1, O, PlayRootMark, 2) == I) side ^= 24;
  } else if constexpr (EdC || EdD) {
    // Each search gets a lock half of its own, so no entry of an earlier search ever
    // matches. c searches to iteration 3, d to 2 (recaptures make up its quiescence).
    if (engine) K = I;
    const int result = D(side, -I, I, Q, 1, uint32_t(SearchNr), O, RootMark, EdC ? 3 : 2);
    SearchNr = SearchNr + 1;
    if (result == I) side ^= 24;
  } else {
    // e keeps no table: the key halves are not read. Its own promotions are to a queen.
    if (engine) {
      K = I;
      UnderPromotion = 0;
    }
    if (D(side, -I, I, Q, 0, 0, O, RootMark, 2) == I) side ^= 24;
  }
  // b to e: D returns I (its beta at the root) when it has played a move, and the
  // driver hands the move to the other side.
}

int SideToMove() { return EdA ? side ^ 24 : side; }

namespace {
// The table of the game-end test: a second table, so that the test's search leaves no
// trace in the game's (its entries would steer the engine's later searches, and its
// pinned positions would even make the play call of the next move refuse a legal one).
// When it cannot be had the program does not look for the end of the game.
Entry *EndTable;
// The game-end line once the game is over ("White mates", ...); null while it goes on.
const char *Outcome;

// A square as the person types it: file letter and rank digit.
void PrintSquare(int square) { std::printf("%c%c", 'a' + (square & 7), '8' - (square >> 4)); }
}  // namespace

const char *GameEnd() {
  // The search is asked for the engine's own move, as after an empty line, but with its
  // thinking counter spent: it deepens only to the iterations every search makes, in
  // which every move is made and answered, and then plays its best move if it has a
  // legal one. The whole game state is put back afterwards. When nothing was played the
  // side to move has no legal move, and the score tells mate (beyond a quarter of
  // infinity below zero) from stalemate.
  if (HasTable && !EndTable) return nullptr;
  int8_t board[sizeof b];
  std::memcpy(board, b, sizeof b);
  const int keptSide = side, keptQ = Q, keptR = R, keptN = N, keptSearchNr = SearchNr;
  const int keptUnderPromotion = UnderPromotion;
  const uint32_t keptJ = J, keptZ = Z;
  const SquareInt keptK = K, keptO = O;
  const int8_t keptL = L;
  Entry *const table = A;
  A = EndTable;

  const int mover = SideToMove();
  int score = 0;
  if constexpr (EdA) {
    N = IterationLimit;
    K = I;
    score = D(side ^ 24, -I, I, Q, J, Z, O, RootMark, 3);
  } else if constexpr (EdB) {
    // b's think call deepens on its node count alone: here it is told the two iterations
    // that search every move.
    N = NodeLimit;
    ClearTable();
    score = D(side, -I, I, Q, 1, 1, O, RootMark, 2);
    ClearTable();
    D(side, -I, I, Q, 1, 1, O, PlayRootMark, 2);
  } else if constexpr (EdC || EdD) {
    N = IterationLimit;
    K = I;
    score = D(side, -I, I, Q, 1, uint32_t(SearchNr), O, RootMark, EdC ? 3 : 2);
  } else {
    N = IterationLimit;
    K = I;
    UnderPromotion = 0;
    score = D(side, -I, I, Q, 0, 0, O, RootMark, 2);
  }
  // a's search hands the move over itself; in the others the played move shows in the
  // board alone, as the driver's side is not flipped here.
  const bool moved = EdA ? SideToMove() != mover : std::memcmp(board, b, sizeof b) != 0;

  A = table;
  std::memcpy(b, board, sizeof b);
  side = keptSide;
  Q = keptQ;
  R = keptR;
  N = keptN;
  SearchNr = keptSearchNr;
  UnderPromotion = keptUnderPromotion;
  J = keptJ;
  Z = keptZ;
  K = keptK;
  O = keptO;
  L = keptL;

  if (moved) return nullptr;
  if (score < -I / 4) return mover == White ? "Black mates" : "White mates";
  return "Stalemate";
}

void Answer(int mover, bool engine) {
  if (SideToMove() != mover) {
    // A move was played: the engine names its own; then the game may be over.
    if (engine) {
      std::printf("My move: ");
      PrintSquare(K);
      PrintSquare(L & 0x77);
      std::printf("\n");
    }
    Outcome = GameEnd();
  } else {
    if (!engine) std::printf("Illegal move\n");
    // The engine had no move to play: the game is over.
    if (engine && !Outcome) Outcome = GameEnd();
  }
  if (Outcome) std::printf("%s\n", Outcome);
}

void ResetConsole() {
  SetUpBoard();
  std::memset(Line, 0, sizeof Line);
  LineUsed = 0;
  SearchNr = 1;
  UnderPromotion = 0;
  Outcome = nullptr;
}

int RunConsole() {
  // At a terminal the program also talks: what to type, its own moves, refused lines and
  // the end of the game. Through pipes it prints the boards alone.
  Talk = isatty(0) && isatty(1);
  return RunConsoleFrom(stdin);
}

int RunConsoleFrom(std::FILE *in) {
  In = in;
  // Without its table the engine cannot search: it says so and ends before the first
  // board, with a status that tells a script it failed.
  if (!GetTable()) {
    std::fprintf(stderr, "ttychess-%c: not enough memory for the hash table (%lld MB)\n", Edition,
                 TableBytes >> 20);
    return 1;
  }
  ResetConsole();
  if (Talk) {
    if constexpr (HasTable) EndTable = static_cast<Entry *>(std::calloc(TableEntries, sizeof(Entry)));
    std::printf("%s", Hint);
  }
  for (;;) {
    PrintBoard();
    if (!ReadLine()) return 0;
    if (!Talk) {
      CarryOutLine();
      continue;
    }
    const int mover = SideToMove();
    const bool engine = Line[0] == '\n';
    CarryOutLine();
    Answer(mover, engine);
  }
}
