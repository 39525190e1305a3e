// The incremental evaluation of the vornix engine: the positional terms of one examined move,
// computed around its make. There is no whole-position evaluation; a move's score is
// positional terms + the parent's eval + the gain of the move.
#pragma once

#include <cstdlib>

#include "moves.h"

namespace evalterms {

constexpr int CastlingBonus = 50;
constexpr int KingMovePenalty = 20;
constexpr int KingPenaltyPhase = 10;  // the king-move penalty applies while R >= 10
constexpr int TwinPenalty = 9;        // per missing twin pawn / royal piece behind
constexpr int PhaseCentre = 76;       // R at which the pawn-move term is neutral
constexpr int RandomShift = 10;
constexpr int RandomMask = 31;
constexpr int RandomCentre = 16;
constexpr int RandomMoves = 6;  // the random term varies the first moves of a game

// Centralisation, read before the make: moving towards the centre gains.
inline int Centralisation(const Move &m) {
  return centr[m.p] ? b[CentreBase + m.from] - b[CentreBase + m.to] : 0;
}

// The terms read after the board part of the make: castling bonus, king-move penalty, the pawn
// terms, the promotion or advance gain (which changes the piece code on the board and raises
// the gain i) and, at the root of the first moves, the random term.
template <bool Shaped, bool Rules = true>
inline int AfterMake(const Move &m, bool root, int &i) {
  int pos = 0;
  if (m.G < S) pos += CastlingBonus;
  if (w[m.p] <= 0 && R >= KingPenaltyPhase) pos -= KingMovePenalty;
  if (m.p <= BlackPawn) {
    // Twins two columns away on the start row, and a royal piece on the paired row.
    int a1 = !(((m.from - 2) & M) == 0 && b[m.from - 2] == m.u);
    int a2 = !(((m.from + 2) & M) == 0 && b[m.from + 2] == m.u);
    int a3 = w[b[m.from ^ 16] & TypeMask] < 0;
    pos -= TwinPenalty * (a1 + a2 + a3) + ((R - PhaseCentre) >> 2);
    int W = PawnGainOf<Shaped, Rules>(m);
    b[m.to] = static_cast<signed char>(b[m.to] + W);
    i += W >> sh;
  }
  if (root && GamePtr < RandomMoves) pos += ((std::rand() >> RandomShift) & RandomMask) - RandomCentre;
  return pos;
}

}  // namespace evalterms
