// The game record: the moves played, the snapshots the repetition test compares, the position
// take-back replays from, and take-back itself.
#include <cstring>

#include "board.h"
#include "game.h"
#include "search.h"

int GameHistory[HistorySize];
int GamePromotion[HistorySize];
int GamePtr;
unsigned char HistoryBoards[HistorySize][SnapshotBytes];
int HistPtr;
Base Start;

namespace {
constexpr int EpMark = 64;  // snapshot bit of the e.p. square
}  // namespace

GamePosition CurrentPosition() {
  GamePosition p;
  std::memcpy(p.board, b, sizeof b);
  p.side = Side;
  p.q = Q;
  p.o = O;
  p.r = R;
  p.fifty = Fifty;
  p.underProm = UnderProm;
  return p;
}

void PutPosition(const GamePosition &p) {
  std::memcpy(b, p.board, sizeof b);
  Side = p.side;
  Q = p.q;
  O = p.o;
  R = p.r;
  Fifty = p.fifty;
  UnderProm = p.underProm;
}

// The position on the board becomes the one take-back replays from, after `moves` moves of
// the record (edit keeps the moves before it, setboard starts a new record).
void KeepStart(int moves) {
  Start.edited = true;
  Start.moves = moves;
  Start.at = CurrentPosition();
}

void CopyBoard(int index) {
  for (int j = 0; j < SnapshotBytes; ++j)
    HistoryBoards[index][j] = static_cast<unsigned char>(b[j + (j & 0x38)]);
  if (!(O & M)) HistoryBoards[index][((O & 7) + O) >> 1] |= EpMark;
}

// Record a played move: game record with the promotion letter it was played with (and
// whether the engine played it), side to move, snapshot. Past the 1024 entries of the record
// the move is played and counted but not stored (take-back then stops working).
void RecordMove(int from, int to, bool engine) {
  Unchecked = false;
  if (GamePtr == Start.moves) Start.at.side = 24 - Side;  // the side that played it
  if (GamePtr < HistorySize) {
    GameHistory[GamePtr] = from * 256 + to;
    GamePromotion[GamePtr] = (PromPiece & 255) | (engine ? EngineMoved : 0);
  }
  GamePtr++;
  HistPtr = (HistPtr + 1) & (HistorySize - 1);
  CopyBoard(HistPtr);
}

// Take back n moves by replaying the rest of the game from the position it started from:
// the start position, or the one edit set up (no further back than that). Each move is
// played with its own promotion letter, so that a knight promotion is remembered again
// exactly where the game had one, and the engine's moves forget it as its turn did.
void TakeBack(int n) {
  if (GamePtr - Start.moves < n || GamePtr > HistorySize) return;
  GamePtr -= n;
  HistPtr = (HistPtr - n) & (HistorySize - 1);
  for (int k = n; k >= 1; --k)
    std::memset(HistoryBoards[(HistPtr + k) & (HistorySize - 1)], 0, SnapshotBytes);
  InitGame();
  if (Start.edited) {
    PutPosition(Start.at);
    if constexpr (EditionC) ClearLocks();
  }
  const int promotion = PromPiece;
  for (int i = Start.moves; i < GamePtr; ++i) {
    K = static_cast<Square>((GameHistory[i] >> 8) & 255);
    L = static_cast<signed char>(GameHistory[i] & 255);
    PromPiece = GamePromotion[i] & 255;
    if constexpr (EditionC) D(Side, -I, I, Q, 1, static_cast<std::uint32_t>(i), O, PlayMode, 2);
    else Search(Side, 0, ThinkMode, PlayDepth);
    if (GamePromotion[i] & EngineMoved) UnderProm = -1;
    Side = 24 - Side;
  }
  PromPiece = promotion;
  if constexpr (EditionC) ClearLocks();
}
