// The search function D of the console engines. One body serves the five editions;
// each step says which editions take which branch (EdA .. EdE, see edition.h).
//
// Iterations: 1 only scores the moves for ordering, 2 makes captures (quiescence; in d,
// e and b iteration 1 makes only recaptures on the square just moved to), from 3 on
// every move is made. Moves are generated in a fixed order that decides every tie.
#include "search.h"

#include "board.h"
#include "driver.h"

namespace {

// Centre values of the squares (the right half of each board row).
inline int Centre(int square) { return b[square + 8]; }

// The thinking root never starts this iteration.
constexpr int ThinkingIterations = 98;
// Game phase (material captured, R) beyond which the null move no longer cuts (a, c).
constexpr int NullMovePhase = 35;
// Game phase up to which a king move costs and a check is extended: before the late
// end-game.
constexpr int KingSafetyPhase = 29;
constexpr int KingMovePenalty = 20;
constexpr int CastlingBonus = (EdA || EdC) ? 50 : 30;
// Cost of a pawn move per pawn-structure unit (twin pawns two files apart, shield).
constexpr int PawnStructureCost = 9;
// A pawn's byte plus this (647 - type) is the queen of its colour (ttychess-a).
constexpr int PromotionAddition = 647;
// The piece byte of a side's king that has moved: side + this.
constexpr int MovedKing = MovedBit + King;
// b's unmoved king of either colour, under the mask that drops the colour bits.
constexpr int UnmovedKingB = MovedBit + King;
constexpr int ColourlessMask = 0xE7;
// ttychess-a: the bonus bits of a piece byte, worth 64 each when the piece is captured.
constexpr int BonusBits = 0xC0;
// Index in o of the king's first direction pair (-1, +1): the one that may castle.
constexpr int HorizontalPair = 7;
// Capture gain per point of piece value.
constexpr int GainPerValue = EdA ? 37 : 99;

// One node. side is the colour to move here; j and z are this node's key halves;
// lastTo is the to-square of the move that led here (RootMark at the root); ply counts
// the plies from the root.
int Search(int side, int alpha, int beta, int eval, uint32_t j, uint32_t z, int epSquare,
           int lastTo, int depth, int ply)
{
    const bool root = (lastTo & RootMark) != 0;
    Entry *entry = nullptr;
    int iteration;
    int best = -I;  // every path that returns it sets it first
    int nullScore = I;
    int score = 0, staticScore = 0, gain = 0, step = 0, vectorIndex = 0, rookSquare = S, skipSquare = S;
    int childDepth = 0, currentAlpha = 0;
    int8_t from = 0, to = 0, start = 0, captureSquare = 0, bestFrom = 0, bestTo = 0, u = 0, victim = 0, p = 0;
    int8_t hashFirst = 0;
    uint32_t newJ = j, newZ = z;

    // 1. Entry: find the position's table entry and resume from what it holds.
    if constexpr (EdE) {
        // No table: every node deepens from scratch, scanning from a8.
        alpha = alpha - 1;
        iteration = 0;
        bestFrom = 0;
        bestTo = 0;
    } else if constexpr (EdB) {
        // Probe the nine slots after the hashed index for a free one or this position;
        // entry 0 is a scratch entry that never matches. Alpha is not decremented.
        const uint32_t h = (uint32_t(side * epSquare) ^ j) & U;
        entry = &A[0];
        for (int k = 1; k <= ProbeSlots; ++k) {
            if (A[h + k].lock == 0 || uint32_t(A[h + k].lock) == z) {
                entry = &A[h + k];
                break;
            }
        }
        if (entry->lock == 0) {
            iteration = 0;
            bestFrom = 0;
            bestTo = 0;
        } else {
            iteration = entry->depth;
            best = entry->score;
            bestFrom = entry->from;
            if (iteration >= depth) {
                // Deep enough: the stored score answers when its bound applies;
                // otherwise the last iteration is done again.
                if ((best >= beta || (bestFrom & S)) && (best <= alpha || (bestFrom & 8))) return best;
                iteration = depth - 1;
            }
            bestFrom = int8_t(bestFrom & ~M);
            bestTo = iteration ? entry->to : 0;
        }
        N = N + 1;  // b counts nodes
    } else {
        // a, c, d: one entry per index. a hashes with the colour that moved last (its
        // side is flipped only after this), c and d with the side to move.
        const int hashSide = EdA ? 24 - side : side;
        entry = &A[(j + uint32_t(hashSide * epSquare)) & U];
        alpha = alpha - 1;
        iteration = entry->depth;
        best = entry->score;
        bestFrom = entry->from;
        bestTo = entry->to;
        const bool boundApplies =
            (best <= alpha || (bestFrom & 8)) && (best >= beta || (bestFrom & S));
        // The root of a never resumes; c and d may. The from-square stays either way:
        // it is where the square scan starts.
        if (uint32_t(entry->lock) != z || (EdA && root) || !boundApplies) {
            iteration = 0;
            bestTo = 0;
        }
        bestFrom = int8_t(bestFrom & ~M);
    }

    for (;;) {
        // 2. Iteration loop: deepen up to depth (a and c: always to 3); the thinking
        // root goes on while its limit allows, then names its best move in K/L and runs
        // one more iteration (3 in a and c, 2 in d and e) that plays it. b's think root
        // iterates while its node count allows and names the move when the loop ends.
        const int previous = iteration;
        iteration = iteration + 1;
        bool run;
        if constexpr (EdB) {
            run = previous < depth || (lastTo == RootMark && N < NodeLimit && iteration < ThinkingIterations);
        } else {
            constexpr int playPass = (EdA || EdC) ? 3 : 2;
            run = previous < depth || ((EdA || EdC) && iteration < 3) ||
                  (root && K == I &&
                   ((N < IterationLimit && iteration < ThinkingIterations) ||
                    (K = bestFrom, L = int8_t(bestTo & ~M), (iteration = playPass) != 0)));
        }
        if (!run) break;

        // 3. Iteration set-up: the scan starts at the best move's from-square, which is
        // tried first ("hash first") when bit 7 of its to-square allows.
        start = bestFrom;
        if constexpr (EdB) {
            bestTo = int8_t(bestTo | ((bestTo >> 4) & 8));  // b keeps the flag in bit 3
        } else {
            hashFirst = int8_t(bestTo & S);
        }
        if constexpr (EdA || EdC) {
            // Null move: the side to move passes. A score at or above beta for passing
            // stands as this node's score (not once R passes NullMovePhase). A null
            // score of I means the side to move is in check.
            nullScore = iteration > 2
                            ? Search(24 - side, -beta, 1 - beta, -eval, j, z, S, S, iteration - 3, ply + 1)
                            : I;
            best = (-nullScore < beta || R > NullMovePhase) ? (iteration > 2 ? -I : eval) : -nullScore;
        } else {
            // b, d, e: no null move; stand pat at iteration 1.
            best = iteration > 1 ? -I : eval;
        }
        if constexpr (!EdB) N = N + 1;  // a, c, d, e count iterations

        // 4. Square scan, from start round the board back to start.
        from = start;
        do {
            u = b[from];
            if (u & side) {
                p = int8_t(u & 7);
                // 5. The piece's directions, read negated from o; a positive entry of a
                // piece (not a pawn) stands for both directions, negative first.
                vectorIndex = o[p + 16];
                step = p;
                for (;;) {
                    if (p > 2 && step < 0) {
                        step = -step;
                    } else {
                        vectorIndex = vectorIndex + 1;
                        step = -o[vectorIndex];
                    }
                    if (step == 0) break;
                    to = from;
                    rookSquare = S;
                    skipSquare = S;

                    // 6. Targets along the direction.
                    for (;;) {
                        // 6.1 Next target; with hash first, the stored move's to-square.
                        if constexpr (EdB) {
                            to = int8_t(to + step);
                            if (bestTo & 8) to = int8_t(bestTo & ~M);
                        } else {
                            to = int8_t(hashFirst ? (bestTo ^ hashFirst) : to + step);
                        }
                        // 6.2 Off the board: next direction.
                        if (to & M) break;
                        // 6.3 Castling refutation: after a castling (epSquare is the
                        // square the king crossed, now the rook's), a move onto the
                        // king's start, crossed or new square shows the castling was
                        // out of, through or into check. (b tests this below.)
                        if constexpr (EdA || EdC || EdD) {
                            if (((epSquare - S) & b[epSquare]) && to - epSquare < 2 && epSquare - to < 2) best = I;
                        } else if constexpr (EdE) {
                            if (epSquare != S && b[epSquare] && to - epSquare < 2 && epSquare - to < 2) best = I;
                        }
                        // 6.4-6.5 The victim; an e.p. capture takes the pawn beside.
                        captureSquare = to;
                        if (p < 3 && to == epSquare) captureSquare = int8_t(to ^ 16);
                        victim = b[captureSquare];
                        // 6.6 Own piece: next direction. A pawn steps straight only onto
                        // an empty square and diagonally only to capture (b tells the
                        // straight step by its direction, the others by the squares).
                        {
                            const bool straight = EdB ? (step & 7) == 0 : ((to - from) & 7) == 0;
                            if ((victim & side) || (p < 3 && straight != (victim == 0))) break;
                        }
                        // 6.7 Gain of the capture; a king's is negative.
                        gain = GainPerValue * w[victim & 7];
                        if constexpr (EdA) gain = gain + (int(victim) & BonusBits);
                        // 6.8 The king can be captured: this position scores I.
                        if constexpr (EdB) {
                            if (gain < 0 || (!(epSquare & M) && b[epSquare] && to - epSquare < 2 &&
                                             epSquare - to < 2))
                                best = I;
                        } else {
                            if (gain < 0) best = I;
                        }
                        // 6.9 Cut-off (a and c not at iteration 1).
                        if (best >= beta && (iteration > 1 || EdB || EdD || EdE)) goto endOfIteration;

                        // 6.10-6.11 Which moves are made: a and c make captures from
                        // iteration 2 and every move from 3; b, d and e make every move
                        // from iteration 2 and at iteration 1 only recaptures, which are
                        // searched one iteration deeper than the other moves.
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
                            // 7.1 Centralisation of pawns, knights, kings, bishops.
                            score = p < 6 ? Centre(from) - Centre(to) : 0;
                            // 7.2 Make the move (b clears the unmoved bit, the others set
                            // the moved bit).
                            b[rookSquare] = 0;
                            b[captureSquare] = 0;
                            b[from] = 0;
                            b[to] = EdB ? int8_t(u & 31) : int8_t(u | MovedBit);
                            // 7.3 Castling: the rook to the crossed square.
                            if (!(rookSquare & M)) {
                                b[skipSquare] = int8_t(side + Rook);
                                score = score + CastlingBonus;
                            }
                            // 7.4 a, c: a king move costs 20 outside the late end-game.
                            if constexpr (EdA || EdC) {
                                if (p == King && R <= KingSafetyPhase) score = score - KingMovePenalty;
                            }
                            // 7.5 Pawns: a pawn that leaves a twin two files away, or
                            // the king's shield (a, c), costs; promotion to a queen.
                            if (p < 3) {
                                const int left = ((from - 2) & M) == 0 && b[from - 2] == u ? 0 : 1;
                                const int right = ((from + 2) & M) == 0 && b[from + 2] == u ? 0 : 1;
                                if constexpr (EdA || EdC) {
                                    const int shield = b[from ^ 16] == side + MovedKing ? 1 : 0;
                                    score = score - PawnStructureCost * (left + right - 1 + shield);
                                    if constexpr (EdA) score = score + (R >> 2);
                                } else {
                                    score = score - PawnStructureCost * (left + right - 1);
                                }
                                const bool lastRow = ((to + step + 1) & S) != 0;
                                if constexpr (EdA) {
                                    // The addition turns the pawn into a queen (646 for
                                    // white, 645 for black) or, for a pawn that moved
                                    // before landing on rank 7, 6, 3 or 2, adds one to its
                                    // bonus count (64).
                                    const int W = lastRow ? PromotionAddition - p : 2 * (u & (to + 16) & MovedBit);
                                    b[to] = int8_t(b[to] + W);
                                    gain = gain + W;
                                } else if (lastRow) {
                                    b[to] = int8_t(b[to] | Queen);
                                    gain = gain + C;
                                }
                            }
                            // 7.6 The evaluation after the move, from the mover's side.
                            staticScore = score + eval + gain;
                            // 7.7
                            currentAlpha = best > alpha ? best : alpha;
                            // 7.8 The child's key halves (e keeps none).
                            if constexpr (HasTable) {
                                newJ = j + KeyTerm(to, b[to], false) - KeyTerm(from, u, false) -
                                       KeyTerm(captureSquare, victim, false);
                                newZ = z + KeyTerm(to, b[to], true) - KeyTerm(from, u, true) -
                                       KeyTerm(captureSquare, victim, true) + uint32_t(rookSquare - S);
                            }
                            // 7.9-7.10 Search the reply.
                            if constexpr (EdA) {
                                // Quiet piece moves (not the stored best) one ply less from
                                // iteration 6; a side in check (null score I) searches
                                // its replies one ply deeper, but not in the late
                                // end-game nor beyond CheckExtensionPlies from the root.
                                childDepth = iteration - 1 -
                                             (iteration > 5 && p > 2 && victim == 0 && hashFirst == 0 ? 1 : 0);
                                if (R <= KingSafetyPhase && iteration >= 3 && nullScore == I && ply < CheckExtensionPlies)
                                    childDepth = iteration;
                                // A capture at quiescence level that cannot beat current
                                // alpha is not searched; a reduced search that comes back
                                // above alpha is repeated one ply deeper. The child's
                                // evaluation is always the static score of the move.
                                score = staticScore;
                                do {
                                    if (childDepth > 2 || score > currentAlpha)
                                        score = -Search(24 - side, -beta, -currentAlpha, -staticScore, newJ, newZ,
                                                        skipSquare, to, childDepth, ply + 1);
                                    childDepth = childDepth + 1;
                                } while (score > alpha && childDepth < iteration);
                            } else if constexpr (EdC) {
                                score = staticScore;
                                if (iteration > 3 || score > currentAlpha)
                                    score = -Search(24 - side, -beta, -currentAlpha, -staticScore, newJ, newZ,
                                                    skipSquare, to, iteration - 1, ply + 1);
                            } else if constexpr (EdB) {
                                score = -Search(24 - side, -(beta + (beta > eval ? 1 : 0)), -currentAlpha,
                                                -staticScore, newJ, newZ, skipSquare, to, childDepth, ply + 1);
                                score = score - (score > eval ? 1 : 0);
                            } else {
                                score = -Search(24 - side, -beta, -currentAlpha, -staticScore, newJ, newZ,
                                                skipSquare, to, childDepth, ply + 1);
                            }

                            // 7.11 Root play: the named move, if legal, stays on the board.
                            // Every other move of such a root takes the node's best as its
                            // score, so the named move is searched with the full window.
                            const bool playRoot = EdB ? lastTo == PlayRootMark : (root && K != I);
                            if (playRoot) {
                                if (score != -I && from == K && to == L) {
                                    Q = -(eval + gain);  // material and pawn bonuses only
                                    O = SquareInt(skipSquare);
                                    if constexpr (EdA) {
                                        // Pin the root position as a game position; it
                                        // scores 0 (a repetition) when the search meets it.
                                        entry->depth = PinnedDepth;
                                        entry->score = 0;
                                        J = newJ;
                                        Z = newZ;
                                        ::side = side;
                                    }
                                    if constexpr (EdA || EdC) R = R + (gain >> 7);
                                    if constexpr (EdE) {
                                        // A fifth character picks the promotion piece:
                                        // 0 queen, 1 rook, 2 bishop, 3 knight (low two bits).
                                        if ((b[to] & 7) != p && LineUsed >= 6) b[to] = int8_t(b[to] - (Line[4] & 3));
                                    }
                                    return beta;
                                }
                                score = best;
                            }

                            // 7.12 Unmake (b restores the rook as unmoved).
                            b[rookSquare] = int8_t(side + (EdB ? Rook + MovedBit : Rook));
                            b[skipSquare] = 0;
                            b[to] = 0;
                            b[from] = u;
                            b[captureSquare] = victim;
                        }

                        // 6.12-6.13 Best move; after the stored move, restart the
                        // direction (it comes again in its turn). d and e do this only
                        // for moves they made.
                        if constexpr (EdB) {
                            if (made) {
                                if (bestTo & 8) {
                                    best = score;  // the stored move's score stands
                                    bestTo = int8_t(bestTo & ~8);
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
                        } else if (made || EdA || EdC) {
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

                        // 6.14 Continuation: sliders go on until they capture or are
                        // blocked; pawns, knights and kings stop after one step, except
                        // for the double step and castling (skip square = the square
                        // passed over).
                        if constexpr (EdB) {
                            // b: the double step from the pawn's start rank, castling for
                            // an unmoved king with an unmoved piece in the corner.
                            victim = int8_t(victim + (p < 5 ? 1 : 0));
                            if ((p < 3 && 6 * side + (to & V) == S) ||
                                ((u & ColourlessMask) == UnmovedKingB && vectorIndex == HorizontalPair && rookSquare == S &&
                                 (rookSquare = (from | 7) - ((step >> 1) & 7), (b[rookSquare] & MovedBit)) &&
                                 b[rookSquare ^ 1] == 0 && b[rookSquare ^ 2] == 0)) {
                                skipSquare = to;
                                victim = int8_t(victim - 1);
                            }
                        } else {
                            // a, c, d, e: a pawn or king that never moved may go on; the
                            // king (its horizontal pair, vectorIndex 7) only towards an
                            // unmoved rook with two empty squares beside it.
                            if (to != from + step || (u & MovedBit) ||
                                (p > 2 && !(p == King && vectorIndex == HorizontalPair &&
                                            b[rookSquare = (from + 3) ^ ((step >> 1) & 7)] == side + Rook &&
                                            b[rookSquare ^ 1] == 0 && b[rookSquare ^ 2] == 0)))
                                victim = int8_t(victim + (p < 5 ? 1 : 0));
                            else
                                skipSquare = to;
                        }
                        if (victim != 0) break;
                    }
                }
            }
            from = int8_t((from + 9) & ~M);
        } while (from != start);

    endOfIteration:
        // 8. End of iteration (also reached by a cut-off).
        // 8.1 A mate score ends the deepening.
        if constexpr (EdB) {
            if (best > I / 4 || best < -I / 4) iteration = MateMark;
        } else {
            if (best > I - M || best < M - I) iteration = MateMark;
        }
        // 8.2 No legal move: mate or stalemate. a and c tell them by the null move
        // (a null score of I: in check); the others let the opponent move at iteration 1
        // from an evaluation of 0, which returns I exactly when it can take the king.
        if (best == -I) {
            if constexpr (EdA || EdC) {
                if (nullScore != I) best = 0;
            } else if constexpr (EdB) {
                best = -Search(24 - side, -I, I, 0, j, z, S, S, 1, ply + 1) / 2;  // mate: -I/2
            } else {
                best = -Search(24 - side, -I, I, 0, j, z, S, S, 1, ply + 1);
            }
        }
        // 8.3 Store (a never overwrites a pinned entry; b replaces only a free, inexact
        // or shallower entry, then keeps its scratch entry free).
        if constexpr (HasTable) {
            bool store;
            if constexpr (EdA) {
                store = entry->depth < PinnedDepth;
            } else if constexpr (EdB) {
                store = entry->lock == 0 || (entry->from & 0x88) != 0x88 || entry->depth <= iteration;
            } else {
                store = true;
            }
            if (store) {
                entry->lock = int32_t(z);
                entry->score = best;
                entry->depth = int8_t(iteration);
                entry->from = int8_t(bestFrom | (best > alpha ? 8 : 0) | (best < beta ? S : 0));
                entry->to = bestTo;
            }
            if constexpr (EdB) A[0].lock = 0;
        }
    }

    // 9. Exit. b's roots leave their best move in K/L and return best as it is; the
    // others nudge a score below the evaluation one point up.
    if constexpr (EdB) {
        if (lastTo & RootMark) {
            K = bestFrom;
            L = int8_t(bestTo & ~M);
        }
        return best;
    } else {
        return best + (best < eval ? 1 : 0);
    }
}

}  // namespace

#if TTY_EDITION == 'a'
int D(int alpha, int beta, int eval, int epSquare, int root, int depth)
{
    // The search keeps the side to move of each node in its own frame; a root that
    // plays a move leaves the mover in side, J and Z describing the new position.
    return Search(side ^ 24, alpha, beta, eval, J, Z, epSquare, root ? RootMark : S, depth, 0);
}
#elif TTY_EDITION == 'e'
int D(int side, int alpha, int beta, int eval, int epSquare, int lastTo, int depth)
{
    return Search(side, alpha, beta, eval, 0, 0, epSquare, lastTo, depth, 0);
}
#else
int D(int side, int alpha, int beta, int eval, uint32_t J, uint32_t Z, int epSquare, int lastTo,
      int depth)
{
    return Search(side, alpha, beta, eval, J, Z, epSquare, lastTo, depth, 0);
}
#endif
