// D of edition c: eight-way table probing with a scratch entry, the try-first mark for the
// stored move, unmoved bits for castling and position-based double steps, no ordering
// pass, no null move, no futility, and a one-point cut per ply on gains. Thinking and
// playing are separate calls.
#include <cstdio>

#include "board.h"
#include "search.h"
#include "uci.h"

namespace {
constexpr int Probes = 8;  // consecutive entries looked at per position
constexpr int MateDepth = 99;
constexpr int DecisiveScore = I / 4;  // beyond this a mate has been found
constexpr int CastlingBonus = 30;
constexpr int PawnStructure = 9;
constexpr int MaterialScale = 99;
constexpr int RookOf = 6;    // side + 6: the side's rook
constexpr int TryFirst = 8;  // mark on the best move's to-square: try it first
constexpr int KingTypeUnmoved = 0x24;
constexpr int TypeAndUnmoved = 0xE7;

// The clock allows another iteration of the thinking root. The first two iterations of a
// root thinking call always run, so it finds a move even with no time left.
bool TimeForAnother(int iteration, int depth) {
  if (depth == 0 && iteration <= 2) return true;
  return tlim > 0 &&
         static_cast<unsigned long long>(Elapsed(Ticks)) < static_cast<unsigned long long>(tlim) &&
         iteration <= MaxDepth;
}

// Take back a move made in the scan; the rook of a castling goes back unmoved.
inline void Unmake(int side, int u, int from, int to, int capSq, int victim, int rookSq, int skipSq) {
  b[rookSq] = static_cast<signed char>(side + RookOf + UnmovedBit);
  b[skipSq] = 0;
  b[to] = 0;
  b[from] = static_cast<signed char>(u);
  b[capSq] = static_cast<signed char>(victim);
}

// Make a move of the scan, score it, search the reply and take the move back. At a play node
// the named move, if the reply cannot take the king, stays on the board and `played` is set.
// Kept out of line: only a share of the scan's moves is made, and the scan's loops keep their
// registers when none of this is inlined into them.
[[gnu::noinline]] int MakeAndSearch(int side, int alpha, int beta, int eval, std::uint32_t J, std::uint32_t Z,
                                    int lastTo, int best, int u, int p, int from, int to, int step, int capSq,
                                    int victim, int rookSq, int skipSq, int gain, int childDepth,
                                    bool &played);

// The first sideways step of a king (u) goes on to castle when the king has not moved, the
// corner piece has not moved and the squares between are empty. Sets the corner square when
// the king has not moved. Out of line, so that the scan's direction loop does not compute the
// corner for every ray.
[[gnu::noinline]] bool CastlingAllowed(int u, int from, int step, int &rookSq) {
  if ((u & TypeAndUnmoved) != KingTypeUnmoved) return false;
  rookSq = (from | 7) - ((step >> 1) & 7);
  return (b[rookSq] & UnmovedBit) && b[rookSq ^ 1] == 0 && b[rookSq ^ 2] == 0;
}

void PrintLine(const char *prefix, int iteration, int best, int bestFrom, int bestTo) {
  if (UciMode) {
    // One info line per iteration; the closing tellics line has no counterpart.
    if (!*prefix) UciInfo(iteration - 1, best, bestFrom, bestTo);
    return;
  }
  std::printf("%s%2d %6d %8d %10d %c%c%c%c\n", prefix, iteration - 1, best,
              static_cast<int>(Elapsed(Ticks) / 10), N, FileOf(bestFrom), RankOf(bestFrom), FileOf(bestTo),
              RankOf(bestTo));
  std::fflush(stdout);
}
}  // namespace

int D(int side, int alpha, int beta, int eval, std::uint32_t J, std::uint32_t Z, int epSquare, int lastTo,
      int depth) {
  // Probe eight entries for this position or a free one; entry 0 is the scratch entry.
  const std::uint32_t index = (static_cast<std::uint32_t>(side * epSquare) ^ J) & U;
  Entry *a = &A[0];
  for (int k = 1; k <= Probes; ++k) {
    Entry *e = &A[index + k];
    if (e->lock == 0 || e->lock == EntryLock(Z, side)) {
      a = e;
      break;
    }
  }
  int iteration, bestFrom, bestTo;
  if (a->lock) {
    iteration = a->depth;
    if (a->depth >= depth) {
      if ((a->score >= beta || (a->from & S)) && (a->score <= alpha || (a->from & 8))) return a->score;
      iteration = depth - 1;
    }
    bestFrom = a->from & ~M;
    bestTo = iteration ? a->to : 0;
  } else {
    bestFrom = bestTo = iteration = 0;
  }
  // The move that led here was a castling: its rook stands on the square the king crossed.
  // Make and unmake leave the board as they found it, so this holds for the whole node.
  const bool castled = epSquare != S && b[epSquare] != 0;
  const bool thinking = lastTo == ThinkMode;  // the root thinking about a move
  if (thinking) Armed = Stopped = false;
  if (CountNode()) return 0;
  int best = 0;
  const bool root = (lastTo & 8) != 0;
  int rootBest = 0, rootFrom = 0, rootTo = 0;  // the root's last completed iteration

  // Iterations 1 to depth; the thinking root goes on while time allows.
  for (;;) {
    const int before = iteration++;
    if (!(before < depth || (thinking && TimeForAnother(iteration, depth)))) break;
    if (thinking && before >= depth && !(depth == 0 && iteration <= 2)) {
      // An iteration the clock test let start: the deadline may cut it short.
      rootBest = best;
      rootFrom = bestFrom;
      rootTo = bestTo;
      Armed = Deadline != NoDeadline;
    }

    // Set-up: start at the best move's square and mark that move to be tried first.
    const int start = bestFrom;
    if (bestTo & S) bestTo |= TryFirst;
    best = iteration > 1 ? -I : eval;

    // Square scan. Squares without a piece of the side to move are passed in a loop
    //    of their own.
    int from = start;
    for (;;) {
      while (!(b[from] & side)) {
        from = (from + 9) & ~M;
        if (from == start) goto done;
      }
      {
        const int u = b[from];
        const int p = u & 7;
        // Directions of the piece.
        for (const signed char *d = Steps.s[p];; ++d) {
          const int step = *d;
          if (step == 0) break;
          int to = from, rookSq = S, skipSq = S;
          // Targets along the direction; the marked move comes first.
          for (;;) {
            to += step;
            int capSq = to;
            if (bestTo & TryFirst) to = capSq = bestTo & ~M;
            if (to & M) break;
            if (p < 3 && to == epSquare) capSq = to ^ 16;
            int victim = b[capSq];
            if ((victim & side) || (p < 3 && (((step & 7) == 0) != (victim == 0)))) break;
            int gain = MaterialScale * w[victim & 7];
            // King capture, or a move onto the squares a castling left, crossed
            // or entered.
            if (gain < 0 || (castled && to - epSquare < 2 && epSquare - to < 2)) best = I;
            if (best >= beta) goto done;
            const int childDepth = iteration - (to != lastTo ? 1 : 0);
            if (childDepth != 0) {
              // Make the move, search the reply, take the move back.
              bool played = false;
              int score = MakeAndSearch(side, alpha, beta, eval, J, Z, lastTo, best, u, p, from, to, step,
                                        capSq, victim, rookSq, skipSq, gain, childDepth, played);
              if (played) return beta;
              if (Stopped) goto stopped;
              if (bestTo & TryFirst) {
                // The marked move sets the score to beat; then generate this
                // direction afresh.
                best = score;
                bestTo &= ~TryFirst;
                to = from;
                rookSq = skipSq = S;
                continue;
              }
              if (score > best) {
                best = score;
                bestFrom = from;
                bestTo = to | (S & rookSq);
              }
            }
            // Continuation: sliders go on over empty squares; a pawn in front of
            // its start row goes on to the double step; an unmoved king goes on
            // to castle; knights and kings stop after one step.
            if (p > 4) {
              if (victim != 0) break;
            } else if (p < 3 ? side * 6 + (to & V) == S
                             : p == 4 && d < Steps.s[4] + CastlingSteps && (rookSq & M) &&
                                   CastlingAllowed(u, from, step, rookSq)) {
              skipSq = to;
              if (victim != 0) break;
            } else if (victim + 1 != 0) {
              break;  // a leaper's one step (the victim is never -1 on the board)
            }
          }
        }
      }
      from = (from + 9) & ~M;
      if (from == start) break;
    }

  done:
    // End of iteration. A mate score ends the deepening, except after the first
    //    iteration of a root call, which is only the stand-pat score.
    if ((best > DecisiveScore || best < -DecisiveScore) && !(root && iteration == 1)) iteration = MateDepth;
    // No legal move: let the opponent move instead; a king capture means mate.
    if (best == -I) best = -D(24 - side, -I, I, 0, J, Z, S, lastTo, 1) / 2;
    if (Stopped) goto stopped;
    // Store unless an exact entry of a deeper search is there.
    if (a->lock == 0 || (a->from & M) != M || a->depth <= iteration) {
      a->lock = EntryLock(Z, side);
      a->score = best;
      a->depth = static_cast<std::int8_t>(iteration);
      A[0].lock = 0;
      a->from = static_cast<std::uint8_t>(bestFrom | (best > alpha ? 8 : 0) | (best < beta ? S : 0));
      a->to = static_cast<std::uint8_t>(bestTo);
    }
    if (lastTo == ThinkMode && Post) PrintLine("", iteration, best, bestFrom, bestTo);
    continue;

  stopped:
    // Past the deadline nothing of this iteration counts: a node returns without storing;
    // the thinking root takes up its last completed iteration's result and ends.
    if (!thinking) return 0;
    Stopped = false;
    best = rootBest;
    bestFrom = rootFrom;
    bestTo = rootTo;
    break;
  }
  if (thinking) Armed = false;

  // Exit: the final line of a thinking call; a root call leaves its best move.
  if (lastTo == ThinkMode && Post) PrintLine("tellics ", iteration, best, bestFrom, bestTo);
  if (lastTo & 8) {
    K = static_cast<signed char>(bestFrom);
    L = static_cast<signed char>(bestTo & ~M);
  }
  return best;
}

namespace {
int MakeAndSearch(int side, int alpha, int beta, int eval, std::uint32_t J, std::uint32_t Z, int lastTo,
                  int best, int u, int p, int from, int to, int step, int capSq, int victim, int rookSq,
                  int skipSq, int gain, int childDepth, bool &played) {
  int score = p < 6 ? Centre(from) - Centre(to) : 0;
  b[from] = b[capSq] = b[rookSq] = 0;
  b[to] = static_cast<signed char>(u & 31);
  if (!(rookSq & M)) {
    b[skipSq] = static_cast<signed char>(side + RookOf);
    score += CastlingBonus;
  }
  if (p < 3) {
    const int left = ((from - 2) & M) == 0 && b[from - 2] == u ? 0 : 1;
    const int right = ((from + 2) & M) == 0 && b[from + 2] == u ? 0 : 1;
    score -= PawnStructure * (left + right - 1);
    if ((to + step + 1) & S) {
      b[to] = static_cast<signed char>(b[to] | 7);
      gain += C;
    }
  }
  // Search the reply.
  const std::uint32_t childJ = J + KeyTerm(to, b[to]) - KeyTerm(from, u) - KeyTerm(capSq, victim);
  const std::uint32_t childZ = Z + LockTerm(to, b[to]) - LockTerm(from, u) - LockTerm(capSq, victim) +
                               static_cast<std::uint32_t>(rookSq - S);
  score = -D(24 - side, -beta - (beta > eval ? 1 : 0), -(best > alpha ? best : alpha), -(eval + score + gain),
             childJ, childZ, skipSq, to, childDepth);
  if (Stopped) {
    Unmake(side, u, from, to, capSq, victim, rookSq, skipSq);
    return score;
  }
  if (score > eval) score--;
  // Play the move K-L if the reply cannot take the king.
  if (lastTo == PlayMode) {
    if (score != -I && from == K && to == L) {
      KeepPlayedMove(eval, gain, skipSq, to, p, victim);
      played = true;
      return score;
    }
    score = best;
  }
  Unmake(side, u, from, to, capSq, victim, rookSq, skipSq);
  return score;
}
}  // namespace
