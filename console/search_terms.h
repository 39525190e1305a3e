// What both console search schemes share: the scoring constants and the centre table.
#pragma once

#include <cstdint>

#include "board.h"
#include "edition.h"

// The thinking root never starts this iteration.
inline constexpr int ThinkingIterations = 98;
inline constexpr int CastlingBonus = (EdA || EdC) ? 50 : 30;
// Cost of a pawn move per pawn-structure unit (twin pawns two files apart, shield).
inline constexpr int PawnStructureCost = 9;
// Capture gain per point of piece value.
inline constexpr int GainPerValue = EdA ? 37 : 99;
// Capture gain by the victim's type: GainPerValue times its value (a king's is negative),
// looked up instead of multiplied in the move loop.
// clang-format off
inline constexpr int Gains[8] = {
    GainPerValue * w[0], GainPerValue * w[1], GainPerValue * w[2], GainPerValue * w[3],
    GainPerValue * w[4], GainPerValue * w[5], GainPerValue * w[6], GainPerValue * w[7],
};
// clang-format on
// Index in o of the king's first direction pair (-1, +1): the one that may castle.
inline constexpr int HorizontalPair = 7;

// The move loop's directions, expanded from o once at compile time: per piece type its
// steps in the order the loop takes them (each entry of o read negated; a negative step of
// a piece other than a pawn is followed by its positive one), a 0 step after each type's
// last, and the index in o of the entry that gave each step (the king castles along the
// entry HorizontalPair).
struct DirectionTable {
  int8_t step[64];
  int8_t entry[64];
  int8_t first[8];
};
constexpr DirectionTable ExpandDirections() {
  DirectionTable d{};
  int n = 0;
  for (int p = 1; p <= Queen; ++p) {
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
inline constexpr DirectionTable Directions = ExpandDirections();

// Centre values of the squares (the right half of each board row).
inline int Centre(int square) { return b[square + 8]; }
