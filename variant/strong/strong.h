// The strong search of the vornix engine: a search of its own beside the design's D, chosen with
// the engine option Search. It reads the same board and piece tables, generates moves with the
// same scan (ScanMoves) and judges legality the way D does (a move is illegal when the reply can
// take a royal piece or reaches the squares a castling crossed). The move it chooses is played
// through D's own given-move call, so that it never plays a move D would refuse.
#pragma once

#include <cstdint>

namespace strong {

constexpr int SearchDesign = 0;
constexpr int SearchStrong = 1;
// The option's value: SearchDesign (the default) or SearchStrong. A new game keeps it.
extern int SearchChoice;

// Think and play with the strong search: the same contract as ThinkAndPlay (the caller sets
// Ticks, tlim, Deadline, N and PromPiece; answers I when a move was played, K, L and Score then
// hold it).
int ThinkAndPlay();

// The strong search's nodes of its last search (the bench's signature).
uint64_t LastNodes();

// Forget the last game, so that the next search starts with empty tables (as in a fresh
// process).
void ForgetGame();

}  // namespace strong

// The engine's think-and-play with the search the option chose.
int ThinkAndPlayChosen();
