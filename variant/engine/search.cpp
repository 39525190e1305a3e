// The search function D: alpha-beta with internal iterative deepening at every node, null move,
// late-move reduction, check extension, quiescence and capture ordering as its lowest two
// iterations; at the root it also keeps time, chooses the move and plays it.
#include <cstdio>

#include "eval.h"
#include "keys.h"
#include "moves.h"
#include "vornix.h"

namespace {

constexpr int RootFlag = S;          // lastTo bit 7: the call is a root call
constexpr int ReportFlag = 512;      // lastTo bit 9: leave the best move in K and L
constexpr int NullSquare = 256;      // epSquare and lastTo of a null-move child
constexpr int NullReduction = 3;
constexpr int NullPhase = 5;         // null-move fail-high only while R >= 5
constexpr int ExtensionPhase = 10;   // check extension only while R >= 10
constexpr int ReductionDepth = 5;    // late-move reduction above this iteration depth
constexpr int MaxExtensionPly = 100; // check extension only at nodes below this ply
constexpr int PhaseUnit = 128;

constexpr int PollMask = 4095;       // the clock is read once every 4096 nodes

int Ply;  // a node's ply from the outermost call of D: its callers raise it around each child

// The hard deadline. While the thinking root runs an iteration that its clock test let start,
// the node counter reads the clock now and then; once Deadline has passed, every node of the
// search unwinds at once (moves unmade, nothing stored) and the root plays the best move of
// its last completed iteration instead.
bool Armed;        // the running root iteration may be cut short
bool Stopped;      // the deadline has passed: the nodes on the stack unwind
int RootBest;      // the root's best score, move and target after its last completed iteration
int RootFrom;
int RootTo;
HashEntry RootEntry;  // the root's own entry after that iteration: its game mark goes there

// One call of D: its arguments and the state of the running iteration, which the move loop's
// visit reads and writes.
struct Node {
  int side, alpha, beta, eval, epSquare, lastTo;
  bool root;
  HashEntry *entry;
  int savedJ, savedZ;
  int d;            // iteration depth
  int best;         // best score of the iteration
  int bestFrom;     // best move so far
  int bestTo;       // its to-square, +128 when it left no skip square
  int P;            // null-move score (I: in check)
  bool played;      // the root played the given move
  bool kingTaken;   // the side to move can capture the royal piece: the position is illegal

  void CastleAttack() { best = I; }

  // Play the found move at the root: leave it on the board and update the game state.
  void Play(const Move &m, int i) {
    Q = -eval - i;
    O = m.skip;
    LL = L;
    if ((b[m.to] - m.u) & TypeMask) {
      // A promotion: the driver may ask for another piece than type 7.
      b[m.to] = static_cast<signed char>(b[m.to] - PromPiece);
      J = static_cast<int>(static_cast<uint32_t>(J) + static_cast<uint32_t>(PromPiece));
    }
    // The position left belongs to the game: met again inside a search it scores as a draw.
    entry->depth = DepthGame;
    entry->score = 0;
    R -= i / PhaseUnit;
    Fifty = (m.v || m.p <= BlackPawn) ? 0 : Fifty + 1;
  }

  // Visit one move of the move loop; true ends the loop (cut-off or move played).
  // Always inlined into the move loop. The compiler inlines it without the mark too, but with
  // it the loop is laid out with fewer spills (fewer instructions per node, measured).
  [[gnu::always_inline]] inline bool Visit(const Move &m) {
    int i = w[m.v & TypeMask] + ((m.v & BonusBits) >> sh);
    if (i < 0) {
      // The royal piece can be taken: the previous move was illegal.
      best = I;
      d = DepthIllegal;
      kingTaken = true;
      if (lastTo & (RootFlag | ReportFlag)) {
        // The outermost call names the capture as its best move, so that the game-end test
        // does not take an empty best move (0 to 0) for a stalemate.
        bestFrom = m.from;
        bestTo = m.to | (S & m.skip);
      }
    }
    if (best >= beta && d > 1) return true;
    int vp = d == 1 ? i - m.p : eval;
    if (d - (m.v == 0) > 1) {
      int pos = evalterms::Centralisation(m);
      MakeMove(m, side);
      pos += evalterms::AfterMake(m, root, i);
      // Keys of the new position.
      J = keys::Add(J, keys::IndexKey(b[m.to], m.to) - keys::IndexKey(m.u, m.from) -
                           keys::IndexKey(m.v, m.t));
      Z = keys::Add(Z, keys::LockKey(b[m.to], m.to) - keys::LockKey(m.u, m.from) -
                           keys::LockKey(m.v, m.t) + static_cast<uint32_t>(m.G - S));
      vp = pos + eval + i;
      const int V = best > alpha ? best : alpha;
      // Child depth: one ply less, a late quiet piece move one more, a check evasion none.
      int cd = d - 1 - (d > ReductionDepth && m.p > BlackPawn && !m.v && !m.hashFirst);
      if (R >= ExtensionPhase && P == I && d >= 3 && (!m.v || m.p == KingType) &&
          Ply < MaxExtensionPly)
        cd = d;
      // The move the driver names is always searched, so that its legality is tested.
      const bool given = root && K != I && m.from == K && m.to == L;
      int s;
      do {
        if (cd > 2 || vp > V || given) {
          // The child is one ply deeper; raised around the call rather than inside D, so that
          // D needs no cleanup on its several ways out.
          ++Ply;
          s = -D(BlackBit - side, -beta, -V, -vp, m.skip, m.to, cd);
          --Ply;
        } else {
          s = vp;
        }
      } while (s > alpha && ++cd < d && !Stopped);
      if (Stopped) {
        // The deadline has passed: take the move back and leave.
        J = savedJ;
        Z = savedZ;
        UnmakeMove(m, side);
        return true;
      }
      vp = s;
      if (root && K != I) {
        if (vp != -I && given) {
          Play(m, i);
          played = true;
          return true;
        }
        vp = best;  // validating a given move: no other move counts
      }
      J = savedJ;
      Z = savedZ;
      UnmakeMove(m, side);
    }
    if (vp > best) {
      best = vp;
      bestFrom = m.from;
      bestTo = m.to | (S & m.skip);
    }
    return false;
  }
};

int Elapsed() {
  return static_cast<int>(static_cast<uint32_t>(GetTickCount()) - static_cast<uint32_t>(Ticks));
}

// One more node. Once every PollMask + 1 nodes an armed search reads the clock; true when the
// search is to unwind.
inline bool CountNode() {
  N = static_cast<int>(static_cast<uint32_t>(N) + 1u);
  if ((static_cast<uint32_t>(N) & PollMask) != 0) return false;
  if (Armed && Elapsed() >= Deadline) Stopped = true;
  return Stopped;
}

}  // namespace

int D(int side, int alpha, int beta, int eval, int epSquare, int lastTo, int depth) {
  Node nd;
  nd.side = side;
  nd.eval = eval;
  nd.epSquare = epSquare;
  nd.lastTo = lastTo;
  nd.root = lastTo & RootFlag;
  nd.played = false;
  nd.kingTaken = false;
  nd.savedJ = J;
  nd.savedZ = Z;
  HashEntry *a = nd.entry = keys::Slot(side, epSquare);
  bool cutShort = false;  // the root's running iteration passed the deadline
  if (nd.root) Armed = Stopped = false;

  // Window: a score equal to eval must stay distinguishable after the +1 of the result.
  if (alpha < eval) alpha--;
  if (beta <= eval) beta--;
  nd.alpha = alpha;
  nd.beta = beta;

  // Probe: a usable entry gives the start depth, score and hash move; the from-square is taken
  // in any case as the scan start.
  nd.bestFrom = a->from & 127;
  if (a->lock == Z && !nd.root && (a->score <= alpha || (a->bounds & BoundLower)) &&
      (a->score >= beta || (a->bounds & BoundUpper))) {
    nd.d = a->depth;
    nd.best = a->score;
    nd.bestTo = static_cast<unsigned char>(a->to);
  } else {
    nd.d = 0;
    nd.best = 0;
    nd.bestTo = 0;
  }

  for (;;) {
    // Deepening: up to the requested depth, at least to quiescence; at the root while the
    // clock and the depth limit allow. When the root has chosen, one more pass plays the move.
    // An iteration that found the royal piece capturable is the last one: its result is final
    // whatever depth was asked for.
    if (nd.kingTaken) break;
    const int previous = nd.d++;
    if (!(previous < depth || nd.d < 3)) {
      if (!(nd.root && K == I)) break;
      const bool timeLeft = !cutShort && Elapsed() < tlim;
      // The iteration depth stays below the entry depths that mark an illegal position (98)
      // and a game position (99): whatever the depth limit, the root starts no iteration
      // beyond 97, so no node of its search stores either mark by depth alone.
      const bool depthLeft = nd.d <= MaxDepth && nd.d < DepthIllegal;
      if (!(timeLeft && depthLeft)) {
        K = nd.bestFrom;
        L = static_cast<signed char>(nd.bestTo & 127);
        Score = nd.best;
        nd.d = 3;
        Armed = false;  // the play pass always completes
      } else {
        // An iteration the clock test let start: the deadline may cut it short.
        RootBest = nd.best;
        RootFrom = nd.bestFrom;
        RootTo = nd.bestTo;
        RootEntry = *a;
        Armed = Deadline != NoDeadline;
      }
    }

    // Iteration start: hash move first, then the null move.
    const int scanStart = nd.bestFrom;
    const bool hashFirst = nd.bestTo & S;
    const int hashTarget = nd.bestTo & 127;
    if (nd.d > 2 && beta != -I) {
      ++Ply;
      nd.P = D(BlackBit - side, -beta, 1 - beta, -eval, NullSquare, NullSquare,
               nd.d - NullReduction);
      --Ply;
    } else
      nd.P = I;
    if (-nd.P >= beta && R >= NullPhase) nd.best = -nd.P;
    else nd.best = nd.d == 2 ? eval : -I;
    if (!Stopped && !CountNode())
      ScanMoves(side, epSquare, lastTo, scanStart, hashFirst, hashTarget, nd);
    if (nd.played) return beta;
    if (Stopped) {
      // Past the deadline nothing of this iteration counts: a node returns without storing;
      // the root takes up its last completed iteration's result and goes on to play it.
      if (!nd.root) return 0;
      Stopped = false;
      nd.best = RootBest;
      nd.bestFrom = RootFrom;
      nd.bestTo = RootTo;
      // A node of the unwound iteration may have stored another position in the root's slot.
      *a = RootEntry;
      cutShort = true;
      continue;
    }

    // No legal move and not in check: stalemate, with the empty move 0-0.
    if (nd.best == -I && nd.P != I) {
      nd.best = 0;
      nd.bestFrom = 0;
      nd.bestTo = 0;
    }
    if (a->depth < DepthGame) {
      a->lock = Z;
      a->score = nd.best;
      a->depth = static_cast<signed char>(nd.d);
      a->from = static_cast<signed char>(nd.bestFrom);
      a->bounds = static_cast<signed char>((nd.best > alpha ? BoundLower : 0) +
                                           (nd.best < beta ? BoundUpper : 0));
      a->to = static_cast<signed char>(nd.bestTo);
    }
    if (Post && nd.root) {
      // Thinking line: depth, score, hundredths of a second, nodes, best move.
      std::printf("%2d %6d %8d %10d %c%c%c%c\n", nd.d - 2, nd.best, Elapsed() / 10, N,
                  'a' + (nd.bestFrom & 15), '8' - (nd.bestFrom / 16), 'a' + (nd.bestTo & 15),
                  '8' - ((nd.bestTo / 16) & 7));
      std::fflush(stdout);
    }
  }

  if (nd.root) Armed = false;
  if (lastTo & ReportFlag) {
    K = nd.bestFrom;
    L = static_cast<signed char>(nd.bestTo & 127);
  }
  const int result = nd.best < eval ? nd.best + 1 : nd.best;
  // A root call that is to play a move answers I only when it has played one. In a position
  // where the side to move can take the royal piece (only a set-up position can be one) no
  // move is played, and the driver must not record one: the call answers -I.
  if (nd.root && !(lastTo & ReportFlag) && result == I) return -I;
  return result;
}
