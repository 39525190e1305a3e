// The search of the probed-slots design (xbortho-c, ttychess-b): a table probed several
// slots deep with a scratch entry, the stored best move marked to be tried first, an
// "unmoved" bit on the pieces that have not left their squares (castling and the rank-based
// double step read it), one point taken off every score that beats the evaluation, and
// separate calls to think (choose K and L) and to play K and L.
//
// No null move and no ordering pass: every move is made from iteration 2, and at iteration 1
// only the recapture on the square just moved to, searched one iteration deeper than the
// others. Moves are generated in a fixed order that decides every tie: the squares from the
// stored best move's from-square round the board, each piece's directions as o lists them,
// the targets along each direction.
//
// The steps read an edition's traits E, a struct of constants and small functions:
//   Square, Entry           the integer type of squares in the node, the table entry
//   b, A, K, L              the board, the table, the move to play (references)
//   I, Probes               infinity, the slots probed after the hashed index
//   CastledPerNode          the castling refutation's board read is done once per node
//   StandPatNoMate          a root's first iteration (the stand-pat score) never ends the
//                           deepening on a mate score
//   NoMoveKeepsMode         the probe of a side without a legal move is called in this
//                           node's mode (its lastTo) instead of as an inner node
//   MakeOutOfLine, CastlingOutOfLine  making and searching a move, the castling test, kept
//                           out of the scan's loops
//   Mask(), Gain(v), Key(s, p), Lock(s, p), Centre(s)
//   CountNode()             one more node; true when the search is to unwind
//   Stopped(), Unwinds      the deadline has passed; whether the edition has one
//   Enter(nd), GoesOn(nd, before), Reported(nd), Leave(nd), Played(nd, m)
#pragma once

#include <cstdint>

#include "search/board/scan.h"

namespace search::probed_slots {

inline constexpr int RootMark = 8;      // lastTo of the think call
inline constexpr int PlayRootMark = 9;  // lastTo of the play call
inline constexpr int MateMark = 99;     // iteration stored after a mate score
inline constexpr int TryFirst = 8;      // mark on the best move's to-square: try it first
inline constexpr int AboveAlpha = 8;    // flag of a stored move's from-square
inline constexpr int UnmovedBit = 32;
inline constexpr int UnmovedKing = 0x24;     // an unmoved king of either colour, under
inline constexpr int ColourlessMask = 0xE7;  // the mask that drops the colour bits
inline constexpr int Rook = 6;
inline constexpr int Queen = 7;
inline constexpr int CastlingBonus = 30;
inline constexpr int PawnStructureCost = 9;
inline constexpr int Promotion = 799;
inline constexpr int Rows = 0x70;
constexpr int M = OffBoardMask;
constexpr int S = NoSquare;

// One node's state, read and written by the steps.
template <class E>
struct Node {
  using Square = typename E::Square;
  int side, alpha, beta, eval;
  uint32_t j, z;
  int epSquare, lastTo, depth, ply;
  typename E::Entry *entry;
  int iteration, best;
  Square bestFrom, bestTo;
  bool castled;  // the move that led here was a castling (CastledPerNode)
  bool played;   // the play call's move stays on the board
  // The think root's last completed iteration, for a deadline that cuts one short.
  int rootBest;
  Square rootFrom, rootTo;
};

template <class E>
int Search(int side, int alpha, int beta, int eval, uint32_t j, uint32_t z, int epSquare, int lastTo,
           int depth, int ply);

// The node's slot: the Probes slots after the hashed index hold this position or a free
// slot; entry 0 is a scratch entry that never matches (it is kept free). A result as deep
// as wanted answers when its bound applies (true); otherwise the last iteration is done
// again.
template <class E>
[[gnu::always_inline]] inline bool Probe(Node<E> &nd) {
  const uint32_t h = (uint32_t(nd.side * nd.epSquare) ^ nd.j) & E::Mask();
  const uint32_t lock = nd.z + uint32_t(nd.side);
  nd.entry = &E::A[0];
  for (int k = 1; k <= E::Probes; ++k) {
    auto *e = &E::A[h + k];
    if (e->lock == 0 || uint32_t(e->lock) == lock) {
      nd.entry = e;
      break;
    }
  }
  const auto *a = nd.entry;
  if (a->lock == 0) {
    nd.bestFrom = nd.bestTo = 0;
    nd.iteration = 0;
    return false;
  }
  nd.iteration = a->depth;
  if (a->depth >= nd.depth) {
    if ((a->score >= nd.beta || (a->from & S)) && (a->score <= nd.alpha || (a->from & AboveAlpha))) {
      nd.best = a->score;
      return true;
    }
    nd.iteration = nd.depth - 1;
  }
  nd.bestFrom = typename E::Square(a->from & ~M);
  nd.bestTo = typename E::Square(nd.iteration ? a->to : 0);
  return false;
}

// A move onto the king's start, crossed or new square after a castling (epSquare is the
// square the king crossed, now the rook's) shows the castling was out of, through or into
// check.
template <class E>
[[gnu::always_inline]] inline bool RefutesCastling(const Node<E> &nd, int to) {
  bool castled;
  if constexpr (E::CastledPerNode) castled = nd.castled;
  else castled = !(nd.epSquare & M) && E::b[nd.epSquare];
  return castled && to - nd.epSquare < 2 && nd.epSquare - to < 2;
}

// Iterative deepening: the iterations wanted; the think call goes on as its edition allows.
template <class E>
[[gnu::always_inline]] inline bool NextIteration(Node<E> &nd) {
  const int before = nd.iteration++;
  return before < nd.depth || E::GoesOn(nd, before);
}

// The second step of a pawn or king (the skip square is the square passed over): a pawn
// stepping off its start rank takes its double step; an unmoved king on its horizontal pair
// castles towards an unmoved piece in the corner with two empty squares beside it, whose
// square rookSq then holds. Out of line, so that the scan's direction loop does not compute
// the corner for every ray.
template <class Square>
[[gnu::always_inline]] inline bool Castles(const signed char *b, Move<Square> &m) {
  m.rookSq = (m.from | 7) - ((m.step >> 1) & 7);
  return (b[m.rookSq] & UnmovedBit) && b[m.rookSq ^ 1] == 0 && b[m.rookSq ^ 2] == 0;
}
template <class Square>
[[gnu::noinline]] bool CastlesOutOfLine(const signed char *b, Move<Square> &m) {
  return Castles(b, m);
}
template <class E>
[[gnu::always_inline]] inline bool TakesSecondStep(const Node<E> &nd, Move<typename E::Square> &m) {
  if (m.p < 3) return 6 * nd.side + (m.to & Rows) == S;
  if ((m.u & ColourlessMask) != UnmovedKing || E::Directions.entry[m.direction] != HorizontalPair ||
      m.rookSq != S)
    return false;
  if constexpr (E::CastlingOutOfLine) return CastlesOutOfLine(E::b, m);
  else return Castles(E::b, m);
}

// Make the move and score it (centralisation of pawns, knights, kings and bishops; the mover
// loses its unmoved bit; a castling's rook goes to the crossed square; a pawn that leaves a
// twin two files away costs; a pawn on the last row becomes a queen), search the reply with
// a window end above the evaluation one point down, take a point off a score above the
// evaluation and take the move back. The play call's move K-L, if the reply cannot take the
// king, stays on the board; every other move of that call takes the node's best as its
// score.
template <class E>
[[gnu::always_inline]] inline int MakeSearchUnmake(Node<E> &nd, Move<typename E::Square> &m, int childDepth) {
  auto &b = E::b;
  int score = m.p < 6 ? E::Centre(m.from) - E::Centre(m.to) : 0;
  b[m.rookSq] = 0;
  b[m.capSq] = 0;
  b[m.from] = 0;
  b[m.to] = static_cast<signed char>(m.u & 31);
  if (!(m.rookSq & M)) {
    b[m.skipSq] = static_cast<signed char>(nd.side + Rook);
    score += CastlingBonus;
  }
  if (m.p < 3) {
    const int left = ((m.from - 2) & M) == 0 && b[m.from - 2] == m.u ? 0 : 1;
    const int right = ((m.from + 2) & M) == 0 && b[m.from + 2] == m.u ? 0 : 1;
    score -= PawnStructureCost * (left + right - 1);
    if ((m.to + m.step + 1) & S) {
      b[m.to] = static_cast<signed char>(b[m.to] | Queen);
      m.gain += Promotion;
    }
  }
  const uint32_t childJ = nd.j + E::Key(m.to, b[m.to]) - E::Key(m.from, m.u) - E::Key(m.capSq, m.victim);
  const uint32_t childZ = nd.z + E::Lock(m.to, b[m.to]) - E::Lock(m.from, m.u) - E::Lock(m.capSq, m.victim) +
                          uint32_t(m.rookSq - S);
  score = -Search<E>(24 - nd.side, -(nd.beta + (nd.beta > nd.eval ? 1 : 0)),
                     -(nd.best > nd.alpha ? nd.best : nd.alpha), -(nd.eval + score + m.gain), childJ, childZ,
                     m.skipSq, m.to, childDepth, nd.ply + 1);
  if (E::Stopped()) {
    Unmake(b, nd.side + Rook + UnmovedBit, m);
    return score;
  }
  score -= score > nd.eval ? 1 : 0;
  if (nd.lastTo == PlayRootMark) {
    if (score != -E::I && m.from == E::K && m.to == E::L) {
      E::Played(nd, m);
      nd.played = true;
      return score;
    }
    score = nd.best;
  }
  Unmake(b, nd.side + Rook + UnmovedBit, m);
  return score;
}
template <class E>
[[gnu::noinline]] int MakeSearchUnmakeOutOfLine(Node<E> &nd, Move<typename E::Square> &m, int childDepth) {
  return MakeSearchUnmake(nd, m, childDepth);
}

// The scan's visitor: one target of the iteration's scan.
template <class E>
struct Visit {
  using Square = typename E::Square;
  using Byte = int;
  Node<E> &nd;

  // The marked move comes first (the direction starts one step before it). The mark is
  // cleared once that move has been made, and a direction that ends before leaves it for the
  // next one, so only a direction's first target can be the marked one.
  [[gnu::always_inline]] void RayStart(Move<Square> &m) {
    if (nd.bestTo & TryFirst) m.to = Square((nd.bestTo & ~M) - m.step);
  }

  [[gnu::always_inline]] Next Target(Move<Square> &m) {
    // The victim; an e.p. capture takes the pawn beside. An own piece ends the direction; a
    // pawn steps straight (told by its direction) only onto an empty square and diagonally
    // only to capture.
    m.capSq = m.to;
    if (m.p < 3 && m.to == nd.epSquare) m.capSq = m.to ^ 16;
    m.victim = E::b[m.capSq];
    if ((m.victim & nd.side) || (m.p < 3 && ((m.step & 7) == 0) != (m.victim == 0))) return Next::Direction;
    // A king that can be captured, or a refuted castling: this position scores I.
    m.gain = E::Gain(m.victim);
    if (m.gain < 0 || RefutesCastling(nd, m.to)) nd.best = E::I;
    if (nd.best >= nd.beta) return Next::Cut;
    // Every move one iteration less than this node, a recapture the same; a move left with
    // no iteration is not made.
    const int childDepth = nd.iteration - (m.to != nd.lastTo ? 1 : 0);
    if (childDepth != 0) {
      int score;
      if constexpr (E::MakeOutOfLine) score = MakeSearchUnmakeOutOfLine(nd, m, childDepth);
      else score = MakeSearchUnmake(nd, m, childDepth);
      if (nd.played || E::Stopped()) return Next::Cut;
      if (nd.bestTo & TryFirst) {
        // The marked move's score stands as the one to beat; then the direction starts
        // afresh (the move comes again in its turn).
        nd.best = score;
        nd.bestTo = Square(nd.bestTo & ~TryFirst);
        return Next::Restart;
      }
      if (score > nd.best) {
        nd.best = score;
        nd.bestFrom = m.from;
        nd.bestTo = Square(m.to | (S & m.rookSq));
      }
    }
    // Continuation: a slider goes on until it captures or is blocked; pawns, knights and
    // kings stop after one step, except for a second step.
    if (m.p > 4) return m.victim ? Next::Direction : Next::Ray;
    if (TakesSecondStep(nd, m)) {
      m.skipSq = m.to;
      return m.victim ? Next::Direction : Next::Ray;
    }
    return Next::Direction;
  }
};

// End of an iteration (also reached by a cut-off): a mate score ends the deepening. No legal
// move: the opponent moves at iteration 1 from an evaluation of 0, which returns I exactly
// when it can take the king; mate scores half of that.
template <class E>
[[gnu::always_inline]] inline void EndIteration(Node<E> &nd) {
  constexpr int Decisive = E::I / 4;
  if ((nd.best > Decisive || nd.best < -Decisive) &&
      !(E::StandPatNoMate && (nd.lastTo & RootMark) && nd.iteration == 1))
    nd.iteration = MateMark;
  if (nd.best == -E::I) {
    const int mode = E::NoMoveKeepsMode ? nd.lastTo : S;
    nd.best = -Search<E>(24 - nd.side, -E::I, E::I, 0, nd.j, nd.z, S, mode, 1, nd.ply + 1) / 2;
  }
}

// Store unless the entry holds an exact result of a deeper search; the scratch entry is
// freed again whatever was written to it.
template <class E>
[[gnu::always_inline]] inline void Store(const Node<E> &nd) {
  auto *a = nd.entry;
  if (a->lock == 0 || (a->from & M) != M || a->depth <= nd.iteration) {
    a->lock = decltype(a->lock)(nd.z + uint32_t(nd.side));
    a->score = nd.best;
    a->depth = static_cast<int8_t>(nd.iteration);
    a->from =
        decltype(a->from)(nd.bestFrom | (nd.best > nd.alpha ? AboveAlpha : 0) | (nd.best < nd.beta ? S : 0));
    a->to = decltype(a->to)(nd.bestTo);
  }
  E::A[0].lock = 0;
}

// Past the deadline nothing of this iteration counts: an inner node returns without storing
// (false); the think root takes up its last completed iteration's result and ends.
template <class E>
[[gnu::always_inline]] inline bool TakeUpLastIteration(Node<E> &nd) {
  if (nd.lastTo != RootMark) return false;
  E::Resume();
  nd.best = nd.rootBest;
  nd.bestFrom = nd.rootFrom;
  nd.bestTo = nd.rootTo;
  return true;
}

// Exit: the think and play calls leave their best move in K and L.
template <class E>
[[gnu::always_inline]] inline int Leave(Node<E> &nd) {
  E::Leave(nd);
  if (nd.lastTo & RootMark) {
    E::K = decltype(+E::K)(nd.bestFrom);
    E::L = decltype(+E::L)(nd.bestTo & ~M);
  }
  return nd.best;
}

// One node. side is the colour to move here; j and z are this node's key halves; lastTo is
// the to-square of the move that led here, RootMark for the think call, PlayRootMark for
// the play call; ply counts the plies from the root.
template <class E>
int Search(int side, int alpha, int beta, int eval, uint32_t j, uint32_t z, int epSquare, int lastTo,
           int depth, int ply) {
  Node<E> nd;
  nd.side = side;
  nd.alpha = alpha;
  nd.beta = beta;
  nd.eval = eval;
  nd.j = j;
  nd.z = z;
  nd.epSquare = epSquare;
  nd.lastTo = lastTo;
  nd.depth = depth;
  nd.ply = ply;
  nd.best = -E::I;
  nd.played = false;
  if (Probe(nd)) return nd.best;
  if constexpr (E::CastledPerNode) nd.castled = epSquare != S && E::b[epSquare] != 0;
  E::Enter(nd);
  if (E::CountNode()) return 0;
  nd.rootBest = 0;
  nd.rootFrom = nd.rootTo = 0;
  while (NextIteration(nd)) {
    // The scan starts at the best move's from-square; the move is marked to be tried first
    // when bit 7 of its to-square allows. The node stands pat at iteration 1.
    const int start = nd.bestFrom;
    nd.bestTo = typename E::Square(nd.bestTo | ((nd.bestTo >> 4) & TryFirst));
    nd.best = nd.iteration > 1 ? -E::I : eval;
    Visit<E> visit{nd};
    ScanMoves(E::b, E::Directions, side, start, visit);
    if (nd.played) return beta;
    if (!E::Stopped()) EndIteration(nd);
    if (E::Stopped()) {
      if (!TakeUpLastIteration(nd)) return 0;
      break;
    }
    Store(nd);
    E::Reported(nd);
  }
  return Leave(nd);
}

}  // namespace search::probed_slots
