// The square scan both search designs run: every piece of the side to move, from a start
// square round the board back to it, each piece's directions, the targets along each
// direction. What a target means (the victim, the move made, whether the ray goes on) is the
// visitor's; the scan only walks.
//
// The visitor is a template parameter, inlined into the loops, so the scan costs nothing
// beyond the hand-written form. A visitor provides
//   using Square, Byte           -- the integer types the design keeps squares and piece
//                                   bytes in
//   void RayStart(Move &r)        -- r.to before the ray's first step (a move to try first
//                                   may put it one step before that move's target)
//   Next Target(Move &r)          -- one target r.to on the board: what the scan does next
#pragma once

#include "search/board/steps.h"

namespace search {

// What the scan does after a target.
enum class Next {
  Ray,        // the next target along the direction
  Direction,  // the direction ends: the piece's next one
  Restart,    // the direction starts afresh from the piece's square
  Cut,        // the whole scan ends
};

// The move the scan stands on: the piece, its direction, the target; the visitor fills in
// the capture square, the victim and the gain.
// Square and Byte are the integer types the design keeps squares and piece bytes in.
template <class Square, class Byte = int>
struct Move {
  Square from, to;
  Byte u, p;            // the piece byte and its type
  int step, direction;  // the step and its index in the direction lists
  int rookSq, skipSq;   // castling rook's square and skip square, NoSquare when none
  int capSq;            // the square captured on (e.p.: beside to)
  Byte victim;          // what stood there
  int gain;             // the capture's worth (and a promotion's, once made)
};

// Runs the scan of `side`'s pieces on board b from square start. Squares without a piece of
// the side to move are passed in a loop of their own, which keeps nothing of the piece
// loop's state alive.
template <class Visitor, class Board>
[[gnu::always_inline]] inline void ScanMoves(const Board &b, const DirectionTable &dirs, int side, int start,
                                             Visitor &visitor) {
  using Square = typename Visitor::Square;
  using Byte = typename Visitor::Byte;
  Move<Square, Byte> r;
  r.from = Square(start);
  for (;;) {
    {
      unsigned x = unsigned(r.from);
      while (!(b[x] & side)) {
        x = (x + 9) & ~unsigned(OffBoardMask);
        if (x == unsigned(start)) return;
      }
      r.from = Square(x);
    }
    r.u = Byte(b[r.from]);
    r.p = Byte(r.u & 7);
    for (r.direction = dirs.first[r.p]; (r.step = dirs.step[r.direction]) != 0; ++r.direction) {
      r.to = r.from;
      r.rookSq = r.skipSq = NoSquare;
      visitor.RayStart(r);
      for (;;) {
        r.to = Square(r.to + r.step);
        if (r.to & OffBoardMask) break;  // off the board: next direction
        const Next next = visitor.Target(r);
        if (next == Next::Ray) continue;
        if (next == Next::Direction) break;
        if (next == Next::Cut) return;
        r.to = r.from;
        r.rookSq = r.skipSq = NoSquare;
      }
    }
    r.from = Square((r.from + 9) & ~OffBoardMask);
    if (r.from == Square(start)) return;
  }
}

// Takes a move of the scan back: the castling rook (the piece byte rook) to its corner, the
// squares the move emptied and entered as they were. A move that is no castling wrote its
// rook to the scratch cell NoSquare.
template <class Board, class Square, class Byte>
[[gnu::always_inline]] inline void Unmake(Board &b, int rook, const Move<Square, Byte> &m) {
  b[m.rookSq] = static_cast<signed char>(rook);
  b[m.skipSq] = 0;
  b[m.to] = 0;
  b[m.from] = static_cast<signed char>(m.u);
  b[m.capSq] = static_cast<signed char>(m.victim);
}

}  // namespace search
