// vornix's command loop with two questions more, for the referee comparison (tools/referee):
//   legal      the legal moves of the position, sorted, on one line after "legal"
//   perft N    the number of move sequences of N plies, as "perft N COUNT"
// Every other line is carried out as the engine itself carries it out (variant, new, force,
// setboard, moves), with the engine's own answers and result lines. A test program only: it
// is not installed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend.h"
#include "support.h"

namespace {

// The letters a pawn of the loaded section may become, as the referees write them.
std::string PromotionLetters() {
  std::string letters;
  for (int t = 1; t < MaxTypes; t++)
    if ((PromotionChoices >> t) & 1) letters += static_cast<char>('a' - 1 + piecename[t]);
  return letters;
}

// Answers one of the probe's own questions; false for a line of the protocol.
bool Question() {
  if (std::strcmp(command, "legal") == 0) {
    std::printf("legal");
    for (const std::string &m : vt::LegalMoves(PromotionLetters())) std::printf(" %s", m.c_str());
    std::printf("\n");
    return true;
  }
  if (std::strcmp(command, "perft") == 0) {
    const int depth = std::atoi(line + 5);
    std::printf("perft %d %llu\n", depth,
                static_cast<unsigned long long>(vt::Perft(depth, PromotionLetters())));
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  StartUp(argc, argv);
  while (Running) {
    std::fflush(stdout);
    if (Side == EngineSide) {
      // the probe is driven in force mode: an engine move would change the game asked about
      std::printf("probe: not in force mode\n");
      return 1;
    }
    if (!ReadLine()) break;
    std::sscanf(line, "%255s", command);
    if (!Question()) CarryOut();
  }
  std::fflush(stdout);
  return 0;
}
