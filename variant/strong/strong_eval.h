// The strong search's evaluation: a whole-position score built from the section's piece
// description alone (values, steps, board size), with no knowledge of particular pieces.
#pragma once

namespace strong::eval {

// The value of type t for ordering and exchanges: the section's value, royal pieces above all.
int Value(int t);

// The tables of the section in play: piece-square terms from each type's moves on the empty
// board, the game-phase scale. Cheap; done before each search.
void Prepare();

// The score of the position for `side` (0 White, 16 Black) to move.
int Evaluate(int side);

}  // namespace strong::eval
