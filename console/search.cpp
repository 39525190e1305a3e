// The search of ttychess-a, -c, -d and -e: the single-slot design (search/single_slot) with
// their traits. a and c have the null move and the ordering pass (captures from iteration 2,
// every move from 3); d and e make every move from iteration 2 and, at iteration 1, only
// the recapture on the square just moved to; a alone reduces, re-searches and extends
// checks; e keeps no table. The root that plays a move leaves the game position behind it:
// a pins it in the table and keeps its keys and mover.
#include "search.h"

#include "board.h"
#include "search/single_slot/single_slot.h"
#include "search_terms.h"

static_assert(!EdB, "ttychess-b has a search of its own (search_b.cpp)");

namespace {
namespace design = search::single_slot;

// ttychess-a: the bonus bits of a piece byte, worth 64 each when the piece is captured.
constexpr int BonusBits = 0xC0;

struct Traits : ConsoleTraits {
  using Square = int;
  using Byte = int8_t;
  using Node = design::Node<Traits>;
  static constexpr auto &R = ::R;
  static constexpr int King = ::King;
  static constexpr int MateMark = ::MateMark;
  static constexpr bool HasTable = ::HasTable;
  static constexpr bool HashesMover = EdA;  // a hashes with the colour that moved last
  static constexpr bool RootResumes = !EdA;
  static constexpr bool NullMove = EdA || EdC;
  static constexpr bool StandPatFirst = true;
  static constexpr int AlwaysBelow = (EdA || EdC) ? 3 : 0;
  static constexpr int PlayPass = (EdA || EdC) ? 3 : 2;
  // e tests the board under epSquare at every target (with the flag held across its loop,
  // GCC compiles e's loop to 4 % more instructions).
  static constexpr bool CastledPerNode = !EdE;
  static constexpr int CastlingBonus = ::CastlingBonus;
  static constexpr bool KingMoveCost = EdA || EdC;
  static constexpr int KingSafetyPhase = 29;  // before the late end-game
  static constexpr bool ShieldTerm = EdA || EdC;
  static constexpr bool PhasePawns = EdA;
  static constexpr bool PromotionByAddition = EdA;
  static constexpr design::ReplyKind Reply = EdA   ? design::ReplyKind::Reduced
                                             : EdC ? design::ReplyKind::Pruned
                                                   : design::ReplyKind::AtDepth;
  static constexpr bool NoMoveClearsBest = false;
  static constexpr bool PinnedEntries = EdA;

  static int Gain(int victim) {
    if constexpr (EdA) return Gains[victim & 7] + (victim & BonusBits);
    return Gains[victim & 7];
  }
  static void Enter(const Node &) {}
  static void Iterating(const Node &, int) {}
  // The thinking root goes on while its counter and the iteration limit allow, then names
  // its best move in K and L and runs the play pass once more, which plays it.
  static bool GoesOn(Node &nd) {
    if (!(nd.lastTo & design::RootMark) || K != I) return false;
    if (N >= IterationLimit || nd.iteration >= ThinkingIterations) {
      K = nd.bestFrom;
      L = int8_t(nd.bestTo & ~M);
      nd.iteration = PlayPass;
    }
    return true;
  }
  static design::AfterStop AfterStop(const Node &) { return design::AfterStop::Return; }
  static void Reported(const Node &) {}
  static void Leave(const Node &) {}

  // The root plays its named move: the game evaluation becomes the mover's material and pawn
  // bonuses only, the e.p. square the skip square. a pins the root position as a game
  // position (it scores 0, a repetition, when the search meets it) and keeps the new
  // position's keys and mover; a and c add the material taken to the game phase; e turns the
  // promoted queen into the piece the typed line asked for.
  static void Played(const Node &nd, const search::Move<Square, Byte> &m, design::Keys k) {
    Q = -(nd.eval + m.gain);
    O = SquareInt(m.skipSq);
    if constexpr (EdA) {
      // The search of the move may have stored a position of its own in the root's slot (in
      // a small table most of them share it): the pin then takes the slot for the root
      // position, with its lock and exact bounds, so that no position of that search passes
      // for the game's.
      Entry *entry = nd.entry;
      const uint32_t rootLock = EntryLock(nd.z, nd.side);
      if (uint32_t(entry->lock) != rootLock) {
        entry->lock = int32_t(rootLock);
        entry->from = int8_t(m.from | design::AboveAlpha | S);
        entry->to = int8_t(m.to);
      }
      entry->depth = design::PinnedDepth;
      entry->score = 0;
      J = k.j;
      Z = k.z;
      ::side = nd.side;
    }
    if constexpr (EdA || EdC) R = R + (m.gain >> 7);
    if constexpr (EdE) {
      if ((b[m.to] & 7) != m.p) b[m.to] = int8_t(b[m.to] - UnderPromotion);
    }
  }
};
}  // namespace

int D(int side, int alpha, int beta, int eval, uint32_t J, uint32_t Z, int epSquare, int lastTo, int depth) {
  return design::Search<Traits>(side, alpha, beta, eval, J, Z, epSquare, lastTo, depth, 0);
}
