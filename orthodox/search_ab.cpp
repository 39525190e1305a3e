// D of the Windows editions a and b. Edition b runs the same steps without the ordering
// pass, the null move, futility and the king-move and pawn-shield terms, and reduces
// every move but a recapture by one iteration.
#include <cstdio>

#include "board.h"
#include "search.h"
#include "uci.h"

namespace {
constexpr int MateDepth = 99;    // iteration stored after a mate score
constexpr int NullMoveOff = 35;  // game phase from which the null move is no longer trusted
constexpr int KingTermOff = 30;  // game phase from which king moves are no longer penalised
constexpr int KingMovePenalty = 20;
constexpr int CastlingBonus = EditionB ? 30 : 50;
constexpr int PawnStructure = 9;  // per missing neighbour or shield
constexpr int MaterialScale = 99;
constexpr int MovedKing = 36;  // side + 36: the side's king with the moved bit
constexpr int RookOf = 6;      // side + 6: the side's rook without the moved bit
constexpr int PlayPassAB = EditionB ? 2 : 3;
constexpr int AlwaysBelow = EditionB ? 0 : 3;  // iterations below this always run

// Thinking output of one completed iteration.
void PrintThinking(int iteration, int best, int bestFrom, int bestTo) {
  if (UciMode) return UciInfo(iteration - 1, best, bestFrom, bestTo);
  std::printf("%2d", iteration - 1);
  if (best > I - M) std::printf("    M%d", I - best);
  else if (best < M - I) std::printf("   M%d", -I - best);
  else std::printf("%6d", best);
  std::printf("%8d %10d %c%c%c%c\n", static_cast<int>(Elapsed(Ticks) / 10), N, FileOf(bestFrom),
              RankOf(bestFrom), FileOf(bestTo), RankOf(bestTo));
  std::fflush(stdout);
}

// The thinking root may start another iteration: time left and depth allowed. A limit of
// zero or below means the clock has run out.
bool TimeForAnother(int iteration) {
  return tlim > 0 && Elapsed(Ticks) < static_cast<unsigned>(tlim) && iteration <= MaxDepth;
}

// Take back a move made in the scan: the rook of a castling to its corner, the squares the
// move emptied and entered as they were.
inline void Unmake(int side, int u, int from, int to, int capSq, int victim, int rookSq, int skipSq) {
  b[rookSq] = static_cast<signed char>(side + RookOf);
  b[skipSq] = 0;
  b[to] = 0;
  b[from] = static_cast<signed char>(u);
  b[capSq] = static_cast<signed char>(victim);
}

// Make a move of the scan, score it incrementally, search the reply and take the move back.
// At a play node the named move, if the reply cannot take the king, stays on the board and
// `played` is set. Kept out of line: only a small share of the scan's moves is made, and the
// scan's loops keep their registers when none of this is inlined into them.
[[gnu::noinline]] int MakeAndSearch(int side, int alpha, int beta, int eval, std::uint32_t J, std::uint32_t Z,
                                    int lastTo, int iteration, int best, int u, int p, int from, int to,
                                    int step, int capSq, int victim, int rookSq, int skipSq, int gain,
                                    int childDepth, bool &played);

// The first step of an unmoved king toward a corner goes on to castle when the corner holds
// its unmoved rook and the squares between are empty. Sets the rook's square either way.
// Out of line, so that the scan's direction loop does not compute the corner for every ray.
[[gnu::noinline]] bool CastlingAllowed(int side, int from, int step, int &rookSq) {
  rookSq = (from + 3) ^ ((step >> 1) & 7);
  return b[rookSq] == side + RookOf && b[rookSq ^ 1] == 0 && b[rookSq ^ 2] == 0;
}

// Score of a pawn move's structure: a neighbour of the same kind two files away and, in
// edition a, a moved king right behind count in its favour.
int PawnTerm(int side, int from, int u) {
  int left = ((from - 2) & M) == 0 && b[from - 2] == u ? 0 : 1;
  int right = ((from + 2) & M) == 0 && b[from + 2] == u ? 0 : 1;
  int shield = 0;
  if constexpr (EditionA) shield = b[from ^ 16] == side + MovedKing ? 1 : 0;
  return PawnStructure * (left + right - 1 + shield);
}
}  // namespace

int D(int side, int alpha, int beta, int eval, std::uint32_t J, std::uint32_t Z, int epSquare, int lastTo,
      int depth) {
  // Probe the table; a stored result whose bound applies seeds this node.
  Entry *a = &A[(static_cast<std::uint32_t>(side * epSquare) + J) & U];
  const std::uint32_t lock = EntryLock(Z, side);
  alpha--;
  int iteration = a->depth;
  int best = a->score;
  int bestFrom = a->from;
  int bestTo = a->to;
  if (a->lock != lock || !((best <= alpha || (bestFrom & 8)) && (best >= beta || (bestFrom & S)))) {
    iteration = 0;
    bestTo = 0;
  }
  bestFrom &= ~M;
  // The move that led here was a castling: its rook stands on the square the king crossed.
  // Make and unmake leave the board as they found it, so this holds for the whole node.
  const bool castled = ((epSquare - S) & b[epSquare]) != 0;
  int nullScore = I;
  const bool thinking = lastTo == ThinkMode && K == I;  // the root choosing the engine's move
  if (thinking) Armed = Stopped = false;
  // The hint's report root: the driver arms the deadline for the whole of its search.
  const bool hinting = lastTo == ReportModeAB && Armed;
  bool cutShort = false;                       // the running iteration passed the deadline
  int rootBest = 0, rootFrom = 0, rootTo = 0;  // the root's last completed iteration

  for (;;) {
    // Iterative deepening: the wanted iterations, then, at the thinking root, more
    //    while time allows, then the play pass with K-L naming the best move.
    const int before = iteration++;
    bool run = before < depth || iteration < AlwaysBelow;
    if (!run && lastTo == ThinkMode && K == I) {
      if (cutShort || !TimeForAnother(iteration)) {
        K = bestFrom;
        L = static_cast<signed char>(bestTo & 0x77);
        iteration = PlayPassAB;
        Armed = false;  // the play pass always completes
      } else {
        // An iteration the clock test let start: the deadline may cut it short.
        rootBest = best;
        rootFrom = bestFrom;
        rootTo = bestTo;
        Armed = Deadline != NoDeadline;
      }
      run = true;
    }
    if (!run) break;
    if (hinting && before > 0) {
      rootBest = best;
      rootFrom = bestFrom;
      rootTo = bestTo;
    }

    // Set-up: start where the best move starts, try it first, null move (a only).
    const int start = bestFrom;
    int hashFirst = bestTo & S;
    int from = start;
    if constexpr (EditionA) {
      nullScore = iteration >= 3 ? D(24 - side, -beta, 1 - beta, -eval, J, Z, S, S, iteration - 3) : I;
      if (Stopped) goto stopped;
      best = (-nullScore < beta || R > NullMoveOff) ? (iteration == 2 ? eval : -I) : -nullScore;
    } else {
      best = iteration > 1 ? -I : eval;
    }
    if (CountNode()) goto stopped;

    // Square scan from the start square round the board.
    do {
      const int u = b[from];
      if (u & side) {
        const int p = u & 7;
        // Directions of the piece.
        for (const signed char *d = Steps.s[p];; ++d) {
          const int step = *d;
          if (step == 0) break;
          int to = from, rookSq = S, skipSq = S;
          // Targets along the direction.
          for (;;) {
            to = hashFirst ? (bestTo ^ hashFirst) : to + step;
            if (to & M) break;
            // A move onto the squares a castling left, crossed or entered.
            if (castled && to - epSquare < 2 && epSquare - to < 2) best = I;
            int capSq = to;
            if (p < 3 && to == epSquare) capSq = to ^ 16;
            int victim = b[capSq];
            if ((victim & side) || (p < 3 && ((((to - from) & 7) == 0) != (victim == 0)))) break;
            int gain = MaterialScale * w[victim & 7];
            if (gain < 0) best = I;
            if (best >= beta && (EditionB || iteration > 1)) goto done;

            // Which moves are made: edition a makes nothing at iteration 1 (it
            // ranks captures by victim, then mover), captures at iteration 2 and
            // every move from iteration 3; edition b gives each move one
            // iteration less (a recapture the same) and skips it at zero.
            int score = best;
            bool make;
            int childDepth = 0;
            if constexpr (EditionB) {
              childDepth = iteration - (to != lastTo ? 1 : 0);
              make = childDepth != 0;
            } else {
              score = iteration == 1 ? gain - p : eval;
              make = iteration - (victim == 0 ? 1 : 0) > 1;
            }
            if (make) {
              // Make the move, search the reply, take the move back.
              bool played = false;
              score = MakeAndSearch(side, alpha, beta, eval, J, Z, lastTo, iteration, best, u, p, from, to,
                                    step, capSq, victim, rookSq, skipSq, gain, childDepth, played);
              if (played) return beta;
              if (Stopped) goto stopped;
            }
            // Best move so far (edition b only looks at moves it made); then,
            // after the stored move, generate this direction afresh.
            if (make || !EditionB) {
              if (score > best) {
                best = score;
                bestFrom = from;
                bestTo = to | (S & skipSq);
              }
              if (hashFirst) {
                hashFirst = 0;
                to = from;
                rookSq = skipSq = S;
                continue;
              }
            }
            // Continuation: sliders go on over empty squares; a pawn that has
            // not moved goes on to its double step; a king that has not moved
            // goes on to castle; knights and kings stop after one step.
            if (p > 4) {
              if (victim != 0) break;
            } else if (to == from + step && !(u & MovedBit) &&
                       (p < 3 || (p == 4 && d < Steps.s[4] + CastlingSteps &&
                                  CastlingAllowed(side, from, step, rookSq)))) {
              skipSq = to;
              if (victim != 0) break;
            } else if (victim + 1 != 0) {
              break;  // a leaper's one step (the victim is never -1 on the board)
            }
          }
        }
      }
      from = (from + 9) & ~M;
    } while (from != start);

  done:
    // End of iteration: mate scores end the deepening; no legal move is a mate or,
    //    out of check, a stalemate; store; report.
    if (best > I - M || best < M - I) iteration = MateDepth;
    if (best == -I) {
      bestFrom = 0;
      bestTo = 0;
      if constexpr (EditionB) best = -D(24 - side, -I, I, 0, J, Z, S, S, 1);
      else if (nullScore != I) best = 0;
    }
    if (Stopped) goto stopped;
    a->lock = lock;
    a->score = best;
    a->depth = static_cast<std::int8_t>(iteration);
    a->from = static_cast<std::uint8_t>(bestFrom | (best > alpha ? 8 : 0) | (best < beta ? S : 0));
    a->to = static_cast<std::uint8_t>(bestTo);
    if (lastTo == ThinkMode && Post) PrintThinking(iteration, best, bestFrom, bestTo);
    continue;

  stopped:
    // Past the deadline nothing of this iteration counts: a node returns without storing;
    // the thinking root takes up its last completed iteration's result and plays it, the
    // hint's root reports it (no move when none completed).
    if (hinting) {
      Stopped = false;
      best = rootBest;
      bestFrom = rootFrom;
      bestTo = rootTo;
      break;
    }
    if (!thinking) return 0;
    Stopped = false;
    best = rootBest;
    bestFrom = rootFrom;
    bestTo = rootTo;
    cutShort = true;
  }

  // Leave the best move for a report call; one point per ply toward the evaluation.
  if (lastTo == ReportModeAB) {
    K = bestFrom;
    L = static_cast<signed char>(bestTo & ~M);
  }
  return best + (best < eval ? 1 : 0);
}

namespace {
int MakeAndSearch(int side, int alpha, int beta, int eval, std::uint32_t J, std::uint32_t Z, int lastTo,
                  int iteration, int best, int u, int p, int from, int to, int step, int capSq, int victim,
                  int rookSq, int skipSq, int gain, int childDepth, bool &played) {
  int score = p < 6 ? Centre(from) - Centre(to) : 0;
  b[rookSq] = b[capSq] = b[from] = 0;
  b[to] = static_cast<signed char>(u | MovedBit);
  if (!(rookSq & M)) {
    b[skipSq] = static_cast<signed char>(side + RookOf);
    score += CastlingBonus;
  }
  if constexpr (EditionA)
    if (p == 4 && R <= KingTermOff) score -= KingMovePenalty;
  if (p < 3) {
    score -= PawnTerm(side, from, u);
    if ((to + step + 1) & S) {
      b[to] = static_cast<signed char>(b[to] | 7);
      gain += C;
    }
  }
  score += eval + gain;
  const int curAlpha = best > alpha ? best : alpha;
  const std::uint32_t childJ = J + KeyTerm(to, b[to]) - KeyTerm(from, u) - KeyTerm(capSq, victim);
  const std::uint32_t childZ = Z + LockTerm(to, b[to]) - LockTerm(from, u) - LockTerm(capSq, victim) +
                               static_cast<std::uint32_t>(rookSq - S);
  // Search the reply (edition a prunes quiet hopeless moves at iterations 2 and 3).
  if constexpr (EditionB)
    score = -D(24 - side, -beta, -curAlpha, -score, childJ, childZ, skipSq, to, childDepth);
  else if (iteration > 3 || score > curAlpha)
    score = -D(24 - side, -beta, -curAlpha, -score, childJ, childZ, skipSq, to, iteration - 1);
  if (Stopped) {
    Unmake(side, u, from, to, capSq, victim, rookSq, skipSq);
    return score;
  }
  // Play test at the root: the named move, if the reply cannot take the king, stays on the
  // board.
  if ((lastTo & 8) && K != I) {
    if (score != -I && from == K && to == L) {
      KeepPlayedMove(eval, gain, skipSq, to, p, victim);
      if constexpr (EditionA) R += gain >> 7;
      played = true;
      return score;
    }
    score = best;
  }
  Unmake(side, u, from, to, capSq, victim, rookSq, skipSq);
  return score;
}
}  // namespace
