// A vornix run inside a fuzz target: see session.h.
#include "session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "frontend.h"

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

void StartSession() {
  // a fresh process's random sequence, then the program's start-up, which first brings every
  // global back to a fresh process's value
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
