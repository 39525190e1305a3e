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
// Index in o of the king's first direction pair (-1, +1): the one that may castle.
inline constexpr int HorizontalPair = 7;

// Centre values of the squares (the right half of each board row).
inline int Centre(int square)
{
    return b[square + 8];
}
