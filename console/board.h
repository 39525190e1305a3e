// The board, the built-in tables and the game state that the driver and the search share.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "edition.h"

// b: 16 cells per row, rank 8 first; the right half of each row holds the centre table
// (the centre value of square s is b[s + 8]); cell 128 is the scratch cell that the
// make and unmake steps of every non-castling move write.
extern int8_t b[129];

// w: piece value by type. a: 0, 2, 2, 7, -1, 8, 12, 23; b to d: 0, 1, 1, 3, -1, 3, 5, 9;
// e swaps the values of types 3 and 4 with the pieces.
// clang-format off
inline constexpr int8_t w[8] = {
    0,
    int8_t(EdA ? 2 : 1),
    int8_t(EdA ? 2 : 1),
    int8_t(EdA ? 7 : EdE ? -1 : 3),
    int8_t(EdA ? -1 : EdE ? 3 : -1),
    int8_t(EdA ? 8 : 3),
    int8_t(EdA ? 12 : 5),
    int8_t(EdA ? 23 : 9),
};
// clang-format on
// o: step vectors (read negated), each type's start index (at 16 + type), back-rank row.
// 0-3 black pawn, 4-6 rook, 7-11 king and queen (9-10 bishop; 8-10 negated: white
// pawn), 12-16 knight, 17-23 start index of types 1-7, 24-31 back rank a to h.
// ttychess-e swaps the knight's and king's type numbers, so their start indices and
// their back-rank codes trade places.
// clang-format off
inline constexpr int8_t o[32] = {
    -16, -15, -17, 0,
    1, 16, 0,
    1, 16, 15, 17, 0,
    14, 18, 31, 33, 0,
    7, -1, int8_t(EdE ? 6 : 11), int8_t(EdE ? 11 : 6), 8, 3, 6,
    6, int8_t(Knight), 5, 7, int8_t(King), 5, int8_t(Knight), 6,
};
// clang-format on

// T: key table. Bytes 136 and up hold 0 to 63; the words read from it are the key and
// lock terms of a piece on a square.
extern uint8_t T[1035];

// One transposition-table entry.
struct Entry {
  int32_t lock;   // second key half of the position stored
  int32_t score;  // score found
  int8_t from;    // best move's from-square; bit 3: above alpha, bit 7: below beta
  int8_t to;      // best move's to-square; bit 7: the move may be tried directly
  int8_t depth;   // last iteration completed (98/99: mate found or pinned)
};
static_assert(sizeof(Entry) == 12, "a table entry is 12 bytes");
// The table, TableEntries entries, zero at start: taken from the system when the program
// starts (GetTable), so that a program that cannot have it says so instead of dying at
// its first probe. ttychess-e keeps none.
extern Entry *A;
inline constexpr long long TableBytes = HasTable ? (long long)sizeof(Entry) * TableEntries : 0;
// The index mask of the table: U, the whole table. Tests narrow it to try the search with a
// small table; the programs never change it.
extern uint32_t TableMask;

// The lock stored in and compared with a position's entry: the lock half z with the side
// added, so that the same board with the other side to move (a null move's child) never
// passes for it, at any table size. The slot's side term alone does not keep the two apart
// once the mask drops it.
inline uint32_t EntryLock(uint32_t z, int side) { return z + uint32_t(side); }

// K and L name the move to play (K = I: let the engine choose). ttychess-b keeps K, L
// and the e.p. square O in signed bytes.
using SquareInt = std::conditional_t<EdB, int8_t, int>;
extern SquareInt K;
extern int8_t L;
extern SquareInt O;

// side: in ttychess-a the colour that made the last move (its driver hands the search
// side ^ 24, the side to move);
// in the other editions the driver's colour of the side to move.
extern int side;
extern int Q;  // evaluation of the game position for the side to move
extern int N;  // thinking counter (iterations; nodes in ttychess-b); the print's index
extern int R;  // game phase: material captured so far (a and c)
// Key halves of the game position (ttychess-a; the other editions pass keys down).
extern uint32_t J;
extern uint32_t Z;

// The key term (lock = false) or lock term of piece byte p on square s.
// The word is the four bytes from its index on, the lowest first: one load on a
// little-endian machine.
inline uint32_t KeyTerm(int s, int p, bool lock) {
  const int at = s + (p & 8) + S * (p & 7) + (lock ? 8 : 0);
  if constexpr (std::endian::native == std::endian::little) {
    uint32_t word;
    std::memcpy(&word, &T[at], sizeof word);
    return word;
  } else {
    return uint32_t(T[at]) | uint32_t(T[at + 1]) << 8 | uint32_t(T[at + 2]) << 16 | uint32_t(T[at + 3]) << 24;
  }
}

// Start-up: the pieces on their squares, the centre table, the key table and the
// game state of a new game.
void SetUpBoard();
// Takes the table from the system, zeroed, on the first call; false when it cannot be
// had. Every later call returns at once (ttychess-e: always true, it has no table).
bool GetTable();
// Clears every entry's lock (ttychess-b before each search).
void ClearTable();
// Empties the whole table, as at program start (for tests that need a fresh table).
void ResetTable();
