// At a terminal the program talks: what to type, the engine's own moves, refused lines and the
// end of the game, which a search of the side to move's replies finds.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board.h"
#include "driver.h"
#include "search.h"

namespace {
// The table of the game-end test: a second table, so that the test's search leaves no
// trace in the game's (its entries would steer the engine's later searches, and its
// pinned positions would even make the play call of the next move refuse a legal one).
// When it cannot be had the program does not look for the end of the game.
Entry *EndTable;
// The game-end line once the game is over ("White mates", ...); null while it goes on.
const char *Outcome;

// What to type, said once at a terminal before the first board.
constexpr const char *Hint =
    EdE ? "Type a move as e2e4 (castling as the king's move, e1g1; e7e8 promotes to a queen, e7e8 with 1, 2\n"
          "or 3 after it to a rook, bishop or knight), or an empty line for my move. Ctrl-D ends.\n"
        : "Type a move as e2e4 (castling as the king's move, e1g1; a pawn promotes to a queen), or an\n"
          "empty line for my move. Ctrl-D ends.\n";

// A square as the person types it: file letter and rank digit.
void PrintSquare(int square) { std::printf("%c%c", 'a' + (square & 7), '8' - (square >> 4)); }

// Everything of the game that a search may change, kept to be put back.
struct KeptGame {
  int8_t board[sizeof b];
  int side, q, r, n, searchNr, underPromotion;
  uint32_t j, z;
  SquareInt k, o;
  int8_t l;
  Entry *table;
};

KeptGame KeepGame() {
  KeptGame g;
  std::memcpy(g.board, b, sizeof b);
  g.side = side;
  g.q = Q;
  g.r = R;
  g.n = N;
  g.searchNr = SearchNr;
  g.underPromotion = UnderPromotion;
  g.j = J;
  g.z = Z;
  g.k = K;
  g.o = O;
  g.l = L;
  g.table = A;
  return g;
}

void PutGameBack(const KeptGame &g) {
  A = g.table;
  std::memcpy(b, g.board, sizeof b);
  side = g.side;
  Q = g.q;
  R = g.r;
  N = g.n;
  SearchNr = g.searchNr;
  UnderPromotion = g.underPromotion;
  J = g.j;
  Z = g.z;
  K = g.k;
  O = g.o;
  L = g.l;
}
}  // namespace

void StartTalking() {
  if constexpr (HasTable) EndTable = static_cast<Entry *>(std::calloc(TableEntries, sizeof(Entry)));
  std::printf("%s", Hint);
}

void ResetTalk() { Outcome = nullptr; }

const char *GameEnd() {
  // The search is asked for the engine's own move, as after an empty line, but with its
  // thinking counter spent: it deepens only to the iterations every search makes, in
  // which every move is made and answered (b's think call is told the two iterations that
  // search every move), and then plays its best move if it has a legal one. The whole game
  // state is put back afterwards. When nothing was played the side to move has no legal
  // move, and the score tells mate (beyond a quarter of infinity below zero) from stalemate.
  if (HasTable && !EndTable) return nullptr;
  const KeptGame game = KeepGame();
  A = EndTable;
  const int mover = SideToMove();
  N = EdB ? NodeLimit : IterationLimit;
  const int score = RootCalls(true, 2).score;
  // a's search hands the move over itself; in the others the played move shows in the
  // board alone, as the driver's side is not flipped here.
  const bool moved = EdA ? SideToMove() != mover : std::memcmp(game.board, b, sizeof b) != 0;
  PutGameBack(game);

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
