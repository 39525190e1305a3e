// D of the Windows editions a and b: the single-slot design (search/single_slot) with their
// traits. Edition b runs the same steps without the ordering pass, the null move, futility
// and the king-move and pawn-shield terms, and reduces every move but a recapture by one
// iteration. Both print thinking lines and keep to the hard deadline of the engine's
// thinking; the hint's report root leaves its best move in K and L.
#include <cstdio>

#include "board.h"
#include "search.h"
#include "search_traits.h"
#include "search/single_slot/single_slot.h"
#include "thinking.h"

namespace {
namespace design = search::single_slot;

// Thinking output of one completed iteration.
void PrintThinking(int iteration, int best, int bestFrom, int bestTo) {
  if (UciMode) return UciInfo(iteration - 1, best, bestFrom, bestTo);
  std::printf("%2d", iteration - 1);
  if (best > I - M) std::printf("    M%d", I - best);
  else if (best < M - I) std::printf("   M%d", -I - best);
  else std::printf("%6d", best);
  std::printf("%8d %10d %c%c%c%c\n", static_cast<int>(Elapsed(Ticks) / 10), N, FileOf(bestFrom),
              RankOf(bestFrom), FileOf(bestTo), RankOf(bestTo));
  std::fflush(stdout);
}
// Out of line the search runs fewer instructions (0.6 % in a, 1.3 % in b), except in edition
// a's profile-guided build, where the profile's own choice runs 1.3 % fewer
// (docs/benchmark.md).
[[gnu::noinline, maybe_unused]] void PrintThinkingOutOfLine(int iteration, int best, int bestFrom,
                                                            int bestTo) {
  PrintThinking(iteration, best, bestFrom, bestTo);
}
constexpr bool ThinkingInline = EditionA && design::ProfileGuided;

struct TraitsAB : OrthodoxTraits {
  using Square = int;
  using Byte = int8_t;
  using Node = design::Node<TraitsAB>;
  static constexpr auto &R = ::R;
  static constexpr int King = 4;
  static constexpr int MateMark = 99;
  static constexpr bool HasTable = true;
  static constexpr bool HashesMover = false;
  static constexpr bool RootResumes = true;
  static constexpr bool NullMove = EditionA;
  static constexpr bool StandPatFirst = false;
  static constexpr int AlwaysBelow = EditionB ? 0 : 3;
  static constexpr int PlayPass = EditionB ? 2 : 3;
  // Read once per node, except in a's profile-guided build: there the test at every target
  // (with loops neither unrolled nor peeled, orthodox/CMakeLists.txt) runs fewer
  // instructions.
  static constexpr bool CastledPerNode = !(EditionA && design::ProfileGuided);
  static constexpr int CastlingBonus = EditionB ? 30 : 50;
  static constexpr bool KingMoveCost = EditionA;
  static constexpr int KingSafetyPhase = 30;
  static constexpr bool ShieldTerm = EditionA;
  static constexpr bool PhasePawns = false;
  static constexpr bool PromotionByAddition = false;
  static constexpr design::ReplyKind Reply =
      EditionB ? design::ReplyKind::AtDepth : design::ReplyKind::Pruned;
  static constexpr bool NoMoveClearsBest = true;
  static constexpr bool PinnedEntries = false;

  // The root choosing the engine's move arms its deadline afresh; the hint's report root
  // runs under the deadline the driver armed for the whole of its search.
  static void Enter(Node &nd) {
    nd.thinking = nd.lastTo == ThinkMode && K == I;
    if (nd.thinking) Armed = ::Stopped = false;
    nd.hinting = nd.lastTo == ReportModeAB && Armed;
    nd.cutShort = false;
    nd.rootBest = nd.rootFrom = nd.rootTo = 0;
  }
  static void KeepIteration(Node &nd) {
    nd.rootBest = nd.best;
    nd.rootFrom = nd.bestFrom;
    nd.rootTo = nd.bestTo;
  }
  static void Iterating(Node &nd, int before) {
    if (nd.hinting && before > 0) KeepIteration(nd);
  }
  // The thinking root goes on while time and depth allow (a limit of zero or below means the
  // clock has run out), then runs the play pass with K-L naming the best move. An iteration
  // the clock test let start may be cut short by the deadline.
  static bool GoesOn(Node &nd) {
    if (nd.lastTo != ThinkMode || K != I) return false;
    if (nd.cutShort ||
        !(tlim > 0 && Elapsed(Ticks) < static_cast<unsigned>(tlim) && nd.iteration <= MaxDepth)) {
      K = nd.bestFrom;
      L = static_cast<signed char>(nd.bestTo & 0x77);
      nd.iteration = PlayPass;
      Armed = false;  // the play pass always completes
    } else {
      KeepIteration(nd);
      Armed = Deadline != NoDeadline;
    }
    return true;
  }
  // Past the deadline nothing of this iteration counts: a node returns without storing; the
  // thinking root takes up its last completed iteration's result and plays it, the hint's
  // root reports it (no move when none completed).
  static design::AfterStop AfterStop(Node &nd) {
    if (!nd.hinting && !nd.thinking) return design::AfterStop::Return;
    ::Stopped = false;
    nd.best = nd.rootBest;
    nd.bestFrom = nd.rootFrom;
    nd.bestTo = nd.rootTo;
    if (nd.hinting) return design::AfterStop::End;
    nd.cutShort = true;
    return design::AfterStop::GoOn;
  }
  static void Reported(const Node &nd) {
    if (nd.lastTo != ThinkMode || !Post) return;
    if constexpr (ThinkingInline) PrintThinking(nd.iteration, nd.best, nd.bestFrom, nd.bestTo);
    else PrintThinkingOutOfLine(nd.iteration, nd.best, nd.bestFrom, nd.bestTo);
  }
  // The report call leaves its best move in K and L.
  static void Leave(const Node &nd) {
    if (nd.lastTo != ReportModeAB) return;
    K = nd.bestFrom;
    L = static_cast<signed char>(nd.bestTo & ~M);
  }
  static void Played(const Node &nd, const search::Move<Square, Byte> &m, design::Keys) {
    KeepPlayedMove(nd.eval, m.gain, m.skipSq, m.to, m.p, m.victim);
    if constexpr (EditionA) R += m.gain >> 7;
  }
};
}  // namespace

int D(int side, int alpha, int beta, int eval, std::uint32_t J, std::uint32_t Z, int epSquare, int lastTo,
      int depth) {
  return design::Search<TraitsAB>(side, alpha, beta, eval, J, Z, epSquare, lastTo, depth, 0);
}
