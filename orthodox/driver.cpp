#include "driver.h"

#include <bit>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board.h"
#include "search.h"
#include "uci.h"

int GameHistory[HistorySize];
int GamePromotion[HistorySize];
int GamePtr;
unsigned char HistoryBoards[HistorySize][SnapshotBytes];
int HistPtr;
int MovesLeft, TimeLeft;

namespace {
constexpr int LineSize = 256;     // 255 characters and the terminator
constexpr int DefaultMoves = 40;  // moves per period assumed when none are left
constexpr int HintDepth = 6;
constexpr int HintTimeC = 10000;          // edition c thinks this long for a hint
constexpr int HintStopC = 2 * HintTimeC;  // and gives up an iteration running past this
constexpr int HintTimeAB = 1000;
constexpr int HintStopAB = 2 * HintTimeAB;  // a and b give up the hint's search past this
constexpr int EpMark = 64;                  // snapshot bit of the e.p. square
constexpr int RepetitionSpan = 100;         // half-moves looked back for a repetition
constexpr int FiftyMoves = 100;             // half-moves without capture or pawn move
constexpr int EngineMoved = 256;            // GamePromotion's mark of a move the engine played
// Depth of the think, play, replay and report calls of editions a and b.
constexpr int PlayDepth = EditionB ? 2 : 3;
// Fixed root locks of edition c's calls.
constexpr int EngineLockC = 1;
constexpr int UserLockC = 900;
constexpr int ReportLockC = 49;
constexpr int UnlimitedMs = 1 << 30;  // the budget of a search that only a limit or stop ends

int EngineSide;           // colour the engine plays, 0 = none (force mode)
int ControlMoves;         // moves per period; 0 until the first level or st
int ControlTime = 10000;  // milliseconds per period
int Increment;            // milliseconds added per move; 0 until the first level or st
std::uint32_t SearchNr;   // fresh root lock of every driver call (editions a, b)
std::FILE *In;            // where the command lines come from
// The protocol version the interface announced with protover: 1 until then, and under 1 the
// engine knows none of the later version's commands.
int ProtocolVersion = 1;

// The position that take-back replays the game record from: the start position, or the
// one that edit set up. Moves recorded before it cannot be taken back.
struct Base {
  bool edited;      // false: the start position
  int moves;        // moves of the record played before it
  GamePosition at;  // the position, with the side to move when its first move was played
} Start;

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

namespace {

// The position on the board becomes the one take-back replays from, after `moves` moves of
// the record (edit keeps the moves before it, setboard starts a new record).
void KeepStart(int moves) {
  Start.edited = true;
  Start.moves = moves;
  Start.at = CurrentPosition();
}

// Set by edit, white and black: the side to move may be able to capture the king, a
// position no game reaches. Cleared by every move played.
bool Unchecked;

// A driver call of D from the game position. Editions a and b give every call a root lock
// no earlier call used; edition c uses the fixed lock it is given.
int Search(int side, int lock, int lastTo, int depth) {
  std::uint32_t z = static_cast<std::uint32_t>(lock);
  if constexpr (!EditionC) z = SearchNr++;
  return D(side, -I, I, Q, 1, z, O, lastTo, depth);
}

// One input line of at most 255 characters, its line feed included when it fits; the rest
// of a longer line is dropped. A NUL byte ends the text of its line, and what follows it up
// to the line feed is dropped, so the line still ends at its own line feed. A last line
// without a line feed counts as a line.
bool ReadLine(char *line) {
  int n = 0;
  bool any = false, text = true;
  int c;
  while ((c = std::getc(In)) != EOF) {
    any = true;
    if (c == '\n') {
      if (n < LineSize - 1) line[n++] = '\n';
      break;
    }
    if (c == '\0') text = false;
    if (text && n < LineSize - 1) line[n++] = static_cast<char>(c);
  }
  line[n] = '\0';
  return any;
}

// A decimal number after the command word, as "st %d" reads it; false when there is none.
bool ReadNumber(const char *format, const char *line, int *value) {
  int v;
  if (std::sscanf(line, format, &v) != 1) return false;
  *value = v;
  return true;
}

void PrintMove(int from, int to) {
  std::printf("%c%c%c%c", FileOf(from), RankOf(from), FileOf(to), RankOf(to));
}

// Record a played move: game record with the promotion letter it was played with (and
// whether the engine played it), side to move, snapshot. Past the 1024 entries of the record
// the move is played and counted but not stored (take-back then stops working).
void RecordMove(int from, int to, bool engine = false) {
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

bool IsFile(int c) { return c >= 'a' && c <= 'h'; }
bool IsRank(int c) { return c >= '1' && c <= '8'; }

// Whether the side to move can capture the opposing king: a short report call scores such
// a position I. Its nodes are not the game's: the node counter is left as it was, so that
// the thinking lines that follow count their own search only.
bool KingCapturable() {
  const int nodes = N;
  const int r =
      EditionC ? D(Side, -I, I, Q, 1, ReportLockC, O, ReportModeC, 1) : Search(Side, 0, ReportModeAB, 1);
  N = nodes;
  return r >= I;
}

// The time budget of the engine's turn, from the moves left in the period (40 when the
// level gives none), the increment and the clock; then the hard deadline beyond it.
void SetBudget() {
  Ticks = GetTickCount();
  const long long ml = MovesLeft > 0 ? MovesLeft : DefaultMoves;
  if constexpr (EditionC) {
    tlim = static_cast<long long>(0.35 * (static_cast<double>(ml - 1) * Increment + TimeLeft) /
                                  static_cast<double>(ml + 2));
  } else {
    long long limit = ((ml - 1) * Increment + TimeLeft) / (ml + 4);
    if (limit * 5 > TimeLeft) limit = TimeLeft / 5;
    tlim = static_cast<int>(0.6 * static_cast<double>(limit));
  }
  Deadline = HardDeadline();
}

// Think and play: I when a move was played (K, L hold it), anything else when there is none.
int ThinkAndPlay() {
  if constexpr (EditionC) {
    // Think, then play the move found with a clean table. The think call starts from a
    // clean table too: its root lock is the same in every position, so an entry left by
    // a search before new, edit or hint would hand it that position's move.
    ClearLocks();
    D(Side, -I, I, Q, 1, EngineLockC, O, ThinkMode, 0);
    ClearLocks();
    return D(Side, -I, I, Q, 1, EngineLockC, O, PlayMode, 2);
  } else {
    K = I;
    return Search(Side, 0, ThinkMode, PlayDepth);
  }
}

// The engine's own clock after its move: the time used comes off, the increment goes on, and
// the end of a period adds (or, one move a period, sets) the period's time.
void ChargeClock() {
  const long long used = static_cast<long long>(Elapsed(Ticks));
  TimeLeft = static_cast<int>(TimeLeft - used + Increment);
  MovesLeft = static_cast<int>(static_cast<unsigned>(MovesLeft) - 1u);  // any count a level line gave
  if (MovesLeft == 0) {
    MovesLeft = ControlMoves;
    TimeLeft =
        ControlMoves == 1 ? ControlTime : static_cast<int>(static_cast<long long>(TimeLeft) + ControlTime);
  }
}

// The engine's turn: time budget, think and play, announce, update the clock, record and
// test for the end of the game.
void EngineTurn() {
  SetBudget();
  PromPiece = 'q';
  N = 0;
  if (Unchecked && KingCapturable()) {
    // Not a position of a game: the engine plays nothing and gives the game up.
    std::fputs("resign\n", stdout);
    EngineSide = 0;
    return;
  }
  Unchecked = false;
  if (ThinkAndPlay() != I) {
    // No move to play: the game-end test names the result, else the engine resigns.
    if (PrintResult(Side) == 0) std::fputs("resign\n", stdout);
    EngineSide = 0;
    return;
  }
  Side = 24 - Side;
  if (UnderProm >= 0 && UnderProm != L) {
    // The opponent's knight promotion stands as a queen on the board.
    std::fputs("tellics I hate under-promotions!\nresign\n", stdout);
    EngineSide = 0;
    return;
  }
  UnderProm = -1;
  std::fputs("move ", stdout);
  PrintMove(K, L);
  std::fputs("\n", stdout);
  ChargeClock();
  RecordMove(K, L, true);
  const int end = PrintResult(Side);
  if (!EditionC && end) EngineSide = 0;
}

// A move line: four characters naming a square pair, and a promotion letter.
void UserMove(const char *line, const char *command) {
  if constexpr (EditionC) ClearLocks();
  if (!(IsFile(line[0]) && IsRank(line[1]) && IsFile(line[2]) && IsRank(line[3]))) {
    std::printf("Error (unknown command): %s\n", command);
    return;
  }
  if (Unchecked) {
    // A position in which the side to move can capture the king admits no move: D would
    // answer the capture with I, which reads as "played", and the game would move on
    // with the board unchanged.
    const bool capturable = KingCapturable();
    if constexpr (EditionC) ClearLocks();
    if (capturable) {
      std::printf("Illegal move:%s\n", line);
      return;
    }
  }
  PromPiece = line[4];
  K = static_cast<Square>(SquareOf(line[0], line[1]));
  L = static_cast<signed char>(SquareOf(line[2], line[3]));
  const int r =
      EditionC ? D(Side, -I, I, Q, 1, UserLockC, O, PlayMode, 2) : Search(Side, 0, ThinkMode, PlayDepth);
  if (r == I) {
    Side = 24 - Side;
    RecordMove(K, L);
    if (PrintResult(Side)) EngineSide = 0;
  } else {
    // The line is echoed with its own line feed, so an empty line follows.
    std::printf("Illegal move:%s\n", line);
  }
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

// Piece byte that edit mode writes for letter `piece` of `colour` on square `sq`.
int EditPiece(int piece, int colour, int sq) {
  const bool ownCorner = colour == White ? (sq == 112 || sq == 119) : (sq == 0 || sq == 7);
  const bool kingHome = sq == (colour == White ? 116 : 4);
  switch (piece) {
    case 'N': return colour + 3;
    case 'B': return colour + 5;
    case 'Q': return colour + 7;
    case 'R':
      if constexpr (EditionC) return colour + 6 + (ownCorner ? UnmovedBit : 0);
      return colour + 6 + (ownCorner ? 0 : MovedBit);
    case 'K':
      if constexpr (EditionC) return colour + 4 + (kingHome ? UnmovedBit : 0);
      return colour + 4 + (kingHome ? 0 : MovedBit);
    case 'P': {
      if constexpr (EditionC) return colour == White ? White + 1 : Black + 2;
      const bool home = (sq >> 4) == (colour == White ? 6 : 1);
      return (colour == White ? White + 1 : Black + 2) + (home ? 0 : MovedBit);
    }
    default: return -1;
  }
}

// Edit mode: change the board alone, line by line, up to a line starting with '.'.
void Edit(char *line) {
  int colour = White;
  while (ReadLine(line) && line[0] != '.') {
    if (line[0] == '#') {
      for (int i = 0; i < 128; ++i) b[i & ~M] = 0;
      UnderProm = -1;  // a knight promotion of the cleared board is gone with it
    } else if (line[0] == 'c') {
      colour = 24 - colour;
    } else if (std::strchr("PNBRQK", line[0]) && line[0] && IsFile(line[1]) && IsRank(line[2])) {
      const int sq = SquareOf(line[1], line[2]);
      b[sq] = static_cast<signed char>(EditPiece(line[0], colour, sq));
    }
  }
  // Take-back goes back to this position from now on.
  KeepStart(GamePtr);
  Unchecked = true;
}

// setboard: the pieces of a FEN line, with the castling rights as unmoved bits of kings and
// rooks and the pawns on their start rows as unmoved pawns.
constexpr int MaterialScale = 99;             // the search's weight of the piece values
constexpr int Corners[4] = {119, 112, 7, 0};  // h1 a1 h8 a8: the rooks of K Q k q
constexpr char CornerRight[4] = {'K', 'Q', 'k', 'q'};

int FenPieceByte(int type, int colour, int sq, bool castles) {
  const int pawn = colour == White ? White + 1 : Black + 2;
  if (type == 1) {
    if constexpr (EditionC) return pawn;
    return pawn + ((sq >> 4) == (colour == White ? 6 : 1) ? 0 : MovedBit);
  }
  if (type == 4 || type == 6) {
    if constexpr (EditionC) return colour + type + (castles ? UnmovedBit : 0);
    return colour + type + (castles ? 0 : MovedBit);
  }
  return colour + type;
}

// The evaluation of `side` to move that the search keeps up move by move: material and the
// centre terms of both sides, measured from the start position, which scores 0.
int FenEvaluation(int side) {
  int q = 0;
  for (int sq = 0; sq < 128; ++sq) {
    if ((sq & M) || !b[sq]) continue;
    const int p = b[sq] & 7;
    int term = p == 4 ? 0 : MaterialScale * w[p];
    if (p < 6) term -= Centre(sq);
    q += (b[sq] & side) ? term : -term;
  }
  return q;
}

// Edition a's game phase: the material taken off the board, from the pieces missing.
int FenPhase(const int count[2][8]) {
  static constexpr int Full[8] = {0, 8, 8, 2, 1, 2, 2, 1};
  int r = 0;
  for (int c = 0; c < 2; ++c)
    for (int p = 3; p < 8; ++p)
      if (p != 4 && count[c][p] < Full[p]) r += (Full[p] - count[c][p]) * ((MaterialScale * w[p]) >> 7);
  return r;
}

// One non-negative decimal number of a FEN field, or -1.
int FenNumber(const char *text) {
  int v = 0;
  if (!*text) return -1;
  for (; *text; ++text) {
    if (*text < '0' || *text > '9' || v > 100000) return -1;
    v = v * 10 + (*text - '0');
  }
  return v;
}

void Hint() {
  Ticks = GetTickCount();
  if constexpr (EditionC) {
    tlim = HintTimeC;
    Deadline = HintStopC;
    ClearLocks();  // as for the engine's own thinking: no entry of another position
    D(Side, -I, I, Q, 1, EngineLockC, O, ThinkMode, 0);
  } else {
    // Six iterations, bounded like every other search the engine starts on its own: past
    // the deadline the hint is the best move of the last completed iteration.
    tlim = HintTimeAB;
    Deadline = HintStopAB;
    Stopped = false;
    Armed = true;
    Search(Side, 0, ReportModeAB, HintDepth);
    Armed = Stopped = false;
  }
  if (K || L) {
    std::fputs("Hint: ", stdout);
    PrintMove(K, L);
    std::fputs("\n", stdout);
  }
}

// The clock commands.
// A line that gives all the numbers of one of the two forms sets the clock; any other
// changes nothing.
void Level(const char *line) {
  int moves, minutes, seconds = 0, increment;
  if (std::sscanf(line, "level %d %d %d", &moves, &minutes, &increment) == 3 ||
      std::sscanf(line, "level %d %d:%d %d", &moves, &minutes, &seconds, &increment) == 4) {
    ControlMoves = moves;
    MovesLeft = ControlMoves;
    ControlTime =
        static_cast<int>(static_cast<unsigned>(minutes) * 60000u + static_cast<unsigned>(seconds) * 1000u);
    TimeLeft = ControlTime;
    Increment = static_cast<int>(static_cast<unsigned>(increment) * 1000u);
  }
}

// st, sd and time change nothing without a number.
void SetTime(const char *line) {
  if (!ReadNumber("st %d", line, &ControlTime)) return;
  ControlMoves = 1;
  MovesLeft = 1;
  ControlTime = static_cast<int>(static_cast<unsigned>(ControlTime) * 1000u);
  TimeLeft = ControlTime;
  Increment = 0;
}

void Go() {
  EngineSide = Side;
  MovesLeft = -((GamePtr + (Side == White ? 1 : 0)) >> 1);
  while (ControlMoves > 0 && MovesLeft <= 0) MovesLeft += ControlMoves;
}

void NewGame() {
  InitGame();
  GamePtr = HistPtr = 0;
  Start.edited = false;
  Start.moves = 0;
  Unchecked = false;
  EngineSide = Black;
  TimeLeft = ControlTime;
  MovesLeft = ControlMoves;
  std::memset(HistoryBoards, 0, sizeof HistoryBoards);
}
}  // namespace

void CopyBoard(int index) {
  for (int j = 0; j < SnapshotBytes; ++j)
    HistoryBoards[index][j] = static_cast<unsigned char>(b[j + (j & 0x38)]);
  if (!(O & M)) HistoryBoards[index][((O & 7) + O) >> 1] |= EpMark;
}

int PrintResult(int side) {
  // Third occurrence of the position with the same side to move, among the snapshots
  // written since the game began.
  int count = 0;
  for (int k = 2; k <= RepetitionSpan && k <= GamePtr; k += 2) {
    if (std::memcmp(HistoryBoards[HistPtr], HistoryBoards[(HistPtr - k) & (HistorySize - 1)],
                    SnapshotBytes) == 0 &&
        ++count == 2) {
      std::fputs("1/2-1/2 {Draw by repetition}\n", stdout);
      return 1;
    }
  }
  // A short search finds whether the side to move has a move.
  const int r = EditionC ? D(side, -I, I, Q, 1, ReportLockC, O, ReportModeC, 2)
                         : Search(side, 0, ReportModeAB, PlayDepth);
  // No move and a draw score (the nudge toward the evaluation may add one): stalemate.
  if ((r == 0 || r == 1) && K == 0 && L == 0) {
    std::fputs("1/2-1/2 {Stalemate}\n", stdout);
    return 2;
  }
  if (r == (EditionC ? -I / 2 : 1 - I)) {
    std::fputs(side == White ? "0-1 {Black mates}\n" : "1-0 {White mates}\n", stdout);
    return 3;
  }
  if (Fifty >= FiftyMoves) {
    std::fputs("1/2-1/2 {Draw by fifty move rule}\n", stdout);
    return 4;
  }
  return 0;
}

int SetBoardFromFen(const char *fen) {
  static constexpr const char *Letters = "PNBRQKpnbrqk";
  static constexpr int LetterType[6] = {1, 3, 5, 6, 7, 4};  // P N B R Q K
  static constexpr int StartCount[8] = {0, 8, 8, 2, 1, 2, 2, 1};
  char place[128] = "", side[8] = "", rights[16] = "-", ep[8] = "-", half[16] = "0", full[16] = "1";
  if (std::sscanf(fen, "%127s %7s %15s %7s %15s %15s", place, side, rights, ep, half, full) < 2) return 0;

  // The pieces, rank 8 first: 8 ranks of 8 files, known letters, no pawn on a back rank.
  int letterAt[128];
  int count[2][8] = {};
  int row = 0, col = 0;
  for (int i = 0; i < 128; ++i) letterAt[i] = -1;
  for (const char *c = place;; ++c) {
    if (*c == '/' || *c == '\0') {
      if (col != 8) return 0;
      if (*c == '\0') break;
      if (++row > 7) return 0;
      col = 0;
    } else if (*c >= '1' && *c <= '8') {
      col += *c - '0';
      if (col > 8) return 0;
    } else {
      const char *at = std::strchr(Letters, *c);
      if (!at || col > 7) return 0;
      const int letter = static_cast<int>(at - Letters);
      const int type = LetterType[letter % 6];
      if (type == 1 && (row == 0 || row == 7)) return 0;
      letterAt[16 * row + col++] = letter;
      count[letter / 6][type]++;
    }
  }
  if (row != 7) return 0;
  // One king a side, at most eight pawns, and no more pieces beyond the start set than
  // the missing pawns could have promoted to.
  for (int c = 0; c < 2; ++c) {
    if (count[c][4] != 1 || count[c][1] > 8) return 0;
    int promoted = 0;
    for (int p = 3; p < 8; ++p)
      if (p != 4 && count[c][p] > StartCount[p]) promoted += count[c][p] - StartCount[p];
    if (promoted > 8 - count[c][1]) return 0;
  }
  if (std::strcmp(side, "w") && std::strcmp(side, "b")) return 0;
  if (std::strcmp(rights, "-")) {
    for (const char *c = rights; *c; ++c)
      if (!std::strchr("KQkq", *c) || std::strchr(c + 1, *c)) return 0;
  }
  if (std::strcmp(ep, "-") && !(IsFile(ep[0]) && (ep[1] == '3' || ep[1] == '6') && ep[2] == '\0')) return 0;
  const int fifty = FenNumber(half);
  if (fifty < 0 || FenNumber(full) < 0) return 0;

  // Set it up, keeping the game position for a refusal.
  const GamePosition old = CurrentPosition();
  for (int i = 0; i < 128; ++i) b[i & ~M] = 0;
  for (int sq = 0; sq < 128; ++sq) {
    if (letterAt[sq] < 0) continue;
    const int colour = letterAt[sq] < 6 ? White : Black;
    const int type = LetterType[letterAt[sq] % 6];
    const int home = colour == White ? 116 : 4;  // e1, e8
    bool castles = false;
    for (int k = 0; k < 4; ++k) {
      const bool ours = (k < 2) == (colour == White);
      if (!ours || !std::strchr(rights, CornerRight[k]) || letterAt[home] != (colour == White ? 5 : 11) ||
          letterAt[Corners[k]] != (colour == White ? 3 : 9))
        continue;
      if ((type == 6 && sq == Corners[k]) || (type == 4 && sq == home)) castles = true;
    }
    b[sq] = static_cast<signed char>(FenPieceByte(type, colour, sq, castles));
  }
  Side = side[0] == 'w' ? White : Black;
  // The e.p. square counts only behind a pawn that has just made its double step.
  O = S;
  if (ep[0] != '-') {
    const int sq = SquareOf(ep[0], ep[1]);
    const int pushed = Side == White ? sq + 16 : sq - 16;
    const int from = Side == White ? sq - 16 : sq + 16;
    if ((Side == White) == (ep[1] == '6') && (b[pushed] & 7) == (Side == White ? 2 : 1) &&
        (b[pushed] & (24 - Side)) && !b[sq] && !b[from])
      O = sq;
  }
  Q = FenEvaluation(Side);
  R = EditionA ? FenPhase(count) : 0;
  Fifty = fifty;
  UnderProm = -1;
  const bool capturable = KingCapturable();
  if constexpr (EditionC) ClearLocks();
  if (capturable) {
    PutPosition(old);
    return 0;
  }

  // A new game record starts here, and take-back goes back to this position.
  GamePtr = HistPtr = 0;
  std::memset(HistoryBoards, 0, sizeof HistoryBoards);
  CopyBoard(HistPtr);
  KeepStart(0);
  Unchecked = false;
  return 1;
}

void UciNewGame() {
  NewGame();
  EngineSide = 0;
}

bool UciPlayMove(const char *move) {
  if (!(IsFile(move[0]) && IsRank(move[1]) && IsFile(move[2]) && IsRank(move[3]))) return false;
  if (move[4] && !(std::strchr("qrbn", move[4]) && move[5] == '\0')) return false;
  PromPiece = move[4];
  K = static_cast<Square>(SquareOf(move[0], move[1]));
  L = static_cast<signed char>(SquareOf(move[2], move[3]));
  // The take-back replay's call: a root lock of its own for every move of the record.
  const int r = EditionC ? D(Side, -I, I, Q, 1, static_cast<std::uint32_t>(GamePtr), O, PlayMode, 2)
                         : Search(Side, 0, ThinkMode, PlayDepth);
  if (r != I) return false;
  Side = 24 - Side;
  RecordMove(K, L);
  return true;
}

int UciThink(bool clock, int timeLeft, int increment, int movesLeft) {
  if (clock) {
    TimeLeft = timeLeft;
    Increment = increment;
    MovesLeft = movesLeft;
    SetBudget();
  } else {
    Ticks = GetTickCount();
    tlim = UnlimitedMs;
    Deadline = NoDeadline;
  }
  // A stop must be able to cut short any iteration the root lets start.
  if (Deadline == NoDeadline) Deadline = NoDeadline - 1;
  PromPiece = 'q';
  N = 0;
  return ThinkAndPlay();
}

int RunDriver(int argc, char **argv) {
  if (argc > 1 && !std::strcmp(argv[1], "--help")) {
    std::printf(
        "Usage: %s [N]\n"
        "An orthodox chess engine for chess interfaces: XBoard protocol (version 1, or 2 after\n"
        "\"protover\"), or UCI when the first line it reads is \"uci\".\n"
        "  N          hash table of 2^N entries of 12 bytes (default %u)\n"
        "  --help     print this help and exit\n"
        "  --version  print the version and exit\n",
        EngineName, static_cast<unsigned>(std::bit_width(DefaultU)));
    return 0;
  }
  if (argc > 1 && !std::strcmp(argv[1], "--version")) {
    std::printf("%s %s\n", EngineName, EngineVersion);
    return 0;
  }
  // Unbuffered, so that no line after the first is read ahead of its time: a UCI session
  // reads its lines from the descriptor itself, also while the engine thinks.
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  return RunDriverFrom(stdin, argc, argv);
}

void ResetDriver() {
  std::memset(GameHistory, 0, sizeof GameHistory);
  std::memset(GamePromotion, 0, sizeof GamePromotion);
  GamePtr = HistPtr = 0;
  std::memset(HistoryBoards, 0, sizeof HistoryBoards);
  MovesLeft = TimeLeft = 0;
  ControlMoves = Increment = 0;
  SearchNr = 0;
  Start = Base{};
  Unchecked = false;
  ProtocolVersion = 1;
  U = DefaultU;
  K = 0;
  L = 0;
  N = 0;
  PromPiece = 0;
  Post = 0;
  Ticks = 0;
  tlim = 0;
}

namespace {

// The hash table: 2^n entries when the command line gives n, else the default size; a table
// that cannot be had is asked for at half the size until one can. False when none can.
bool AllocateTable(int argc, char **argv) {
  if (argc > 1) {
    char *end = nullptr;
    const long n = std::strtol(argv[1], &end, 10);
    if (end != argv[1]) U = (1u << (static_cast<unsigned long>(n) & 31)) - 1;
  }
  for (;;) {
    A = static_cast<Entry *>(std::calloc(TableEntries(), sizeof(Entry)));
    if (A || U == 0) break;
    U >>= 1;
  }
  return A != nullptr;
}

// The features of the version-2 handshake: what the engine does and which commands it takes.
void Features() {
  std::printf(
      "feature myname=\"%s\" ping=1 setboard=1 usermove=0 san=0 time=1 draw=0 sigint=0 sigterm=0"
      " reuse=1 analyze=0 colors=0 playother=0 pause=0 ics=0 name=0 nps=0 debug=0 memory=0 smp=0"
      " exclude=0 variants=\"normal\" done=1\n",
      EngineName);
}

// A command that only an interface of version 2 or later sends. False when `command` is none.
bool LaterCommand(const char *line, const char *command) {
  if (!std::strcmp(command, "ping")) {
    // Everything sent before it has been carried out: the engine thinks only between lines.
    int n = 0;
    ReadNumber("ping %d", line, &n);
    std::printf("pong %d\n", n);
  } else if (!std::strcmp(command, "setboard")) {
    if (!SetBoardFromFen(line + 8)) std::fputs("tellusererror Illegal position\n", stdout);
  } else if (!std::strcmp(command, "result")) {
    EngineSide = 0;  // the game is over: the engine waits for the next one
  } else if (!std::strcmp(command, "accepted") || !std::strcmp(command, "rejected") ||
             !std::strcmp(command, "random") || !std::strcmp(command, "easy") ||
             !std::strcmp(command, "hard") || !std::strcmp(command, "computer") ||
             !std::strcmp(command, "?")) {
    // Nothing to do: the engine does not ponder, has no random term, and its move (after
    // which a "?" arrives, as nothing is read while it thinks) has been played.
  } else {
    return false;
  }
  return true;
}

// One command line (its first word in `command`). False for quit.
bool Command(char *line, const char *command) {
  if (!std::strcmp(command, "protover")) {
    int version = 2;
    ReadNumber("protover %d", line, &version);
    ProtocolVersion = version > 1 ? version : 2;
    Features();
  } else if (ProtocolVersion > 1 && LaterCommand(line, command)) {
  } else if (!std::strcmp(command, "xboard")) {
  } else if (!std::strcmp(command, "new")) {
    NewGame();
  } else if (!std::strcmp(command, "quit")) {
    return false;
  } else if (!std::strcmp(command, "force")) {
    EngineSide = 0;
  } else if (!std::strcmp(command, "white")) {
    Side = White;
    EngineSide = Black;
    Unchecked = true;
  } else if (!std::strcmp(command, "black")) {
    Side = Black;
    EngineSide = White;
    Unchecked = true;
  } else if (!std::strcmp(command, "st")) {
    SetTime(line);
  } else if (!std::strcmp(command, "sd")) {
    // Edition a counts two more iterations (wrapping, whatever number was typed).
    if (ReadNumber("sd %d", line, &MaxDepth)) {
      if (EditionA) MaxDepth = static_cast<int>(static_cast<unsigned>(MaxDepth) + 2u);
      DepthLimitGiven = true;
    }
  } else if (!std::strcmp(command, "level")) {
    Level(line);
  } else if (!std::strcmp(command, "time")) {
    if (ReadNumber("time %d", line, &TimeLeft))
      TimeLeft = static_cast<int>(static_cast<unsigned>(TimeLeft) * 10u);
  } else if (!std::strcmp(command, "otim")) {
  } else if (!std::strcmp(command, "go")) {
    Go();
  } else if (!std::strcmp(command, "hint")) {
    Hint();
  } else if (!std::strcmp(command, "undo")) {
    TakeBack(1);
  } else if (!std::strcmp(command, "remove")) {
    TakeBack(2);
  } else if (!std::strcmp(command, "post")) {
    Post = 1;
  } else if (!std::strcmp(command, "nopost")) {
    Post = 0;
  } else if (!std::strcmp(command, "edit")) {
    Edit(line);
  } else {
    UserMove(line, command);
  }
  return true;
}

}  // namespace

int RunDriverFrom(std::FILE *in, int argc, char **argv) {
  In = in;
  if (!AllocateTable(argc, argv)) return 0;
  std::signal(SIGINT, SIG_IGN);
  std::fputs("\n", stdout);
  InitEngine();
  // The start position. The table comes zeroed from calloc, so edition c's clear of its locks
  // is not repeated here: the table's pages are touched only once the engine uses them.
  InitBoard();
  EngineSide = 0;
  ControlTime = 10000;
  MaxDepth = 97;
  DepthLimitGiven = false;

  // The engine moves whenever it is its side's turn; otherwise the next line is a command.
  char line[LineSize];
  char command[LineSize];
  bool first = true;
  for (;;) {
    std::fflush(stdout);
    if (Side == EngineSide) {
      EngineTurn();
      continue;
    }
    if (!ReadLine(line)) break;
    // A line of white space only does nothing.
    if (line[0] == '\n' || std::sscanf(line, "%255s", command) != 1) continue;
    // An interface whose first line is "uci" speaks the other protocol.
    if (first && !std::strcmp(command, "uci")) {
      RunUci(In);
      break;
    }
    first = false;
    if (!Command(line, command)) break;
  }
  std::fflush(stdout);
  return 0;
}
