// What the search designs read of every orthodox edition: the board, the table, K and L, the
// key and lock terms, the capture gains, and the node counter that watches the hard
// deadline of the engine's thinking.
#pragma once

#include <cstdint>

#include "board.h"
#include "deadline.h"
#include "search/board/globals.h"

// The scan's directions, expanded from o.
inline constexpr search::DirectionTable Directions = search::ExpandDirections(o);

struct OrthodoxTraits : search::Globals<b, A, K, L, Directions> {
  using Entry = ::Entry;
  static constexpr int I = ::I;
  static std::uint32_t Mask() { return U; }
  static int Gain(int victim) { return 99 * w[victim & 7]; }
  static std::uint32_t Key(int s, int p) { return KeyTerm(s, p); }
  static std::uint32_t Lock(int s, int p) { return LockTerm(s, p); }
  static int Centre(int s) { return ::Centre(s); }
  static bool CountNode() { return ::CountNode(); }
  static bool Stopped() { return ::Stopped; }
};
