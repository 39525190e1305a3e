// The program's spine: start-up, and the loop that either lets the engine think and move or
// reads one protocol command and carries it out.
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend.h"
#include "line_reader.h"
#include "strong.h"

int EngineSide = -1;
char line[LineSize];
char command[LineSize];
FILE *Input = stdin;
bool Running = true;

namespace {

char FileChar(int sq) { return static_cast<char>('a' + ColumnOf(sq & 127)); }
char RankChar(int sq) { return RankCharOfRow(RowOf(sq & 127)); }
bool IsFile(unsigned char c) { return c >= 'a' && c <= 'a' + BW - 1; }
bool IsRank(unsigned char c) { return RowOfRankChar(c) >= 0; }

void EngineMove() {
  if (GamePtr >= HistorySize) {
    // the game record is full: the engine cannot play on
    std::printf("telluser game record full (%d half-moves)\n", HistorySize);
    EngineSide = -1;
    return;
  }
  Ticks = GetTickCount();
  tlim = TimeBudget();
  Deadline = HardDeadline();
  PromPiece = 0;
  N = 0;
  signed char pawnBefore[BoardSquares];  // the board before the move: was the moving piece a pawn
  std::memcpy(pawnBefore, b, sizeof pawnBefore);
  if (ThinkAndPlayForSection() != I) {
    // no move played: mated or stalemated, or the search found nothing it would play
    if (PrintResult(Side) == 0) std::printf("resign { refuses own move }\n");
    EngineSide = -1;
    return;
  }
  // a pawn that became another piece, in a section that has the engine name it
  const int now = b[L] & TypeMask;
  const char promoted = NamePromotion && (pawnBefore[K & 127] & TypeMask) <= BlackPawn &&
                                (pawnBefore[K & 127] & TypeMask) != 0 && now > BlackPawn
                            ? static_cast<char>(std::tolower('@' + piecename[now]))
                            : '\0';
  std::printf("move %c%c%c%c%.1s\n", FileChar(K), RankChar(K), FileChar(L), RankChar(L), &promoted);
  ClockAfterMove(GetTickCount());
  MovePlayed();
  if (Resign && Score <= -Threshold) {
    std::printf("resign\n");
    EngineSide = -1;
  } else if (PrintResultAfterOwnMove(Side)) {
    EngineSide = -1;
  }
}

// Whether the move from K to L is a pawn's move onto its last row, which promotes it.
bool Promotes() {
  const int p = b[K & 127] & TypeMask;
  if (!b[K & 127] || p > BlackPawn) return false;
  return PromotesOn(p, L & 127);
}

// A castling of a shuffled start as xboard names it, O-O (towards the last file) or O-O-O
// (towards file a): the move of the royal piece of the side to move onto the first virgin
// partner on that side of it, the castling's name in coordinates. False for any other line.
bool ShuffledCastlingName(const char *text) {
  if (!Shuffled || std::strncmp(text, "O-O", 3) != 0) return false;
  const bool longSide = std::strncmp(text, "O-O-O", 5) == 0;
  const char end = text[longSide ? 5 : 3];
  if (end != 0 && end != '\n' && end != '\r' && end != ' ' && end != '+' && end != '#') return false;
  const int row = Side ? 0 : WhiteBackRowOf(), dir = longSide ? -1 : 1;
  K = 0;
  L = 0;
  for (int q = row; q < row + BW; q++)
    if (b[q] == Side + KingType) {
      for (int g = q + dir; g >= row && g < row + BW; g += dir)
        if (b[g] == Side + RookType) {
          K = q;
          L = static_cast<signed char>(g);
          return true;
        }
    }
  return true;  // no such partner: K and L name no move, which is refused
}

// A line whose word is no command: a move in coordinates, e2e4 or e7e8n.
void UserMove() {
  const unsigned char *m = reinterpret_cast<const unsigned char *>(line);
  if (ShuffledCastlingName(line)) {
    PromPiece = 0;
    Ticks = GetTickCount();
    if (GamePtr < HistorySize && PlayGivenMove() == I) {
      MovePlayed();
      if (PrintResult(Side)) EngineSide = -1;
    } else {
      std::printf("Illegal move:%s\n", line);
    }
    return;
  }
  bool onBoard = IsFile(m[0]) && IsRank(m[1]) && IsFile(m[2]) && IsRank(m[3]);
  // the promotion letter; none (line end or white space) means the promotion type's letter, and
  // so does a full stop, which xboard 4.9.1 writes for makruk's promotion to the met (e5f6.)
  int letter = m[4];
  const bool named =
      !(letter == 0 || letter == '\n' || letter == '\r' || letter == ' ' || letter == '\t' || letter == '.');
  if (!named) letter = piecename[PromoType];
  PromPiece = PromoType - piecetype[letter & LetterMask];
  const int promoted = std::isalpha(letter) ? piecetype[letter & LetterMask] : 0;
  if (PromPiece == PromoType) PromPiece = 0;  // no type has the letter
  K = TypedSquare(m[0], m[1]);
  L = static_cast<signed char>(TypedSquare(m[2], m[3]));
  if (!onBoard) {
    std::printf("Error (unknown command): %s\n", command);
    return;
  }
  if (GamePtr >= HistorySize) {
    std::printf("Illegal move (game record full):%s\n", line);
    return;
  }
  // a promotion letter may only name a piece that the variant lets a pawn become; without a
  // letter the pawn becomes the piece of type 7, as in the engine's own promotions
  if (named && Promotes() && !(promoted > 0 && ((PromotionChoices >> promoted) & 1))) {
    std::printf("Illegal move:%s\n", line);
    return;
  }
  if ((LostPromotion || OptionalPromotion) && Promotes() && !PromotionRequest(named, promoted)) {
    std::printf("Illegal move:%s\n", line);
    return;
  }
  Ticks = GetTickCount();  // the thinking lines of this call count their time from here
  if (PlayGivenMove() == I) {
    MovePlayed();
    if (PrintResult(Side)) EngineSide = -1;
  } else {
    std::printf("Illegal move:%s\n", line);
  }
}

// The hint: the report call's best move. A mated side has no move to suggest: the report
// then scores MatedScore (as in the game-end test) and leaves in K and L a move that loses the
// king, so nothing is sent.
void Hint() {
  const int score = ReportBestMove(Side, HintDepth);
  if (score == MatedScore) return;
  if (K != 0 || L != 0) std::printf("Hint: %c%c%c%c\n", FileChar(K), RankChar(K), FileChar(L), RankChar(L));
}

void Protover() {
  std::printf("feature myname=\"Vornix 4.8L\"\n");
  std::printf("feature memory=1\n");
  std::printf("feature setboard=1 ping=1 done=0\n");
  std::printf("feature variants=\"");
  PrintVariants();
  std::printf("\"\n");
  PrintOptions();
}

void Ping(const char *cmd) {
  int number = 0;
  std::sscanf(cmd, "ping %d", &number);
  std::printf("pong %d\n", number);
}

void Nothing(const char *) {}

// setboard FEN: a new game from the position; one the variant cannot have changes nothing.
void SetBoardCommand(const char *cmd) {
  constexpr size_t WordLength = 8;  // "setboard"
  if (!SetBoardFromFen(cmd + WordLength)) std::printf("tellusererror Illegal position\n");
}

// Makes `side` the side to move. When that changes the side, the skip square of the last move
// (a double step's or a castling's) belongs to the side now to move and no longer means
// anything: left in place it would make every move of that side look like an answer to a
// castling through check.
void SwitchSide(int side) {
  if (side != Side) O = S;
  Side = side;
}

// The commands in the order they are tested; the first exact match is carried out. Each
// gets the line from its word on.
struct Command {
  const char *name;
  void (*run)(const char *cmd);
};

const Command Commands[] = {
    {"xboard", Nothing},
    {"protover", [](const char *) { Protover(); }},
    {"ping", Ping},
    {"p", [](const char *) { pboard(); }},
    {"memory", MemoryCommand},
    {"new", [](const char *) { NewGame(); }},
    {"quit", [](const char *) { Running = false; }},
    {"force", [](const char *) { EngineSide = -1; }},
    {"white",
     [](const char *) {
       SwitchSide(0);
       EngineSide = 16;
     }},
    {"black",
     [](const char *) {
       SwitchSide(16);
       EngineSide = 0;
     }},
    {"st", StCommand},
    {"sd", SdCommand},
    {"level", LevelCommand},
    {"time", TimeCommand},
    {"otim", Nothing},
    {"easy", Nothing},
    {"hard", Nothing},
    {"accepted", Nothing},
    {"rejected", Nothing},
    {"random", Nothing},
    {"?", Nothing},  // move now: the engine reads no input while it thinks, so it has moved already
    {"option", OptionCommand},
    {"go",
     [](const char *) {
       EngineSide = Side;
       GoClock();
     }},
    {"hint", [](const char *) { Hint(); }},
    {"undo", [](const char *) { TakeBack(1); }},
    {"remove", [](const char *) { TakeBack(2); }},
    {"post", [](const char *) { Post = 1; }},
    {"nopost", [](const char *) { Post = 0; }},
    {"variant", VariantCommand},
    {"edit", [](const char *) { EditCommand(); }},
    {"setboard", SetBoardCommand},
};

}  // namespace

// A promotion in a section where the pawn may stay a pawn or become only a piece its side has
// lost: sets PromPiece for the piece named (none named: the pawn stays where it may, else it
// becomes what the engine's own promotion would make). False when the piece cannot be had.
bool PromotionRequest(bool named, int promoted) {
  const int pawn = Side ? BlackPawn : WhitePawn;
  const bool mayStay = SquareRole[L & 127] & (Side ? BlackMayStay : WhiteMayStay);
  const int lost = LostPromotion ? LostPromotionType(Side) : PromoType;
  if (!named) {
    PromPiece = lost ? PromPieceFor(Side, mayStay ? pawn : lost) : 0;
    return true;
  }
  if (lost == 0) return false;  // nothing to become
  if (LostPromotion) {
    int count = 0;
    for (int q = 0; q < S; q++)
      if (b[q] && (b[q] & (TypeMask | BlackBit)) == Side + promoted) count++;
    if (count >= PromotionStock[Side ? 1 : 0][promoted]) return false;
  }
  PromPiece = PromPieceFor(Side, promoted);
  return true;
}

// After a move D has played: record it with its promotion choice, flip the side to move and
// store the snapshot.
void MovePlayed() {
  GameHistory[GamePtr] = K * 256 + L;
  GamePromotion[GamePtr] = PromPiece;
  GamePtr += 1;
  Side ^= BlackBit;
  HistPtr = (HistPtr + 1) & RingMask;
  CopyBoard(HistPtr);
}

void ReadCommandLine(int argc, char **argv) {
  int next = 1;
  if (argc > next) {
    // a leading number is the hash table's exponent
    char *end;
    long long exponent = std::strtoll(argv[next], &end, 10);
    if (end != argv[next]) {
      U = MaskForExponent(exponent);
      next += 1;
    }
  }
  AllocateStartupTable(U);
  if (argc > next) inifile = argv[next];
}

bool ReadLine() { return ReadInputLine(Input, line).length > 0; }

void CarryOut() {
  if (line[0] == '\n' || line[0] == 0) return;
  // the first word; a line of white space only does nothing
  if (std::sscanf(line, "%255s", command) != 1) return;
  const char *cmd = line + std::strspn(line, " \t\r\n\v\f");  // the line from its word on
  for (const Command &c : Commands) {
    if (std::strcmp(command, c.name) == 0) {
      c.run(cmd);
      return;
    }
  }
  UserMove();
}

void StartUp(int argc, char **argv) {
  ResetProgram();
  ReadCommandLine(argc, argv);
  std::signal(SIGINT, SIG_IGN);
  std::printf("tellics say     Vornix 4.8L\n");
  std::printf("tellics say     by Kelvaren\n");
  std::printf("tellics say Gothic Chess is protected by U.S. patent #6,481,716 by Vantrel.\n");
  std::printf("tellics say Falcon Chess is protected by U.S. patent #5,690,334 by Quorran\n");
  InitEngine();
  // the draws of shuffled starts: the seed the environment gives (tests), else the clock's
  const char *seed = std::getenv("VORNIX_SHUFFLE_SEED");
  ShuffleSeed =
      seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : static_cast<unsigned>(GetTickCount());
  LoadGame(nullptr);
  InitGame();
  CopyBoard(0);  // the start position counts for the repetition test
}

bool LoopPass() {
  std::fflush(stdout);
  if (!Running) return false;  // after quit
  if (Side == EngineSide) {
    EngineMove();
    return true;
  }
  if (!ReadLine()) return false;
  CarryOut();
  return true;
}

void CommandLoop() {
  while (LoopPass()) {}
  std::exit(0);
}
