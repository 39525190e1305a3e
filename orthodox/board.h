// The board, the built-in piece tables, the hash table and the game state that the
// search function D and the protocol driver share.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "edition.h"

// Off-board mask: a square code with either bit set lies off the board.
constexpr int M = 0x88;
// "No square" (e.p., rook and skip squares), flag bit of stored moves, key-table stride.
constexpr int S = 128;
// Infinite score: the side to move can capture the opposing king.
constexpr int I = 8000;
// Gain of a promotion.
constexpr int C = 799;
// Row bits of a square code (edition c: double-step and back-rank tests).
constexpr int V = 0x70;

constexpr int White = 8;
constexpr int Black = 16;
constexpr int MovedBit = 32;    // a, b: set on every piece that has moved
constexpr int UnmovedBit = 32;  // c: set on back-rank pieces that have not moved

constexpr int BoardCells = 129;      // 8 rows of 16 cells plus the scratch cell 128
constexpr int KeyTableBytes = 1035;  // key words of every piece byte on every square
constexpr int KeyTableFirst = 136;   // bytes below this stay zero: empty squares weigh 0
constexpr int LockOffset = 8;        // the lock word starts this many bytes after the key

// One transposition-table entry, 12 bytes.
struct Entry {
  std::uint32_t lock;  // lock key of the position stored
  std::int32_t score;  // score found
  std::uint8_t from;   // from-square of the best move, bit 3: above alpha, bit 7: below beta
  std::uint8_t to;     // to-square of the best move, bit 7: may be tried directly
  std::int8_t depth;   // last iteration completed, 99 after a mate score
};
static_assert(sizeof(Entry) == 12);

// Hash index mask: the table has U + 1 entries (edition c: U + 9).
constexpr unsigned DefaultU = EditionA ? (1u << 23) - 1 : (1u << 22) - 1;
constexpr unsigned ExtraEntries = EditionC ? 9 : 1;

// Game phase: material taken off the board so far (edition a uses it).
extern int R;

extern signed char b[BoardCells];
extern unsigned char T[KeyTableBytes];
extern const signed char w[8];

// Step vectors (negated) with end marks, the first vector of each type, and the back rank.
// clang-format off
inline constexpr signed char o[32] = {
    -16, -15, -17, 0,        // black pawn
    1, 16, 0,                // rook
    1, 16, 15, 17, 0,        // king and queen; bishop from 9; white pawn 8 to 10
    14, 18, 31, 33, 0,       // knight
    7, -1, 11, 6, 8, 3, 6,   // start index for types 1 to 7
    6, 3, 5, 7, 4, 5, 3, 6,  // back rank from file a to file h
};
// clang-format on

extern Entry *A;
extern unsigned U;

// The move to play or the move found: edition c holds both in signed bytes.
using Square = std::conditional_t<EditionC, signed char, int>;
extern Square K;
extern signed char L;

extern int Q, O, N, Fifty, PromPiece, UnderProm, Post, MaxDepth, Side;
extern std::conditional_t<EditionC, long long, int> tlim;

// Key and lock terms of piece byte p on square s: overlapping little-endian words of T.
inline std::uint32_t KeyWord(int at) {
  if constexpr (std::endian::native == std::endian::little) {
    // One unaligned load of the four bytes.
    std::uint32_t word;
    std::memcpy(&word, T + at, sizeof word);
    return word;
  } else {
    return static_cast<std::uint32_t>(T[at]) | static_cast<std::uint32_t>(T[at + 1]) << 8 |
           static_cast<std::uint32_t>(T[at + 2]) << 16 | static_cast<std::uint32_t>(T[at + 3]) << 24;
  }
}
inline std::uint32_t KeyTerm(int s, int p) { return KeyWord(s + (p & 8) + S * (p & 7)); }
inline std::uint32_t LockTerm(int s, int p) { return KeyWord(s + (p & 8) + S * (p & 7) + LockOffset); }

// Centre value of square s, kept in the right half of the square's row.
inline int Centre(int s) { return b[s + 8]; }

// The lock stored in and compared with a position's entry: its lock key Z with the side to
// move added, so that the same board with the other side to move never passes for it. The
// slot's side term (side x e.p. square) alone does not keep them apart: a table of 1024
// entries or fewer masks it off, and a null move's child (the same board, the opponent to
// move) would find its parent's entry.
inline std::uint32_t EntryLock(std::uint32_t Z, int side) { return Z + static_cast<std::uint32_t>(side); }

// Number of table entries, and clearing every lock (edition c does so before each move).
inline std::size_t TableEntries() { return static_cast<std::size_t>(U) + ExtraEntries; }
void ClearLocks();

// Fill the centre table and the key table; set up the start position (edition c also clears
// the table's locks; InitBoard sets up the position alone).
void InitEngine();
// The generator of the key bytes back where a new process starts it.
void RestartGenerator();
void InitGame();
void InitBoard();

// Square code from a file letter and a rank digit, and back.
inline int SquareOf(int file, int rank) { return (file - 'a') + 16 * ('8' - rank); }
inline char FileOf(int s) { return static_cast<char>('a' + (s & 7)); }
inline char RankOf(int s) { return static_cast<char>('8' - ((s >> 4) & 7)); }
