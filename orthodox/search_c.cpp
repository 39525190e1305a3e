// D of edition c: the probed-slots design (search/probed_slots) with edition c's traits:
// eight slots probed, the thinking lines, and the hard deadline of the engine's thinking.
#include "board.h"
#include "search.h"
#include "search_traits.h"
#include "search/probed_slots/probed_slots.h"
#include "thinking.h"

namespace {
namespace design = search::probed_slots;

struct TraitsC : OrthodoxTraits {
  using Square = int;
  static constexpr int Probes = 8;
  static constexpr bool CastledPerNode = true;
  static constexpr bool StandPatNoMate = true;
  static constexpr bool NoMoveKeepsMode = true;
  static constexpr bool MakeOutOfLine = true;
  static constexpr bool CastlingOutOfLine = true;
  using Node = design::Node<TraitsC>;

  static void Resume() { ::Stopped = false; }

  // The thinking root arms its deadline afresh.
  static void Enter(const Node &nd) {
    if (nd.lastTo == ThinkMode) Armed = ::Stopped = false;
  }
  // The think root goes on while the clock allows; its first two iterations of a call with
  // no depth always run, so it finds a move even with no time left. An iteration the clock
  // test let start may be cut short by the deadline.
  static bool GoesOn(Node &nd, int before) {
    (void)before;
    if (nd.lastTo != ThinkMode) return false;
    if (nd.depth == 0 && nd.iteration <= 2) return true;
    if (!(tlim > 0 &&
          static_cast<unsigned long long>(Elapsed(Ticks)) < static_cast<unsigned long long>(tlim) &&
          nd.iteration <= MaxDepth))
      return false;
    nd.rootBest = nd.best;
    nd.rootFrom = nd.bestFrom;
    nd.rootTo = nd.bestTo;
    Armed = Deadline != NoDeadline;
    return true;
  }
  static void Reported(const Node &nd) {
    if (nd.lastTo == ThinkMode && Post) PrintThinkingC("", nd.iteration, nd.best, nd.bestFrom, nd.bestTo);
  }
  // The final line of a thinking call.
  static void Leave(const Node &nd) {
    if (nd.lastTo != ThinkMode) return;
    Armed = false;
    if (Post) PrintThinkingC("tellics ", nd.iteration, nd.best, nd.bestFrom, nd.bestTo);
  }
  static void Played(const Node &nd, const search::Move<Square> &m) {
    KeepPlayedMove(nd.eval, m.gain, m.skipSq, m.to, m.p, m.victim);
  }
};
}  // namespace

int D(int side, int alpha, int beta, int eval, std::uint32_t J, std::uint32_t Z, int epSquare, int lastTo,
      int depth) {
  return design::Search<TraitsC>(side, alpha, beta, eval, J, Z, epSquare, lastTo, depth, 0);
}
