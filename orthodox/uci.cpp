// The UCI protocol: the same engine, positions set up with the driver's FEN reader and its
// move player, and the engine's thinking under the same clock and hard deadline as under
// XBoard. Moves go out as the king's move for a castling and with a 'q' for a promotion.
#include "uci.h"

#include <sys/select.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cstring>

#include "board.h"
#include "deadline.h"
#include "driver.h"
#include "search.h"
#include "thinking.h"

namespace {
constexpr int UciLineSize = 16384;  // a position line of a long game's moves
constexpr int MaxHashMb = 1024;
constexpr int EntryBytes = 12;

std::FILE *In;
char Line[UciLineSize];
char Pending[UciLineSize];  // a line read during a search that is not for the search
bool HavePending;
char LastPosition[UciLineSize];  // the last position set up
bool StopRequested, QuitRequested;
unsigned NodeLimit;  // 0: none

constexpr const char *StartPosition = "position startpos";

// One line without its line feed; false at the end of input. A longer line is cut.
bool ReadUciLine(char *line) {
  int n = 0, c;
  bool any = false;
  while ((c = std::getc(In)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (c != '\r' && c != '\0' && n < UciLineSize - 1) line[n++] = static_cast<char>(c);
  }
  line[n] = '\0';
  return any;
}

bool InputWaiting() {
  const int fd = fileno(In);
  if (fd < 0) return false;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(fd, &set);
  timeval zero{0, 0};
  return select(fd + 1, &set, nullptr, nullptr, &zero) > 0;
}

// The first word of a line and the text after it.
bool Word(const char *line, const char *word) {
  const std::size_t n = std::strlen(word);
  line += std::strspn(line, " \t");
  return std::strncmp(line, word, n) == 0 && (line[n] == '\0' || line[n] == ' ' || line[n] == '\t');
}

int TableMb() { return static_cast<int>((TableEntries() * EntryBytes) >> 20); }

void Hello() {
  std::printf("id name %s %s\nid author the chessfamily developers\n", EngineName, EngineVersion);
  std::printf("option name Hash type spin default %d min 1 max %d\nuciok\n", TableMb() > 0 ? TableMb() : 1,
              MaxHashMb);
  std::fflush(stdout);
}

// setoption name Hash value MB: the largest table of a power of two entries within MB
// megabytes, halved until it can be had.
void SetOption(const char *line) {
  const char *name = std::strstr(line, "name ");
  const char *value = std::strstr(line, " value ");
  if (!name || !value) return;
  name += 5;
  name += std::strspn(name, " ");
  if (strncasecmp(name, "hash", 4) != 0 || (name[4] != ' ' && name[4] != '\0')) return;
  long mb = std::strtol(value + 7, nullptr, 10);
  if (mb < 1) mb = 1;
  if (mb > MaxHashMb) mb = MaxHashMb;
  const unsigned long long entries = (static_cast<unsigned long long>(mb) << 20) / EntryBytes;
  unsigned u = 1;
  while (u * 2ull <= entries - ExtraEntries) u *= 2;
  std::free(A);
  U = u - 1;
  for (;;) {
    A = static_cast<Entry *>(std::calloc(TableEntries(), sizeof(Entry)));
    if (A || U == 0) break;
    U >>= 1;
  }
  if (!A) {
    std::puts("info string no memory for the hash table");
    std::exit(1);
  }
}

// Set up a position line; false, with an info line saying why, when it cannot be, in which
// case the game position may be anything.
bool SetUp(const char *line) {
  const char *at = line + std::strspn(line, " \t") + 8;  // past "position"
  at += std::strspn(at, " \t");
  const char *moves = std::strstr(at, " moves");
  if (Word(at, "startpos")) {
    UciNewGame();
  } else if (Word(at, "fen")) {
    char fen[UciLineSize];
    const std::size_t n = moves ? static_cast<std::size_t>(moves - (at + 3)) : std::strlen(at + 3);
    std::memcpy(fen, at + 3, n);
    fen[n] = '\0';
    if (!SetBoardFromFen(fen)) {
      std::printf("info string illegal position%s\n", fen);
      return false;
    }
  } else {
    std::printf("info string position needs startpos or fen: %s\n", line);
    return false;
  }
  if (!moves) return true;
  moves += 6;
  char move[UciLineSize];
  int used;
  while (std::sscanf(moves, "%16383s%n", move, &used) == 1) {
    moves += used;
    if (move[4] && move[4] != 'q') {
      std::printf("info string under-promotion %s cannot be played: the engine promotes to a queen\n", move);
      return false;
    }
    if (!UciPlayMove(move)) {
      std::printf("info string illegal move %s\n", move);
      return false;
    }
  }
  return true;
}

void Position(const char *line) {
  if (SetUp(line)) {
    std::snprintf(LastPosition, sizeof LastPosition, "%s", line);
  } else {
    SetUp(LastPosition);  // the position before stays
  }
}

// The number after a word of the go line, or -1.
long long GoValue(const char *line, const char *word) {
  const std::size_t n = std::strlen(word);
  for (const char *at = std::strstr(line, word); at; at = std::strstr(at + 1, word)) {
    if ((at == line || at[-1] == ' ') && at[n] == ' ') return std::strtoll(at + n + 1, nullptr, 10);
  }
  return -1;
}

bool HasWord(const char *line, const char *word) {
  const std::size_t n = std::strlen(word);
  for (const char *at = std::strstr(line, word); at; at = std::strstr(at + 1, word))
    if ((at == line || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0')) return true;
  return false;
}

int ClampInt(long long v) { return v < 0 ? 0 : v > (1 << 30) ? (1 << 30) : static_cast<int>(v); }

// A line read while the engine thinks, or waits for stop after an infinite search.
void HandleDuring(const char *line) {
  if (Word(line, "isready")) {
    std::fputs("readyok\n", stdout);
    std::fflush(stdout);
  } else if (Word(line, "stop")) {
    StopRequested = true;
  } else if (Word(line, "quit")) {
    StopRequested = QuitRequested = true;
  } else if (Word(line, "ponderhit")) {
  } else {
    // The interface has moved on: the search ends, and the line is carried out after its
    // bestmove (nothing more is read until then).
    std::snprintf(Pending, sizeof Pending, "%s", line);
    HavePending = true;
    StopRequested = true;
  }
}

// A line waiting on the input while the engine thinks: isready is answered, stop (and quit,
// and the end of input) end the search. Run with the deadline's clock test.
void PollUci() {
  if (NodeLimit && static_cast<unsigned>(N) >= NodeLimit) StopRequested = true;
  while (!StopRequested && !HavePending && InputWaiting()) {
    if (!ReadUciLine(Line)) {
      StopRequested = QuitRequested = true;
      break;
    }
    HandleDuring(Line);
  }
  if (StopRequested) {
    tlim = 0;  // no further iteration
    if (Armed) Stopped = true;
  }
}

void Go(const char *line) {
  const bool white = Side == White;
  const long long time = GoValue(line, white ? "wtime" : "btime");
  const long long inc = GoValue(line, white ? "winc" : "binc");
  const long long togo = GoValue(line, "movestogo");
  const long long movetime = GoValue(line, "movetime");
  const long long depth = GoValue(line, "depth");
  const long long nodes = GoValue(line, "nodes");
  const bool infinite = HasWord(line, "infinite") || HasWord(line, "ponder") ||
                        (time < 0 && movetime < 0 && depth < 0 && nodes < 0);

  // The depth as sd gives it (edition a counts two more iterations).
  MaxDepth = 97;
  if (depth >= 0) MaxDepth = static_cast<int>(static_cast<unsigned>(ClampInt(depth)) + (EditionA ? 2u : 0u));
  DepthLimitGiven = depth >= 0;  // searched to its end, as under sd
  NodeLimit = nodes > 0 ? static_cast<unsigned>(nodes > 0x7fffffff ? 0x7fffffff : nodes) : 0;
  StopRequested = QuitRequested = false;

  // The game position, back after the search has played its move on the board.
  const GamePosition game = CurrentPosition();
  const int post = Post;
  Post = 1;
  PollInput = PollUci;
  int found;
  if (infinite) found = UciThink(false, 0, 0, 0);
  else if (time >= 0) found = UciThink(true, ClampInt(time), ClampInt(inc), ClampInt(togo));
  else if (movetime >= 0) found = UciThink(true, ClampInt(movetime), 0, 1);  // as st
  else found = UciThink(false, 0, 0, 0);
  PollInput = nullptr;
  Post = post;
  // An infinite search gives its move only when told to stop.
  while (infinite && !StopRequested) {
    if (!ReadUciLine(Line)) {
      StopRequested = QuitRequested = true;
      break;
    }
    HandleDuring(Line);
  }
  if (found == I) {
    const bool promotion = (game.board[K] & 7) < 3 && ((L >> 4) == 0 || (L >> 4) == 7);
    std::printf("bestmove %c%c%c%c%s\n", FileOf(K), RankOf(K), FileOf(L), RankOf(L), promotion ? "q" : "");
  } else {
    std::fputs("bestmove 0000\n", stdout);
  }
  std::fflush(stdout);
  PutPosition(game);
  MaxDepth = 97;
  DepthLimitGiven = false;
}
// The UCI commands, each with its line; the first whose name is the line's first word is
// carried out. Any other line (stop with no search, debug, register, unknown words) is
// ignored.
struct UciCommand {
  const char *name;
  void (*run)(const char *line);  // nullptr: quit, the session ends
};

const UciCommand UciCommands[] = {
    {"quit", nullptr},
    {"uci", [](const char *) { Hello(); }},
    {"isready", [](const char *) { std::fputs("readyok\n", stdout); }},
    {"ucinewgame",
     [](const char *) {
       UciNewGame();
       std::snprintf(LastPosition, sizeof LastPosition, "%s", StartPosition);
     }},
    {"position", [](const char *line) { Position(line); }},
    {"go", [](const char *line) { Go(line); }},
    {"setoption", [](const char *line) { SetOption(line); }},
};

}  // namespace

void ResetUciSession() {
  In = nullptr;
  UciMode = false;
  std::memset(Line, 0, sizeof Line);
  std::memset(Pending, 0, sizeof Pending);
  HavePending = StopRequested = QuitRequested = false;
  NodeLimit = 0;
  std::snprintf(LastPosition, sizeof LastPosition, "%s", StartPosition);
}

void RunUci(std::FILE *in) {
  In = in;
  UciMode = true;
  Hello();
  UciNewGame();
  for (;;) {
    std::fflush(stdout);
    if (HavePending) {
      std::memcpy(Line, Pending, sizeof Line);
      HavePending = false;
    } else if (!ReadUciLine(Line)) {
      break;
    }
    const UciCommand *c = std::find_if(std::begin(UciCommands), std::end(UciCommands),
                                       [](const UciCommand &command) { return Word(Line, command.name); });
    if (c == std::end(UciCommands)) continue;
    if (!c->run) break;  // quit
    c->run(Line);
    if (QuitRequested) break;  // a quit read while the engine thought
  }
  std::fflush(stdout);
  UciMode = false;
}
