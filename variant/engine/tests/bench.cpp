// Search speed of the vornix engine: a fixed search (no clock limit, fixed depth, no random
// term) from a few positions; prints nodes, time and nodes per second. Not a test.
//   vornix_engine_bench [max iteration depth] [armed]
// With "armed" the search runs under a hard deadline it never reaches, so the clock is read
// every few thousand nodes; the nodes must be the same.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support.h"

int main(int argc, char **argv) {
  const int maxDepth = argc > 1 ? std::atoi(argv[1]) : 9;
  const bool armed = argc > 2 && std::strcmp(argv[2], "armed") == 0;
  vt::LoadDescription(vt::OrthodoxDescription);
  struct Position {
    const char *name, *fen;
  } positions[] = {
      {"start", nullptr},
      {"middle game", "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 1"},
      {"end game", "8/5k2/3p4/1p1P4/1P6/5K2/8/8 w - - 0 1"},
  };
  long long totalNodes = 0, totalMs = 0;
  for (const Position &p : positions) {
    vt::NewGame();
    if (p.fen) vt::SetFen(p.fen);
    K = I;
    N = 0;
    MaxDepth = maxDepth;
    tlim = 1 << 30;
    Deadline = armed ? 1 << 30 : NoDeadline;
    Ticks = GetTickCount();
    int start = GetTickCount();
    ThinkAndPlay();
    int ms = GetTickCount() - start;
    std::printf("%-12s depth %d: move %s score %d, %d nodes in %d ms, %.0f nodes/s\n", p.name, maxDepth - 2,
                vt::MoveName(K, L).c_str(), Score, N, ms, ms > 0 ? 1000.0 * N / ms : 0.0);
    totalNodes += N;
    totalMs += ms;
  }
  std::printf("total: %lld nodes in %lld ms, %.0f nodes/s\n", totalNodes, totalMs,
              totalMs > 0 ? 1000.0 * static_cast<double>(totalNodes) / static_cast<double>(totalMs) : 0.0);
  return 0;
}
