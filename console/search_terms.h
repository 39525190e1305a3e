// What both console search schemes share: the scoring constants and the centre table.
#pragma once

#include <cstdint>

#include "board.h"
#include "edition.h"
#include "search/board/globals.h"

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
// The move loop's directions, expanded from this edition's o.
inline constexpr search::DirectionTable Directions = search::ExpandDirections(o);

// Centre values of the squares (the right half of each board row).
inline int Centre(int square) { return b[square + 8]; }

// What the search designs read of every console edition: the board, the table, K and L, the
// key and lock terms, the capture gains. The thinking counter counts (nodes in b, iterations
// elsewhere) and nothing unwinds.
struct ConsoleTraits : search::Globals<b, A, K, L, Directions> {
  using Entry = ::Entry;
  static constexpr int I = ::I;
  static uint32_t Mask() { return TableMask; }
  static int Gain(int victim) { return Gains[victim & 7]; }
  static uint32_t Key(int s, int p) { return KeyTerm(s, p, false); }
  static uint32_t Lock(int s, int p) { return KeyTerm(s, p, true); }
  static int Centre(int s) { return ::Centre(s); }
  static bool CountNode() {
    N = N + 1;
    return false;
  }
  static constexpr bool Stopped() { return false; }
};
