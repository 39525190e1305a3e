// The search function D: alpha-beta with internal iterative deepening at every node, null move,
// late-move reduction, check extension, quiescence and capture ordering as its lowest two
// iterations; at the root it also keeps time, chooses the move and plays it.
#include "eval.h"
#include "hard_deadline.h"
#include "keys.h"
#include "moves.h"
#include "rules.h"
#include "vornix.h"

namespace {

constexpr int NullReduction = 3;
constexpr int NullPhase = 5;          // null-move fail-high only while R >= 5
constexpr int ExtensionPhase = 10;    // check extension only while R >= 10
constexpr int ReductionDepth = 5;     // late-move reduction above this iteration depth
constexpr int MaxExtensionPly = 100;  // check extension only at nodes below this ply
constexpr int QuiescenceDepth = 2;    // iteration depth of stand pat and captures
constexpr int OnePlyDepth = 3;        // iteration depth of one full ply, then quiescence
constexpr int MsPerCentisecond = 10;
constexpr int PromotionGain = 647;  // the pawn gain of a promotion to type 7 (the move loop's)

int Ply;  // a node's ply from the outermost call of D: its callers raise it around each child

// The hard deadline. While the thinking root runs an iteration that its clock test let start,
// the node counter reads the clock now and then; once Deadline has passed, every node of the
// search unwinds at once (moves unmade, nothing stored) and the root plays the best move of
// its last completed iteration instead.
bool Armed;    // the running root iteration may be cut short
bool Stopped;  // the deadline has passed: the nodes on the stack unwind
int RootBest;  // the root's best score, move and target after its last completed iteration
int RootFrom;
int RootTo;
HashEntry RootEntry;  // the root's own entry after that iteration: its game mark goes there

// The node bound. A user move's test or a report that passes NodeBound nodes unwinds like a
// search past its deadline, and then does its interrupted iteration again, and the ones after
// it, with every node below it stopping after its first iteration (Judging): that iteration
// alone finds whether the royal piece can be taken, which is all a move's legality and a
// mate or stalemate hang on.
bool Bounded;         // the running search started on its own and is under the bound
bool Judging;         // the bound has run out: nodes below the outermost run iteration 1 only
uint32_t BoundStart;  // the node counter when it started

// D of the full board and D of a shaped board (BoardShaped), each with and without the rules
// of ExtraRules: the same search, with the move loop of its board and the rule tests only where
// the section has them, so that the full board's search of the sections without them stays as
// it was.
template <bool Shaped, bool Rules>
int Search(int side, int alpha, int beta, int eval, int epSquare, int lastTo, int depth);

// One call of D: its arguments and the state of the running iteration, which the move loop's
// visit reads and writes. Rules: the section has rules of ExtraRules, which the node tests.
template <bool Rules>
struct Node {
  static constexpr bool WithRules = Rules;
  int side, alpha, beta, eval, epSquare, lastTo;
  bool root;
  HashEntry *entry;
  int savedJ, savedZ;
  int d;             // iteration depth
  int best;          // best score of the iteration
  int bestFrom;      // best move so far
  int bestTo;        // its to-square, +128 when it left no skip square
  int P;             // null-move score (I: in check)
  bool played;       // the root played the given move
  bool kingTaken;    // the side to move can capture the royal piece: the position is illegal
  bool mustCapture;  // forced capture: the side to move has a capture, so only captures count

  void CastleAttack() {
    if constexpr (Rules) {
      if (RoyalFree) return;  // without a royal piece no square is forbidden to cross
    }
    best = I;
  }

  // Play the found move at the root: leave it on the board and update the game state.
  void Play(const Move &m, int i) {
    Q = -eval - i;
    O = m.skip;
    LL = L;
    if ((b[m.to] - m.u) & TypeMask) {
      // A promotion: the driver may ask for another piece than type 7.
      const int became = b[m.to] & TypeMask;
      b[m.to] = static_cast<signed char>(b[m.to] - PromPiece);
      J = static_cast<int>(static_cast<uint32_t>(J) + static_cast<uint32_t>(PromPiece));
      // a pawn that stays a pawn (an optional promotion declined) has not gained the piece
      if (OptionalPromotion && (b[m.to] & TypeMask) <= BlackPawn)
        Q += (PromotionGain - PromoType + became - m.p) >> sh;
    }
    // The position left belongs to the game: met again inside a search it scores as a draw.
    // The search of the move may have stored a position of its own in the root's slot (in a
    // small table most of them share it): the mark then takes the slot for the root position,
    // with its lock and exact bounds, so that no position of that search passes for the game's.
    const int32_t rootLock = keys::Add(savedZ, static_cast<uint32_t>(side));
    if (entry->lock != rootLock) {
      entry->lock = rootLock;
      entry->bounds = static_cast<signed char>(BoundLower | BoundUpper);
      entry->from = static_cast<signed char>(m.from);
      entry->to = static_cast<signed char>(m.to | (S & m.skip));
    }
    entry->depth = DepthGame;
    entry->score = 0;
    R -= i / PhaseUnit;
    Fifty = (m.v || m.p <= BlackPawn) ? 0 : Fifty + 1;
    if constexpr (Rules) {
      // a check counts for the game once the move is played
      if (CheckLimit && rules::CanTakeRoyal(side)) ChecksGiven[side ? 1 : 0]++;
    }
  }

  // Visit one move of the move loop; true ends the loop (cut-off or move played).
  // Always inlined into the move loop. The compiler inlines it without the mark too, but with
  // it the loop is laid out with fewer spills (fewer instructions per node, measured).
  [[gnu::always_inline]] inline bool Visit(const Move &m) { return VisitOf<false>(m); }
  template <bool Shaped>
  [[gnu::always_inline]] inline bool VisitOf(const Move &m) {
    if constexpr (Rules) {
      if (mustCapture && !m.v) return false;
    }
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
      pos += evalterms::AfterMake<Shaped, Rules>(m, root, i);
      // Keys of the new position.
      J = keys::Add(J,
                    keys::IndexKey(b[m.to], m.to) - keys::IndexKey(m.u, m.from) - keys::IndexKey(m.v, m.t));
      Z = keys::Add(Z, keys::LockKey(b[m.to], m.to) - keys::LockKey(m.u, m.from) - keys::LockKey(m.v, m.t) +
                           static_cast<uint32_t>(m.G - S));
      vp = pos + eval + i;
      const int V = best > alpha ? best : alpha;
      // Child depth: one ply less, a late quiet piece move one more, a check evasion none.
      int cd = d - 1 - (d > ReductionDepth && m.p > BlackPawn && !m.v && !m.hashFirst);
      if (R >= ExtensionPhase && P == I && d >= 3 && (!m.v || m.p == KingType) && Ply < MaxExtensionPly)
        cd = d;
      // The move the driver names is always searched, so that its legality is tested.
      const bool given = root && K != I && m.from == K && m.to == L;
      int s;
      do {
        if (cd > 2 || vp > V || given) {
          // The child is one ply deeper; raised around the call rather than inside D, so that
          // D needs no cleanup on its several ways out.
          ++Ply;
          s = -Search<Shaped, Rules>(BlackBit - side, -beta, -V, -vp, m.skip, m.to, cd);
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

}  // namespace

bool (*SearchInterrupt)() = nullptr;

void ResetSearch() {
  Ply = 0;
  Armed = Stopped = false;
  RootBest = RootFrom = RootTo = 0;
  RootEntry = HashEntry{};
  Bounded = Judging = false;
  BoundStart = 0;
}

namespace {

// The visit of a shaped board's move loop.
template <class Nd>
struct ShapedVisitor {
  Nd &nd;
  bool Visit(const Move &m) { return nd.template VisitOf<true>(m); }
  void CastleAttack() { nd.CastleAttack(); }
};

// The move loop of the board Search<Shaped, ...> searches.
template <bool Shaped, class Nd>
inline void Scan(int side, int epSquare, int lastTo, int scanStart, bool hashFirst, int hashTarget, Nd &nd) {
  if constexpr (Shaped) {
    ShapedVisitor<Nd> visitor{nd};
    ScanMovesOf<true, ShapedVisitor<Nd>, Nd::WithRules>(side, epSquare, lastTo, scanStart, hashFirst,
                                                        hashTarget, visitor);
  } else {
    ScanMovesOf<false>(side, epSquare, lastTo, scanStart, hashFirst, hashTarget, nd);
  }
}

int Elapsed() {
  return static_cast<int>(static_cast<uint32_t>(GetTickCount()) - static_cast<uint32_t>(Ticks));
}

// One more node. Once every PollMask + 1 nodes an armed search reads the clock; true when the
// search is to unwind.
inline bool CountNode() {
  N = static_cast<int>(static_cast<uint32_t>(N) + 1u);
  if ((static_cast<uint32_t>(N) & PollMask) != 0) return false;
  if (Armed && Elapsed() >= Deadline) Stopped = true;
  if (Armed && SearchInterrupt != nullptr && SearchInterrupt()) Stopped = true;
  if (Bounded && static_cast<uint32_t>(N) - BoundStart >= NodeBound) Stopped = true;
  return Stopped;
}

// Entry: the call's arguments and state, and the saved keys that every move is unmade to.
template <class Nd>
inline void Enter(Nd &nd, int side, int eval, int epSquare, int lastTo) {
  nd.side = side;
  nd.eval = eval;
  nd.epSquare = epSquare;
  nd.lastTo = lastTo;
  nd.root = lastTo & RootFlag;
  nd.played = false;
  nd.kingTaken = false;
  nd.savedJ = J;
  nd.savedZ = Z;
}

// Probe: a usable entry gives the start depth, score and hash move; the from-square is taken
// in any case as the scan start. The root never uses its entry, so it starts from iteration 1.
template <class Nd>
inline void Probe(Nd &nd, const HashEntry *a, int alpha, int beta) {
  nd.bestFrom = a->from & 127;
  if (a->lock == keys::Lock(nd.side) && !nd.root && (a->score <= alpha || (a->bounds & BoundLower)) &&
      (a->score >= beta || (a->bounds & BoundUpper))) {
    nd.d = a->depth;
    nd.best = a->score;
    nd.bestTo = static_cast<unsigned char>(a->to);
  } else {
    nd.d = 0;
    nd.best = 0;
    nd.bestTo = 0;
  }
}

// The root has chosen: its best move goes into K and L, its score into Score, and one more
// pass of one ply finds the move and plays it.
template <class Nd>
inline void ChooseMove(Nd &nd) {
  K = nd.bestFrom;
  L = static_cast<signed char>(nd.bestTo & 127);
  Score = nd.best;
  nd.d = OnePlyDepth;
  Armed = false;  // the play pass always completes
}

// An iteration the clock test let start: the deadline may cut it short, and the root keeps
// what its last completed iteration found to fall back on.
template <class Nd>
inline void KeepLastIteration(const Nd &nd, const HashEntry *a) {
  RootBest = nd.best;
  RootFrom = nd.bestFrom;
  RootTo = nd.bestTo;
  RootEntry = *a;
  Armed = Deadline != NoDeadline;
}

// Deepening: true when another iteration runs, up to the requested depth and at least to
// quiescence. A thinking root goes on while the clock and the depth limit allow, and then
// chooses its move, which one more pass plays. An iteration that found the royal piece
// capturable is the last one: its result is final whatever depth was asked for.
template <class Nd>
inline bool NextIteration(Nd &nd, const HashEntry *a, int depth, bool cutShort) {
  if (nd.kingTaken) return false;
  const int previous = nd.d++;
  if (Judging && previous > 0 && Ply > 0) return false;
  if (previous < depth || nd.d < OnePlyDepth) return true;
  if (!(nd.root && K == I)) return false;
  const bool timeLeft = !cutShort && Elapsed() < tlim;
  // The iteration depth stays below the entry depths that mark an illegal position (98)
  // and a game position (99): whatever the depth limit, the root starts no iteration
  // beyond 97, so no node of its search stores either mark by depth alone.
  const bool depthLeft = nd.d <= MaxDepth && nd.d < DepthIllegal;
  if (timeLeft && depthLeft) KeepLastIteration(nd, a);
  else ChooseMove(nd);
  return true;
}

// Null move: the opponent moves twice. Its score P gives the iteration's starting best: a
// fail high (while R >= NullPhase) that cuts off at the first visit, else stand pat at
// quiescence and -I above it. P = I means the opponent could take the royal piece at once:
// the side to move is in check.
template <bool Shaped, class Nd>
inline void NullMove(Nd &nd, int beta) {
  if (nd.d > QuiescenceDepth && beta != -I) {
    ++Ply;
    nd.P = Search<Shaped, Nd::WithRules>(BlackBit - nd.side, -beta, 1 - beta, -nd.eval, NullSquare,
                                         NullSquare, nd.d - NullReduction);
    --Ply;
  } else {
    nd.P = I;
  }
  if (-nd.P >= beta && R >= NullPhase) nd.best = -nd.P;
  else nd.best = nd.d == QuiescenceDepth ? nd.eval : -I;
}

// Past the deadline nothing of the unwound iteration counts: the root takes up its last
// completed iteration's result (and the entry that iteration left, since a node of the unwound
// one may have stored another position in the root's slot) and goes on to play it.
template <class Nd>
inline void TakeUpLastIteration(Nd &nd, HashEntry *a) {
  Stopped = false;
  nd.best = RootBest;
  nd.bestFrom = RootFrom;
  nd.bestTo = RootTo;
  *a = RootEntry;
}

// The outermost call of a search that the engine starts on its own: a user move's test (a
// root call with K naming the move) or a report. It runs under the node bound.
template <class Nd>
inline void StartBound(const Nd &nd) {
  Judging = false;
  Bounded = (nd.root && K != I) || (nd.lastTo & ReportFlag);
  BoundStart = static_cast<uint32_t>(N);
}

// The bound has run out in the iteration just unwound: it runs again, and any after it, with
// the nodes below judging only (the moves unwound were unmade, nothing stored).
template <class Nd>
inline void BoundRanOut(Nd &nd) {
  Stopped = false;
  Bounded = false;
  Judging = true;
  nd.d--;
}

// No legal move and not in check: stalemate, with the empty move 0-0. It scores as the
// section has it: a draw, or (StalemateLost) a loss just short of a mate.
template <class Nd>
inline void ScoreStalemate(Nd &nd) {
  if (nd.best == -I && nd.P != I) {
    nd.best = StalemateScore;
    nd.bestFrom = 0;
    nd.bestTo = 0;
  }
}

// Store the iteration's result, unless the entry marks a game position.
template <class Nd>
inline void Store(const Nd &nd, HashEntry *a, int alpha, int beta) {
  if (a->depth >= DepthGame) return;
  a->lock = keys::Lock(nd.side);
  a->score = nd.best;
  a->depth = static_cast<signed char>(nd.d);
  a->from = static_cast<signed char>(nd.bestFrom);
  a->bounds =
      static_cast<signed char>((nd.best > alpha ? BoundLower : 0) + (nd.best < beta ? BoundUpper : 0));
  a->to = static_cast<signed char>(nd.bestTo);
}

// Exit: a report call leaves its best move in K and L. The score is one point nearer zero when
// below eval, so that a mate further off scores less than a nearer one. A root call that is to
// play a move answers I only when it has played one. In a position where the side to move can
// take the royal piece (only a set-up position can be one) no move is played, and the driver
// must not record one: the call answers -I.
template <class Nd>
inline int Leave(const Nd &nd) {
  if (nd.root) Armed = false;
  if (nd.lastTo & (RootFlag | ReportFlag)) {
    Bounded = false;
    Judging = false;
  }
  if (nd.lastTo & ReportFlag) {
    K = nd.bestFrom;
    L = static_cast<signed char>(nd.bestTo & 127);
  }
  const int result = nd.best < nd.eval ? nd.best + 1 : nd.best;
  if (nd.root && !(nd.lastTo & ReportFlag) && result == I) return -I;
  return result;
}

// The body of D.
template <bool Shaped, bool Rules>
int Core(int side, int alpha, int beta, int eval, int epSquare, int lastTo, int depth) {
  Node<Rules> nd;
  Enter(nd, side, eval, epSquare, lastTo);
  if constexpr (Rules) nd.mustCapture = ForcedCapture && rules::CanCapture(side, epSquare, lastTo);
  nd.entry = keys::Slot(side, epSquare);
  HashEntry *const a = nd.entry;
  bool cutShort = false;  // the root's running iteration passed the deadline
  if (nd.lastTo & (RootFlag | ReportFlag)) {
    Armed = false;
    Stopped = false;
    StartBound(nd);
  }

  // Window: a score equal to eval must stay distinguishable after the +1 of the result.
  if (alpha < eval) alpha--;
  if (beta <= eval) beta--;
  nd.alpha = alpha;
  nd.beta = beta;
  Probe(nd, a, alpha, beta);

  while (NextIteration(nd, a, depth, cutShort)) {
    // Iteration start: hash move first, then the null move, then the moves.
    const int scanStart = nd.bestFrom;
    const bool hashFirst = nd.bestTo & S;
    const int hashTarget = nd.bestTo & 127;
    NullMove<Shaped>(nd, beta);
    if (!Stopped && !CountNode()) Scan<Shaped>(side, epSquare, lastTo, scanStart, hashFirst, hashTarget, nd);
    if (nd.played) {
      Bounded = false;
      Judging = false;
      return beta;
    }
    if (Stopped) {
      // Past the deadline or the bound a node returns without storing; the thinking root
      // plays what it had, a search under the bound judges again.
      if (!(nd.lastTo & (RootFlag | ReportFlag))) return 0;
      if (Bounded) {
        BoundRanOut(nd);
        continue;
      }
      TakeUpLastIteration(nd, a);
      cutShort = true;
      continue;
    }

    // Iteration end: stalemate, store, and at the root the thinking line.
    ScoreStalemate(nd);
    Store(nd, a, alpha, beta);
    if (Post && nd.root)
      PrintThinking(nd.d - QuiescenceDepth, nd.best, Elapsed() / MsPerCentisecond, N, nd.bestFrom, nd.bestTo);
  }
  return Leave(nd);
}

// A node of a section with rules of ExtraRules. The position a move has led to may end the
// game before any move of its own: the mover's royal piece on its goal, the check that wins,
// a type gone extinct. Such a position scores as a mate (given or suffered) or a draw, once the
// move is known to be legal. A check that the section forbids makes the move illegal, and a
// check that counts is counted for the search below.
constexpr int Lost = 1, Won = 2, Drawn = 3;

template <bool Shaped>
int RuleNode(int side, int alpha, int beta, int eval, int epSquare, int lastTo, int depth) {
  if (lastTo & (RootFlag | ReportFlag | NullSquare))
    return Core<Shaped, true>(side, alpha, beta, eval, epSquare, lastTo, depth);
  const int mover = BlackBit - side;
  const int moverIndex = mover ? 1 : 0;
  bool check = false;
  if (CheckLimit || NoCheck) {
    check = rules::CanTakeRoyal(mover);
    if (check && NoCheck) return I;
  }
  int verdict = 0;
  if (GoalRule) {
    const int on = rules::OnGoal();
    const int mine = side ? GoalBlack : GoalWhite, theirs = mover ? GoalBlack : GoalWhite;
    if ((on & mine) && (on & theirs)) verdict = Drawn;
    else if (on & theirs) verdict = GoalAnswer ? 0 : Lost;  // with an answer, the game goes on
    else if (on & mine) verdict = Won;
  }
  if (!verdict && check && CheckLimit && ChecksGiven[moverIndex] + 1 >= CheckLimit) verdict = Lost;
  if (!verdict && (ExtinctionTypes[0] | ExtinctionTypes[1])) {
    const int gone = rules::Extinct();
    if (gone & (side ? 2 : 1)) verdict = Lost;
    else if (gone) verdict = Won;
  }
  if (verdict) {
    // the move that led here must have been legal (a castling too)
    if (!RoyalFree && rules::Refuted(side, epSquare, lastTo)) return I;
    return verdict == Lost ? MatedScore : verdict == Won ? I - 1 : 0;
  }
  if (!check || !CheckLimit) return Core<Shaped, true>(side, alpha, beta, eval, epSquare, lastTo, depth);
  ChecksGiven[moverIndex]++;
  const int score = Core<Shaped, true>(side, alpha, beta, eval, epSquare, lastTo, depth);
  ChecksGiven[moverIndex]--;
  return score;
}

template <bool Shaped, bool Rules>
int Search(int side, int alpha, int beta, int eval, int epSquare, int lastTo, int depth) {
  if constexpr (Rules) return RuleNode<Shaped>(side, alpha, beta, eval, epSquare, lastTo, depth);
  else return Core<Shaped, false>(side, alpha, beta, eval, epSquare, lastTo, depth);
}

}  // namespace

int D(int side, int alpha, int beta, int eval, int epSquare, int lastTo, int depth) {
  if (BoardShaped) {
    if (ExtraRules) return Search<true, true>(side, alpha, beta, eval, epSquare, lastTo, depth);
    return Search<true, false>(side, alpha, beta, eval, epSquare, lastTo, depth);
  }
  if (ExtraRules) return Search<false, true>(side, alpha, beta, eval, epSquare, lastTo, depth);
  return Search<false, false>(side, alpha, beta, eval, epSquare, lastTo, depth);
}
