// The protocol loop: the command line, the table of XBoard commands and the loop that lets
// the engine move whenever it is its side's turn and otherwise carries out the next line.
#include <bit>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board.h"
#include "deadline.h"
#include "game.h"
#include "search.h"
#include "timecontrol.h"
#include "uci.h"

int ProtocolVersion = 1;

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

void Protover(const char *line) {
  int version = 2;
  ReadNumber("protover %d", line, &version);
  ProtocolVersion = version > 1 ? version : 2;
  Features();
}

void Nothing(const char *) {}

// The commands, each with the line it came in; the first whose name is the line's first word
// is carried out. Those marked `later` exist only for an interface of version 2 or later:
// under version 1 their lines are no commands. Any other line is a move.
struct Command {
  const char *name;
  void (*run)(const char *line);  // nullptr: quit, the loop ends
  bool later;
};

const Command Commands[] = {
    {"protover", Protover, false},
    // Everything sent before a ping has been carried out: the engine thinks only between lines.
    {"ping",
     [](const char *line) {
       int n = 0;
       ReadNumber("ping %d", line, &n);
       std::printf("pong %d\n", n);
     },
     true},
    {"setboard",
     [](const char *line) {
       if (!SetBoardFromFen(line + 8)) std::fputs("tellusererror Illegal position\n", stdout);
     },
     true},
    {"result", [](const char *) { EngineSide = 0; },
     true},  // the game is over: the engine waits for the next
    // Nothing to do: the engine does not ponder, has no random term, and its move (after which
    // a "?" arrives, as nothing is read while it thinks) has been played.
    {"accepted", Nothing, true},
    {"rejected", Nothing, true},
    {"random", Nothing, true},
    {"easy", Nothing, true},
    {"hard", Nothing, true},
    {"computer", Nothing, true},
    {"?", Nothing, true},
    {"xboard", Nothing, false},
    {"new", [](const char *) { NewGame(); }, false},
    {"quit", nullptr, false},
    {"force", [](const char *) { EngineSide = 0; }, false},
    {"white",
     [](const char *) {
       Side = White;
       EngineSide = Black;
       Unchecked = true;
     },
     false},
    {"black",
     [](const char *) {
       Side = Black;
       EngineSide = White;
       Unchecked = true;
     },
     false},
    {"st", StCommand, false},
    {"sd",
     [](const char *line) {
       // Edition a counts two more iterations (wrapping, whatever number was typed).
       if (ReadNumber("sd %d", line, &MaxDepth)) {
         if (EditionA) MaxDepth = static_cast<int>(static_cast<unsigned>(MaxDepth) + 2u);
         DepthLimitGiven = true;
       }
     },
     false},
    {"level", LevelCommand, false},
    {"time", TimeCommand, false},
    {"otim", Nothing, false},
    {"go",
     [](const char *) {
       EngineSide = Side;
       GoClock();
     },
     false},
    {"hint", [](const char *) { Hint(); }, false},
    {"undo", [](const char *) { TakeBack(1); }, false},
    {"remove", [](const char *) { TakeBack(2); }, false},
    {"post", [](const char *) { Post = 1; }, false},
    {"nopost", [](const char *) { Post = 0; }, false},
    {"edit", [](const char *) { Edit(); }, false},
};

// One command line (its first word in `command`). False for quit.
bool CarryOut(const char *line, const char *command) {
  for (const Command &c : Commands) {
    if (std::strcmp(command, c.name) != 0) continue;
    if (c.later && ProtocolVersion <= 1) break;
    if (!c.run) return false;
    c.run(line);
    return true;
  }
  UserMove(line, command);
  return true;
}

}  // namespace

int RunDriverFrom(std::FILE *in, int argc, char **argv) {
  ResetDriver();
  In = in;
  if (!AllocateTable(argc, argv)) return 0;
  std::signal(SIGINT, SIG_IGN);
  std::fputs("\n", stdout);
  InitEngine();
  // The start position. The table comes zeroed from calloc, so edition c's clear of its locks
  // is not repeated here: the table's pages are touched only once the engine uses them.
  InitBoard();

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
    if (!CarryOut(line, command)) break;
  }
  std::fflush(stdout);
  return 0;
}
