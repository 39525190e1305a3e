// D: the console engines' one search function. It generates, makes, scores, searches
// and unmakes moves one at a time on the global board, judges legality (a move is
// illegal when the reply can capture the king) and, at the root, plays the move that
// K and L name, or chooses one when K = I (ttychess-b: when called as its think root).
#pragma once

#include <cstdint>

#include "edition.h"

#if TTY_EDITION == 'a'
// Window, evaluation for the side to move, e.p. square (or S), root flag and the
// number of iterations wanted; the side, J and Z are the globals.
int D(int alpha, int beta, int eval, int epSquare, int root, int depth);
#elif TTY_EDITION == 'e'
// The side to move, window, evaluation, e.p. square, to-square of the previous move
// (8 at the root, S for the stalemate probe) and iterations wanted.
int D(int side, int alpha, int beta, int eval, int epSquare, int lastTo, int depth);
#else
// As ttychess-e, plus the position's key halves J and Z passed by value.
int D(int side, int alpha, int beta, int eval, uint32_t J, uint32_t Z, int epSquare, int lastTo,
      int depth);
#endif
