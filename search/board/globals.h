// The globals of a program family that the search steps read: its board, its table, the
// move to play (K and L) and its direction lists, handed to the steps as references so that
// they read them as the family's own code does.
#pragma once

#include "search/board/steps.h"

namespace search {

template <auto &Board, auto &Table, auto &From, auto &To, const DirectionTable &Dirs>
struct Globals {
  static constexpr auto &b = Board;
  static constexpr auto &A = Table;
  static constexpr auto &K = From;
  static constexpr auto &L = To;
  static constexpr const DirectionTable &Directions = Dirs;
};

}  // namespace search
