// The search function D: move generator, make and unmake, incremental evaluation,
// alpha-beta with internal iterative deepening, table user, legality judge and, at the
// root, the player of a move.
#pragma once

#include <cstdint>
#include <cstdio>

#include "clock.h"
#include "deadline.h"
#include "thinking.h"

// side: colour bit of the side to move; alpha, beta: the window; eval: the evaluation for
// the side to move; J, Z: index and lock keys; epSquare: e.p. square or S; lastTo: the
// to-square of the move that led here, or the driver's mode; depth: iterations wanted.
int D(int side, int alpha, int beta, int eval, std::uint32_t J, std::uint32_t Z, int epSquare, int lastTo,
      int depth);

// The driver's call modes (lastTo values).
constexpr int ThinkMode = 8;       // think (and, in editions a and b, play)
constexpr int PlayMode = 9;        // edition c: play the move K-L
constexpr int ReportModeAB = 129;  // editions a, b: leave the best move in K and L
constexpr int ReportModeC = 10;    // edition c: leave the best move in K and L

// The root keeps the move it has just played: the new position's material balance (from the
// opponent's view) and skip square, a knight promotion to remember (the board holds a queen),
// the promotion message and the fifty-move count.
inline void KeepPlayedMove(int eval, int gain, int skipSq, int to, int p, int victim) {
  Q = -(eval + gain);
  O = skipSq;
  const bool promoted = (b[to] & 7) != p;
  if (promoted && PromPiece == 'n') UnderProm = to;
  if (promoted && !UciMode) {
    std::fputs(EditionA ? "tellics kibitz promotion\n" : "tellics promotion\n", stdout);
    std::fflush(stdout);
  }
  Fifty = (p < 3 || victim) ? 0 : Fifty + 1;
}
