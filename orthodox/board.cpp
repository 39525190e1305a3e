#include "board.h"

#include <cstdlib>

#include "clock.h"
#if !defined(XBORTHO_EDITION_C)
#include "crt_rand.h"
#endif

int R;
signed char b[BoardCells];
unsigned char T[KeyTableBytes];
Entry *A;
unsigned U = DefaultU;
Square K;
signed char L;
int Q, O = S, N, Fifty, PromPiece, UnderProm = -1, Post, MaxDepth = 97, Side = White;
Tick Ticks;
std::conditional_t<EditionC, long long, int> tlim;

// Piece values by type: empty, pawns, knight, king (negative: its capture ends the game),
// bishop, rook, queen. A capture gains 99 times the victim's value.
const signed char w[8] = {0, 1, 1, 3, -1, 3, 5, 9};

namespace {
constexpr int KeyShift = 9;  // the key bytes come from bits 9 and up of the generator

// The platform's generator: the Windows C runtime in editions a and b, the C library's
// own in edition c. Neither is seeded by the engine: it starts where a new process starts it.
int NextRandom() {
#if defined(XBORTHO_EDITION_C)
  return std::rand();
#else
  return crt_rand();
#endif
}
}  // namespace

void RestartGenerator() {
#if defined(XBORTHO_EDITION_C)
  std::srand(1);
#else
  crt_srand(1);
#endif
}

void InitEngine() {
  // Centre table: (c - 4)^2 + (r - 3)(r - 4) in the right half of every row.
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      b[16 * r + 8 + c] = static_cast<signed char>((c - 4) * (c - 4) + (r - 3) * (r - 4));
  // Key bytes: descending in the Windows editions, ascending in edition c.
  if constexpr (EditionC) {
    for (int i = KeyTableFirst; i < KeyTableBytes; ++i)
      T[i] = static_cast<unsigned char>(NextRandom() >> KeyShift);
  } else {
    for (int i = KeyTableBytes - 1; i >= KeyTableFirst; --i)
      T[i] = static_cast<unsigned char>(NextRandom() >> KeyShift);
  }
}

void ClearLocks() {
  for (std::size_t i = 0; i < TableEntries(); ++i) A[i].lock = 0;
}

void InitBoard() {
  // Empty the 64 playing cells; the centre table stays.
  for (int i = 0; i < 128; ++i) b[i & ~M] = 0;
  // Edition c marks the back-rank pieces as unmoved; the others mark nothing.
  const int unmoved = EditionC ? UnmovedBit : 0;
  for (int c = 0; c < 8; ++c) {
    b[c] = static_cast<signed char>(o[24 + c] + Black + unmoved);
    b[16 + c] = Black + 2;
    b[96 + c] = White + 1;
    b[V + c] = static_cast<signed char>(o[24 + c] + White + unmoved);
  }
  Side = White;
  Q = 0;
  O = S;
  R = 0;
  Fifty = 0;
  UnderProm = -1;
}

void InitGame() {
  InitBoard();
  if constexpr (EditionC) ClearLocks();
}
