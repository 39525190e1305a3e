#include "board.h"

#include <cstdlib>
#include <cstring>

#include "crt_rand.h"

int8_t b[129];

uint8_t T[1035];
// The table comes from the system at start-up rather than from static storage: a static
// table too large for the process's address space would kill the program before its
// first line (SIGSEGV while the system loads it), with no word of why. calloc hands back
// zero pages that are only backed by memory once a search writes to them.
Entry *A;
uint32_t TableMask = U;

SquareInt K;
int8_t L;
SquareInt O;
int side;
int Q;
int N;
int R;
uint32_t J;
uint32_t Z;

bool GetTable() {
  if constexpr (!HasTable) return true;
  if (!A) A = static_cast<Entry *>(std::calloc(TableEntries, sizeof(Entry)));
  return A != nullptr;
}

void ClearTable() {
  for (int i = 0; i < TableEntries; ++i) A[i].lock = 0;
}

void SetUpBoard() {
  std::memset(b, 0, sizeof b);
  // Pieces and the centre table. ttychess-b marks its back-rank pieces unmoved.
  const int backRankFlag = EdB ? MovedBit : 0;
  for (int f = 7; f >= 0; --f) {
    b[112 + f] = int8_t(o[24 + f] + White + backRankFlag);
    b[f] = int8_t(b[112 + f] + White);
    b[16 + f] = Black + BlackPawn;
    b[96 + f] = White + WhitePawn;
    for (int r = 7; r >= 0; --r) b[16 * r + f + 8] = int8_t((f - 4) * (f - 4) + (r - 3) * (r - 4));
  }

  // Key table: the C runtime's generator, unseeded. b fills it upwards, a, c, d down;
  // e keeps no table.
  std::memset(T, 0, sizeof T);
  if constexpr (EdB) {
    for (int n = 136; n <= 1034; ++n) T[n] = uint8_t(crt_rand() >> 9);
  } else if constexpr (!EdE) {
    for (int n = 1034; n >= 136; --n) T[n] = uint8_t(crt_rand() >> 9);
  }

  // A new game. In a, side holds the colour that moved last; elsewhere the side to move.
  side = EdA ? Black : White;
  Q = 0;
  O = 0;
  R = 0;
  J = 0;
  Z = 0;
  N = 0;
  K = 0;
  L = 0;
}

void ResetTable() {
  if constexpr (HasTable) {
    if (GetTable()) std::memset(A, 0, TableBytes);
  }
}
