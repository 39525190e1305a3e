// Commands that replace the game being played: new, variant, edit, and the take-back of
// undo and remove, which rebuilds the position by replaying the game's moves.
#include <cstdio>
#include <cstring>

#include "frontend.h"

int Setup = 0;
int SetupQ = 0;
signed char setupPosition[BoardSquares + 1];
int GamePromotion[HistorySize];

namespace {

constexpr int SideSquare = BoardSquares;  // setupPosition's byte after the squares

void ClearSnapshot(int slot) { std::memset(HistoryBoards[slot & RingMask], 0, sizeof HistoryBoards[0]); }

// The code of a pawn placed in colour e: the colour, not the letter, decides which pawn it is;
// virgin on the ranks where the section's pawns start with a double step (their second rank).
int PlacedPawn(int sq, int e) {
  const int pawn = e == 0 ? WhitePawn : BlackPawn;
  Q = AddWrap(Q, w[pawn]);
  return e + pawn + (DoubleStepRow(e, sq) ? 0 : MovedBit);
}

// The column of the king in the variant's start position (oo), where a placed king is
// virgin: the middle file (BW / 2) in most variants, e1 in embassy and janus, whose kings
// castle from there.
int KingHome(int e) {
  const int *rank = oo + (e == 0 ? 0 : 16);
  for (int c = 0; c < BW; c++)
    if (rank[c] == KingType) return c;
  return BW / 2;
}

// An edit line "Xfr": piece letter X, file f, rank r. Places the piece in colour e and
// counts its value into the material of that colour (and the pieces' into R). The king is
// virgin on its home square and the castling partner in a corner of its own back row, so
// that they keep their castling rights; anywhere else they count as moved.
void PlacePiece(const char *text, int e) {
  int t = piecetype[static_cast<unsigned char>(text[0]) & LetterMask];
  int file = text[1], rank = text[2];
  if (t == 0 || file < 'a' || file > 'a' + BW - 1 || RowOfRankChar(rank) < 0) return;
  int sq = TypedSquare(file, rank);
  const int backRow = e == 0 ? WhiteBackRowOf() : BlackBackRow;
  int code;
  if (t <= BlackPawn) {
    code = PlacedPawn(sq, e);
  } else if (t == KingType) {
    code = e + KingType + (sq == backRow + KingHome(e) ? 0 : MovedBit);
  } else if (t == RookType) {
    const bool corner = sq == backRow || sq == backRow + BW - 1;
    code = e + RookType + (corner ? 0 : MovedBit);
    Q = AddWrap(Q, w[RookType]);
    R = AddWrap(R, w[RookType] / PhaseUnit);
  } else {
    code = e + t;
    Q = AddWrap(Q, w[t]);
    R = AddWrap(R, w[t] / PhaseUnit);
  }
  b[sq] = static_cast<signed char>(code);
}

}  // namespace

void StartRecord() {
  Setup = 0;
  GamePtr = 0;
  HistPtr = 0;
  TimeLeft = ControlTime;
  MovesLeft = ControlMoves;
  std::memset(HistoryBoards, 0, sizeof HistoryBoards);
  CopyBoard(0);  // the start position counts for the repetition test
}

void NewGame() {
  if (!LoadGame("normal")) return;  // a refused file: the game being played goes on
  InitGame();
  StartRecord();
  EngineSide = 16;
}

void VariantCommand(const char *cmd) {
  std::sscanf(cmd, "variant %255s", command);  // without a name the word variant stays
  if (!LoadGame(command)) return;              // a refused file: the game being played goes on
  if (Shuffled) ShuffleStart();                // a shuffled section draws its start here
  InitGame();
  Setup = 0;
  if (GamePtr == 0) CopyBoard(HistPtr);  // the new start position counts for the repetition test
  if (SectionLoaded) TellInterfaceVariant(command);
}

// Reads the position line by line up to a line starting with a full stop (or the end of
// input). The material balance Q is kept for the colour being placed.
void EditCommand() {
  int e = 0;
  while (ReadLine() && line[0] != '.') {
    char first = line[0];
    if (first == '#') {
      std::memset(b, 0, BoardSquares);
      Q = 0;
      R = 0;
      O = S;
    } else if (first == 'c') {
      e = BlackBit - e;
      Q = NegWrap(Q);
    } else if (first >= 'A' && first <= 'Z') {
      PlacePiece(line, e);
    }
  }
  if (Side != e) Q = NegWrap(Q);  // from the view of the side to move
  HistPtr = 0;
  GamePtr = 0;
  ChecksGiven[0] = ChecksGiven[1] = 0;  // a set-up position counts its checks from 0
  Setup = EditSetup;
  SetupQ = Q;
  std::memcpy(setupPosition, b, BoardSquares);
  setupPosition[SideSquare] = static_cast<signed char>(Side);
  CopyBoard(0);  // the set-up position counts for the repetition test
}

// Takes back n half-moves: sets up the start (or the edited position) again and lets the
// search replay the moves that remain, each with the promotion choice it was played with.
void TakeBack(int n) {
  if (GamePtr < n) return;
  GamePtr -= n;
  HistPtr = (HistPtr - n) & RingMask;
  for (int i = 1; i <= n; i++) ClearSnapshot(HistPtr + i);
  InitGame();
  if (Setup) {
    std::memcpy(b, setupPosition, BoardSquares);
    Side = setupPosition[SideSquare];
    Q = SetupQ;
  }
  if (Setup == FenSetup) {
    // a FEN position also gave its phase, its e.p. square and its move counter
    R = SetupR;
    O = SetupO;
    LL = SetupLL;
    Fifty = SetupFifty;
  }
  ClearLocksAndDepths();  // the replay marks the remaining game positions again
  const int promotion = PromPiece;
  for (int j = 0; j < GamePtr; j++) {
    K = (GameHistory[j] >> 8) & 255;
    L = static_cast<signed char>(GameHistory[j] & 255);
    PromPiece = GamePromotion[j];
    Ticks = GetTickCount();  // the thinking lines of this call count their time from here
    PlayGivenMove();
    Side ^= BlackBit;
  }
  PromPiece = promotion;
}
