// The engine's and the user's turns: the driver's calls of the search that think and play a
// move, check a typed one, find a hint, and start a new game.
#include <cstdio>
#include <cstring>

#include "board.h"
#include "deadline.h"
#include "game.h"
#include "search.h"
#include "timecontrol.h"

int EngineSide;
std::uint32_t SearchNr;
bool Unchecked;

namespace {
constexpr int HintDepth = 6;
constexpr int HintTimeC = 10000;          // edition c thinks this long for a hint
constexpr int HintStopC = 2 * HintTimeC;  // and gives up an iteration running past this
constexpr int HintTimeAB = 1000;
constexpr int HintStopAB = 2 * HintTimeAB;  // a and b give up the hint's search past this
constexpr int UnlimitedMs = 1 << 30;        // the budget of a search that only a limit or stop ends
}  // namespace

int Search(int side, int lock, int lastTo, int depth) {
  std::uint32_t z = static_cast<std::uint32_t>(lock);
  if constexpr (!EditionC) z = SearchNr++;
  return D(side, -I, I, Q, 1, z, O, lastTo, depth);
}

void PrintMove(int from, int to) {
  std::printf("%c%c%c%c", FileOf(from), RankOf(from), FileOf(to), RankOf(to));
}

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

namespace {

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

}  // namespace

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
