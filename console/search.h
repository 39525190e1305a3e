// D: the console engines' one search function. It generates, makes, scores, searches
// and unmakes moves one at a time on the global board, judges legality (a move is
// illegal when the reply can capture the king) and, at the root, plays the move that
// K and L name, or chooses one when K = I (ttychess-b: when called as its think root).
// ttychess-b has a search of its own (search_b.cpp); a, c, d and e share search.cpp.
#pragma once

#include <cstdint>

#include "edition.h"

// side: the colour to move; alpha, beta: the window; eval: the evaluation for the side to
// move; J, Z: the position's key halves (ttychess-e keeps no table and ignores them);
// epSquare: the e.p. square or S; lastTo: the to-square of the move that led here,
// RootMark at the root (ttychess-b: its think call; PlayRootMark its play call), S for
// the probe of a side that has no legal move; depth: the iterations wanted.
// A root that plays a move returns beta; ttychess-a's root also leaves the mover in side
// and J and Z describing the new position.
int D(int side, int alpha, int beta, int eval, uint32_t J, uint32_t Z, int epSquare, int lastTo, int depth);

// ttychess-e: the promotion piece of the typed move, subtracted from the queen's type
// (0 queen, 1 rook, 2 bishop, 3 knight). The engine's own moves promote to a queen.
extern int UnderPromotion;
