// The search of ttychess-a, -c, -d and -e: one table entry per index (none in e), the
// moved bit on every piece that has left its square, and one root call that either
// plays the move K and L name or, with K = I, chooses one and plays it. The editions
// differ only in their terms: a and c have the null move and the ordering pass
// (captures from iteration 2, every move from 3); d and e make every move from
// iteration 2 and, at iteration 1, only the recapture on the square just moved to;
// a alone reduces, re-searches and extends checks.
//
// Moves are generated in a fixed order that decides every tie: the squares from the
// stored best move's from-square round the board, each piece's directions as o lists
// them, the targets along each direction.
#include "search.h"

#include "board.h"
#include "search_terms.h"

static_assert(!EdB, "ttychess-b has a search of its own (search_b.cpp)");

namespace {

// Game phase (material captured, R) beyond which the null move no longer cuts (a, c).
constexpr int NullMovePhase = 35;
// Game phase up to which a king move costs and a check is extended: before the late
// end-game.
constexpr int KingSafetyPhase = 29;
constexpr int KingMovePenalty = 20;
// A pawn's byte plus this (647 - type) is the queen of its colour (ttychess-a).
constexpr int PromotionAddition = 647;
// The piece byte of a side's king that has moved: side + this.
constexpr int MovedKing = MovedBit + King;
// ttychess-a: the bonus bits of a piece byte, worth 64 each when the piece is captured.
constexpr int BonusBits = 0xC0;
// Iteration of the thinking root that plays the move it has chosen.
constexpr int PlayPass = (EdA || EdC) ? 3 : 2;
// a and c always run the iterations below this one: the ordering pass and the captures.
constexpr int AlwaysBelow = (EdA || EdC) ? 3 : 0;
// Flags of a stored best move: above alpha on the from-square, below beta on both.
constexpr int AboveAlphaFlag = 8;

// Castling refutation: after a castling (epSquare is the square the king crossed, now
// the rook's), a move onto the king's start, crossed or new square shows the castling
// was out of, through or into check. a, c and d read the board under epSquare once per
// node (it does not change while the node searches: every move is taken back) and test
// each target against the window only after a castling; e tests every target as it comes
// (with the flag held across its loop, GCC compiles e's loop to 4 % more instructions).
inline bool FollowsCastling(int epSquare) { return ((epSquare - S) & b[epSquare]) != 0; }
inline bool InCastlingWindow(int epSquare, int to) { return to - epSquare < 2 && epSquare - to < 2; }

// Take the move back (a castling's rook back to its corner).
inline void UnmakeMove(int side, int from, int to, int u, int captureSquare, int victim, int rookSquare,
                       int skipSquare) {
  b[rookSquare] = int8_t(side + Rook);
  b[skipSquare] = 0;
  b[to] = 0;
  b[from] = int8_t(u);
  b[captureSquare] = int8_t(victim);
}

// Continuation along a direction: sliders go on over empty squares; a pawn or king that
// never moved may take a second step (the double step, castling: the skip square is the
// square passed over); the king only along its horizontal pair towards an unmoved rook
// with two empty squares beside it, whose square rookSquare then holds.
inline bool TakesSecondStep(int side, int from, int to, int step, int u, int p, int vectorIndex,
                            int &rookSquare) {
  if (to != from + step || (u & MovedBit)) return false;
  if (p < 3) return true;
  if (p == King && vectorIndex == HorizontalPair) {
    rookSquare = (from + 3) ^ ((step >> 1) & 7);
    return b[rookSquare] == side + Rook && b[rookSquare ^ 1] == 0 && b[rookSquare ^ 2] == 0;
  }
  return false;
}

int Search(int side, int alpha, int beta, int eval, uint32_t j, uint32_t z, int epSquare, int lastTo,
           int depth, int ply);

// Pawn structure: a pawn that leaves a twin two files away, or (a, c) the moved king's
// shield, costs; a's pawns gain a quarter of the game phase.
inline int PawnStructure(int side, int from, int u) {
  const int left = ((from - 2) & M) == 0 && b[from - 2] == u ? 0 : 1;
  const int right = ((from + 2) & M) == 0 && b[from + 2] == u ? 0 : 1;
  if constexpr (EdA || EdC) {
    const int shield = b[from ^ 16] == side + MovedKing ? 1 : 0;
    if constexpr (EdA) return (R >> 2) - PawnStructureCost * (left + right - 1 + shield);
    return -PawnStructureCost * (left + right - 1 + shield);
  } else {
    return -PawnStructureCost * (left + right - 1);
  }
}

// Make the move and score it: centralisation of pawns, knights, kings and bishops; the
// mover gets the moved bit; a castling's rook goes to the crossed square. a, c: a king
// move costs outside the late end-game. Promotion: a adds PromotionAddition, which turns
// the pawn into a queen (646 for white, 645 for black), or, for a pawn that moved before
// landing on rank 7, 6, 3 or 2, adds one to its bonus count (64); the others make it a
// queen worth C. Returns the move's positional score; gain takes the promotion's worth.
inline int MakeMove(int side, int from, int to, int step, int u, int p, int captureSquare, int rookSquare,
                    int skipSquare, int &gain) {
  int score = p < 6 ? Centre(from) - Centre(to) : 0;
  b[rookSquare] = 0;
  b[captureSquare] = 0;
  b[from] = 0;
  b[to] = int8_t(u | MovedBit);
  if (!(rookSquare & M)) {
    b[skipSquare] = int8_t(side + Rook);
    score = score + CastlingBonus;
  }
  if constexpr (EdA || EdC) {
    if (p == King && R <= KingSafetyPhase) score = score - KingMovePenalty;
  }
  if (p < 3) {
    score = score + PawnStructure(side, from, u);
    const bool lastRow = ((to + step + 1) & S) != 0;
    if constexpr (EdA) {
      const int W = lastRow ? PromotionAddition - p : 2 * (u & (to + 16) & MovedBit);
      b[to] = int8_t(b[to] + W);
      gain = gain + W;
    } else if (lastRow) {
      b[to] = int8_t(b[to] | Queen);
      gain = gain + C;
    }
  }
  return score;
}

// The reply of ttychess-e, from the opponent's side, negated. Kept out of line: with
// the call inlined into the target loop GCC allocates e's registers worse (2 % more
// instructions).
[[maybe_unused, gnu::noinline]] int SearchReplyOutOfLine(int side, int beta, int currentAlpha,
                                                         int staticScore, uint32_t newJ, uint32_t newZ,
                                                         int skipSquare, int to, int childDepth, int ply) {
  return -Search(24 - side, -beta, -currentAlpha, -staticScore, newJ, newZ, skipSquare, to, childDepth,
                 ply + 1);
}

// The root plays its named move: the game evaluation becomes the mover's material and
// pawn bonuses only, the e.p. square the skip square. a pins the root position as a game
// position (it scores 0, a repetition, when the search meets it) and keeps the new
// position's keys and mover; a and c add the material taken to the game phase; e turns
// the promoted queen into the piece the typed line asked for.
inline void PlayMove(int side, int eval, int gain, int skipSquare, int to, int p, Entry *entry, uint32_t newJ,
                     uint32_t newZ, uint32_t rootLock, int from) {
  Q = -(eval + gain);
  O = SquareInt(skipSquare);
  if constexpr (EdA) {
    // The search of the move may have stored a position of its own in the root's slot (in a
    // small table most of them share it): the pin then takes the slot for the root position,
    // with its lock and exact bounds, so that no position of that search passes for the game's.
    if (uint32_t(entry->lock) != rootLock) {
      entry->lock = int32_t(rootLock);
      entry->from = int8_t(from | AboveAlphaFlag | S);
      entry->to = int8_t(to);
    }
    entry->depth = PinnedDepth;
    entry->score = 0;
    J = newJ;
    Z = newZ;
    ::side = side;
  }
  if constexpr (EdA || EdC) R = R + (gain >> 7);
  if constexpr (EdE) {
    if ((b[to] & 7) != p) b[to] = int8_t(b[to] - UnderPromotion);
  }
}

// No legal move: mate or stalemate. a and c tell them by the null move (a null score of
// I: in check); d and e let the opponent move at iteration 1 from an evaluation of 0,
// which returns I exactly when it can take the king.
inline int NoMoveScore(int side, uint32_t j, uint32_t z, int nullScore, int ply) {
  if constexpr (EdA || EdC) {
    return nullScore != I ? 0 : -I;
  } else {
    return -Search(24 - side, -I, I, 0, j, z, S, S, 1, ply + 1);
  }
}

// Store the iteration's result (a never overwrites a pinned entry).
inline void Store(Entry *entry, uint32_t z, int best, int iteration, int alpha, int beta, int8_t bestFrom,
                  int8_t bestTo) {
  if constexpr (HasTable) {
    if (EdA && entry->depth >= PinnedDepth) return;
    entry->lock = int32_t(z);
    entry->score = best;
    entry->depth = int8_t(iteration);
    entry->from = int8_t(bestFrom | (best > alpha ? AboveAlphaFlag : 0) | (best < beta ? S : 0));
    entry->to = bestTo;
  }
}

// Table probe: a, c and d resume from their entry when it holds this position and its
// bound applies to the window (alpha is taken one point down); the root of a never
// resumes. The from-square stays either way: it is where the square scan starts. a
// hashes with the colour that moved last, c and d with the side to move. Returns the
// iteration to resume from.
[[maybe_unused]] inline int ProbeTable(Entry *&entry, int side, uint32_t j, uint32_t z, int epSquare,
                                       int alpha, int beta, bool root, int &best, int8_t &bestFrom,
                                       int8_t &bestTo) {
  const int hashSide = EdA ? 24 - side : side;
  entry = &A[(j + uint32_t(hashSide * epSquare)) & TableMask];
  int iteration = entry->depth;
  best = entry->score;
  bestFrom = entry->from;
  bestTo = entry->to;
  const bool boundApplies =
      (best <= alpha || (bestFrom & AboveAlphaFlag)) && (best >= beta || (bestFrom & S));
  if (uint32_t(entry->lock) != EntryLock(z, side) || (EdA && root) || !boundApplies) {
    iteration = 0;
    bestTo = 0;
  }
  bestFrom = int8_t(bestFrom & ~M);
  return iteration;
}

// Iterative deepening: the iterations wanted (a and c at least up to 3); the thinking
// root goes on while its counter and the iteration limit allow, then names its best move
// in K and L and runs the play pass once more, which plays it. Advances iteration and
// says whether it runs.
inline bool NextIteration(int &iteration, int depth, bool root, int8_t bestFrom, int8_t bestTo) {
  const int previous = iteration;
  iteration = iteration + 1;
  if (previous < depth || ((EdA || EdC) && iteration < AlwaysBelow)) return true;
  if (!root || K != I) return false;
  if (N >= IterationLimit || iteration >= ThinkingIterations) {
    K = bestFrom;
    L = int8_t(bestTo & ~M);
    iteration = PlayPass;
  }
  return true;
}

// The score an iteration starts from. Null move (a, c): the side to move passes; a score
// at or above beta for passing stands as this node's score (not once R passes
// NullMovePhase). A null score of I means the side to move is in check. Otherwise the
// node stands pat at iteration 1 (a and c at iteration 2: their first iteration only
// orders the moves).
inline int IterationStart(int side, int beta, int eval, uint32_t j, uint32_t z, int iteration, int ply,
                          int &nullScore) {
  if constexpr (EdA || EdC) {
    nullScore =
        iteration > 2 ? Search(24 - side, -beta, 1 - beta, -eval, j, z, S, S, iteration - 3, ply + 1) : I;
    return (-nullScore < beta || R > NullMovePhase) ? (iteration > 2 ? -I : eval) : -nullScore;
  } else {
    return iteration > 1 ? -I : eval;
  }
}

// One node. side is the colour to move here; j and z are this node's key halves;
// lastTo is the to-square of the move that led here (RootMark at the root); ply counts
// the plies from the root.
int Search(int side, int alpha, int beta, int eval, uint32_t j, uint32_t z, int epSquare, int lastTo,
           int depth, int ply) {
  const bool root = (lastTo & RootMark) != 0;
  Entry *entry = nullptr;
  int iteration;
  int best = -I;  // every path that returns it sets it first
  int nullScore = I;
  int score = 0, staticScore = 0, gain = 0, step = 0, direction = 0, rookSquare = S, skipSquare = S;
  int childDepth = 0, currentAlpha = 0;
  int from = 0, to = 0, start = 0, captureSquare = 0;
  int8_t bestFrom = 0, bestTo = 0, u = 0, victim = 0, p = 0;
  int8_t hashFirst = 0;
  uint32_t newJ = j, newZ = z;

  // Table probe (alpha one point down); e keeps no table: every node deepens from
  // scratch, scanning from a8.
  alpha = alpha - 1;
  [[maybe_unused]] const bool castled = !EdE && FollowsCastling(epSquare);
  if constexpr (!HasTable) {
    iteration = 0;
  } else {
    iteration = ProbeTable(entry, side, j, z, epSquare, alpha, beta, root, best, bestFrom, bestTo);
  }

  for (;;) {
    // Iterative deepening.
    if (!NextIteration(iteration, depth, root, bestFrom, bestTo)) break;

    // The scan starts at the best move's from-square; its move is tried first ("hash
    // first") when bit 7 of its to-square allows.
    start = bestFrom;
    hashFirst = int8_t(bestTo & S);

    // Null move or stand pat.
    best = IterationStart(side, beta, eval, j, z, iteration, ply, nullScore);
    N = N + 1;  // the thinking counter counts iterations

    // Square scan, from start round the board back to start. Squares without a piece
    // of the side to move are passed in a loop of their own, which keeps nothing of the
    // piece loop's state alive.
    from = start;
    for (;;) {
      {
        unsigned x = unsigned(from);
        while (!(b[x] & side)) {
          x = (x + 9) & ~unsigned(M);
          if (x == unsigned(start)) goto endOfIteration;
        }
        from = int(x);
      }
      u = b[from];
      {
        p = int8_t(u & 7);
        // The piece's directions, read negated from o; a positive entry of a piece
        // (not a pawn) stands for both directions, negative first (Directions lists
        // them so).
        for (direction = Directions.first[p]; (step = Directions.step[direction]) != 0; ++direction) {
          to = from;
          rookSquare = S;
          skipSquare = S;

          // Targets along the direction; with hash first, the stored move's to-square
          // first (the direction starts one step before it). Hash first is cleared
          // once that move has been made, and a direction that ends before leaves it
          // for the next one, so only a direction's first target can be the stored one.
          if (hashFirst) to = (bestTo ^ hashFirst) - step;
          for (;;) {
            to = to + step;
            if (to & M) break;  // off the board: next direction
            if constexpr (EdE) {
              if (epSquare != S && b[epSquare] && InCastlingWindow(epSquare, to)) best = I;
            } else if (castled && InCastlingWindow(epSquare, to)) [[unlikely]] {
              best = I;
            }

            // The victim; an e.p. capture takes the pawn beside. An own piece
            // ends the direction; a pawn steps straight only onto an empty
            // square and diagonally only to capture.
            captureSquare = to;
            if (p < 3 && to == epSquare) captureSquare = to ^ 16;
            victim = b[captureSquare];
            {
              const bool straight = ((to - from) & 7) == 0;
              if ((victim & side) || (p < 3 && straight != (victim == 0))) break;
            }

            // Gain of the capture (a: plus the victim's bonus bits); a king's is
            // negative: the king can be captured, this position scores I.
            gain = Gains[victim & 7];
            if constexpr (EdA) gain = gain + (int(victim) & BonusBits);
            if (gain < 0) best = I;

            // Cut-off (a and c not in their ordering pass).
            if (best >= beta && (iteration > 1 || EdD || EdE)) goto endOfIteration;

            // Which moves are made: a and c make captures from iteration 2 and
            // every move from 3 (the ordering pass scores captures by victim,
            // then mover); d and e make every move from iteration 2 and at
            // iteration 1 only recaptures, searched one iteration deeper.
            bool made;
            if constexpr (EdA || EdC) {
              score = iteration != 1 ? eval : gain - p;
              made = iteration - (victim == 0 ? 1 : 0) > 1;
              childDepth = 0;
            } else {
              childDepth = iteration - (to == lastTo ? 0 : 1);
              made = childDepth != 0;
            }
            if (made) {
              // Make the move and score it; the evaluation after the move, from
              // the mover's side, and the child's key halves.
              score = MakeMove(side, from, to, step, u, p, captureSquare, rookSquare, skipSquare, gain);
              staticScore = score + eval + gain;
              currentAlpha = best > alpha ? best : alpha;
              if constexpr (HasTable) {
                newJ = j + KeyTerm(to, b[to], false) - KeyTerm(from, u, false) -
                       KeyTerm(captureSquare, victim, false);
                newZ = z + KeyTerm(to, b[to], true) - KeyTerm(from, u, true) -
                       KeyTerm(captureSquare, victim, true) + uint32_t(rookSquare - S);
              }
              // The reply, from the opponent's side, negated.
              if constexpr (EdA) {
                // Quiet piece moves (not the stored best) one ply less from
                // iteration 6; a side in check (null score I) searches its
                // replies one ply deeper, but not in the late end-game nor
                // beyond CheckExtensionPlies from the root. A capture at
                // quiescence level that cannot beat current alpha is not
                // searched; a reduced search that comes back above alpha is
                // repeated one ply deeper. The child's evaluation is always
                // the static score of the move.
                childDepth =
                    iteration - 1 - (iteration > 5 && p > 2 && victim == 0 && hashFirst == 0 ? 1 : 0);
                if (R <= KingSafetyPhase && iteration >= 3 && nullScore == I && ply < CheckExtensionPlies)
                  childDepth = iteration;
                score = staticScore;
                do {
                  if (childDepth > 2 || score > currentAlpha)
                    score = -Search(24 - side, -beta, -currentAlpha, -staticScore, newJ, newZ, skipSquare, to,
                                    childDepth, ply + 1);
                  childDepth = childDepth + 1;
                } while (score > alpha && childDepth < iteration);
              } else if constexpr (EdC) {
                // As a without the reduction, extension and re-search.
                score = staticScore;
                if (iteration > 3 || score > currentAlpha)
                  score = -Search(24 - side, -beta, -currentAlpha, -staticScore, newJ, newZ, skipSquare, to,
                                  iteration - 1, ply + 1);
              } else if constexpr (EdD) {
                // d, e: the depth the move was made with.
                score = -Search(24 - side, -beta, -currentAlpha, -staticScore, newJ, newZ, skipSquare, to,
                                childDepth, ply + 1);
              } else {
                score = SearchReplyOutOfLine(side, beta, currentAlpha, staticScore, newJ, newZ, skipSquare,
                                             to, childDepth, ply);
              }

              // Root play: the named move, if legal, stays on the board. Every
              // other move of such a root takes the node's best as its score, so
              // the named move is searched with the full window.
              if (root && K != I) {
                if (score != -I && from == K && to == L) {
                  PlayMove(side, eval, gain, skipSquare, to, p, entry, newJ, newZ, EntryLock(z, side), from);
                  return beta;
                }
                score = best;
              }
              UnmakeMove(side, from, to, u, captureSquare, victim, rookSquare, skipSquare);
            }

            // Best move (d and e count only the moves they made); after the stored
            // move, restart the direction: it comes again in its turn.
            if (made || EdA || EdC) {
              if (score > best) {
                best = score;
                bestFrom = from;
                bestTo = int8_t(to | (S & skipSquare));
              }
              if (hashFirst) {
                hashFirst = 0;
                to = from;
                rookSquare = S;
                skipSquare = S;
                continue;
              }
            }

            // Continuation: a slider goes on until it captures or is blocked;
            // pawns, knights and kings stop after one step unless they take
            // their second step.
            if (TakesSecondStep(side, from, to, step, u, p, Directions.entry[direction], rookSquare))
              skipSquare = to;
            else victim = int8_t(victim + (p < 5 ? 1 : 0));
            if (victim != 0) break;
          }
        }
      }
      from = (from + 9) & ~M;
      if (from == start) break;
    }

  endOfIteration:
    // End of iteration (also reached by a cut-off): a mate score ends the deepening;
    // no legal move is mate or stalemate; store.
    if (best > I - M || best < M - I) iteration = MateMark;
    if (best == -I) best = NoMoveScore(side, j, z, nullScore, ply);
    Store(entry, EntryLock(z, side), best, iteration, alpha, beta, bestFrom, bestTo);
  }

  // Exit: a score below the evaluation comes back one point up.
  return best + (best < eval ? 1 : 0);
}

}  // namespace

int D(int side, int alpha, int beta, int eval, uint32_t J, uint32_t Z, int epSquare, int lastTo, int depth) {
  return Search(side, alpha, beta, eval, J, Z, epSquare, lastTo, depth, 0);
}
