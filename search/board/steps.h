// The 0x88 board's step table o and the direction lists the square scan reads from it.
#pragma once

#include <cstdint>

namespace search {

// Off-board mask: a square code with either bit set lies off the board.
inline constexpr int OffBoardMask = 0x88;
// "No square": the rook and skip squares of a move that is not a castling or double step.
inline constexpr int NoSquare = 128;
// Index in o of the king's first direction pair (-1, +1): the one that may castle.
inline constexpr int HorizontalPair = 7;

// The directions of every piece type in the order the scan takes them, expanded from o once
// at compile time: each entry of o read negated from the type's start index (o[16 + type])
// on; a negative step of a piece other than a pawn is followed by its positive one; a 0 step
// after each type's last. entry holds the index in o that gave each step (the king castles
// along HorizontalPair).
struct DirectionTable {
  int8_t step[64];
  int8_t entry[64];
  int8_t first[8];
};
constexpr DirectionTable ExpandDirections(const int8_t (&o)[32]) {
  constexpr int BlackPawn = 2;
  DirectionTable d{};
  int n = 0;
  for (int p = 1; p < 8; ++p) {
    d.first[p] = int8_t(n);
    for (int k = o[p + 16] + 1; o[k] != 0; ++k) {
      const int step = -o[k];
      d.step[n] = int8_t(step);
      d.entry[n++] = int8_t(k);
      if (p > BlackPawn && step < 0) {
        d.step[n] = int8_t(-step);
        d.entry[n++] = int8_t(k);
      }
    }
    d.step[n++] = 0;
  }
  return d;
}

}  // namespace search
