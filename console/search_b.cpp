// The search of ttychess-b: the probed-slots design (search/probed_slots) with its traits:
// nine slots probed, a node counter for the think call's limit, the move kept by the play
// call.
#include "search.h"

#include "board.h"
#include "search/probed_slots/search.h"
#include "search_terms.h"

static_assert(EdB, "search_b.cpp is the search of ttychess-b");

namespace {
namespace design = search::probed_slots;

inline constexpr search::DirectionTable EditionDirections = search::ExpandDirections(o);

struct TraitsB {
  using Square = int8_t;
  using Entry = ::Entry;
  static constexpr auto &b = ::b;
  static constexpr auto &A = ::A;
  static constexpr auto &K = ::K;
  static constexpr auto &L = ::L;
  static constexpr const search::DirectionTable &Directions = EditionDirections;
  static constexpr int I = ::I;
  static constexpr int Probes = ProbeSlots;
  static constexpr bool CastledPerNode = false;
  static constexpr bool StandPatNoMate = false;
  static constexpr bool NoMoveKeepsMode = false;
  static constexpr bool MakeOutOfLine = false;
  using Node = design::Node<TraitsB>;

  static uint32_t Mask() { return TableMask; }
  static int Gain(int victim) { return Gains[victim & 7]; }
  static uint32_t Key(int s, int p) { return KeyTerm(s, p, false); }
  static uint32_t Lock(int s, int p) { return KeyTerm(s, p, true); }
  static int Centre(int s) { return ::Centre(s); }
  // The node counter counts the nodes not answered by the table; nothing unwinds.
  static bool CountNode() {
    N = N + 1;
    return false;
  }
  static constexpr bool Stopped() { return false; }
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
