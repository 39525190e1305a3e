// The search of the single-slot design (xbortho-a, xbortho-b, ttychess-a, -c, -d, -e): one
// table entry per index (none in ttychess-e), the moved bit on every piece that has left its
// square, and one root call that either plays the move K and L name or, with K = I, chooses
// one and plays it. The editions differ in their terms: the null move and the ordering pass
// (captures from iteration 2, every move from 3) or every move from iteration 2 with only
// the recapture at iteration 1; how a reply is searched; what the root keeps of a played
// move.
//
// Moves are generated in a fixed order that decides every tie: the squares from the stored
// best move's from-square round the board, each piece's directions as o lists them, the
// targets along each direction.
//
// The steps read an edition's traits E, a struct of constants and small functions:
//   Square, Byte, Entry     the integer types of squares and of piece bytes, the entry
//   b, A, K, L, R, Directions  the board, the table, the move to play, the game phase, the
//                           direction lists (references)
//   I, King, MateMark       infinity, the king's type, the iteration stored after a mate
//   HasTable, HashesMover, RootResumes   a table; hashed with the colour that moved last;
//                           the root takes up its entry
//   NullMove, StandPatFirst the null move and ordering pass; the ordering pass stands pat
//   AlwaysBelow, PlayPass   iterations that always run; the thinking root's play pass
//   CastledPerNode          the castling refutation's board read is done once per node
//   CastlingBonus, KingMoveCost, KingSafetyPhase, ShieldTerm, PhasePawns, BonusBits,
//   PromotionByAddition     the move's scoring terms
//   Reply                   how the reply to a move is searched (ReplyKind)
//   NoMoveClearsBest, PinnedEntries
//   Mask(), Gain(v), Key(s, p), Lock(s, p), Centre(s), CountNode(), Stopped()
//   Enter(nd), Iterating(nd, before), GoesOn(nd), AfterStop(nd), Reported(nd), Leave(nd),
//   Played(nd, m, keys)
#pragma once

#include <cstdint>

#include "search/board/scan.h"

namespace search::single_slot {

inline constexpr int RootMark = 8;    // lastTo bit of a root call
inline constexpr int AboveAlpha = 8;  // flag of a stored move's from-square
inline constexpr int MovedBit = 32;
inline constexpr int Rook = 6;
inline constexpr int Queen = 7;
inline constexpr int NullMovePhase = 35;  // game phase from which the null move no longer cuts
inline constexpr int KingMovePenalty = 20;
inline constexpr int PawnStructureCost = 9;
inline constexpr int Promotion = 799;
inline constexpr int PromotionAddition = 647;  // a pawn's byte plus this less its type: a queen
inline constexpr int PinnedDepth = 99;         // depth of a pinned game position's entry
inline constexpr int CheckExtensionPlies = 100;
constexpr int M = OffBoardMask;

// Built by tools/pgo (its profiling and its final build): an edition may choose its terms by
// what the profile-guided compiler makes of them.
#ifdef CHESS_PROFILE_GUIDED
inline constexpr bool ProfileGuided = true;
#else
inline constexpr bool ProfileGuided = false;
#endif
constexpr int S = NoSquare;

// How the reply to a made move is searched.
enum class ReplyKind {
  Pruned,   // one iteration less; at iterations 2 and 3 only when the move's static
            // score beats the window
  AtDepth,  // at the depth the move was made with
  Reduced,  // quiet piece moves reduced, checks extended, a reduced score above
            // alpha searched again deeper
};

// One node's state, read and written by the steps.
template <class E>
struct Node {
  using Byte = typename E::Byte;
  int side, alpha, beta, eval;
  uint32_t j, z;
  int epSquare, lastTo, depth, ply;
  typename E::Entry *entry;
  int iteration, best, nullScore;
  Byte bestFrom, bestTo, hashFirst;
  bool castled;  // the move that led here was a castling (CastledPerNode)
  bool played;   // the root's named move stays on the board
  // The thinking root's and the hint root's last completed iteration, for a deadline that
  // cuts one short.
  bool thinking, hinting, cutShort;
  int rootBest;
  Byte rootFrom, rootTo;
};

// What a node does once the deadline has passed.
enum class AfterStop { Return, End, GoOn };

// The keys of the position after a move.
struct Keys {
  uint32_t j, z;
};

template <class E>
int Search(int side, int alpha, int beta, int eval, uint32_t j, uint32_t z, int epSquare, int lastTo,
           int depth, int ply);

// Table probe: resume from the entry when it holds this position and its bound applies to
// the window (alpha is taken one point down). The from-square stays either way: it is where
// the square scan starts.
template <class E>
[[gnu::always_inline]] inline void Probe(Node<E> &nd) {
  using Byte = typename E::Byte;
  if constexpr (!E::HasTable) {
    nd.entry = nullptr;
    nd.iteration = 0;
    nd.bestFrom = nd.bestTo = 0;
  } else {
    const int hashSide = E::HashesMover ? 24 - nd.side : nd.side;
    nd.entry = &E::A[(nd.j + uint32_t(hashSide * nd.epSquare)) & E::Mask()];
    const auto *a = nd.entry;
    nd.iteration = a->depth;
    nd.best = a->score;
    nd.bestFrom = Byte(a->from);
    nd.bestTo = Byte(a->to);
    const bool boundApplies =
        (nd.best <= nd.alpha || (nd.bestFrom & AboveAlpha)) && (nd.best >= nd.beta || (nd.bestFrom & S));
    if (uint32_t(a->lock) != nd.z + uint32_t(nd.side) || (!E::RootResumes && (nd.lastTo & RootMark)) ||
        !boundApplies) {
      nd.iteration = 0;
      nd.bestTo = 0;
    }
    nd.bestFrom = Byte(nd.bestFrom & ~M);
  }
}

// Iterative deepening: the iterations wanted and those that always run; then the root goes
// on as its edition allows. Advances the iteration and says whether it runs.
template <class E>
[[gnu::always_inline]] inline bool NextIteration(Node<E> &nd) {
  const int before = nd.iteration++;
  if (before < nd.depth || nd.iteration < E::AlwaysBelow) {
    E::Iterating(nd, before);
    return true;
  }
  return E::GoesOn(nd);
}

// The score an iteration starts from. Null move: the side to move passes; a score at or
// above beta for passing stands as this node's score (not once the game phase passes
// NullMovePhase). A null score of I means the side to move is in check. Otherwise the node
// stands pat at iteration 1 (with the null move at iteration 2: its first iteration only
// orders the moves). False when the deadline has passed.
template <class E>
[[gnu::always_inline]] inline bool StartIteration(Node<E> &nd) {
  nd.hashFirst = typename E::Byte(nd.bestTo & S);
  const int it = nd.iteration;
  if constexpr (E::NullMove) {
    nd.nullScore = it > 2 ? Search<E>(24 - nd.side, -nd.beta, 1 - nd.beta, -nd.eval, nd.j, nd.z, S, S, it - 3,
                                      nd.ply + 1)
                          : E::I;
    if (E::Stopped()) return false;
    const int standPat = it > 2 ? -E::I : (it == 2 || E::StandPatFirst) ? nd.eval : -E::I;
    nd.best = (-nd.nullScore < nd.beta || E::R > NullMovePhase) ? standPat : -nd.nullScore;
  } else {
    nd.best = it > 1 ? -E::I : nd.eval;
  }
  return !E::CountNode();
}

// The king's first sideways step goes on to castle when the corner holds its unmoved rook and
// the squares between are empty; sets the rook's square either way.
template <class E>
[[gnu::always_inline]] inline bool Castles(const Node<E> &nd, Move<typename E::Square, typename E::Byte> &m) {
  m.rookSq = (m.from + 3) ^ ((m.step >> 1) & 7);
  return E::b[m.rookSq] == nd.side + Rook && E::b[m.rookSq ^ 1] == 0 && E::b[m.rookSq ^ 2] == 0;
}

// Continuation along a direction: a pawn or king that never moved may take a second step
// (the double step, castling: the skip square is the square passed over); the king only
// along its horizontal pair towards an unmoved rook with two empty squares beside it, whose
// square rookSq then holds.
template <class E>
[[gnu::always_inline]] inline bool TakesSecondStep(const Node<E> &nd,
                                                   Move<typename E::Square, typename E::Byte> &m) {
  if (m.to != m.from + m.step || (m.u & MovedBit)) return false;
  if (m.p < 3) return true;
  if (m.p == E::King && E::Directions.entry[m.direction] == HorizontalPair) { return Castles(nd, m); }
  return false;
}

// Pawn moves: a pawn that leaves a twin two files away, or (ShieldTerm) the moved king's
// shield, costs; PhasePawns' pawns gain a quarter of the game phase. Promotion: by addition
// (PromotionByAddition) the pawn's byte plus PromotionAddition less its type is the queen of
// its colour, and a pawn that moved before landing on rank 7, 6, 3 or 2 adds one to its bonus
// count (64); otherwise the pawn on the last row becomes a queen worth Promotion. Returns the
// pawn's positional score; gain takes the promotion's worth.
template <class E>
[[gnu::always_inline]] inline int PawnMove(const Node<E> &nd, Move<typename E::Square, typename E::Byte> &m) {
  auto &b = E::b;
  const int left = ((m.from - 2) & M) == 0 && b[m.from - 2] == m.u ? 0 : 1;
  const int right = ((m.from + 2) & M) == 0 && b[m.from + 2] == m.u ? 0 : 1;
  int shield = 0;
  if constexpr (E::ShieldTerm) shield = b[m.from ^ 16] == nd.side + MovedBit + E::King ? 1 : 0;
  int score = -PawnStructureCost * (left + right - 1 + shield);
  if constexpr (E::PhasePawns) score = (E::R >> 2) + score;
  const bool lastRow = ((m.to + m.step + 1) & S) != 0;
  if constexpr (E::PromotionByAddition) {
    const int add = lastRow ? PromotionAddition - m.p : 2 * (m.u & (m.to + 16) & MovedBit);
    b[m.to] = static_cast<signed char>(b[m.to] + add);
    m.gain += add;
  } else if (lastRow) {
    b[m.to] = static_cast<signed char>(b[m.to] | Queen);
    m.gain += Promotion;
  }
  return score;
}

// Make the move and score it: centralisation of pawns, knights, kings and bishops; the
// mover gets the moved bit; a castling's rook goes to the crossed square; a king move costs
// outside the late end-game (KingMoveCost). Returns the move's positional score.
template <class E>
[[gnu::always_inline]] inline int MakeMove(const Node<E> &nd, Move<typename E::Square, typename E::Byte> &m) {
  auto &b = E::b;
  int score = m.p < 6 ? E::Centre(m.from) - E::Centre(m.to) : 0;
  b[m.rookSq] = 0;
  b[m.capSq] = 0;
  b[m.from] = 0;
  b[m.to] = static_cast<signed char>(m.u | MovedBit);
  if (!(m.rookSq & M)) {
    b[m.skipSq] = static_cast<signed char>(nd.side + Rook);
    score += E::CastlingBonus;
  }
  if constexpr (E::KingMoveCost)
    if (m.p == E::King && E::R <= E::KingSafetyPhase) score -= KingMovePenalty;
  if (m.p < 3) score += PawnMove(nd, m);
  return score;
}

// The child node a reply searches: its window, evaluation, keys and move.
struct Child {
  int side, alpha, beta, eval;
  Keys k;
  int epSquare, lastTo, depth, ply;
};

// The reply at a given depth, from the opponent's side, negated.
template <class E>
[[gnu::always_inline]] inline int ReplyAt(const Child &c) {
  return -Search<E>(c.side, c.alpha, c.beta, c.eval, c.k.j, c.k.z, c.epSquare, c.lastTo, c.depth, c.ply);
}
template <class E>
[[gnu::always_inline]] inline Child ChildOf(const Node<E> &nd,
                                            const Move<typename E::Square, typename E::Byte> &m,
                                            int staticScore, int currentAlpha, Keys k, int childDepth) {
  return Child{24 - nd.side, -nd.beta, -currentAlpha, -staticScore, k,
               m.skipSq,     m.to,     childDepth,    nd.ply + 1};
}

// The reply to a made move, by the edition's ReplyKind. Reduced: quiet piece moves (not the
// stored best) one ply less from iteration 6; a side in check (null score I) searches its
// replies one ply deeper, but not in the late end-game nor beyond CheckExtensionPlies from
// the root. A capture at quiescence level that cannot beat current alpha is not searched; a
// reduced search that comes back above alpha is repeated one ply deeper. The child's
// evaluation is always the static score of the move.
template <class E>
[[gnu::always_inline]] inline int Reply(const Node<E> &nd,
                                        const Move<typename E::Square, typename E::Byte> &m, int staticScore,
                                        Keys k, int childDepth) {
  const int currentAlpha = nd.best > nd.alpha ? nd.best : nd.alpha;
  const int it = nd.iteration;
  if constexpr (E::Reply == ReplyKind::Pruned) {
    if (it > 3 || staticScore > currentAlpha)
      return ReplyAt<E>(ChildOf(nd, m, staticScore, currentAlpha, k, it - 1));
    return staticScore;
  } else if constexpr (E::Reply == ReplyKind::AtDepth) {
    return ReplyAt<E>(ChildOf(nd, m, staticScore, currentAlpha, k, childDepth));
  } else {
    childDepth = it - 1 - (it > 5 && m.p > 2 && m.victim == 0 && nd.hashFirst == 0 ? 1 : 0);
    if (E::R <= E::KingSafetyPhase && it >= 3 && nd.nullScore == E::I && nd.ply < CheckExtensionPlies)
      childDepth = it;
    int score = staticScore;
    do {
      if (childDepth > 2 || score > currentAlpha)
        score = ReplyAt<E>(ChildOf(nd, m, staticScore, currentAlpha, k, childDepth));
      childDepth = childDepth + 1;
    } while (score > nd.alpha && childDepth < it);
    return score;
  }
}

// Make the move, search the reply and take the move back. At a root that plays the move K-L
// that move, if the reply cannot take the king, stays on the board; every other move of
// such a root takes the node's best as its score, so the named move is searched with the
// full window.
template <class E>
[[gnu::always_inline]] inline int MakeSearchUnmake(Node<E> &nd, Move<typename E::Square, typename E::Byte> &m,
                                                   int childDepth) {
  const int staticScore = MakeMove(nd, m) + nd.eval + m.gain;
  Keys k{nd.j, nd.z};
  if constexpr (E::HasTable) {
    auto &b = E::b;
    k.j = nd.j + E::Key(m.to, b[m.to]) - E::Key(m.from, m.u) - E::Key(m.capSq, m.victim);
    k.z = nd.z + E::Lock(m.to, b[m.to]) - E::Lock(m.from, m.u) - E::Lock(m.capSq, m.victim) +
          uint32_t(m.rookSq - S);
  }
  int score = Reply(nd, m, staticScore, k, childDepth);
  if (E::Stopped()) {
    Unmake(E::b, nd.side + Rook, m);
    return score;
  }
  if ((nd.lastTo & RootMark) && E::K != E::I) {
    if (score != -E::I && m.from == E::K && m.to == E::L) {
      E::Played(nd, m, k);
      nd.played = true;
      return score;
    }
    score = nd.best;
  }
  Unmake(E::b, nd.side + Rook, m);
  return score;
}

// The scan's visitor: one target of the iteration's scan.
template <class E>
struct Visit {
  using Square = typename E::Square;
  using Byte = typename E::Byte;
  Node<E> &nd;

  // With the stored move to try first, the direction starts one step before its target.
  // The mark is cleared once that move has been made, and a direction that ends before
  // leaves it for the next one, so only a direction's first target can be the stored one.
  [[gnu::always_inline]] void RayStart(Move<Square, Byte> &m) {
    if (nd.hashFirst) m.to = Square((nd.bestTo ^ nd.hashFirst) - m.step);
  }

  [[gnu::always_inline]] Next Target(Move<Square, Byte> &m) {
    // Castling refutation: after a castling (epSquare is the square the king crossed, now
    // the rook's), a move onto the king's start, crossed or new square shows the castling
    // was out of, through or into check.
    const int ep = nd.epSquare;
    if constexpr (E::CastledPerNode) {
      if (nd.castled && m.to - ep < 2 && ep - m.to < 2) [[unlikely]]
        nd.best = E::I;
    } else if (ep != S && E::b[ep] && m.to - ep < 2 && ep - m.to < 2) {
      nd.best = E::I;
    }
    // The victim; an e.p. capture takes the pawn beside. An own piece ends the direction; a
    // pawn steps straight only onto an empty square and diagonally only to capture.
    m.capSq = m.to;
    if (m.p < 3 && m.to == ep) m.capSq = m.to ^ 16;
    m.victim = Byte(E::b[m.capSq]);
    if ((m.victim & nd.side) || (m.p < 3 && (((m.to - m.from) & 7) == 0) != (m.victim == 0)))
      return Next::Direction;
    // Gain of the capture; a king's is negative: the king can be captured, this position
    // scores I.
    m.gain = E::Gain(m.victim);
    if (m.gain < 0) nd.best = E::I;
    // Cut-off (not in the ordering pass).
    if (nd.best >= nd.beta && (nd.iteration > 1 || !E::NullMove)) return Next::Cut;
    // Which moves are made: with the ordering pass captures from iteration 2 and every move
    // from 3 (the ordering pass scores captures by victim, then mover); otherwise every move
    // from iteration 2 and at iteration 1 only recaptures, searched one iteration deeper.
    int score = nd.best;
    int childDepth = 0;
    bool made;
    if constexpr (E::NullMove) {
      score = nd.iteration != 1 ? nd.eval : m.gain - m.p;
      made = nd.iteration - (m.victim == 0 ? 1 : 0) > 1;
    } else {
      childDepth = nd.iteration - (m.to == nd.lastTo ? 0 : 1);
      made = childDepth != 0;
    }
    if (made) {
      score = MakeSearchUnmake(nd, m, childDepth);
      if (nd.played || E::Stopped()) return Next::Cut;
    }
    // Best move (without the ordering pass only among the moves made); after the stored
    // move, restart the direction: it comes again in its turn.
    if (made || E::NullMove) {
      if (score > nd.best) {
        nd.best = score;
        nd.bestFrom = Byte(m.from);
        nd.bestTo = Byte(m.to | (S & m.skipSq));
      }
      if (nd.hashFirst) {
        nd.hashFirst = 0;
        return Next::Restart;
      }
    }
    // Continuation: a slider goes on until it captures or is blocked; pawns, knights and
    // kings stop after one step unless they take their second step.
    if (TakesSecondStep(nd, m)) m.skipSq = m.to;
    else if (m.p < 5) return Next::Direction;
    return m.victim ? Next::Direction : Next::Ray;
  }
};

// End of an iteration (also reached by a cut-off): a mate score ends the deepening; no legal
// move is mate or stalemate: with the null move told by its score (I: in check), otherwise by
// letting the opponent move at iteration 1 from an evaluation of 0, which returns I exactly
// when it can take the king.
template <class E>
[[gnu::always_inline]] inline void EndIteration(Node<E> &nd) {
  if (nd.best > E::I - M || nd.best < M - E::I) nd.iteration = E::MateMark;
  if (nd.best != -E::I) return;
  if constexpr (E::NoMoveClearsBest) nd.bestFrom = nd.bestTo = 0;
  if constexpr (E::NullMove) {
    if (nd.nullScore != E::I) nd.best = 0;
  } else {
    nd.best = -Search<E>(24 - nd.side, -E::I, E::I, 0, nd.j, nd.z, S, S, 1, nd.ply + 1);
  }
}

// Store the iteration's result (PinnedEntries: never over a pinned game position).
template <class E>
[[gnu::always_inline]] inline void Store(const Node<E> &nd) {
  if constexpr (E::HasTable) {
    auto *a = nd.entry;
    if (E::PinnedEntries && a->depth >= PinnedDepth) return;
    a->lock = decltype(a->lock)(nd.z + uint32_t(nd.side));
    a->score = nd.best;
    a->depth = static_cast<int8_t>(nd.iteration);
    a->from =
        decltype(a->from)(nd.bestFrom | (nd.best > nd.alpha ? AboveAlpha : 0) | (nd.best < nd.beta ? S : 0));
    a->to = decltype(a->to)(nd.bestTo);
  }
}

// One node. side is the colour to move here; j and z are this node's key halves; lastTo is
// the to-square of the move that led here (RootMark at the root); ply counts the plies from
// the root.
template <class E>
int Search(int side, int alpha, int beta, int eval, uint32_t j, uint32_t z, int epSquare, int lastTo,
           int depth, int ply) {
  Node<E> nd;
  nd.side = side;
  nd.alpha = alpha - 1;
  nd.beta = beta;
  nd.eval = eval;
  nd.j = j;
  nd.z = z;
  nd.epSquare = epSquare;
  nd.lastTo = lastTo;
  nd.depth = depth;
  nd.ply = ply;
  nd.best = -E::I;  // every path that returns it sets it first
  nd.nullScore = E::I;
  nd.played = false;
  Probe(nd);
  if constexpr (E::CastledPerNode) nd.castled = ((epSquare - S) & E::b[epSquare]) != 0;
  E::Enter(nd);
  while (NextIteration(nd)) {
    if (StartIteration(nd)) {
      Visit<E> visit{nd};
      ScanMoves(E::b, E::Directions, side, nd.bestFrom, visit);
      if (nd.played) return beta;
      if (!E::Stopped()) EndIteration(nd);
    }
    if (E::Stopped()) {
      const AfterStop next = E::AfterStop(nd);
      if (next == AfterStop::Return) return 0;
      if (next == AfterStop::End) break;
      continue;
    }
    Store(nd);
    E::Reported(nd);
  }
  E::Leave(nd);
  return nd.best + (nd.best < eval ? 1 : 0);
}

}  // namespace search::single_slot
