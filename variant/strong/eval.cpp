// The strong search's evaluation. Every term comes from the piece description:
// - material: the section's values;
// - piece-square terms: how many moves a type has from each square of the empty board, against
//   its average (a knight on the rim, a king in the corner of an ending), so a new piece gets
//   sensible squares without a table of its own;
// - pawns (types 1 and 2): advance, passed, doubled and isolated pawns;
// - royal pieces: a pawn shield and the enemy pieces close by in the middle game, the
//   centre in the end game;
// - the two phases blended by the pieces' material left against the start position's;
// - the section's rules beyond mate: a royal piece's distance to its goal squares, the checks
//   each side still has to give, the last piece of a type that must not die out, and in a game
//   where the side that loses everything wins, the material counted the other way round.
#include <algorithm>
#include <cstring>

#include "moves.h"
#include "strong_eval.h"
#include "vornix.h"

namespace strong::eval {

namespace {

constexpr int RoyalValue = 20000;
constexpr int PhaseScale = 256;
constexpr int Tempo = 10;

int Mg[32][BoardSquares];  // middle-game square term of code & 31 (type and colour)
int Eg[32][BoardSquares];  // end-game square term
int PhaseFull = 1;         // the pieces' material of the start position
int Values[MaxTypes];

// Moves counted by a scan of a lone piece.
struct CountMoves {
  int n = 0;
  void CastleAttack() {}
  bool Visit(const Move &) {
    n++;
    return false;
  }
};

bool Defined(int t) { return piecename[t] != 0 && od[t] >= -1 && od[t] < StepSlots - 1; }

inline bool IsPawn(int t) { return t <= BlackPawn; }

// Rows a pawn of colour col (0 White, 1 Black) on row r has come from its start row.
inline int Advance(int col, int r) { return col == 0 ? std::max(0, BH - 2 - r) : std::max(0, r - 1); }

constexpr int PassedMg[12] = {0, 5, 10, 15, 25, 40, 60, 80, 100, 120, 140, 160};
constexpr int PassedEg[12] = {0, 10, 20, 35, 55, 85, 120, 150, 180, 210, 240, 270};

// Rules beyond mate.
constexpr int FarGoal = 12;
unsigned char GoalDistance[2][BoardSquares];  // king steps from each square to the colour's goal
// A royal piece's distance to its goal: 0 ends the game, 1 wins next move unless stopped.
constexpr int GoalTerm[FarGoal + 1] = {0, 260, 150, 90, 55, 32, 18, 10, 5, 2, 0, 0, 0};
// Checks still to give: one more wins.
constexpr int ChecksTerm[6] = {0, 320, 130, 55, 25, 10};
constexpr int LastOfType = 120;  // the last piece of a type that must not die out

void PrepareGoals() {
  for (int col = 0; col < 2; col++)
    for (int q = 0; q < BoardSquares; q++) {
      int best = FarGoal;
      for (int g = 0; g < S; g++) {
        if (!(Goal[g] & (col ? GoalBlack : GoalWhite))) continue;
        const int d = std::max(std::abs((g >> 4) - (q >> 4)), std::abs((g & 15) - (q & 15)));
        best = std::min(best, d);
      }
      GoalDistance[col][q] = static_cast<unsigned char>(best);
    }
}

// The terms of the rules beyond mate, from White's view; material[]: the non-royal pieces'
// values of each colour.
int RuleTerms(int white, const int material[2]) {
  // Where losing every piece wins, material counts for the other side.
  if (ForcedCapture && StalemateScore == StalemateWon) white = material[1] - material[0];
  if (CheckLimit) {
    for (int col = 0; col < 2; col++) {
      const int left = std::clamp(CheckLimit - ChecksGiven[col], 0, 5);
      white += (col ? -1 : 1) * ChecksTerm[left];
    }
  }
  if (GoalRule || (ExtinctionTypes[0] | ExtinctionTypes[1])) {
    int count[2][MaxTypes] = {};
    for (int r = 0; r < BH; r++)
      for (int c = 0; c < BW; c++) {
        const int q = 16 * r + c, code = b[q];
        if (!code) continue;
        const int col = (code & BlackBit) ? 1 : 0;
        count[col][code & TypeMask]++;
        if (GoalRule && w[code & TypeMask] < 0) white += (col ? -1 : 1) * GoalTerm[GoalDistance[col][q]];
      }
    for (int col = 0; col < 2; col++)
      for (int t = 1; t < MaxTypes; t++)
        if (((ExtinctionTypes[col] >> t) & 1) && count[col][t] == ExtinctionCount + 1)
          white -= (col ? -1 : 1) * LastOfType;
  }
  return white;
}

}  // namespace

int Value(int t) {
  t &= TypeMask;
  return w[t] < 0 ? RoyalValue : w[t];
}

void Prepare() {
  for (int t = 0; t < MaxTypes; t++) Values[t] = Value(t);
  std::memset(Mg, 0, sizeof Mg);
  std::memset(Eg, 0, sizeof Eg);
  signed char saved[BoardSquares];
  std::memcpy(saved, b, BoardSquares);
  std::memset(b, 0, BoardSquares);
  for (int t = 1; t < MaxTypes; t++) {
    if (!Defined(t)) continue;
    for (int col = 0; col < 2; col++) {
      const int code = t | (col ? BlackBit : 0);
      int mob[BoardSquares] = {};
      int total = 0, squares = 0;
      for (int r = 0; r < BH; r++)
        for (int c = 0; c < BW; c++) {
          const int q = 16 * r + c;
          b[q] = static_cast<signed char>(code | MovedBit);
          CountMoves count;
          ScanMoves(col ? BlackBit : 0, S, 0, 0, false, 0, count);
          b[q] = 0;
          mob[q] = count.n;
          total += count.n;
          squares++;
        }
      const int average = squares ? total / squares : 0;
      for (int r = 0; r < BH; r++)
        for (int c = 0; c < BW; c++) {
          const int q = 16 * r + c;
          const int centre = (BW - 1 - std::abs(2 * c - (BW - 1))) / 2;  // files from the edge
          if (IsPawn(t)) {
            const int a = Advance(col, r);
            Mg[code][q] = 3 * a + (a > 0 ? 3 * centre : 0);
            Eg[code][q] = 8 * a;
          } else if (w[t] < 0) {
            // The royal piece: home row in the middle game, the centre in the end game.
            const int home = col == 0 ? BH - 1 - r : r;
            Mg[code][q] = -15 * home - (centre >= 2 ? 10 : 0);
            Eg[code][q] = 5 * (mob[q] - average);
          } else {
            Mg[code][q] = std::clamp(3 * (mob[q] - average), -30, 30);
            Eg[code][q] = std::clamp(2 * (mob[q] - average), -25, 25);
          }
        }
    }
  }
  std::memcpy(b, saved, BoardSquares);
  PhaseFull = 0;
  for (int c = 0; c < BW; c++)
    for (int row : {0, 16}) {
      const int t = oo[row + c] & TypeMask;
      if (t > BlackPawn && w[t] > 0) PhaseFull += w[t];
    }
  if (PhaseFull <= 0) PhaseFull = 1;
  if (GoalRule) PrepareGoals();
}

int Evaluate(int side) {
  int mg[2] = {0, 0}, eg[2] = {0, 0};
  int material[2] = {0, 0};
  int phase = 0;
  // Pawns per file, and the lowest and highest row of each colour's pawns per file.
  int files[2][16] = {};
  int pawnSq[2][64], pawns[2] = {0, 0};
  int royal[2][4], royals[2] = {0, 0};
  int pieceSq[2][64], pieces[2] = {0, 0};
  int whiteMinRow[16], blackMinRow[16], whiteMaxRow[16], blackMaxRow[16];
  for (int c = 0; c < 16; c++) {
    whiteMinRow[c] = blackMinRow[c] = 99;
    whiteMaxRow[c] = blackMaxRow[c] = -1;
  }
  for (int r = 0; r < BH; r++)
    for (int c = 0; c < BW; c++) {
      const int q = 16 * r + c;
      const int code = b[q];
      if (!code) continue;
      const int t = code & TypeMask, col = (code & BlackBit) ? 1 : 0, k = code & 31;
      mg[col] += Mg[k][q];
      eg[col] += Eg[k][q];
      if (w[t] < 0) {
        if (royals[col] < 4) royal[col][royals[col]++] = q;
        continue;
      }
      mg[col] += w[t];
      eg[col] += w[t];
      material[col] += w[t];
      if (IsPawn(t)) {
        files[col][c]++;
        if (pawns[col] < 64) pawnSq[col][pawns[col]++] = q;
        if (col == 0) {
          whiteMinRow[c] = std::min(whiteMinRow[c], r);
          whiteMaxRow[c] = std::max(whiteMaxRow[c], r);
        } else {
          blackMinRow[c] = std::min(blackMinRow[c], r);
          blackMaxRow[c] = std::max(blackMaxRow[c], r);
        }
      } else {
        phase += w[t];
        if (pieces[col] < 64) pieceSq[col][pieces[col]++] = q;
      }
    }
  // Pawn structure.
  for (int col = 0; col < 2; col++)
    for (int i = 0; i < pawns[col]; i++) {
      const int q = pawnSq[col][i], r = q >> 4, c = q & 15;
      bool passed = true;
      for (int f = std::max(0, c - 1); f <= std::min(BW - 1, c + 1); f++) {
        // An enemy pawn ahead on this file or a neighbouring one stops it.
        if (col == 0 && blackMinRow[f] < r) passed = false;
        if (col == 1 && whiteMaxRow[f] > r) passed = false;
      }
      if (passed) {
        const int a = std::min(11, Advance(col, r));
        mg[col] += PassedMg[a];
        eg[col] += PassedEg[a];
      }
      const bool left = c > 0 && files[col][c - 1] > 0, right = c + 1 < BW && files[col][c + 1] > 0;
      if (!left && !right) {
        mg[col] -= 10;
        eg[col] -= 15;
      }
    }
  for (int col = 0; col < 2; col++)
    for (int c = 0; c < BW; c++)
      if (files[col][c] > 1) {
        mg[col] -= 12 * (files[col][c] - 1);
        eg[col] -= 20 * (files[col][c] - 1);
      }
  // Royal safety in the middle game: own pawns in front, enemy pieces close by.
  for (int col = 0; col < 2; col++)
    for (int i = 0; i < royals[col]; i++) {
      const int q = royal[col][i], r = q >> 4, c = q & 15;
      const int ahead = col == 0 ? -1 : 1;
      int shield = 0;
      for (int f = std::max(0, c - 1); f <= std::min(BW - 1, c + 1); f++) {
        for (int d = 1; d <= 2; d++) {
          const int rr = r + ahead * d;
          if (rr < 0 || rr >= BH) continue;
          const int code = b[16 * rr + f];
          if (code && IsPawn(code & TypeMask) && ((code & BlackBit) ? 1 : 0) == col) {
            shield += d == 1 ? 12 : 6;
            break;
          }
        }
        if (files[col][f] == 0) mg[col] -= 10;  // an open file beside the royal piece
      }
      mg[col] += std::min(shield, 36);
      int near = 0;
      for (int j = 0; j < pieces[1 - col]; j++) {
        const int e = pieceSq[1 - col][j];
        if (std::abs((e >> 4) - r) <= 2 && std::abs((e & 15) - c) <= 2) near++;
      }
      mg[col] -= 8 * near * near;
    }
  phase = std::min(phase, PhaseFull);
  const int p = phase * PhaseScale / PhaseFull;
  int white = ((mg[0] - mg[1]) * p + (eg[0] - eg[1]) * (PhaseScale - p)) / PhaseScale;
  if (ExtraRules) white = RuleTerms(white, material);
  return (side ? -white : white) + Tempo;
}

}  // namespace strong::eval
