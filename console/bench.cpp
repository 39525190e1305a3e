// Benchmark (not a test): times the engine's own move from a few fixed positions and
// prints the thinking counter (iterations; nodes in ttychess-b) and its rate.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "board.h"
#include "driver.h"

namespace {
// Lines typed before the engine is asked to move.
const char *const Openings[] = {
    "",
    "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6",
    "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7",
};

void Type(const char *move) {
  const int n = int(std::strlen(move));
  for (int i = 0; i < n && i < LineSlots - 1; ++i) Line[i] = LineCell(move[i]);
  Line[n < LineSlots - 1 ? n : LineSlots - 1] = '\n';
  LineUsed = (n < LineSlots - 1 ? n : LineSlots - 1) + 1;
  CarryOutLine();
}
}  // namespace

int main() {
  std::printf("ttychess-%c: one engine move from each position\n", Edition);
  double total = 0;
  long long counted = 0;
  for (const char *opening : Openings) {
    ResetConsole();
    ResetTable();
    char moves[128];
    std::snprintf(moves, sizeof moves, "%s", opening);
    for (char *m = std::strtok(moves, " "); m; m = std::strtok(nullptr, " ")) {
      N = 128;
      Type(m);
    }
    N = 128;
    const auto t0 = std::chrono::steady_clock::now();
    Request(true);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("  after \"%s\": %.3f s, counter %d, %.0f per second, K=%d L=%d\n", opening, s, N, N / s,
                int(K), int(L));
    total += s;
    counted += N;
  }
  std::printf("total %.3f s, %.0f counted per second\n", total, counted / total);
  return 0;
}
