// The search of ttychess-b: the probed-slots design (search/probed_slots) with its traits:
// nine slots probed, a node counter for the think call's limit, the move kept by the play
// call.
#include "search.h"

#include "board.h"
#include "search/probed_slots/probed_slots.h"
#include "search_terms.h"

static_assert(EdB, "search_b.cpp is the search of ttychess-b");

namespace {
namespace design = search::probed_slots;

struct TraitsB : ConsoleTraits {
  using Square = int8_t;
  static constexpr int Probes = ProbeSlots;
  static constexpr bool CastledPerNode = false;
  static constexpr bool StandPatNoMate = false;
  static constexpr bool NoMoveKeepsMode = false;
  static constexpr bool MakeOutOfLine = false;
  static constexpr bool CastlingOutOfLine = false;
  using Node = design::Node<TraitsB>;

  static void Resume() {}
  static void Enter(const Node &) {}
  // The think call goes on while its node count allows.
  static bool GoesOn(const Node &nd, int) {
    return nd.lastTo == design::RootMark && N < NodeLimit && nd.iteration < ThinkingIterations;
  }
  static void Reported(const Node &) {}
  static void Leave(const Node &) {}
  // The game evaluation becomes the mover's material and pawn bonuses only.
  static void Played(const Node &nd, const search::Move<Square> &m) {
    Q = -(nd.eval + m.gain);
    O = SquareInt(m.skipSq);
  }
};
}  // namespace

int D(int side, int alpha, int beta, int eval, uint32_t J, uint32_t Z, int epSquare, int lastTo, int depth) {
  return design::Search<TraitsB>(side, alpha, beta, eval, J, Z, epSquare, lastTo, depth, 0);
}
