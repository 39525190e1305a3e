// Game-end tests: position snapshots for the repetition test, and GameEnd, which finds
// repetition, checkmate, a bare king, stalemate and the fifty-move rule in that order. The front
// end announces what it finds.
#include <cstring>
#include <initializer_list>

#include "rules.h"
#include "vornix.h"

namespace {
constexpr int SkipMark = 64;   // marks a square where an e.p. capture can be made
constexpr int RightMark = 32;  // marks a piece whose initial move or castling is still open
constexpr int RepetitionWindow = 100;
constexpr int FiftyMovePlies = 100;
constexpr int Occurrences = 2;  // earlier occurrences that make a repetition
constexpr int PassThroughRights = 4;
constexpr int RightsNibble = 15;

// Repetition: the current snapshot twice before, with the same side to move, within 100
// plies and not before ring index 0.
bool Repeated() {
  int count = 0;
  for (int j = 2; j <= RepetitionWindow && j <= HistPtr; j += 2) {
    if (std::memcmp(HistoryBoards[HistPtr], HistoryBoards[(HistPtr - j) & RingMask], SnapshotBytes) != 0)
      continue;
    count++;
    if (count == Occurrences) return true;
  }
  return false;
}

bool OnBoard(int sq) { return sq >= 0 && sq < S && ColumnOf(sq) < BW; }

// Whether type t has a pass-through step: a pawn's initial double step, or castling.
bool HasInitialMove(int t) {
  for (int j = od[t] + 1; o[j]; j++)
    if ((of[j] & RightsNibble) == PassThroughRights) return true;
  return false;
}

// The rights a rule reads from the moved bits: a virgin pawn's initial move, and castling,
// which needs a virgin castling piece and a virgin partner in the corner of its row (in a
// shuffled start anywhere on it). Marks the pieces that hold a right.
void MarkRights(signed char *s) {
  bool initial[MaxTypes] = {};
  for (int t = 1; t < MaxTypes; t++) initial[t] = od[t] >= -1 && od[t] < StepSlots - 1 && HasInitialMove(t);
  for (int r = 0; r < BH; r++)
    for (int c = 0; c < BW; c++) {
      const int sq = SquareAt(r, c);
      const int code = b[sq];
      const int t = code & TypeMask;
      if (Shuffled && code && t == KingType && !(code & MovedBit)) {
        // a shuffled start: the king castles with a virgin partner anywhere on its row
        for (int q = SquareAt(r, 0); q < SquareAt(r, BW); q++) {
          if (b[q] != (code & BlackBit) + RookType) continue;
          s[c + r * BW] = static_cast<signed char>(s[c + r * BW] | RightMark);
          const int k = ColumnOf(q) + r * BW;
          s[k] = static_cast<signed char>(s[k] | RightMark);
        }
        continue;
      }
      if (!code || (code & MovedBit) || !initial[t]) continue;
      if (t <= BlackPawn) {
        s[c + r * BW] = static_cast<signed char>(s[c + r * BW] | RightMark);
        continue;
      }
      const int partner = (code & BlackBit) + RookType;
      for (int corner : {SquareAt(r, 0), SquareAt(r, BW - 1)}) {
        if (corner == sq || b[corner] != partner) continue;
        s[c + r * BW] = static_cast<signed char>(s[c + r * BW] | RightMark);
        const int k = ColumnOf(corner) + r * BW;
        s[k] = static_cast<signed char>(s[k] | RightMark);
      }
    }
}

// Whether a pawn of the side to move could capture en passant on the skip square O of the
// last move, a pawn's double step.
bool EnPassantOpen() {
  if (O >= S || (b[LL & 127] & TypeMask) > BlackPawn || !(b[LL & 127] & TypeMask)) return false;
  const int pawn = Side ? BlackPawn : WhitePawn;
  for (int j = od[pawn] + 1; o[j]; j++) {
    if (!(of[j] & RightCapture)) continue;
    const int q = O - o[j];
    if (OnBoard(q) && (b[q] & (TypeMask | BlackBit)) == Side + pawn) return true;
  }
  return false;
}

// The pieces of colour `side` that are not royal.
int Pieces(int side) {
  int count = 0;
  for (int sq = 0; sq < S; sq++)
    if (b[sq] && (b[sq] & BlackBit) == side && w[b[sq] & TypeMask] >= 0) count++;
  return count;
}

// The bare-king rule for `side`, now to move: the rule's verdict when the game has ended by it,
// else GameGoesOn. A side whose pieces are all royal has lost (or drawn) unless it bares the
// other king at once: when the other side has one piece left, the bare side makes its move
// first and the verdict falls after it; against two pieces or more it falls at once.
int BareKing(int side) {
  const int verdict = BareKingRule == BareKingLoses ? BareKingWin : BareKingDraw;
  const int mine = Pieces(side), theirs = Pieces(BlackBit - side);
  if (theirs == 0 && mine > 0) return verdict;   // the side that moved has not bared this one
  if (mine == 0 && theirs >= 2) return verdict;  // this side cannot bare the other in reply
  return GameGoesOn;
}
}  // namespace

// The snapshot holds what the rules see of a position: every piece's type and colour, the
// pieces that still have an initial move or a castling right, and the square where an e.p.
// capture can be made. Moved bits that no rule reads, and the evaluation's bonus bits, are
// not part of it.
void CopyBoard(int index) {
  signed char *s = HistoryBoards[index];
  const int ep = EnPassantOpen() ? O : S;
  for (int r = 0; r < BH; r++)
    for (int c = 0; c < BW; c++) {
      const int sq = SquareAt(r, c);
      s[c + r * BW] = static_cast<signed char>((b[sq] & (TypeMask | BlackBit)) | (sq == ep ? SkipMark : 0));
    }
  MarkRights(s);
}

int BareKingWinner(int side) { return Pieces(side) > 0 ? side : BlackBit - side; }

namespace {
int Winner;  // the winner of the last game end by a rule of ExtraRules

// The game ends of the rules of ExtraRules for `side`, now to move: the verdict, or GameGoesOn.
int RuleEnd(int side) {
  const int mover = BlackBit - side;
  Winner = mover;
  if (GoalRule) {
    const int on = rules::OnGoal();
    const int mine = side ? GoalBlack : GoalWhite, theirs = mover ? GoalBlack : GoalWhite;
    if ((on & mine) && (on & theirs)) return GoalDraw;
    if (on & mine) {
      Winner = side;  // the other side has not answered the arrival with its own
      return GoalReached;
    }
    if (on & theirs) {
      // the side to move has one move to reach its goal too: the game ends after it
      if (GoalAnswer) return GameGoesOn;
      return GoalReached;
    }
  }
  if (CheckLimit && ChecksGiven[mover ? 1 : 0] >= CheckLimit) return ChecksWin;
  if (ExtinctionTypes[0] | ExtinctionTypes[1]) {
    const int gone = rules::Extinct();
    if (gone & (side ? 2 : 1)) return ExtinctionWin;
    if (gone) {
      Winner = side;
      return ExtinctionWin;
    }
  }
  return GameGoesOn;
}
}  // namespace

int RuleWinner(int) { return Winner; }

int GameEndByRule(int side) { return ExtraRules ? RuleEnd(side) : GameGoesOn; }

int GameEnd(int side) {
  if (Repeated()) return DrawByRepetition;
  if (ExtraRules) {
    const int verdict = RuleEnd(side);
    if (verdict != GameGoesOn) return verdict;
  }
  // A short search finds whether the side to move has a legal move and whether it is in check:
  // a stalemated side reports the empty move 0-0, a mated one scores MatedScore. A mate ends the
  // game before the bare-king rule is asked: the move that takes the last piece may also mate.
  K = I;
  const int score = ReportBestMove(side, RootDepth);
  if (score == MatedScore) return Checkmate;
  if (BareKingRule != BareKingNone) {
    const int verdict = BareKing(side);
    if (verdict != GameGoesOn) return verdict;
  }
  if (score > MatedScore && K == 0 && L == 0)
    return StalemateScore == StalemateLost  ? StalemateLoses
           : StalemateScore == StalemateWon ? StalemateWins
                                            : Stalemate;
  if (score == MatedScore) return Checkmate;
  if (Fifty >= FiftyMovePlies) return DrawByFiftyMoves;
  return GameGoesOn;
}
