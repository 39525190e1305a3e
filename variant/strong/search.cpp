// The strong search: iterative deepening with aspiration windows, principal-variation search,
// a transposition table with bounds and mate distances, null move, late-move reductions,
// futility and reverse futility, killer and history ordering, a static exchange evaluation of
// captures, check extensions and a capture search.
//
// Moves come from the design's scan (ScanMoves) into a move list of each ply. A node's own scan
// is also the legality test of the move that led to it: when the side to move can take a royal
// piece, or a capture-capable ray reaches the squares a castling just crossed, the move before
// was illegal and the node answers Illegal, which its parent drops, exactly as D refuses it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "eval.h"
#include "moves.h"
#include "rules.h"
#include "strong.h"
#include "strong_eval.h"
#include "vornix.h"

namespace strong {

int SearchChoice = SearchDesign;

namespace {

constexpr int MaxPly = 96;
constexpr int MaxMoves = 640;
constexpr int Mate = 30000;
constexpr int MateBound = Mate - 1000;  // scores beyond it are mates
constexpr int Illegal = 32001;          // a node's answer when the move before it was illegal
constexpr int Infinite = 32000;
constexpr int PollMask = 1023;
constexpr int AdvanceGain = 64;  // PawnGain's value of a plain advance; a promotion's is larger

// ---- state of the running search ----
uint64_t Nodes;
bool Stop;
int RootDepthLimit;
uint64_t Key;                                // the position's key (pieces and side to move)
int Count[2];                                // non-royal pieces of each colour
int Big[2];                                  // pieces neither pawn nor royal of each colour
uint64_t KeyPath[HistorySize + MaxPly + 2];  // keys of the game's positions, then the search path
int PathBase;                                // index of the root in KeyPath
int Reversible[MaxPly + 2];                  // plies since the last capture or pawn move, at each ply

Move Moves[MaxPly + 1][MaxMoves];
int Order[MaxPly + 1][MaxMoves];
int Killer[MaxPly + 2][2];
int History[32][BoardSquares];
int Reduction[64][64];

// ---- keys ----
uint64_t PieceKey[32][BoardSquares];
uint64_t SideKey;
uint64_t SkipKey[BoardSquares + 1];
uint64_t CheckKey[16][16];  // the checks given by White and by Black

uint64_t Mix(uint64_t &state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

void InitKeys() {
  static bool done = false;
  if (done) return;
  uint64_t state = 0x5eed5eedull;
  for (int c = 1; c < 32; c++)
    for (int q = 0; q < BoardSquares; q++) PieceKey[c][q] = Mix(state);
  for (int q = 0; q < BoardSquares; q++) SkipKey[q] = Mix(state);
  SkipKey[BoardSquares] = 0;
  SideKey = Mix(state);
  for (auto &row : CheckKey)
    for (uint64_t &k : row) k = Mix(state);
  for (int d = 1; d < 64; d++)
    for (int m = 1; m < 64; m++) Reduction[d][m] = static_cast<int>(0.75 + std::log(d) * std::log(m) / 2.25);
  done = true;
}

inline uint64_t SkipPart(int epSquare) { return SkipKey[epSquare >= 0 && epSquare < S ? epSquare : S]; }

// ---- the transposition table ----
struct Entry {
  uint64_t key;
  int16_t score;
  uint8_t depth;
  uint8_t bound;
  uint8_t from, to;
  uint8_t pad[2];
};
static_assert(sizeof(Entry) == 16, "table entries are 16 bytes");
constexpr uint8_t Exact = 3, Lower = 1, Upper = 2;
constexpr int TableBits = 20;
std::vector<Entry> Table;

inline Entry &Slot(uint64_t k) { return Table[k & ((1u << TableBits) - 1)]; }

// A mate score is stored as its distance from the stored node, read as the distance from the
// root of the reading search.
inline int ToTable(int s, int ply) { return s > MateBound ? s + ply : s < -MateBound ? s - ply : s; }
inline int FromTable(int s, int ply) { return s > MateBound ? s - ply : s < -MateBound ? s + ply : s; }

// ---- move generation ----
inline bool Promotes(const Move &m) { return m.p <= BlackPawn && PawnGain(m) > AdvanceGain; }

struct Generate {
  Move *list;
  int n = 0;
  bool illegal = false;
  bool capturesOnly = false;
  // Without a royal piece a castling may cross attacked squares, as D has it.
  void CastleAttack() {
    if (!RoyalFree) illegal = true;
  }
  bool Visit(const Move &m) {
    if (m.v && w[m.v & TypeMask] < 0) {
      illegal = true;
      return true;
    }
    if (capturesOnly && !m.v && !Promotes(m)) return false;
    if (n < MaxMoves) list[n++] = m;
    return false;
  }
};

// Forced capture: when the list holds a capture (an e.p. one included), only the captures are
// moves. Answers the moves left.
inline int KeepCaptures(Move *list, int n) {
  int k = 0;
  for (int i = 0; i < n; i++)
    if (list[i].v) list[k++] = list[i];
  return k ? k : n;
}

struct RoyalAttack {
  bool hit = false;
  void CastleAttack() {}
  bool Visit(const Move &m) {
    if (m.v && w[m.v & TypeMask] < 0) {
      hit = true;
      return true;
    }
    return false;
  }
};

// Whether `side` stands in check: the opponent, were it to move, could take a royal piece.
bool InCheck(int side) {
  RoyalAttack a;
  ScanMoves(BlackBit - side, S, 0, 0, false, 0, a);
  return a.hit;
}

inline int Colour(int code) { return (code & BlackBit) ? 1 : 0; }

// Make and unmake a listed move: the board as D makes it, a promotion to type 7, the key and
// the piece counts.
inline void Make(const Move &m, int side) {
  MakeMove(m, side);
  if (Promotes(m)) {
    b[m.to] = static_cast<signed char>(side + PromoType + MovedBit);
    Big[Colour(side)]++;
  }
  Key ^= PieceKey[m.u & 31][m.from] ^ PieceKey[b[m.to] & 31][m.to] ^ SideKey;
  if (m.v) {
    Key ^= PieceKey[m.v & 31][m.t];
    const int t = m.v & TypeMask;
    if (w[t] >= 0) Count[Colour(m.v)]--;
    if (w[t] >= 0 && t > BlackPawn) Big[Colour(m.v)]--;
  }
  if (m.G < S) Key ^= PieceKey[(side + RookType) & 31][m.G] ^ PieceKey[(side + RookType) & 31][m.H];
}

inline void Unmake(const Move &m, int side, uint64_t key) {
  if (Promotes(m)) Big[Colour(side)]--;
  if (m.v) {
    const int t = m.v & TypeMask;
    if (w[t] >= 0) Count[Colour(m.v)]++;
    if (w[t] >= 0 && t > BlackPawn) Big[Colour(m.v)]++;
  }
  UnmakeMove(m, side);
  Key = key;
}

inline int MoveCode(const Move &m) { return m.from | m.to << 8; }

int Elapsed() {
  return static_cast<int>(static_cast<uint32_t>(GetTickCount()) - static_cast<uint32_t>(Ticks));
}

inline void CountNode() {
  if ((++Nodes & PollMask) != 0) return;
  if (Deadline != NoDeadline && Elapsed() >= Deadline) Stop = true;
  N = static_cast<int>(static_cast<uint32_t>(Nodes));
  if (SearchInterrupt != nullptr && SearchInterrupt()) Stop = true;
}

// A repetition of a game position or of one on the search path, or the fifty-move rule.
bool Draw(int ply) {
  const int rev = Reversible[ply];
  if (rev >= 100) return true;
  const int here = PathBase + ply;
  for (int k = here - 2; k >= 0 && k >= here - rev; k -= 2)
    if (KeyPath[k] == Key) return true;
  return false;
}

// The bare-king rule at a node: the side to move wins, loses or draws, or the game goes on (0
// answered in `decided` false).
int BareKing(int side, int ply, bool &decided) {
  decided = false;
  if (BareKingRule == BareKingNone) return 0;
  const int mine = Count[Colour(side)], theirs = Count[1 - Colour(side)];
  int sign = 0;
  if (theirs == 0 && mine > 0) sign = 1;
  else if (mine == 0 && theirs >= 2) sign = -1;
  if (sign == 0) return 0;
  decided = true;
  if (BareKingRule == BareKingDraws) return 0;
  return sign * (Mate - ply);
}

inline int StalemateValue(int ply) {
  if (StalemateScore == StalemateLost) return -(Mate - ply);
  if (StalemateScore == StalemateWon) return Mate - ply;
  return 0;
}

// ---- the rules beyond mate ----
// The position a move has led to may end the game before any move of its own, as D judges it:
// a check the section forbids makes the move illegal; the mover's royal piece on its goal, the
// check that wins, a type gone extinct end the game once the move is known to be legal. A check
// that counts is counted for the search below.
constexpr int RulesGoOn = 0, RulesEnded = 1, RulesCountCheck = 2;

// The royal piece of the side that moved stands on its goal, and `side` has one move to answer
// with its own: the game ends after that move, drawn if the answer reaches the goal, lost for
// `side` if not (a side without a legal move is stalemated). Answers the score at the node, or
// Illegal when the move that led here was illegal.
int AnswerGoal(int side, int epSquare, int lastTo, int ply) {
  Generate g{Moves[ply]};
  ScanMoves(side, epSquare, lastTo, 0, false, 0, g);
  if (g.illegal) return Illegal;
  const int mine = side ? GoalBlack : GoalWhite;
  const uint64_t key = Key;
  bool any = false, reached = false;
  for (int i = 0; i < g.n && !reached; i++) {
    const Move m = g.list[i];
    Make(m, side);
    const bool legal = !(NoCheck && rules::CanTakeRoyal(side)) &&
                       (RoyalFree || !rules::Refuted(BlackBit - side, m.skip, m.to));
    if (legal) {
      any = true;
      reached = rules::OnGoal() & mine;
    }
    Unmake(m, side, key);
  }
  if (reached) return 0;
  if (!any) return InCheck(side) ? -(Mate - ply) : StalemateValue(ply);
  return -(Mate - ply - 1);
}

int RuleEnd(int side, int epSquare, int lastTo, int ply, int &score) {
  constexpr int Lost = 1, Won = 2, Drawn = 3;
  const int mover = BlackBit - side;
  bool check = false;
  if (CheckLimit || NoCheck) {
    check = rules::CanTakeRoyal(mover);
    if (check && NoCheck) {
      score = Illegal;
      return RulesEnded;
    }
  }
  int verdict = 0;
  if (GoalRule) {
    const int on = rules::OnGoal();
    const int mine = side ? GoalBlack : GoalWhite, theirs = mover ? GoalBlack : GoalWhite;
    if ((on & mine) && (on & theirs)) {
      verdict = Drawn;
    } else if (on & theirs) {
      if (!GoalAnswer) {
        verdict = Lost;
      } else {
        // the game goes on for the one move of the answer, which ends it either way
        score = AnswerGoal(side, epSquare, lastTo, ply);
        return RulesEnded;
      }
    } else if (on & mine) {
      verdict = Won;
    }
  }
  if (!verdict && check && CheckLimit && ChecksGiven[mover ? 1 : 0] + 1 >= CheckLimit) verdict = Lost;
  if (!verdict && (ExtinctionTypes[0] | ExtinctionTypes[1])) {
    const int gone = rules::Extinct();
    if (gone & (side ? 2 : 1)) verdict = Lost;
    else if (gone) verdict = Won;
  }
  if (verdict) {
    // the move that led here must have been legal (a castling too)
    if (!RoyalFree && rules::Refuted(side, epSquare, lastTo)) score = Illegal;
    else score = verdict == Lost ? -(Mate - ply) : verdict == Won ? Mate - ply : 0;
    return RulesEnded;
  }
  return check && CheckLimit ? RulesCountCheck : RulesGoOn;
}

// A node of the search under the section's rules: the game end of the position first, then the
// node itself (body), with the check that led here counted while it runs. A null move's child
// (lastTo NullSquare) stands where its parent stood and is not judged again.
template <class Body>
inline int UnderRules(int side, int epSquare, int lastTo, int ply, Body body) {
  if (!ExtraRules || (lastTo & NullSquare)) return body();
  int score = 0;
  const int outcome = RuleEnd(side, epSquare, lastTo, ply, score);
  if (outcome == RulesEnded) return score;
  if (outcome == RulesGoOn) return body();
  int &given = ChecksGiven[side ? 0 : 1];
  given++;
  const int s = body();
  given--;
  return s;
}

// The table key's part of the checks given so far, where checks count.
inline uint64_t ChecksPart() {
  if (!CheckLimit) return 0;
  return CheckKey[ChecksGiven[0] & 15][ChecksGiven[1] & 15];
}

// The quiet moves the capture search also tries at its first ply, where a rule makes them win
// at once: the royal piece stepping onto its goal, or the check that wins.
inline bool WinningQuietsMatter(int side) {
  return GoalRule || (CheckLimit && ChecksGiven[side ? 1 : 0] + 1 >= CheckLimit);
}

bool WinsAtOnce(const Move &m, int side) {
  if (GoalRule && w[m.p] < 0 && !m.land && (Goal[m.to] & (side ? GoalBlack : GoalWhite))) return true;
  if (!CheckLimit) return false;
  MakeMove(m, side);
  const bool check = rules::CanTakeRoyal(side);
  UnmakeMove(m, side);
  return check;
}

// ---- the static exchange evaluation ----
struct LeastAttacker {
  int square;
  int from = -1;
  int value = 0;
  void CastleAttack() {}
  bool Visit(const Move &m) {
    if (m.t != square || m.to != square || !m.v) return false;
    const int v = eval::Value(m.p);
    if (from < 0 || v < value) {
      from = m.from;
      value = v;
    }
    return false;
  }
};

// The material the capture m gains when both sides go on taking on its square with their
// least valuable piece each time, each stopping when that pays better.
int See(const Move &m, int side) {
  signed char saved[BoardSquares];
  std::memcpy(saved, b, BoardSquares);
  int gain[16];
  int d = 0;
  gain[0] = eval::Value(m.v & TypeMask);
  b[m.from] = 0;
  b[m.t] = 0;
  b[m.to] = static_cast<signed char>(m.u);
  int onSquare = eval::Value(m.p);
  int mover = BlackBit - side;
  while (d < 14) {
    LeastAttacker a{m.to};
    ScanMoves(mover, S, 0, 0, false, 0, a);
    if (a.from < 0) break;
    d++;
    gain[d] = onSquare - gain[d - 1];
    if (std::max(-gain[d - 1], gain[d]) < 0) break;
    onSquare = a.value;
    b[m.to] = b[a.from];
    b[a.from] = 0;
    mover = BlackBit - mover;
  }
  std::memcpy(b, saved, BoardSquares);
  while (--d > 0) gain[d - 1] = -std::max(-gain[d - 1], gain[d]);
  return gain[0];
}

// ---- ordering ----
constexpr int HashScore = 1 << 30;
constexpr int GoodCapture = 1 << 28;
constexpr int KillerScore = 1 << 27;
constexpr int BadCapture = -(1 << 28);

void ScoreMoves(int ply, int n, int hashMove, int side, bool withSee) {
  Move *list = Moves[ply];
  int *order = Order[ply];
  for (int i = 0; i < n; i++) {
    const Move &m = list[i];
    const int code = MoveCode(m);
    if (code == hashMove) {
      order[i] = HashScore;
    } else if (m.v || Promotes(m)) {
      const int victim = m.v ? eval::Value(m.v & TypeMask) : 0;
      const int attacker = eval::Value(m.p);
      int s = GoodCapture + victim * 16 - attacker / 16 + (Promotes(m) ? 8000 : 0);
      if (withSee && m.v && victim < attacker && See(m, side) < 0)
        s = BadCapture + victim * 16 - attacker / 16;
      order[i] = s;
    } else if (code == Killer[ply][0]) {
      order[i] = KillerScore + 1;
    } else if (code == Killer[ply][1]) {
      order[i] = KillerScore;
    } else {
      order[i] = History[m.u & 31][m.to];
    }
  }
}

// The next move in order: the best scored of those left, swapped to position i.
inline void PickNext(int ply, int i, int n) {
  int *order = Order[ply];
  int best = i;
  for (int j = i + 1; j < n; j++)
    if (order[j] > order[best]) best = j;
  if (best != i) {
    std::swap(order[i], order[best]);
    std::swap(Moves[ply][i], Moves[ply][best]);
  }
}

// ---- the capture search ----
// Plies of the capture search in which a capture that the section forces is searched without
// standing pat (the side cannot decline it); deeper, the static score stands again.
constexpr int ForcedPlies = 6;

int Quiesce(int side, int alpha, int beta, int epSquare, int lastTo, int ply, int qply);

// The capture search at a node (qply: its ply in the capture search).
int QuiesceNode(int side, int alpha, int beta, int epSquare, int lastTo, int ply, int qply) {
  CountNode();
  Generate g{Moves[ply]};
  const bool quiets = ExtraRules && qply == 0 && WinningQuietsMatter(side);
  g.capturesOnly = !quiets;
  ScanMoves(side, epSquare, lastTo, 0, false, 0, g);
  if (g.illegal) return Illegal;
  if (Stop) return 0;
  bool forced = false;
  if (ForcedCapture) {
    g.n = KeepCaptures(g.list, g.n);
    forced = g.n > 0 && g.list[0].v && qply < ForcedPlies;
  }
  bool decided;
  const int bare = BareKing(side, ply, decided);
  if (decided) return bare;
  // A side without any piece has no move: stalemate, as the section scores it.
  if (RoyalFree && Count[Colour(side)] == 0) return StalemateValue(ply);
  const int stand = eval::Evaluate(side);
  if (!forced && (stand >= beta || ply >= MaxPly)) return stand;
  if (ply >= MaxPly) return stand;
  if (!forced && stand > alpha) alpha = stand;
  int best = forced ? -Infinite : stand;
  const int n = g.n;
  ScoreMoves(ply, n, 0, side, false);
  const uint64_t key = Key;
  for (int i = 0; i < n; i++) {
    PickNext(ply, i, n);
    const Move m = Moves[ply][i];
    const int victim = m.v ? eval::Value(m.v & TypeMask) : 0;
    if (quiets && !m.v && !Promotes(m)) {
      if (!WinsAtOnce(m, side)) continue;
    } else if (!Promotes(m) && !forced) {
      if (stand + victim + 200 <= alpha) continue;  // delta: even the victim cannot raise alpha
      if (victim < eval::Value(m.p) && See(m, side) < 0) continue;
    }
    Make(m, side);
    const int s = -Quiesce(BlackBit - side, -beta, -alpha, m.skip, m.to, ply + 1, qply + 1);
    Unmake(m, side, key);
    if (s == -Illegal) continue;
    if (Stop) return 0;
    if (s > best) {
      best = s;
      if (s > alpha) {
        alpha = s;
        if (s >= beta) break;
      }
    }
  }
  return best == -Infinite ? stand : best;
}

int Quiesce(int side, int alpha, int beta, int epSquare, int lastTo, int ply, int qply) {
  return UnderRules(side, epSquare, lastTo, ply,
                    [&] { return QuiesceNode(side, alpha, beta, epSquare, lastTo, ply, qply); });
}

// ---- the full-width search ----
// The null move is no test where passing would break a rule: a capture that must be made.
inline bool NullAllowed() { return !ForcedCapture; }

int Search(int side, int alpha, int beta, int depth, int epSquare, int lastTo, int ply, bool nullOk);

int SearchNode(int side, int alpha, int beta, int depth, int epSquare, int lastTo, int ply, bool nullOk) {
  if (depth <= 0) return QuiesceNode(side, alpha, beta, epSquare, lastTo, ply, 0);
  CountNode();
  Generate g{Moves[ply]};
  ScanMoves(side, epSquare, lastTo, 0, false, 0, g);
  if (g.illegal) return Illegal;
  if (Stop) return 0;
  if (ForcedCapture) g.n = KeepCaptures(g.list, g.n);
  const bool pv = beta - alpha > 1;
  KeyPath[PathBase + ply] = Key;
  if (ply > 0) {
    if (Draw(ply)) return 0;
    bool decided;
    const int bare = BareKing(side, ply, decided);
    if (decided) return bare;
    // Mate distance: no score here can be better than mating at once.
    alpha = std::max(alpha, -(Mate - ply));
    beta = std::min(beta, Mate - ply - 1);
    if (alpha >= beta) return alpha;
  }
  if (ply >= MaxPly) return eval::Evaluate(side);

  const uint64_t tkey = Key ^ SkipPart(epSquare) ^ ChecksPart();
  Entry &e = Slot(tkey);
  int hashMove = 0;
  if (e.key == tkey) {
    hashMove = e.from | e.to << 8;
    const int s = FromTable(e.score, ply);
    if (!pv && e.depth >= depth &&
        (e.bound == Exact || (e.bound == Lower && s >= beta) || (e.bound == Upper && s <= alpha)))
      return s;
  }

  const bool inCheck = InCheck(side);
  const int me = Colour(side);
  const int staticEval = inCheck ? -Infinite : eval::Evaluate(side);
  if (!pv && !inCheck && std::abs(beta) < MateBound) {
    // Reverse futility: far above beta at a shallow node.
    if (depth <= 6 && staticEval - 85 * depth >= beta) return staticEval;
    // Null move: the opponent moves twice; not for a side with pawns and royal pieces alone.
    if (nullOk && depth >= 2 && staticEval >= beta && Big[me] > 0 && NullAllowed()) {
      const int r = 3 + depth / 4 + std::min(3, (staticEval - beta) / 200);
      const uint64_t key = Key;
      Key ^= SideKey;
      Reversible[ply + 1] = 0;
      const int s = -Search(BlackBit - side, -beta, -beta + 1, depth - 1 - r, S, NullSquare, ply + 1, false);
      Key = key;
      if (Stop) return 0;
      if (s >= beta && s != -Illegal) return s > MateBound ? beta : s;
    }
  }
  const bool futile =
      !pv && !inCheck && depth <= 3 && std::abs(alpha) < MateBound && staticEval + 100 + 120 * depth <= alpha;

  const int n = g.n;
  ScoreMoves(ply, n, hashMove, side, true);
  const uint64_t key = Key;
  int best = -Infinite, bestCode = 0, legal = 0;
  const int alphaIn = alpha;
  for (int i = 0; i < n; i++) {
    PickNext(ply, i, n);
    const Move m = Moves[ply][i];
    const bool quiet = !m.v && !Promotes(m);
    if (legal > 0 && quiet && best > -MateBound) {
      if (futile) continue;
      if (!pv && !inCheck && depth <= 3 && legal > 3 + 4 * depth * depth) continue;  // late quiet moves
    }
    const int ext = inCheck && ply < 2 * RootDepthLimit ? 1 : 0;
    const int newDepth = depth - 1 + ext;
    Make(m, side);
    Reversible[ply + 1] = (m.v || m.p <= BlackPawn) ? 0 : Reversible[ply] + 1;
    int s;
    if (legal == 0) {
      s = -Search(BlackBit - side, -beta, -alpha, newDepth, m.skip, m.to, ply + 1, true);
    } else {
      int r = 0;
      if (depth >= 3 && quiet && !inCheck) {
        r = Reduction[std::min(depth, 63)][std::min(legal, 63)];
        if (pv) r--;
        if (Order[ply][i] >= KillerScore) r--;
        r = std::clamp(r, 0, newDepth - 1);
      }
      s = -Search(BlackBit - side, -alpha - 1, -alpha, newDepth - r, m.skip, m.to, ply + 1, true);
      if (s != -Illegal && s > alpha && r > 0 && !Stop)
        s = -Search(BlackBit - side, -alpha - 1, -alpha, newDepth, m.skip, m.to, ply + 1, true);
      if (s != -Illegal && s > alpha && s < beta && pv && !Stop)
        s = -Search(BlackBit - side, -beta, -alpha, newDepth, m.skip, m.to, ply + 1, true);
    }
    Unmake(m, side, key);
    if (s == -Illegal) continue;
    if (Stop) return 0;
    legal++;
    if (s > best) {
      best = s;
      bestCode = MoveCode(m);
      if (s > alpha) {
        alpha = s;
        if (s >= beta) {
          if (quiet) {
            if (Killer[ply][0] != bestCode) {
              Killer[ply][1] = Killer[ply][0];
              Killer[ply][0] = bestCode;
            }
            int &h = History[m.u & 31][m.to];
            h += depth * depth;
            if (h > (1 << 20)) {
              for (auto &row : History)
                for (int &x : row) x /= 2;
            }
          }
          break;
        }
      }
    }
  }
  if (legal == 0) return inCheck ? -(Mate - ply) : StalemateValue(ply);
  e.key = tkey;
  e.score = static_cast<int16_t>(ToTable(best, ply));
  e.depth = static_cast<uint8_t>(depth);
  e.bound = best >= beta ? Lower : best > alphaIn ? Exact : Upper;
  e.from = static_cast<uint8_t>(bestCode & 255);
  e.to = static_cast<uint8_t>(bestCode >> 8);
  return best;
}

int Search(int side, int alpha, int beta, int depth, int epSquare, int lastTo, int ply, bool nullOk) {
  return UnderRules(side, epSquare, lastTo, ply,
                    [&] { return SearchNode(side, alpha, beta, depth, epSquare, lastTo, ply, nullOk); });
}

// ---- the root ----
struct RootMove {
  Move m;
  int score;
};
std::vector<RootMove> RootMoves;

// The game's earlier positions from the snapshot ring, as keys of the same kind (the snapshot
// holds each square's type and colour), oldest first, so that a repetition of the game is seen.
void KeysOfGame() {
  int count = std::min({HistPtr, Fifty, 100});
  if (count < 0) count = 0;
  PathBase = 0;
  for (int j = count; j >= 1; j--) {
    const signed char *s = HistoryBoards[(HistPtr - j) & RingMask];
    uint64_t k = 0;
    for (int r = 0; r < BH; r++)
      for (int c = 0; c < BW; c++) k ^= PieceKey[s[c + r * BW] & 31][16 * r + c];
    const int sideThen = (j & 1) ? BlackBit - Side : Side;
    if (sideThen) k ^= SideKey;
    KeyPath[PathBase++] = k;
  }
}

// The game of the last search (its moves and board width): a search that does not go on from
// it (a new game, another variant, a take-back, a set-up position) starts with empty tables, so
// that a game's search never hangs on what the games before it left there.
std::vector<int> LastGame;

bool SameGame() {
  if (LastGame.empty() || LastGame[0] != BW || GamePtr < static_cast<int>(LastGame.size())) return false;
  for (size_t i = 1; i < LastGame.size(); i++)
    if (GameHistory[i - 1] != LastGame[i]) return false;
  return true;
}

void Prepare() {
  InitKeys();
  if (Table.empty() || !SameGame()) {
    Table.assign(static_cast<size_t>(1) << TableBits, Entry{});
    std::memset(History, 0, sizeof History);
  }
  LastGame.assign(1, BW);
  LastGame.insert(LastGame.end(), GameHistory, GameHistory + std::min(GamePtr, HistorySize));
  eval::Prepare();
  Key = Side ? SideKey : 0;
  Count[0] = Count[1] = Big[0] = Big[1] = 0;
  for (int q = 0; q < S; q++) {
    if (!b[q] || (q & 15) >= BW) continue;
    Key ^= PieceKey[b[q] & 31][q];
    const int t = b[q] & TypeMask;
    if (w[t] >= 0) Count[Colour(b[q])]++;
    if (w[t] >= 0 && t > BlackPawn) Big[Colour(b[q])]++;
  }
  KeysOfGame();
  Reversible[0] = Fifty;
  std::memset(Killer, 0, sizeof Killer);
  for (auto &row : History)
    for (int &x : row) x /= 8;
  Nodes = 0;
  Stop = false;
}

// The root's legal moves, in the order of a first static look.
void RootList() {
  RootMoves.clear();
  Generate g{Moves[0]};
  ScanMoves(Side, O, LL, 0, false, 0, g);
  if (ForcedCapture) g.n = KeepCaptures(g.list, g.n);
  const int n = g.n;
  ScoreMoves(0, n, 0, Side, true);
  const uint64_t key = Key;
  std::vector<std::pair<int, Move>> legal;
  for (int i = 0; i < n; i++) {
    const Move m = Moves[0][i];
    Make(m, Side);
    Generate reply{Moves[1]};
    ScanMoves(BlackBit - Side, m.skip, m.to, 0, false, 0, reply);
    // a check the section forbids makes the move illegal
    const bool forbidden = NoCheck && rules::CanTakeRoyal(Side);
    Unmake(m, Side, key);
    if (!reply.illegal && !forbidden) legal.push_back({Order[0][i], m});
  }
  std::stable_sort(legal.begin(), legal.end(),
                   [](const auto &x, const auto &y) { return x.first > y.first; });
  for (const auto &[s, m] : legal) RootMoves.push_back({m, -Infinite});
}

// One iteration over the root moves; the best goes to the front. Answers its score.
int SearchRoot(int depth, int alpha, int beta) {
  const uint64_t key = Key;
  KeyPath[PathBase] = Key;
  const bool inCheck = InCheck(Side);
  int best = -Infinite;
  for (size_t i = 0; i < RootMoves.size(); i++) {
    const Move m = RootMoves[i].m;
    const int newDepth = depth - 1 + (inCheck ? 1 : 0);
    Make(m, Side);
    Reversible[1] = (m.v || m.p <= BlackPawn) ? 0 : Reversible[0] + 1;
    int s;
    if (i == 0) {
      s = -Search(BlackBit - Side, -beta, -alpha, newDepth, m.skip, m.to, 1, true);
    } else {
      const bool quiet = !m.v && !Promotes(m);
      int r = depth >= 3 && quiet && !inCheck && i >= 4
                  ? std::clamp(Reduction[std::min(depth, 63)][std::min<int>(static_cast<int>(i), 63)] - 1, 0,
                               newDepth - 1)
                  : 0;
      s = -Search(BlackBit - Side, -alpha - 1, -alpha, newDepth - r, m.skip, m.to, 1, true);
      if (s > alpha && r > 0 && !Stop)
        s = -Search(BlackBit - Side, -alpha - 1, -alpha, newDepth, m.skip, m.to, 1, true);
      if (s > alpha && s < beta && !Stop)
        s = -Search(BlackBit - Side, -beta, -alpha, newDepth, m.skip, m.to, 1, true);
    }
    Unmake(m, Side, key);
    if (Stop) break;
    RootMoves[i].score = s;
    if (s > best) {
      best = s;
      if (s > alpha) {
        alpha = s;
        // The new best to the front; the others keep their order.
        std::rotate(RootMoves.begin(), RootMoves.begin() + static_cast<long>(i),
                    RootMoves.begin() + static_cast<long>(i) + 1);
        if (s >= beta) break;
      }
    }
  }
  return best;
}

// A score in the design's scale for the thinking line and the resign rule: mates near I.
int DesignScale(int s) {
  if (s > MateBound) return I - (Mate - s);
  if (s < -MateBound) return -I + (Mate + s);
  return s;
}

}  // namespace

uint64_t LastNodes() { return Nodes; }

void ForgetGame() { LastGame.clear(); }

int ThinkAndPlay() {
  Prepare();
  RootList();
  if (RootMoves.empty()) {
    K = I;
    return ::ThinkAndPlay();  // mated or stalemated: the design's search says so
  }
  RootDepthLimit = std::max(1, MaxDepth - 2);
  Move best = RootMoves[0].m;
  int bestScore = 0;
  int previous = 0;
  for (int depth = 1; depth <= RootDepthLimit && depth < MaxPly - 8; depth++) {
    int window = 30;
    int alpha = -Infinite, beta = Infinite;
    if (depth >= 5 && std::abs(previous) < MateBound) {
      alpha = previous - window;
      beta = previous + window;
    }
    int s;
    for (;;) {
      s = SearchRoot(depth, alpha, beta);
      if (Stop) break;
      if (s <= alpha) {
        alpha = std::max(-Infinite, alpha - window);
        window *= 2;
      } else if (s >= beta) {
        beta = std::min(Infinite, beta + window);
        window *= 2;
      } else {
        break;
      }
      if (window > 600) {
        alpha = -Infinite;
        beta = Infinite;
      }
    }
    // A cut-short iteration still counts when its first move was searched through: the front
    // move is then the best one found.
    if (Stop) {
      if (RootMoves[0].score != -Infinite && RootMoves[0].score > bestScore - 50) best = RootMoves[0].m;
      break;
    }
    best = RootMoves[0].m;
    bestScore = s;
    previous = s;
    for (auto &r : RootMoves) r.score = -Infinite;
    if (Post)
      PrintThinking(depth, DesignScale(s), Elapsed() / 10, static_cast<int>(Nodes), best.from, best.to);
    if (Elapsed() >= tlim) break;
    if (std::abs(s) > MateBound && depth > 2 * (Mate - std::abs(s))) break;  // the mate is found
  }
  // The design's own call plays the chosen move, with its own legality test.
  const int post = Post;
  Post = 0;
  K = best.from;
  L = static_cast<signed char>(best.to);
  PromPiece = 0;
  const int played = PlayGivenMove();
  Post = post;
  N = static_cast<int>(static_cast<uint32_t>(Nodes));
  if (played == I) {
    Score = DesignScale(bestScore);
    K = best.from;
    L = static_cast<signed char>(best.to);
    return I;
  }
  K = I;
  return ::ThinkAndPlay();
}

}  // namespace strong

int ThinkAndPlayChosen() {
  return strong::SearchChoice == strong::SearchStrong ? strong::ThinkAndPlay() : ThinkAndPlay();
}
