// The tests of the rules that end a game by other means than mate (goal squares, check
// counting, a forbidden check, forced capture, extinction): scans of the board and of the move
// generation that only the sections with such a rule pay for.
#pragma once

#include "moves.h"
#include "vornix.h"

namespace rules {

// Stops the scan at the first move that takes a royal piece.
struct RoyalHit {
  bool found = false;
  bool Visit(const Move &m) {
    found = m.v != 0 && w[m.v & TypeMask] < 0;
    return found;
  }
  void CastleAttack() {}
};

// Stops the scan at the first capture.
struct CaptureHit {
  bool found = false;
  bool Visit(const Move &m) {
    found = m.v != 0;
    return found;
  }
  void CastleAttack() {}
};

// Whether `side` could take a royal piece of the other side (the other side is in check, or,
// with `side` to move, its last move was illegal).
inline bool CanTakeRoyal(int side) {
  RoyalHit hit;
  ScanMoves(side, S, 0, 0, false, 0, hit);
  return hit.found;
}

// Stops the scan at the first move that takes a royal piece or reaches a square that the
// castling just played must not have crossed.
struct Refutation {
  bool found = false;
  bool Visit(const Move &m) {
    if (m.v != 0 && w[m.v & TypeMask] < 0) found = true;
    return found;
  }
  void CastleAttack() { found = true; }
};

// Whether the move that left skip square epSquare and went to lastTo was illegal: `side`, now
// to move, can take a royal piece, or attacks a square of the castling just played.
inline bool Refuted(int side, int epSquare, int lastTo) {
  Refutation hit;
  ScanMoves(side, epSquare, lastTo & 127, 0, false, 0, hit);
  return hit.found;
}

// Whether `side`, to move after a move that left skip square epSquare and went to lastTo, has a
// capture (an e.p. capture included).
inline bool CanCapture(int side, int epSquare, int lastTo) {
  CaptureHit hit;
  ScanMoves(side, epSquare, lastTo & 127, 0, false, 0, hit);
  return hit.found;
}

// The royal pieces on their own goal squares: GoalWhite for White's, GoalBlack for Black's.
inline int OnGoal() {
  int on = 0;
  for (int q = 0; q < S; q++) {
    if (!Goal[q] || !b[q] || w[b[q] & TypeMask] >= 0) continue;
    const int colour = (b[q] & BlackBit) ? GoalBlack : GoalWhite;
    on |= Goal[q] & colour;
  }
  return on;
}

// The sides that have no more than ExtinctionCount pieces left of a type they must keep, or no
// piece at all where bit 0 of ExtinctionTypes asks for one (horde): bit 0 White, bit 1 Black.
inline int Extinct() {
  unsigned char count[2][MaxTypes] = {};
  int total[2] = {};
  for (int q = 0; q < S; q++)
    if (b[q]) {
      const int colour = (b[q] & BlackBit) ? 1 : 0;
      count[colour][b[q] & TypeMask]++;
      total[colour]++;
    }
  int gone = 0;
  if ((ExtinctionTypes[0] & 1) && total[0] == 0) gone |= 1;
  if ((ExtinctionTypes[1] & 1) && total[1] == 0) gone |= 2;
  for (int t = 1; t < MaxTypes; t++) {
    if (((ExtinctionTypes[0] >> t) & 1) && count[0][t] <= ExtinctionCount) gone |= 1;
    if (((ExtinctionTypes[1] >> t) & 1) && count[1][t] <= ExtinctionCount) gone |= 2;
  }
  return gone;
}

}  // namespace rules
