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
int Pitch = 16;
int LostPromotion, OptionalPromotion;
int PromotionStock[2][MaxTypes];
int PromotionTypes;
int StalemateScore, BareKingRule, CastleToFiles;
int CastleRookFile[2];
int Shuffled, ShuffleType;
unsigned ShuffleSeed = 1;
unsigned char ShuffleBase[2][16];

// The draw of a shuffled start: the pieces of the description's back rank in a random order,
// the two of ShuffleType on squares of different colour, the royal piece between the two
// castling partners; Black's rank the mirror of White's. A small linear congruential generator
// of its own, so that a seed gives the same start on every machine.
void ShuffleStart() {
  const auto draw = [](unsigned n) {
    ShuffleSeed = ShuffleSeed * 1103515245u + 12345u;
    return static_cast<int>((ShuffleSeed >> 16) % n);
  };
  unsigned char rank[16];
  for (;;) {
    std::memcpy(rank, ShuffleBase[0], sizeof rank);
    for (int c = BW - 1; c > 0; c--) {
      const int k = draw(static_cast<unsigned>(c + 1));
      const unsigned char t = rank[c];
      rank[c] = rank[k];
      rank[k] = t;
    }
    int colours = 0, partners = 0;
    bool between = false;
    for (int c = 0; c < BW; c++) {
      if (rank[c] == ShuffleType) colours |= 1 << (c & 1);
      if (rank[c] == RookType) partners++;
      if (rank[c] == KingType) between = partners == 1;
    }
    if (colours == 3 && between) break;
  }
  for (int c = 0; c < BW; c++) oo[c] = oo[16 + c] = rank[c];
}
int ExtraRules, GoalRule, GoalAnswer, CheckLimit, NoCheck, ForcedCapture;
unsigned char Goal[S];
int ExtinctionTypes[2];
int ExtinctionCount;
int ChecksGiven[2];
int RoyalFree;
int BoardShaped;
unsigned char OffSquare[2 * S];
unsigned char SquareRole[S];
int StartGiven;
signed char StartBoard[BoardSquares];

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

constexpr int PhaseSkipColumn = 3;  // the pieces on this column do not count in R

// Centre value of column c, row r: squared distance from column BW/2 and the middle row (3.5
// on 8 ranks), truncated.
int CentreValue(int c, int r) {
  double dc = c - BW / 2, dr = r - (BH - 1) / 2.0;
  return static_cast<int>(dc * dc + dr * dr);
}

// Game phase: the pieces' material in units of 128, without pawns and column 3.
int StartPhase() {
  int r = 0;
  if (StartGiven) {
    for (int sq = 0; sq < BoardSquares; sq++) {
      const int t = StartBoard[sq] & TypeMask;
      if (t > BlackPawn && ColumnOf(sq) != PhaseSkipColumn) r += w[t] / PhaseUnit;
    }
    return r;
  }
  for (int c = 0; c < BW; c++)
    if (c != PhaseSkipColumn) r += w[oo[c]] / PhaseUnit + w[oo[16 + c]] / PhaseUnit;
  return r;
}

}  // namespace

void ShapeBoard() {
  for (int q = 0; q < 2 * S; q++) OffSquare[q] = (q & S) || ColumnOf(q) >= BW || RowOf(q) >= BH;
  for (int q = 0; q < S; q++) {
    const int row = RowOf(q);
    SquareRole[q] =
        static_cast<unsigned char>((row == 0 ? WhitePromotes : 0) | (row == BH - 1 ? BlackPromotes : 0) |
                                   (row == BH - 2 ? WhiteDoubleStep | WhiteEnPassant : 0) |
                                   (row == 1 ? BlackDoubleStep | BlackEnPassant : 0));
  }
}

int LostPromotionType(int side) {
  int count[MaxTypes] = {};
  for (int q = 0; q < S; q++)
    if (b[q] && (b[q] & BlackBit) == side) count[b[q] & TypeMask]++;
  const int *stock = PromotionStock[side ? 1 : 0];
  int best = 0;
  for (int t = KingType; t < MaxTypes; t++)
    if (((PromotionTypes >> t) & 1) && count[t] < stock[t] && (best == 0 || w[t] > w[best])) best = t;
  return best;
}

int PromPieceFor(int side, int wanted) {
  if (!LostPromotion) return wanted <= BlackPawn ? PromoType - wanted + S : PromoType - wanted;
  const int t = LostPromotionType(side);
  if (t == 0) return 0;
  // staying a pawn also flips the bonus bit of the promotion back
  return wanted <= BlackPawn ? t - wanted + S : t - wanted;
}

void InitGame() {
  // Empty the playing area, then set up both back ranks and pawn rows column by column (or
  // the section's own start position).
  std::memset(b, 0, BoardSquares);
  const int whiteBack = WhiteBackRowOf(), whitePawns = WhitePawnRowOf();
  for (int c = BW - 1; c >= 0; c--) {
    if (!StartGiven) {
      // Type 0 is an empty square on either side (not a black piece without a type).
      b[c] = static_cast<signed char>(oo[16 + c] ? oo[16 + c] + BlackBit : 0);
      b[whiteBack + c] = static_cast<signed char>(oo[c]);
      b[BlackPawnRowOf() + c] = BlackPawn + BlackBit;
      b[whitePawns + c] = WhitePawn;
    }
    for (int r = BH - 1; r >= 0; r--)
      b[CentreBase + SquareAt(r, c)] = static_cast<signed char>(CentreValue(c, r));
  }
  if (StartGiven) std::memcpy(b, StartBoard, BoardSquares);
  Side = 0;
  Q = 0;
  O = S;
  Fifty = 0;
  ChecksGiven[0] = ChecksGiven[1] = 0;
  R = StartPhase();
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
  Pitch = 16;
  LostPromotion = OptionalPromotion = 0;
  std::memset(PromotionStock, 0, sizeof PromotionStock);
  PromotionTypes = 0;
  StalemateScore = BareKingRule = CastleToFiles = 0;
  CastleRookFile[0] = CastleRookFile[1] = 0;
  ExtraRules = GoalRule = GoalAnswer = CheckLimit = NoCheck = ForcedCapture = 0;
  std::memset(Goal, 0, sizeof Goal);
  ExtinctionTypes[0] = ExtinctionTypes[1] = 0;
  ExtinctionCount = 0;
  RoyalFree = 0;
  BoardShaped = 0;
  std::memset(OffSquare, 0, sizeof OffSquare);
  std::memset(SquareRole, 0, sizeof SquareRole);
  StartGiven = 0;
  std::memset(StartBoard, 0, sizeof StartBoard);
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
