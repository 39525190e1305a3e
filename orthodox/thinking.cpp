// The thinking output of the engine's search, under XBoard and under UCI.
#include "thinking.h"

#include <cstdio>

#include "board.h"
#include "clock.h"

bool UciMode;

void PrintThinkingC(const char *prefix, int iteration, int best, int bestFrom, int bestTo) {
  if (UciMode) {
    // One info line per iteration; the closing tellics line has no counterpart.
    if (!*prefix) UciInfo(iteration - 1, best, bestFrom, bestTo);
    return;
  }
  std::printf("%s%2d %6d %8d %10d %c%c%c%c\n", prefix, iteration - 1, best,
              static_cast<int>(Elapsed(Ticks) / 10), N, FileOf(bestFrom), RankOf(bestFrom), FileOf(bestTo),
              RankOf(bestTo));
  std::fflush(stdout);
}

void UciInfo(int depth, int score, int from, int to) {
  const unsigned ms = Elapsed(Ticks);
  const unsigned long long nodes = static_cast<unsigned>(N);
  std::printf("info depth %d score ", depth);
  // Editions a and b score a mate in n moves I - n, and being mated in n moves n - I: the
  // thinking line's M5 and M-5.
  if (!EditionC && score > I - M) std::printf("mate %d", I - score);
  else if (!EditionC && score < M - I) std::printf("mate %d", -I - score);
  else std::printf("cp %d", score);
  std::printf(" nodes %llu time %u nps %llu", nodes, ms, nodes * 1000 / (ms ? ms : 1));
  // An iteration that has looked at no move yet names none.
  if (from != to) std::printf(" pv %c%c%c%c", FileOf(from), RankOf(from), FileOf(to), RankOf(to));
  std::fputs("\n", stdout);
  std::fflush(stdout);
}
