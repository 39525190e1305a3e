// Move generation of the vornix engine: one scan over the board that hands every move the
// pieces' step tables allow to a visitor, and the board side of making and unmaking a move.
//
// The visitor is a template parameter, so the search's visit is inlined into the loop: the loop
// costs nothing beyond the hand-written form. A visitor provides
//   bool Visit(const Move &m)  -- examine one move; true ends the whole scan (cut-off)
//   void CastleAttack()        -- a capture-capable ray reached a castling skip square or a
//                                 square beside it (the previous move, a castling, was illegal)
#pragma once

#include <algorithm>

#include "vornix.h"

// One move as the scan hands it over.
struct Move {
  int from, to;    // from- and to-square
  int t;           // capture square (the e.p. victim's square, else to)
  int v;           // victim code (0 for a quiet move)
  int u, p;        // mover code and type
  int r;           // step vector in use
  int skip;        // skip square left by a double step or castling, else 128
  int G, H;        // castling partner's square and destination, else 128
  bool hashFirst;  // the move is the hash move tried ahead of the normal order
  int land = 0;    // a castling from any files: 256 + the royal piece's landing square (`to`
                   // is then the partner's square, the move's name); else 0, landing on `to`
};

struct Move;
namespace movegen {
// Set while the scan tests a castling's path: the scan of the other side then makes no castling.
inline bool CastlePathScan = false;
inline bool ShuffledCastling(int side, int from, int dir, Move &m);

constexpr int ByteMask = 255;
constexpr int RowMask = 112;  // the row part of a square number
constexpr int ColumnMask = 15;
constexpr int WrapColumn = 13;    // columns above this are a step past the left edge
constexpr int RightsNibble = 15;  // bits 0-3 of a rights word; also the mode nibble's width
constexpr int PassThrough = 4;    // a rights nibble of exactly 4: pass-through step
// Longest ray the scan follows. No piece of a real variant reaches it (a slider crosses at
// most 11 squares, a cylinder hopper goes round a row of 12 at most twice), but a hopper on a
// cylinder without a stop, or a step whose mode switch sends it back and forth, would never
// end.
constexpr int MaxRaySquares = 32;

// Off the board: bit 7 set or a column beyond the width. Bit 7 alone makes the masked value at
// least 128, more than any width, so one comparison tests both.
inline bool OffBoard(int y) { return (y & (S | ColumnMask)) >= BW; }
// The same for the loop of a shaped board (cells 0..255), from the table filled at load time.
template <bool Shaped>
inline bool OffBoardOf(int y) {
  if constexpr (Shaped) return OffSquare[y];
  else return OffBoard(y);
}

// A lame step's path square counts as occupied only when it is a real square with a piece.
inline bool Occupied(int q) { return q >= 0 && q < S && b[q] != 0; }

// Castling of a section that names the partners' landing files: every square between the
// castling piece and the partner in the corner g is empty, and the partner lands on its file.
inline bool CastlingToFiles(int from, int g, int r, int &G, int &H) {
  const int step = r < 0 ? -1 : 1;
  for (int q = from + step; q != g; q += step)
    if (b[q]) return false;
  G = g;
  H = (from & RowMask) | CastleRookFile[r < 0 ? 0 : 1];
  return true;
}

// Whether square y is one that the castling just played must not have crossed: the skip
// square and its two neighbours; or, in a section whose partners land on files of their own
// (the skip square then being the castling piece's start), every square from the start to the
// landing square lastTo.
inline bool CastleReached(int y, int epSquare, int lastTo) {
  if (!CastleToFiles) return y >= epSquare - 1 && y <= epSquare + 1;
  const int to = lastTo & 127;
  return (y >= epSquare && y <= to) || (y >= to && y <= epSquare);
}

// The castling conditions for a pass-through step of a non-pawn: the corner in the step's
// direction holds a virgin partner, and the two squares beside the corner and the partner's
// destination are empty. Sets the partner's square G and destination H.
inline bool CastlingAllowed(int side, int from, int r, int &G, int &H) {
  int g = r < 0 ? (from & RowMask) : ((BW - 1) | (from & RowMask));
  if (b[g] != side + RookType) return false;
  if (CastleToFiles) return CastlingToFiles(from, g, r, G, H);
  int h = r < 0 ? g + 3 : g - 2;
  if (OffBoard(h)) return false;  // a board of 1 to 3 files has no room for the partner
  if (b[g ^ 1] || b[g ^ 2] || b[h]) return false;
  G = g;
  H = h;
  return true;
}

}  // namespace movegen

namespace movegen {

// The scan's next square of every square for boards of width NextWidth: the next column, and
// at the board's right edge the first column of the next row (row 7 wraps to row 0). Passing
// a square costs one lookup; the table is built again whenever the scan meets another width.
inline unsigned char Next[S];
inline int NextWidth = -1;

inline void BuildNext(int width) {
  for (int q = 0; q < S; q++) {
    int x = q + 1;
    if ((x & ColumnMask) >= width) x = (x + 16) & RowMask;
    Next[q] = static_cast<unsigned char>(x);
  }
  NextWidth = width;
}

// The scan's next square on a shaped board: the rows from BH on are passed over, and the last
// square of row BH - 1 wraps to square 0. Built when the scan meets another shape.
inline unsigned char ShapedNext[S];
inline int ShapedNextOf = -1;  // the shape (16 x BH + BW) ShapedNext was built for

inline void BuildShapedNext() {
  for (int q = 0; q < S; q++) {
    int x = q + 1;
    if (ColumnOf(x) >= BW) x = RowStart(x) + Pitch;
    if (RowOf(x) >= BH) x = 0;
    ShapedNext[q] = static_cast<unsigned char>(x);
  }
  ShapedNextOf = 16 * BH + BW;  // the height decides the rows' cells (PitchFor)
}

// Whether a pawn of `side` may not move onto square y (holding v): a square of compulsory
// promotion where the side has lost no piece it could become (only sections with LostPromotion
// ask). The pawn still attacks the square: taking a royal piece there is never barred.
inline bool PromotionBarred(int side, int y, int v) {
  const int role = SquareRole[y];
  if (v && w[v & TypeMask] < 0) return false;
  if (!(role & (side ? BlackPromotes : WhitePromotes)) || (role & (side ? BlackMayStay : WhiteMayStay)))
    return false;
  return LostPromotionType(side) == 0;
}

}  // namespace movegen

// Whether a pawn of type p on square x reaches y by one of its quiet-only steps: such a move
// onto the skip square of a double step (a berolina pawn's diagonal move) is no e.p. capture.
[[gnu::cold, gnu::noinline]] inline bool QuietPawnStep(int p, int x, int y) {
  for (int j = od[p] + 1; o[j]; j++)
    if ((of[j] & (RightCapture | RightQuiet)) == RightQuiet && ((x + o[j]) & movegen::ByteMask) == y)
      return true;
  return false;
}

// Whether the piece u (type p) on square x still has its pass-through step: it has not moved;
// on a shaped board a pawn has it on the squares of its side's double-step ranks.
template <bool Shaped>
inline bool Virgin(int u, int p, int x, int side) {
  if constexpr (Shaped) {
    if (p <= BlackPawn) return SquareRole[x] & (side ? BlackDoubleStep : WhiteDoubleStep);
  }
  return !(u & MovedBit);
}

// Scan all moves of `side`, starting at square `scanStart`. With `hashFirst` set, the first
// piece found tries the hash move's target `hashTarget` first (with plain capture-or-quiet
// rights), then starts over with its normal steps. Shaped: the loop of a shaped board.
// Barring: the loop tests the squares a pawn may not move onto (LostPromotion); the search of
// a section without rules of ExtraRules, which LostPromotion is counted among, leaves it out.
template <bool Shaped, class Visitor, bool Barring = true>
inline void ScanMovesOf(int side, int epSquare, int lastTo, int scanStart, bool hashFirst, int hashTarget,
                        Visitor &visitor) {
  using namespace movegen;
  // A castling skip square lies on a back row; its test covers the squares beside it.
  bool castleTest;
  if constexpr (Shaped) castleTest = epSquare < 16 || (epSquare >> 4) == BH - 1;
  else castleTest = epSquare < 16 || (epSquare ^ RowMask) < 16;
  // A scan start off the board would never come round again; start at the corner instead.
  if constexpr (Shaped) {
    if (OffSquare[scanStart & 255]) scanStart = 0;
    if (ShapedNextOf != 16 * BH + BW) BuildShapedNext();
  } else {
    if (OffBoard(scanStart)) scanStart = 0;
    if (NextWidth != BW) BuildNext(BW);
  }
  unsigned char *const next = Shaped ? ShapedNext : Next;
  int x = scanStart;
  for (;;) {
    // Squares without a piece of the side to move are passed in a loop of their own, which
    // keeps nothing of the piece loop's state alive.
    while (!b[x] || (b[x] & BlackBit) != side) {
      x = next[x];
      if (x == scanStart) return;
    }
    const int u = b[x];
    {
      const int p = u & TypeMask;
      for (int j = od[p] + 1; o[j]; j++) {
        if (hashFirst) {
          // The hash move's target, tried as a plain capture or quiet move. A target off the
          // board, or an own piece there, ends this step without its normal ray; the next step
          // tries the target again.
          const int y = hashTarget;
          if (OffBoardOf<Shaped>(y)) continue;
          if (castleTest && CastleReached(y, epSquare, lastTo)) visitor.CastleAttack();
          int t = y;
          if (p <= BlackPawn && y == epSquare && (!Shaped || !QuietPawnStep(p, x, y))) t = lastTo & 127;
          const int v = b[t];
          if (v && (v & BlackBit) == side) continue;
          const Move m{x, y, t, v, u, p, o[j], S, S, S, true};
          if (visitor.Visit(m)) return;
          // The hash move is done; this piece starts over with its own steps.
          hashFirst = false;
        }
        int g = of[j];
        if constexpr (Shaped) {
          if (g & (side ? RightWhiteOnly : RightBlackOnly)) continue;  // the other side's step
        }
        int r = o[j];
        int y = x;
        int skip = S, G = S, H = S;
        for (int squares = 0; squares < MaxRaySquares; squares++) {
          // Next square of the ray (byte arithmetic).
          y = (y + r) & ByteMask;
          // A cylinder board wraps a step of up to two columns onto the same row.
          if (g & RightCylinder) {
            if ((y & ColumnMask) > WrapColumn) y = (y + BW) & ByteMask;
            else if ((y & ColumnMask) >= BW) y = (y - BW) & ByteMask;
          }
          if (OffBoardOf<Shaped>(y)) break;
          // A lame step is blocked by pieces on its path.
          if (g & RightLame) {
            const int s = static_cast<signed char>((g >> StepChangeShift) & ByteMask);
            if (Occupied(x + s)) {
              if (Occupied(y - 2 * s) || Occupied(y - s)) break;
            } else if (Occupied(x + 2 * s) && Occupied(y - s)) {
              break;
            }
          }
          // A capture-capable ray reaching the castled king's squares refutes the castling.
          if (castleTest && (g & RightCapture) && CastleReached(y, epSquare, lastTo)) visitor.CastleAttack();
          // A pawn's capture onto the skip square of a double step takes the pawn beside it;
          // a quiet step there (a berolina pawn's diagonal move) takes nothing. Only pawns
          // with quiet steps to the side reach that square without capturing, and their
          // sections play on the shaped board's loop (the loader sees to it).
          int t = y;
          if (p <= BlackPawn && y == epSquare && (!Shaped || (g & RightCapture))) t = lastTo & 127;
          int v = b[t];
          if constexpr (Shaped) {
            // a square a pawn may not move onto ends its ray (it is a promotion square, and no
            // ray of a pawn goes on from one)
            if (Barring && p <= BlackPawn && LostPromotion && PromotionBarred(side, y, v)) break;
          }
          if (g & (v ? RightCapture : RightQuiet)) {
            if (v && (v & BlackBit) == side) break;  // own piece: the ray ends
            const Move m{x, y, t, v, u, p, r, skip, G, H, false};
            if (visitor.Visit(m)) return;
          }
          // End of the step: decide whether the ray goes on.
          const bool held = v != 0;
          if ((g & RightsNibble) == PassThrough && Virgin<Shaped>(u, p, x, side) &&
              (p <= BlackPawn || CastlingAllowed(side, x, r, G, H))) {
            // double step or castling: pass this square, keep it as skip square (or the
            // castling piece's start, for partners that land on files of their own)
            skip = p > BlackPawn && CastleToFiles ? x : y;
            if constexpr (Shaped) {
              // a pawn's double step from a rank behind its second (horde's first) leaves no
              // square to take it en passant on
              // (on rows of 16 cells the rows tell; the table, where the rows are shorter)
              if (p <= BlackPawn && ((x >> 4) != (side ? 1 : BH - 2) || Pitch != 16) &&
                  !(SquareRole[x] & (side ? BlackEnPassant : WhiteEnPassant)))
                skip = S;
            }
          } else if (!held && (g & RightStop)) {
            v = 1;  // a leaper's ray ends after one step
          }
          if (held && (g & RightHop)) {
            v = 0;  // a hopper passes the piece and switches mode once
            g ^= (g >> ModeShift) & RightsNibble;
          }
          if (!(g & RightFixed)) {
            // Per-step mode switch: the step vector and the rights change along the ray.
            r ^= g >> StepChangeShift;
            g ^= (g >> ModeShift) & RightsNibble;
          }
          if (v) break;
        }
      }
    }
    if constexpr (Shaped) {
      if (Shuffled && (u & TypeMask) == KingType && !(u & MovedBit) && !movegen::CastlePathScan) {
        for (int dir = -1; dir <= 1; dir += 2) {
          Move m{x, S, S, 0, u, KingType, dir, S, S, S, false};
          if (movegen::ShuffledCastling(side, x, dir, m) && visitor.Visit(m)) return;
        }
      }
    }
    x = next[x];
    if (x == scanStart) return;
  }
}

namespace movegen {
// Stops nothing: notes whether a capture-capable ray of the other side reached the king's path.
struct PathAttack {
  bool found = false;
  bool Visit(const Move &) { return false; }
  void CastleAttack() { found = true; }
};

// A castling from any files (a shuffled start) of the royal piece on `from` towards `dir`:
// the first virgin partner on that side of it, both landing on the orthodox files, every square
// that either crosses or lands on empty but for the two of them, and no square of the king's
// path, its start and landing square included, attacked before the move (the landing square is
// tested after the move too, as any move's: the partner may have shielded it). Fills m.
inline bool ShuffledCastling(int side, int from, int dir, Move &m) {
  const int row = from & RowMask;
  int g = S;
  for (int q = from + dir; (q & ColumnMask) < BW && q >= row && (q & RowMask) == row; q += dir)
    if (b[q] == side + RookType) {
      g = q;
      break;
    }
  if (g == S) return false;
  const int kingTo = row | (dir < 0 ? 2 : BW - 2), rookTo = row | (dir < 0 ? 3 : BW - 3);
  const int lo = std::min(std::min(from, g), std::min(kingTo, rookTo));
  const int hi = std::max(std::max(from, g), std::max(kingTo, rookTo));
  for (int q = lo; q <= hi; q++)
    if (q != from && q != g && b[q]) return false;
  PathAttack hit;
  CastlePathScan = true;
  ScanMovesOf<true>(BlackBit - side, from, kingTo, 0, false, 0, hit);
  CastlePathScan = false;
  if (hit.found) return false;
  m.to = g;
  m.G = g;
  m.H = rookTo;
  m.land = 2 * S + kingTo;
  return true;
}
}  // namespace movegen

// The scan of the loaded section's board: the plain loop of a full board of 8 ranks, or the
// loop of a shaped one.
template <class Visitor>
inline void ScanMoves(int side, int epSquare, int lastTo, int scanStart, bool hashFirst, int hashTarget,
                      Visitor &visitor) {
  if (BoardShaped) ScanMovesOf<true>(side, epSquare, lastTo, scanStart, hashFirst, hashTarget, visitor);
  else ScanMovesOf<false>(side, epSquare, lastTo, scanStart, hashFirst, hashTarget, visitor);
}

// Make a visited move on the board (the promotion / advance change is the search's, since its
// gain belongs to the evaluation).
inline void MakeMove(const Move &m, int side) {
  b[m.from] = 0;
  b[m.t] = 0;
  b[m.G] = 0;
  b[m.land ? m.land - 2 * S : m.to] = static_cast<signed char>(m.u | MovedBit);
  if (m.G < S) b[m.H] = static_cast<signed char>(side + RookType);
}

// The pawn gain of a move: 647 - p when the pawn reaches the last row (it becomes type 7 with
// bit 7 of the bonus counter flipped), 64 when a moved pawn reaches rows 1, 2, 5 or 6, else 0.
// On a shaped board the promotion squares are the section's (SquareRole).
// Lost: the section may limit promotion to lost pieces (the search of the sections with rules
// of ExtraRules, which LostPromotion is counted among; the others leave the test out).
template <bool Shaped, bool Lost = true>
inline int PawnGainOf(const Move &m) {
  constexpr int Promotion = 647;
  constexpr int Advance = 64;
  if constexpr (Shaped) {
    if (SquareRole[m.to] & (m.p == WhitePawn ? WhitePromotes : BlackPromotes)) {
      if (!Lost || !LostPromotion) return Promotion - m.p;
      // the pawn becomes the best piece its side has lost (the bonus bit flips as for type 7);
      // with none lost it stays a pawn
      const int t = LostPromotionType(m.u & BlackBit);
      if (t) return Promotion - PromoType + t - m.p;
    }
  } else if ((m.to + m.r + 1) & S) {
    return Promotion - m.p;
  }
  if ((m.u & MovedBit) && (((m.to >> 4) + 1) & 2)) return Advance;
  return 0;
}

// The same for the loaded section's board.
inline int PawnGain(const Move &m) { return BoardShaped ? PawnGainOf<true>(m) : PawnGainOf<false>(m); }

// Undo a made move exactly: partner back in its corner, squares cleared, mover and victim back.
inline void UnmakeMove(const Move &m, int side) {
  if (m.land) {
    // a castling from any files: the landing squares may be the start squares of the other
    // piece, so both are emptied before the pieces go back
    b[m.land - 2 * S] = 0;
    b[m.H] = 0;
    b[m.G] = static_cast<signed char>(side + RookType);
    b[m.from] = static_cast<signed char>(m.u);
    return;
  }
  b[m.G] = static_cast<signed char>(side + RookType);
  b[m.to] = 0;
  b[m.H] = 0;
  b[m.from] = static_cast<signed char>(m.u);
  b[m.t] = static_cast<signed char>(m.v);
}
