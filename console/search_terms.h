// The pieces of a console search that both search schemes share: the scoring constants,
// the centre and pawn-structure terms and the key change of a move. Everything here is
// inline, so each search compiles it into its own body.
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

// Centralisation of a move: pawns, knights, kings and bishops gain what the centre table
// gives the to-square over the from-square; rooks and queens gain nothing.
inline int CentreGain(int p, int from, int to)
{
    return p < 6 ? Centre(from) - Centre(to) : 0;
}

// Pawn-structure units of a pawn leaving `from`: one for each side on which no twin pawn
// (the same piece byte u) stands two files away, less one.
inline int LonePawnUnits(int from, int u)
{
    const int left = ((from - 2) & M) == 0 && b[from - 2] == u ? 0 : 1;
    const int right = ((from + 2) & M) == 0 && b[from + 2] == u ? 0 : 1;
    return left + right - 1;
}

// Whether a pawn's step onto `to` (by `step`) reaches the last row.
inline bool ReachesLastRow(int to, int step)
{
    return ((to + step + 1) & S) != 0;
}

// The change a move makes to one key half (lock = false: j, true: z), read after the
// move is on the board: the mover's new byte on `to` in, its old byte u and the victim out.
inline uint32_t MoveKeyChange(int from, int u, int to, int captureSquare, int victim, bool lock)
{
    return KeyTerm(to, b[to], lock) - KeyTerm(from, u, lock) - KeyTerm(captureSquare, victim, lock);
}
