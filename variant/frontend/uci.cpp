// The UCI front end of vornix, for the interfaces and tools that speak only UCI. It starts
// when the first line the program reads is "uci" and drives the same engine as the XBoard
// loop: positions are set up with the FEN reader and played with D's play-a-given-move call,
// the engine thinks with its think-and-play call under the same time budget and hard deadline,
// and its thinking lines are written as info lines. While the engine thinks, the search reads
// the input where it reads the clock: isready is answered at once, stop and quit end the search.
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "frontend.h"
#include "strong.h"

namespace {

constexpr int UciLineSize = 16384;  // a position line carries the moves of a whole game
constexpr int InputSize = 65536;    // input read but not yet carried out
constexpr int MaxVariants = 128;    // sections offered as UCI_Variant values
constexpr int MoveTextSize = 8;
constexpr int MegaByte = 1048576;
constexpr int MaxHashMb = 2047;
constexpr int MateRange = 200;  // scores this near to I are mates, one point per ply
constexpr int NoLimit = INT_MAX;

// ---- input: standard input read without a buffer of the C library, so that what the search
// finds waiting is all there is ----
char In[InputSize];
int InLength = 0;
bool InEnded = false;

// Reads what standard input holds; with wait, blocks until something (or its end) comes.
void Fill(bool wait) {
  if (InEnded || InLength >= InputSize) return;
  if (!wait) {
    pollfd p{0, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return;
  }
  ssize_t n = read(0, In + InLength, static_cast<size_t>(InputSize - InLength));
  if (n > 0) InLength += static_cast<int>(n);
  else if (n == 0 || errno != EINTR) InEnded = true;
}

// End of the line that starts at `from`: the index of its line end, -1 while incomplete. A
// full buffer or the end of input ends the last line.
int LineEnd(int from) {
  for (int i = from; i < InLength; i++)
    if (In[i] == '\n') return i;
  if (InLength > from && (InEnded || InLength == InputSize)) return InLength;
  return -1;
}

// Removes the line from..end (and its line end) from the input.
void DropLine(int from, int end) {
  const int next = end < InLength ? end + 1 : end;
  std::memmove(In + from, In + next, static_cast<size_t>(InLength - next));
  InLength -= next - from;
}

// The first word of the line from..end into word (at most size - 1 characters).
void FirstWord(int from, int end, char *word, int size) {
  int i = from;
  while (i < end && std::isspace(static_cast<unsigned char>(In[i]))) i++;
  int k = 0;
  while (i < end && !std::isspace(static_cast<unsigned char>(In[i])) && k < size - 1) word[k++] = In[i++];
  word[k] = 0;
}

// The next complete line into out (without its line end), waiting for it; false at the end.
bool NextLine(char *out) {
  for (;;) {
    const int end = LineEnd(0);
    if (end >= 0) {
      const int length = end < UciLineSize - 1 ? end : UciLineSize - 1;
      std::memcpy(out, In, static_cast<size_t>(length));
      out[length] = 0;
      DropLine(0, end);
      return true;
    }
    if (InEnded) return false;
    Fill(true);
  }
}

// ---- the search's view of the input ----
bool StopAsked = false;
bool QuitAsked = false;
int NodeLimit = 0;  // go nodes: 0 for none

// Called by the armed search where it reads the clock: answers isready, takes stop and quit,
// and leaves every other line for after the search. True when the search is to end.
bool Interrupt() {
  Fill(false);
  int from = 0;
  for (;;) {
    const int end = LineEnd(from);
    if (end < 0) break;
    char word[16];
    FirstWord(from, end, word, sizeof word);
    if (std::strcmp(word, "isready") == 0) {
      std::printf("readyok\n");
      std::fflush(stdout);
      DropLine(from, end);
    } else if (std::strcmp(word, "stop") == 0) {
      StopAsked = true;
      DropLine(from, end);
    } else if (std::strcmp(word, "quit") == 0) {
      QuitAsked = true;
      DropLine(from, end);
    } else {
      from = end < InLength ? end + 1 : end;
    }
  }
  if (InEnded) QuitAsked = true;
  if (NodeLimit > 0 && N >= NodeLimit) StopAsked = true;
  return StopAsked || QuitAsked;
}

// ---- squares and moves in UCI's coordinates ----
// A square as UCI names it: the file letter and the rank number from 1 (10 on a board of ten
// ranks). Answers the characters written.
int SquareText(int sq, char *out) {
  out[0] = static_cast<char>('a' + ColumnOf(sq));
  const int rank = BH - RowOf(sq);
  if (rank < 10) {
    out[1] = static_cast<char>('0' + rank);
    return 2;
  }
  out[1] = static_cast<char>('0' + rank / 10);
  out[2] = static_cast<char>('0' + rank % 10);
  return 3;
}

// The square of UCI's text at text[i] (a file letter and a rank number), i moved past it; -1
// when it is no square of this board.
int TextSquare(const unsigned char *text, size_t &i) {
  const int file = text[i];
  if (file < 'a' || file > 'a' + BW - 1) return -1;
  int rank = 0, digits = 0;
  for (i++; text[i] >= '0' && text[i] <= '9' && digits < 2; i++, digits++) rank = 10 * rank + (text[i] - '0');
  if (digits == 0 || rank < 1 || rank > BH) return -1;
  return SquareAt(BH - rank, file - 'a');
}

// The thinking line of a completed iteration as an info line; the design keeps one best move,
// which is the whole principal variation it has.
void InfoLine(int depth, int score, int centiseconds, int nodes, int from, int to) {
  const long long ms = static_cast<long long>(centiseconds) * 10;
  char move[MoveTextSize] = {};
  int length = SquareText(from & 127, move);
  length += SquareText(to & 127, move + length);
  // the root's position is on the board: a pawn that reaches its last row becomes type 7 (in a
  // section of lost-piece promotion the best piece lost, if any)
  const int mover = b[from & 127];
  if (mover != 0 && (mover & TypeMask) <= BlackPawn && PromotesOn(mover & TypeMask, to & 127)) {
    const int type = LostPromotion ? LostPromotionType(mover & BlackBit) : PromoType;
    if (type) move[length] = static_cast<char>(std::tolower('@' + piecename[type]));
  }
  if (depth < 1) return;  // the capture-ordering and quiescence passes
  std::printf("info depth %d ", depth);
  // a mate n moves ahead scores I - n, one n moves away from being mated n - I
  if (score > I - MateRange && score < I) std::printf("score mate %d", I - score);
  else if (score < MateRange - I && score > -I) std::printf("score mate -%d", I + score);
  else std::printf("score cp %d", score);
  const long long nps = ms > 0 ? static_cast<long long>(static_cast<unsigned>(nodes)) * 1000 / ms : 0;
  std::printf(" nodes %u time %lld nps %lld pv %s\n", static_cast<unsigned>(nodes), ms, nps, move);
  std::fflush(stdout);
}

// ---- variants ----
char Variants[MaxVariants][NameSize];
int VariantCount = 0;
char Wanted[NameSize] = "normal";  // the value of UCI_Variant
char Loaded[NameSize] = "";        // the section loaded now ("" for the start-up description)

bool IsVariant(const char *name) {
  for (int i = 0; i < VariantCount; i++)
    if (std::strcmp(Variants[i], name) == 0) return true;
  return false;
}

// ---- the game as the interface last gave it ----
// How the position of the current game began (startpos or the FEN text) and every move
// played since, as K * 256 + L with the promotion choice above: a position command that goes
// on from it plays only the moves that are new.
char Start[UciLineSize] = "startpos";
int Moves[HistorySize];
int MoveCount = 0;

// A new game: the wanted variant loaded (its table emptied), its start position, no record.
void NewUciGame() {
  if (IsVariant(Wanted)) {
    if (LoadGame(Wanted)) std::strcpy(Loaded, Wanted);
  } else {
    EmptyTable();
  }
  InitGame();
  StartRecord();
  std::strcpy(Start, "startpos");
  MoveCount = 0;
}

// The start of a game again, as the position command names it; false when the FEN is refused.
bool SetStart(const char *start) {
  if (std::strcmp(start, "startpos") == 0) {
    InitGame();
    Setup = 0;
    GamePtr = 0;
    HistPtr = 0;
    std::memset(HistoryBoards, 0, sizeof HistoryBoards);
    CopyBoard(0);           // the start position counts for the repetition test
    ClearLocksAndDepths();  // nothing of another game counts as a position of this one
  } else if (!SetBoardFromFen(start)) {
    return false;
  }
  std::strcpy(Start, start);
  MoveCount = 0;
  return true;
}

// Reads a move in coordinates, with an optional promotion letter, into K, L and PromPiece
// as the XBoard loop reads a user's move. False when it is no move on this board.
bool ReadMove(const char *text) {
  const unsigned char *m = reinterpret_cast<const unsigned char *>(text);
  const size_t length = std::strlen(text);
  size_t i = 0;
  const int from = TextSquare(m, i);
  const int to = from < 0 ? -1 : TextSquare(m, i);
  if (to < 0 || length > i + 1) return false;
  const bool named = length == i + 1;
  int letter = named ? m[i] : piecename[PromoType];
  const int type = std::isalpha(letter) ? piecetype[letter & LetterMask] : 0;
  PromPiece = PromoType - piecetype[letter & LetterMask];
  if (PromPiece == PromoType) PromPiece = 0;
  K = from;
  L = static_cast<signed char>(to);
  // as in the XBoard loop: a promotion letter may only name a piece that the variant lets a
  // pawn become (without a letter the pawn becomes the piece of type 7)
  const int mover = b[K & 127] & TypeMask;
  const bool promotes = b[K & 127] != 0 && mover <= BlackPawn && PromotesOn(mover, L & 127);
  if (named && promotes && !(type > 0 && ((PromotionChoices >> type) & 1))) return false;
  if ((LostPromotion || OptionalPromotion) && promotes && !PromotionRequest(named, type)) return false;
  return true;
}

// Plays the move text as the interface's move; false when it is illegal here. Like a move
// the XBoard loop plays, it is recorded and followed by the game-end test, so that both
// protocols leave the same game behind.
bool PlayMove(const char *text) {
  if (GamePtr >= HistorySize || !ReadMove(text)) return false;
  Ticks = GetTickCount();
  if (PlayGivenMove() != I) return false;
  Moves[MoveCount++] = K * 256 + L + (PromPiece << 16);
  MovePlayed();
  GameEnd(Side);
  return true;
}

// Plays the moves of `list` (texts separated by blanks); the index of the first it refuses,
// or -1 when all were played.
int PlayMoves(const char *list, char *refused) {
  const char *p = list;
  for (;;) {
    while (*p == ' ' || *p == '\t') p++;
    if (*p == 0) return -1;
    char move[MoveTextSize * 2];
    int k = 0;
    while (*p != 0 && *p != ' ' && *p != '\t') {
      if (k < static_cast<int>(sizeof move) - 1) move[k++] = *p;
      p++;
    }
    move[k] = 0;
    if (!PlayMove(move)) {
      std::strcpy(refused, move);
      return 0;
    }
  }
}

// position startpos|fen FEN [moves M1 M2 ...]. A position that goes on from the current
// game plays only its new moves; any other sets up its start and plays them all. A FEN that
// is refused or a move that is illegal leaves the position the interface gave before.
void PositionCommand(char *text) {
  char *p = text + std::strlen("position");
  while (*p == ' ' || *p == '\t') p++;
  char *movesWord = std::strstr(p, " moves");
  char *list = nullptr;
  if (movesWord != nullptr) {
    *movesWord = 0;
    list = movesWord + std::strlen(" moves");
  } else if (std::strncmp(p, "moves", 5) == 0) {
    std::printf("info string position without a start\n");
    return;
  }
  char start[UciLineSize];
  if (std::strncmp(p, "startpos", 8) == 0) {
    std::strcpy(start, "startpos");
  } else if (std::strncmp(p, "fen", 3) == 0 && (p[3] == ' ' || p[3] == '\t')) {
    const char *fen = p + 3;
    while (*fen == ' ' || *fen == '\t') fen++;
    std::strcpy(start, fen);
    for (size_t n = std::strlen(start); n > 0 && std::isspace(static_cast<unsigned char>(start[n - 1]));)
      start[--n] = 0;
  } else {
    std::printf("info string position without startpos or fen\n");
    return;
  }
  if (IsVariant(Wanted) && std::strcmp(Loaded, Wanted) != 0) NewUciGame();

  // The moves of the new position, read into move codes that the current game can be
  // compared with, are only known by playing them; so first see whether the current game is
  // its beginning: the same start and, move by move, the same texts played.
  const int keptCount = MoveCount;
  int kept[HistorySize];
  std::memcpy(kept, Moves, sizeof(int) * static_cast<size_t>(keptCount));
  char keptStart[UciLineSize];
  std::strcpy(keptStart, Start);

  bool goesOn = std::strcmp(start, Start) == 0;
  const char *rest = list != nullptr ? list : "";
  if (goesOn) {
    // skip the moves the current game already has, as long as they are the same
    int i = 0;
    const char *q = rest;
    while (goesOn && i < MoveCount) {
      while (*q == ' ' || *q == '\t') q++;
      char move[MoveTextSize * 2];
      int k = 0;
      while (*q != 0 && *q != ' ' && *q != '\t') {
        if (k < static_cast<int>(sizeof move) - 1) move[k++] = *q;
        q++;
      }
      move[k] = 0;
      const int savedK = K, savedProm = PromPiece;
      const signed char savedL = L;
      goesOn = k > 0 && ReadMove(move) && K * 256 + L + (PromPiece << 16) == Moves[i];
      K = savedK;
      L = savedL;
      PromPiece = savedProm;
      i++;
    }
    if (goesOn) rest = q;
  }
  char refused[MoveTextSize * 2] = "";
  if (!goesOn && !SetStart(start)) {
    std::printf("info string illegal position: fen %s\n", start);
    return;
  }
  if (PlayMoves(rest, refused) < 0) return;
  std::printf("info string illegal move %s: the previous position stays\n", refused);
  // set up the game that was before again
  SetStart(keptStart);
  for (int i = 0; i < keptCount; i++) {
    K = (kept[i] >> 8) & 255;
    L = static_cast<signed char>(kept[i] & 255);
    PromPiece = kept[i] >> 16;
    Ticks = GetTickCount();
    if (PlayGivenMove() != I) break;
    Moves[MoveCount++] = kept[i];
    MovePlayed();
    GameEnd(Side);
  }
}

// ---- options ----
// The table's size in megabytes, rounded up: a table of 2^16 entries (0.75 MB) shows as 1.
int TableMegabytes() {
  const long long bytes = (static_cast<long long>(U) + 1) * static_cast<long long>(sizeof(HashEntry));
  return static_cast<int>((bytes + MegaByte - 1) / MegaByte);
}

void PrintUciOptions() {
  std::printf("option name Hash type spin default %d min 1 max %d\n", TableMegabytes(), MaxHashMb);
  std::printf("option name Clear Hash type button\n");
  std::printf("option name Search type combo default design var design var strong\n");
  std::printf("option name UCI_Variant type combo default normal");
  for (int i = 0; i < VariantCount; i++) std::printf(" var %s", Variants[i]);
  if (!IsVariant("normal")) std::printf(" var normal");
  std::printf("\n");
}

// setoption name NAME [value VALUE]; names are read without regard to case.
void SetOptionCommand(const char *text) {
  const char *name = std::strstr(text, "name ");
  if (name == nullptr) return;
  name += 5;
  while (*name == ' ') name++;
  const char *valueWord = std::strstr(name, " value ");
  const size_t nameLength = valueWord != nullptr ? static_cast<size_t>(valueWord - name) : std::strlen(name);
  const char *value = valueWord != nullptr ? valueWord + 7 : "";
  while (*value == ' ') value++;
  const auto is = [&](const char *option) {
    return nameLength >= std::strlen(option) && strncasecmp(name, option, std::strlen(option)) == 0 &&
           (nameLength == std::strlen(option) ||
            std::isspace(static_cast<unsigned char>(name[std::strlen(option)])));
  };
  if (is("Hash")) {
    int megabytes;
    if (std::sscanf(value, "%d", &megabytes) != 1) return;
    int mask = MaskForMemory(megabytes);
    if (mask < 0 || mask == U) return;
    // halved until the machine grants it; the old table stays when not even one entry does
    while (!ResizeTable(mask) && mask > 0) mask >>= 1;
  } else if (is("Clear Hash")) {
    ClearLocks();
  } else if (is("Search")) {
    // the search that plays: the design's (the default) or the strong one; kept across games
    char choice[NameSize];
    if (std::sscanf(value, "%79s", choice) != 1) return;
    if (strcasecmp(choice, "design") == 0) strong::SearchChoice = strong::SearchDesign;
    else if (strcasecmp(choice, "strong") == 0) strong::SearchChoice = strong::SearchStrong;
  } else if (is("UCI_Variant")) {
    char wanted[NameSize];
    if (std::sscanf(value, "%79s", wanted) != 1) return;
    if (!IsVariant(wanted)) {
      std::printf("info string variant %s not in %s\n", wanted, inifile);
      return;
    }
    std::strcpy(Wanted, wanted);
    NewUciGame();
  }
}

// ---- go ----
struct GoLimits {
  int wtime = -1, btime = -1, winc = 0, binc = 0, movestogo = 0, movetime = -1, depth = 0, nodes = 0;
  bool infinite = false;
};

GoLimits ReadGo(const char *text) {
  GoLimits g;
  char word[32];
  const char *p = text;
  int used;
  while (std::sscanf(p, "%31s%n", word, &used) == 1) {
    p += used;
    int *target = nullptr;
    if (std::strcmp(word, "wtime") == 0) target = &g.wtime;
    else if (std::strcmp(word, "btime") == 0) target = &g.btime;
    else if (std::strcmp(word, "winc") == 0) target = &g.winc;
    else if (std::strcmp(word, "binc") == 0) target = &g.binc;
    else if (std::strcmp(word, "movestogo") == 0) target = &g.movestogo;
    else if (std::strcmp(word, "movetime") == 0) target = &g.movetime;
    else if (std::strcmp(word, "depth") == 0) target = &g.depth;
    else if (std::strcmp(word, "nodes") == 0) target = &g.nodes;
    else if (std::strcmp(word, "infinite") == 0) g.infinite = true;
    if (target != nullptr) {
      int number;
      if (std::sscanf(p, "%d%n", &number, &used) == 1) {
        *target = number;
        p += used;
      }
    }
  }
  return g;
}

// The clock of the search: the interface's times feed the same budget and hard deadline as
// the XBoard clock commands; a depth asks for that depth whatever it takes, like sd.
void SetLimits(const GoLimits &g) {
  const int own = Side == 0 ? g.wtime : g.btime;
  const int increment = Side == 0 ? g.winc : g.binc;
  MaxDepth = 30;
  if (g.movetime >= 0) {
    tlim = g.movetime;
    Deadline = g.movetime;
  } else if (own >= 0 && !g.infinite) {
    TimeLeft = own;
    Increment = increment > 0 ? increment : 0;
    MovesLeft = g.movestogo > 0 ? g.movestogo : 0;
    tlim = TimeBudget();
    Deadline = HardDeadline();
  } else {
    tlim = NoLimit;
    Deadline = NoDeadline - 1;  // armed, so that the search reads the input, but never due
  }
  if (g.depth > 0) {
    MaxDepth = g.depth + 2;
    if (g.movetime < 0 && own < 0) Deadline = NoDeadline - 1;
  }
  if (Deadline == NoDeadline) Deadline = NoDeadline - 1;
  NodeLimit = g.nodes;
}

void GoCommand(const char *text) {
  const GoLimits g = ReadGo(text + 2);
  StopAsked = false;
  Ticks = GetTickCount();
  SetLimits(g);
  PromPiece = 0;
  N = 0;
  signed char before[BoardSquares];
  std::memcpy(before, b, BoardSquares);
  char best[MoveTextSize] = "0000";
  Post = 1;
  const int played = GamePtr < HistorySize ? ThinkAndPlayForSection() : 0;
  Post = 0;
  if (played == I) {
    const int length = SquareText(K, best);
    const int end = length + SquareText(L, best + length);
    const int mover = before[K] & TypeMask, now = b[L] & TypeMask;
    if (mover <= BlackPawn && now > BlackPawn)  // a promotion names its piece
      best[end] = static_cast<char>(std::tolower('@' + piecename[now]));
    Moves[MoveCount++] = K * 256 + L;
    MovePlayed();
    GameEnd(Side);
  }
  MaxDepth = 30;
  NodeLimit = 0;
  // infinite: the move waits for stop
  while (g.infinite && !StopAsked && !QuitAsked) {
    if (!Interrupt()) Fill(true);
  }
  std::printf("bestmove %s\n", best);
  std::fflush(stdout);
  if (QuitAsked) std::exit(0);
}

void Identify() {
  std::printf("id name Vornix 4.8L\n");
  std::printf("id author Kelvaren\n");
  VariantCount = ListVariants(inifile, Variants, MaxVariants);
  PrintUciOptions();
  std::printf("uciok\n");
}

}  // namespace

bool ReadFirstLine() {
  // Byte by byte, so that nothing after the line is taken from the input: the XBoard loop
  // reads on from there through the C library.
  std::memset(line, 0, sizeof line);
  int length = 0;
  char c = 0;
  while (length < LineSize - 1) {
    ssize_t n = read(0, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    line[length++] = c;
    if (c == '\n') break;
  }
  if (length == 0) return false;
  if (length == LineSize - 1 && c != '\n') {
    // a longer line is carried out by its first 255 characters; the rest is dropped
    for (;;) {
      ssize_t n = read(0, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || c == '\n') break;
    }
  }
  return true;
}

bool IsUciLine() {
  char word[LineSize];
  char extra[LineSize];
  return std::sscanf(line, "%255s %255s", word, extra) == 1 && std::strcmp(word, "uci") == 0;
}

namespace {

// The UCI commands; the first whose name is the line's first word is carried out, with its
// line. Other lines (stop and ponderhit without a search, and lines UCI does not know) do
// nothing.
struct UciCommand {
  const char *name;
  void (*run)(char *text);
};

char *FromWord(char *text) { return text + std::strspn(text, " \t"); }

const UciCommand UciCommands[] = {
    {"uci", [](char *) { Identify(); }},
    {"isready", [](char *) { std::printf("readyok\n"); }},
    {"ucinewgame", [](char *) { NewUciGame(); }},
    {"setoption", [](char *text) { SetOptionCommand(text); }},
    {"position", [](char *text) { PositionCommand(FromWord(text)); }},
    {"go", [](char *text) { GoCommand(FromWord(text)); }},
    {"quit", [](char *) { std::exit(0); }},
};

}  // namespace

void UciLoop() {
  ThinkingLine = InfoLine;
  SearchInterrupt = Interrupt;
  Post = 0;  // thinking lines only while the engine thinks, not while moves are played
  Identify();
  static char text[UciLineSize];
  for (;;) {
    std::fflush(stdout);
    if (!NextLine(text)) std::exit(0);
    for (size_t n = std::strlen(text); n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1]));)
      text[--n] = 0;
    char word[32] = "";
    std::sscanf(text, "%31s", word);
    for (const UciCommand &c : UciCommands) {
      if (std::strcmp(word, c.name) != 0) continue;
      c.run(text);
      break;
    }
  }
}
