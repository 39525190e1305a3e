// The engine's global state and the start position.
#include "vornix.h"

#include <cstring>

signed char b[BoardBytes];

int od[MaxTypes];
int o[StepSlots];
int of[StepSlots];
int w[MaxTypes];
char centr[32];
char piecetype[32];
char piecename[32];
int sh;
int oo[32];
char n[33] = ".*XKNBRQEWFMACHG?x+knbrqewfmachg";
int BW = 8, BH = 8;
int StalemateScore, BareKingRule, CastleToFiles;
int CastleRookFile[2];
int ExtraRules, GoalRule, GoalAnswer, CheckLimit, NoCheck, ForcedCapture;
unsigned char Goal[S];
int ExtinctionTypes[2];
int ExtinctionCount;
int ChecksGiven[2];
int RoyalFree;

int Side, Q, O = S, LL, R, Fifty, K, PromPiece, J, Z;
signed char L;
int N, Ticks, tlim, MaxDepth = 30, Post, Score, GamePtr;
int Deadline = NoDeadline;

int GameHistory[HistorySize];
int HistPtr;
signed char HistoryBoards[HistorySize][SnapshotBytes];

HashEntry *A;
int U = DefaultMask;

namespace {

constexpr int Rows = 8;
constexpr int PhaseSkipColumn = 3;  // the pieces on this column do not count in R

// Centre value of column c, row r: squared distance from column BW/2 and row 3.5, truncated.
int CentreValue(int c, int r) {
  double dc = c - BW / 2, dr = r - 3.5;
  return static_cast<int>(dc * dc + dr * dr);
}

}  // namespace

void InitGame() {
  // Empty the playing area, then set up both back ranks and pawn rows column by column.
  std::memset(b, 0, 16 * BH);
  for (int c = BW - 1; c >= 0; c--) {
    // Type 0 is an empty square on either side (not a black piece without a type).
    b[c] = static_cast<signed char>(oo[16 + c] ? oo[16 + c] + BlackBit : 0);
    b[WhiteBackRow + c] = static_cast<signed char>(oo[c]);
    b[BlackPawnRow + c] = BlackPawn + BlackBit;
    b[WhitePawnRow + c] = WhitePawn;
    for (int r = Rows - 1; r >= 0; r--)
      b[CentreBase + 16 * r + c] = static_cast<signed char>(CentreValue(c, r));
  }
  Side = 0;
  Q = 0;
  O = S;
  Fifty = 0;
  ChecksGiven[0] = ChecksGiven[1] = 0;
  // Game phase: the pieces' material in units of 128, without pawns and column 3.
  R = 0;
  for (int c = 0; c < BW; c++)
    if (c != PhaseSkipColumn) R += w[oo[c]] / PhaseUnit + w[oo[16 + c]] / PhaseUnit;
}

void ResetVariantTables() {
  std::memset(od, 0, sizeof od);
  std::memset(o, 0, sizeof o);
  std::memset(of, 0, sizeof of);
  std::memset(w, 0, sizeof w);
  std::memset(centr, 0, sizeof centr);
  std::memset(piecetype, 0, sizeof piecetype);
  std::memset(piecename, 0, sizeof piecename);
  std::memset(oo, 0, sizeof oo);
  sh = 0;
  BW = BH = 8;
  StalemateScore = BareKingRule = CastleToFiles = 0;
  CastleRookFile[0] = CastleRookFile[1] = 0;
  ExtraRules = GoalRule = GoalAnswer = CheckLimit = NoCheck = ForcedCapture = 0;
  std::memset(Goal, 0, sizeof Goal);
  ExtinctionTypes[0] = ExtinctionTypes[1] = 0;
  ExtinctionCount = 0;
  RoyalFree = 0;
}

void ResetGameState(bool clearRecord) {
  std::memset(b, 0, sizeof b);
  Side = Q = LL = R = Fifty = K = PromPiece = J = Z = 0;
  O = S;
  L = 0;
  ChecksGiven[0] = ChecksGiven[1] = 0;
  N = Ticks = tlim = Post = Score = GamePtr = HistPtr = 0;
  MaxDepth = 30;
  Deadline = NoDeadline;
  if (clearRecord) {
    std::memset(GameHistory, 0, sizeof GameHistory);
    std::memset(HistoryBoards, 0, sizeof HistoryBoards);
  }
  ThinkingLine = nullptr;
  SearchInterrupt = nullptr;
  ResetSearch();
}
