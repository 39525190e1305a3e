// The search of ttychess-b: a table probed nine slots deep with a scratch entry, the
// stored best move marked to be tried first, an "unmoved" bit on the pieces that have
// not left their squares (castling and the rank-based double step read it), a node
// counter, one point taken off every score that beats the evaluation, and separate
// calls to think (choose K and L within the node limit) and to play K and L.
//
// No null move and no ordering pass: every move is made from iteration 2, and at
// iteration 1 only the recapture on the square just moved to, searched one iteration
// deeper than the others. Moves are generated in a fixed order that decides every tie:
// the squares from the stored best move's from-square round the board, each piece's
// directions as o lists them, the targets along each direction.
#include "search.h"

#include "board.h"
#include "search_terms.h"

static_assert(EdB, "search_b.cpp is the search of ttychess-b");

namespace {

// b's unmoved king of either colour, under the mask that drops the colour bits.
constexpr int UnmovedKing = MovedBit + King;
constexpr int ColourlessMask = 0xE7;
// Mark on the best move's to-square (bit 3, from bit 7 of the stored move): the search
// tries that move first.
constexpr int TryFirst = 8;
// Flag of a stored best move's from-square: the score is above alpha.
constexpr int AboveAlphaFlag = 8;
// Beyond a quarter of infinity a score is a mate.
constexpr int MateScore = I / 4;

// The table entry of a node: the nine slots after the hashed index hold this position or
// a free slot; entry 0 is a scratch entry that never matches (it is kept free).
inline Entry *FindEntry(int side, uint32_t j, uint32_t z, int epSquare) {
  const uint32_t h = (uint32_t(side * epSquare) ^ j) & TableMask;
  const uint32_t lock = EntryLock(z, side);
  for (int k = 1; k <= ProbeSlots; ++k) {
    if (A[h + k].lock == 0 || uint32_t(A[h + k].lock) == lock) return &A[h + k];
  }
  return &A[0];
}

// A move onto the king's start, crossed or new square after a castling (epSquare is the
// square the king crossed, now the rook's) shows the castling was out of, through or into
// check.
inline bool RefutesCastling(int epSquare, int to) {
  return !(epSquare & M) && b[epSquare] && to - epSquare < 2 && epSquare - to < 2;
}

// Take the move back; a castling's rook goes back to its corner unmoved.
inline void UnmakeMove(int side, int from, int to, int u, int captureSquare, int victim, int rookSquare,
                       int skipSquare) {
  b[rookSquare] = int8_t(side + Rook + MovedBit);
  b[skipSquare] = 0;
  b[to] = 0;
  b[from] = int8_t(u);
  b[captureSquare] = int8_t(victim);
}

// Make the move and score it: centralisation of pawns, knights, kings and bishops; the
// mover loses its unmoved bit; a castling's rook goes to the crossed square; a pawn that
// leaves a twin two files away costs; a pawn on the last row becomes a queen worth C.
// Returns the move's positional score; gain takes the promotion's worth.
inline int MakeMove(int side, int from, int to, int step, int u, int p, int captureSquare, int rookSquare,
                    int skipSquare, int &gain) {
  int score = p < 6 ? Centre(from) - Centre(to) : 0;
  b[rookSquare] = 0;
  b[captureSquare] = 0;
  b[from] = 0;
  b[to] = int8_t(u & 31);
  if (!(rookSquare & M)) {
    b[skipSquare] = int8_t(side + Rook);
    score = score + CastlingBonus;
  }
  if (p < 3) {
    const int left = ((from - 2) & M) == 0 && b[from - 2] == u ? 0 : 1;
    const int right = ((from + 2) & M) == 0 && b[from + 2] == u ? 0 : 1;
    score = score - PawnStructureCost * (left + right - 1);
    const bool lastRow = ((to + step + 1) & S) != 0;
    if (lastRow) {
      b[to] = int8_t(b[to] | Queen);
      gain = gain + C;
    }
  }
  return score;
}

// The second step of a pawn or king (the skip square is the square passed over): a pawn
// stepping off its start rank takes its double step; an unmoved king on its horizontal
// pair castles towards an unmoved piece in the corner with two empty squares beside it,
// whose square rookSquare then holds.
inline bool TakesSecondStep(int side, int from, int to, int step, int u, int p, int vectorIndex,
                            int &rookSquare) {
  if (p < 3 && 6 * side + (to & V) == S) return true;
  if ((u & ColourlessMask) == UnmovedKing && vectorIndex == HorizontalPair && rookSquare == S) {
    rookSquare = (from | 7) - ((step >> 1) & 7);
    return (b[rookSquare] & MovedBit) && b[rookSquare ^ 1] == 0 && b[rookSquare ^ 2] == 0;
  }
  return false;
}

// Table probe: resume from the entry. A result as deep as wanted answers when its bound
// applies (answered is set); otherwise the last iteration is done again. Returns the
// iteration to resume from.
inline int ResumeFrom(const Entry *entry, int depth, int alpha, int beta, int &best, int8_t &bestFrom,
                      int8_t &bestTo, bool &answered) {
  if (entry->lock == 0) {
    bestFrom = 0;
    bestTo = 0;
    return 0;
  }
  int iteration = entry->depth;
  best = entry->score;
  bestFrom = entry->from;
  if (iteration >= depth) {
    if ((best >= beta || (bestFrom & S)) && (best <= alpha || (bestFrom & AboveAlphaFlag))) {
      answered = true;
      return iteration;
    }
    iteration = depth - 1;
  }
  bestFrom = int8_t(bestFrom & ~M);
  bestTo = iteration ? entry->to : 0;
  return iteration;
}

// Store unless the entry holds an exact result of a deeper search; the scratch entry is
// freed again whatever was written to it.
inline void Store(Entry *entry, uint32_t z, int best, int iteration, int alpha, int beta, int8_t bestFrom,
                  int8_t bestTo) {
  if (entry->lock == 0 || (entry->from & M) != M || entry->depth <= iteration) {
    entry->lock = int32_t(z);
    entry->score = best;
    entry->depth = int8_t(iteration);
    entry->from = int8_t(bestFrom | (best > alpha ? AboveAlphaFlag : 0) | (best < beta ? S : 0));
    entry->to = bestTo;
  }
  A[0].lock = 0;
}

// One node. side is the colour to move here; j and z are this node's key halves;
// lastTo is the to-square of the move that led here, RootMark for the think call,
// PlayRootMark for the play call; ply counts the plies from the root (the search does
// not read it, but with it the compiler keeps the move loop in registers as before:
// without it a search runs about 4 % more instructions).
int Search(int side, int alpha, int beta, int eval, uint32_t j, uint32_t z, int epSquare, int lastTo,
           int depth, int ply) {
  Entry *entry = nullptr;
  int iteration;
  int best = -I;  // every path that returns it sets it first
  int score = 0, staticScore = 0, gain = 0, step = 0, direction = 0, rookSquare = S, skipSquare = S;
  int childDepth = 0, currentAlpha = 0;
  int8_t from = 0, to = 0, start = 0, captureSquare = 0, bestFrom = 0, bestTo = 0, u = 0, victim = 0, p = 0;
  uint32_t newJ = j, newZ = z;

  // Table probe.
  entry = FindEntry(side, j, z, epSquare);
  bool answered = false;
  iteration = ResumeFrom(entry, depth, alpha, beta, best, bestFrom, bestTo, answered);
  if (answered) return best;
  N = N + 1;  // the node counter counts the nodes not answered by the table

  for (;;) {
    // Iterative deepening: the iterations wanted; the think call goes on while its
    // node count allows.
    const int previous = iteration;
    iteration = iteration + 1;
    const bool run =
        previous < depth || (lastTo == RootMark && N < NodeLimit && iteration < ThinkingIterations);
    if (!run) break;

    // The scan starts at the best move's from-square; the move is marked to be tried
    // first when bit 7 of its to-square allows. The node stands pat at iteration 1.
    start = bestFrom;
    bestTo = int8_t(bestTo | ((bestTo >> 4) & TryFirst));
    best = iteration > 1 ? -I : eval;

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
        from = int8_t(x);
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

          // Targets along the direction; the marked move comes first (the direction
          // starts one step before it). The mark is cleared once that move has been
          // made, and a direction that ends before leaves it for the next one, so
          // only a direction's first target can be the marked one.
          if (bestTo & TryFirst) to = int8_t((bestTo & ~M) - step);
          for (;;) {
            to = int8_t(to + step);
            if (to & M) break;  // off the board: next direction

            // The victim; an e.p. capture takes the pawn beside. An own piece
            // ends the direction; a pawn steps straight (told by its direction)
            // only onto an empty square and diagonally only to capture.
            captureSquare = to;
            if (p < 3 && to == epSquare) captureSquare = int8_t(to ^ 16);
            victim = b[captureSquare];
            {
              const bool straight = (step & 7) == 0;
              if ((victim & side) || (p < 3 && straight != (victim == 0))) break;
            }

            // Gain of the capture; a king's is negative. A king that can be
            // captured, or a refuted castling: this position scores I.
            gain = Gains[victim & 7];
            if (gain < 0 || RefutesCastling(epSquare, to)) best = I;
            if (best >= beta) goto endOfIteration;  // cut-off

            // Every move one iteration less than this node, a recapture the same;
            // a move left with no iteration is not made.
            childDepth = iteration - (to == lastTo ? 0 : 1);
            const bool made = childDepth != 0;
            if (made) {
              // Make the move and score it.
              score = MakeMove(side, from, to, step, u, p, captureSquare, rookSquare, skipSquare, gain);
              // The evaluation after the move, the child's key halves, and the
              // reply; a window end above the evaluation and a score above it
              // lose one point.
              staticScore = score + eval + gain;
              currentAlpha = best > alpha ? best : alpha;
              newJ = j + KeyTerm(to, b[to], false) - KeyTerm(from, u, false) -
                     KeyTerm(captureSquare, victim, false);
              newZ = z + KeyTerm(to, b[to], true) - KeyTerm(from, u, true) -
                     KeyTerm(captureSquare, victim, true) + uint32_t(rookSquare - S);
              score = -Search(24 - side, -(beta + (beta > eval ? 1 : 0)), -currentAlpha, -staticScore, newJ,
                              newZ, skipSquare, to, childDepth, ply + 1);
              score = score - (score > eval ? 1 : 0);

              // The play call: the move K-L, if legal, stays on the board. Every
              // other move takes the node's best as its score.
              if (lastTo == PlayRootMark) {
                if (score != -I && from == K && to == L) {
                  Q = -(eval + gain);  // material and pawn bonuses only
                  O = SquareInt(skipSquare);
                  return beta;
                }
                score = best;
              }
              UnmakeMove(side, from, to, u, captureSquare, victim, rookSquare, skipSquare);
            }

            // Best move among the moves made. The marked move's score stands as
            // the one to beat; then the direction starts afresh (the move comes
            // again in its turn).
            if (made) {
              if (bestTo & TryFirst) {
                best = score;
                bestTo = int8_t(bestTo & ~TryFirst);
                to = from;
                rookSquare = S;
                skipSquare = S;
                continue;
              }
              if (score > best) {
                best = score;
                bestFrom = from;
                bestTo = int8_t(to | (S & rookSquare));
              }
            }

            // Continuation: a slider goes on until it captures or is blocked;
            // pawns, knights and kings stop after one step, except for a second
            // step.
            victim = int8_t(victim + (p < 5 ? 1 : 0));
            if (TakesSecondStep(side, from, to, step, u, p, Directions.entry[direction], rookSquare)) {
              skipSquare = to;
              victim = int8_t(victim - 1);
            }
            if (victim != 0) break;
          }
        }
      }
      from = int8_t((from + 9) & ~M);
      if (from == start) break;
    }

  endOfIteration:
    // End of iteration (also reached by a cut-off): a mate score ends the deepening.
    // No legal move: the opponent moves at iteration 1 from an evaluation of 0, which
    // returns I exactly when it can take the king; mate scores half of that.
    if (best > MateScore || best < -MateScore) iteration = MateMark;
    if (best == -I) best = -Search(24 - side, -I, I, 0, j, z, S, S, 1, ply + 1) / 2;
    Store(entry, EntryLock(z, side), best, iteration, alpha, beta, bestFrom, bestTo);
  }

  // Exit: the think and play calls leave their best move in K and L.
  if (lastTo & RootMark) {
    K = bestFrom;
    L = int8_t(bestTo & ~M);
  }
  return best;
}

}  // namespace

int D(int side, int alpha, int beta, int eval, uint32_t J, uint32_t Z, int epSquare, int lastTo, int depth) {
  return Search(side, alpha, beta, eval, J, Z, epSquare, lastTo, depth, 0);
}
