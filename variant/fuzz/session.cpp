// A vornix run inside a fuzz target: see session.h.
#include "session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "frontend.h"
#include "strong.h"

namespace fuzzrun {

namespace {

constexpr int FuzzDepth = 3;               // iteration depth limit of the engine's own moves
constexpr int MaxPasses = 120;             // loop passes of one input
constexpr unsigned FixedSeed = 1;          // the random opening term, the same every run
constexpr char ExponentArgument[] = "10";  // the command line's hash table: 1024 entries

}  // namespace

void EnterDataFolder() {
  if (chdir(VORNIX_DATA_DIR) != 0) std::abort();
  // The program's answers are not looked at: only crashes, hangs and sanitizer reports are.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

namespace {

// The engine's globals as a fresh process has them.
void ResetEngine() {
  std::memset(b, 0, sizeof b);
  std::memset(od, 0, sizeof od);
  std::memset(o, 0, sizeof o);
  std::memset(of, 0, sizeof of);
  std::memset(w, 0, sizeof w);
  std::memset(centr, 0, sizeof centr);
  std::memset(piecetype, 0, sizeof piecetype);
  std::memset(piecename, 0, sizeof piecename);
  std::memset(oo, 0, sizeof oo);
  sh = 0;
  BW = 8;
  BH = 8;
  Side = Q = LL = R = Fifty = K = PromPiece = J = Z = 0;
  O = S;
  L = 0;
  N = Ticks = tlim = Post = Score = GamePtr = HistPtr = 0;
  MaxDepth = 30;
  std::memset(GameHistory, 0, sizeof GameHistory);
  std::memset(HistoryBoards, 0, sizeof HistoryBoards);
}

// The front end's globals as a fresh process has them.
void ResetFrontEnd() {
  EngineSide = -1;
  ControlMoves = 0;
  ControlTime = 10000;
  Increment = 0;
  MovesLeft = 0;
  TimeLeft = 10000;
  Resign = 0;
  Threshold = 800;
  strong::SearchChoice = strong::SearchDesign;
  strong::ForgetGame();
  inifile = "vrnx.ini";
  std::memset(IniFileName, 0, sizeof IniFileName);
  Setup = SetupQ = 0;
  std::memset(setupPosition, 0, sizeof setupPosition);
  std::memset(GamePromotion, 0, sizeof GamePromotion);
  std::memset(line, 0, sizeof line);
  std::memset(command, 0, sizeof command);
  Running = true;
}

}  // namespace

void StartSession() {
  ResetEngine();
  ResetFrontEnd();
  std::free(A);
  A = nullptr;
  U = DefaultMask;
  // a fresh process's random sequence, then the program's start-up
  std::srand(FixedSeed);
  char program[] = "vornix";
  char exponent[sizeof ExponentArgument];
  std::memcpy(exponent, ExponentArgument, sizeof exponent);
  char *argv[] = {program, exponent, nullptr};
  StartUp(2, argv);
  std::srand(FixedSeed);
}

void RunLines(const std::string &text) {
  FILE *in = text.empty() ? std::fopen("/dev/null", "r")
                          : fmemopen(const_cast<char *>(text.data()), text.size(), "r");
  if (in == nullptr) std::abort();
  Input = in;
  for (int pass = 0; pass < MaxPasses; pass++) {
    if (MaxDepth > FuzzDepth) MaxDepth = FuzzDepth;
    DepthLimitGiven = true;  // the lowered depth, like one set with sd: no cut by the clock
    if (!LoopPass()) break;
  }
  Input = stdin;
  std::fclose(in);
}

void EndSession() {
  std::free(A);
  A = nullptr;
}

}  // namespace fuzzrun
