// Commands that replace the game being played: new, variant, edit, and the take-back of
// undo and remove, which rebuilds the position by replaying the game's moves.
#include <cstdio>
#include <cstring>

#include "frontend.h"

int Setup = 0;
int SetupQ = 0;
signed char setupPosition[129];

namespace {

constexpr int SideSquare = 128;  // setupPosition's byte after the 128 squares
constexpr int ReplayDepth = 3;   // iteration depth of the play-a-given-move call

void ClearSnapshot(int slot) { std::memset(HistoryBoards[slot & RingMask], 0, sizeof HistoryBoards[0]); }

// An edit line "Xfr": piece letter X, file f, rank r. Places the piece in colour e and
// counts its value into the material of that colour.
void PlacePiece(const char *text, int e) {
  int t = piecetype[static_cast<unsigned char>(text[0]) & 31];
  int file = text[1], rank = text[2];
  if (t == 0 || file < 'a' || file > 'a' + BW - 1 || rank < '1' || rank > '0' + BH) return;
  int sq = file - 16 * rank + 799;
  int row = sq >> 4;
  int code;
  if (t < 3) {
    // a pawn: the colour, not the letter, decides which; virgin on its own second rank
    if (e == 0) {
      code = row == 6 ? 1 : 1 + MovedBit;
      Q = AddWrap(Q, w[1]);
    } else {
      code = row == 1 ? 18 : 18 + MovedBit;
      Q = AddWrap(Q, w[2]);
    }
  } else if (t == 3) {
    // the king: virgin on its home square, so it keeps its castling rights
    int home = (e == 0 ? 112 : 0) + BW / 2;
    code = e + 3 + (sq == home ? 0 : MovedBit);
  } else if (t == 6) {
    // the castling partner: virgin in a corner of its own back rank
    int rank0 = e == 0 ? 112 : 0;
    bool corner = sq == rank0 || sq == rank0 + BW - 1;
    code = e + 6 + (corner ? 0 : MovedBit);
    Q = AddWrap(Q, w[6]);
    R = AddWrap(R, w[6] / 128);
  } else {
    code = e + t;
    Q = AddWrap(Q, w[t]);
    R = AddWrap(R, w[t] / 128);
  }
  b[sq] = static_cast<signed char>(code);
}

}  // namespace

void NewGame() {
  if (!LoadGame("normal")) return;  // a refused file: the game being played goes on
  InitGame();
  Setup = 0;
  GamePtr = 0;
  HistPtr = 0;
  EngineSide = 16;
  TimeLeft = ControlTime;
  MovesLeft = ControlMoves;
  std::memset(HistoryBoards, 0, sizeof HistoryBoards);
}

void VariantCommand(const char *cmd) {
  std::sscanf(cmd, "variant %255s", command);  // without a name the word variant stays
  if (!LoadGame(command)) return;  // a refused file: the game being played goes on
  InitGame();
  Setup = 0;
}

// Reads the position line by line up to a line starting with a full stop (or the end of
// input). The material balance Q is kept for the colour being placed.
void EditCommand() {
  int e = 0;
  while (ReadLine() && line[0] != '.') {
    char first = line[0];
    if (first == '#') {
      std::memset(b, 0, 128);
      Q = 0;
      R = 0;
      O = 128;
    } else if (first == 'c') {
      e = 16 - e;
      Q = NegWrap(Q);
    } else if (first >= 'A' && first <= 'Z') {
      PlacePiece(line, e);
    }
  }
  if (Side != e) Q = NegWrap(Q);  // from the view of the side to move
  HistPtr = 0;
  GamePtr = 0;
  Setup = 1;
  SetupQ = Q;
  std::memcpy(setupPosition, b, 128);
  setupPosition[SideSquare] = static_cast<signed char>(Side);
}

// Takes back n half-moves: sets up the start (or the edited position) again and lets the
// search replay the moves that remain.
void TakeBack(int n) {
  if (GamePtr < n) return;
  GamePtr -= n;
  HistPtr = (HistPtr - n) & RingMask;
  for (int i = 1; i <= n; i++) ClearSnapshot(HistPtr + i);
  InitGame();
  if (Setup) {
    std::memcpy(b, setupPosition, 128);
    Side = setupPosition[SideSquare];
    Q = SetupQ;
  }
  ClearLocksAndDepths();  // the replay marks the remaining game positions again
  for (int j = 0; j < GamePtr; j++) {
    K = (GameHistory[j] >> 8) & 255;
    L = static_cast<signed char>(GameHistory[j] & 255);
    Ticks = GetTickCount();  // the thinking lines of this call count their time from here
    D(Side, -I, I, Q, O, LL | S, ReplayDepth);
    Side ^= 16;
  }
}
