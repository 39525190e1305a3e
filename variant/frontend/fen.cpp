// A position given in Forsyth-Edwards notation, for the board of the loaded variant: the
// interface's setboard, and the position command of the UCI front end. The text is read and
// checked in full before anything changes; a position the variant cannot have is refused and
// the game being played goes on untouched.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "frontend.h"
#include "keys.h"

int SetupR = 0;
int SetupO = S;
int SetupLL = 0;
int SetupFifty = 0;

namespace {

constexpr int Colours = 2;
constexpr int LeftCorner = 0;   // castling towards column 0 (the queen side of orthodox chess)
constexpr int RightCorner = 1;  // castling towards column BW - 1 (the king side)

// The position as read from the text, before it is put on the board.
struct Position {
  signed char board[BoardSquares];
  int side;
  bool rights[Colours][2];  // [colour][corner]
  int ep;                   // e.p. square, S when none
  int fifty;
  int count[Colours][MaxTypes];  // pieces of each type and colour
};

int ColourIndex(int colour) { return colour == 0 ? 0 : 1; }
int BackRow(int colour) { return colour == 0 ? WhiteBackRowOf() : BlackBackRow; }

const char *SkipBlanks(const char *p) {
  while (*p == ' ' || *p == '\t') p++;
  return p;
}
bool AtFieldEnd(const char *p) { return *p == 0 || std::isspace(static_cast<unsigned char>(*p)); }

// The piece placement: BH rows from the top rank down, each of exactly BW squares, letters of
// the variant's pieces (upper case White, lower case Black) and counts of empty squares
// (one or two digits). Pieces get their codes as edit gives them, castling rights aside.
const char *ReadPlacement(const char *p, Position &pos) {
  std::memset(pos.board, 0, sizeof pos.board);
  std::memset(pos.count, 0, sizeof pos.count);
  for (int row = 0; row < BH; row++) {
    if (row > 0 && *p++ != '/') return nullptr;
    int column = 0;
    while (*p != 0 && *p != '/' && !AtFieldEnd(p)) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (std::isdigit(c)) {
        if (c == '0') return nullptr;
        int run = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)) && run <= BW) run = run * 10 + (*p++ - '0');
        column += run;
        if (column > BW) return nullptr;
        continue;
      }
      if (!std::isalpha(c)) return nullptr;
      int t = piecetype[c & LetterMask];
      if (t == 0 || column >= BW) return nullptr;
      const int colour = std::isupper(c) ? 0 : BlackBit;
      if (t <= BlackPawn) t = colour == 0 ? WhitePawn : BlackPawn;  // the colour decides which pawn
      const int sq = SquareAt(row, column);
      int code = colour + t;
      if (t <= BlackPawn) {
        // no pawn on the squares where it would have promoted; in a section of the file's
        // own start format, none on a back rank either
        if (PromotesOn(t, sq) && !(SquareRole[sq] & (colour ? BlackMayStay : WhiteMayStay))) return nullptr;
        if (!StartGiven && (RowStart(sq) == BackRow(colour) || RowStart(sq) == BackRow(BlackBit - colour)))
          return nullptr;
        if (!DoubleStepRow(colour, sq)) code += MovedBit;
      } else if (t == KingType || t == RookType) {
        code += MovedBit;  // virgin only with a castling right (below)
      }
      pos.board[sq] = static_cast<signed char>(code);
      pos.count[ColourIndex(colour)][t] += 1;
      column += 1;
      p++;
    }
    if (column != BW) return nullptr;
  }
  return AtFieldEnd(p) ? p : nullptr;
}

// Castling rights of a shuffled start (Shredder-FEN and X-FEN): per right the file letter of
// the castling partner (upper case White, HAha), or K and Q for the outermost partner on that
// side of the king (KQkq). The king on its back row and the partner named are then virgin.
const char *ReadShuffledRights(const char *p, Position &pos) {
  for (; !AtFieldEnd(p); p++) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (!std::isalpha(c)) return nullptr;
    const int colour = std::isupper(c) ? 0 : BlackBit;
    const int lower = std::tolower(c);
    const int row = BackRow(colour);
    int king = -1;
    for (int q = row; q < row + BW; q++)
      if ((pos.board[q] & (TypeMask | BlackBit)) == colour + KingType) king = q;
    if (king < 0) return nullptr;
    int partner = -1;
    if (lower == 'k' || lower == 'q') {
      const int dir = lower == 'k' ? 1 : -1;
      for (int q = king + dir; q >= row && q < row + BW; q += dir)
        if ((pos.board[q] & (TypeMask | BlackBit)) == colour + RookType) partner = q;
    } else if (lower >= 'a' && lower < 'a' + BW) {
      partner = row + lower - 'a';
      if ((pos.board[partner] & (TypeMask | BlackBit)) != colour + RookType || partner == king)
        return nullptr;
    } else {
      return nullptr;
    }
    if (partner < 0) return nullptr;
    pos.board[king] = static_cast<signed char>(colour + KingType);
    pos.board[partner] = static_cast<signed char>(colour + RookType);
  }
  return p;
}

// Castling rights: "-", or KQkq (the corners beside the king's side and the other one), or the
// file letters of the corners (upper case White). A right needs the king on its back row and a
// castling partner in that corner; both are then virgin. Nothing else can castle here.
const char *ReadRights(const char *p, Position &pos) {
  std::memset(pos.rights, 0, sizeof pos.rights);
  if (*p == '-') return AtFieldEnd(p + 1) ? p + 1 : nullptr;
  if (Shuffled) return ReadShuffledRights(p, pos);
  for (; !AtFieldEnd(p); p++) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (!std::isalpha(c)) return nullptr;
    const int colour = std::isupper(c) ? 0 : BlackBit;
    const int lower = std::tolower(c);
    int corner;
    if (lower == 'k') corner = RightCorner;
    else if (lower == 'q') corner = LeftCorner;
    else if (lower == 'a') corner = LeftCorner;
    else if (lower == 'a' + BW - 1) corner = RightCorner;
    else return nullptr;  // a partner that is not in a corner cannot castle in this engine
    pos.rights[ColourIndex(colour)][corner] = true;
  }
  for (int colour = 0; colour <= BlackBit; colour += BlackBit) {
    const bool *r = pos.rights[ColourIndex(colour)];
    if (!r[LeftCorner] && !r[RightCorner]) continue;
    const int row = BackRow(colour);
    int king = -1;
    for (int c = 0; c < BW; c++)
      if ((pos.board[row + c] & (TypeMask | BlackBit)) == colour + KingType) king = row + c;
    if (king < 0) return nullptr;
    pos.board[king] = static_cast<signed char>(colour + KingType);
    for (int corner = LeftCorner; corner <= RightCorner; corner++) {
      if (!r[corner]) continue;
      const int sq = row + (corner == LeftCorner ? 0 : BW - 1);
      if ((pos.board[sq] & (TypeMask | BlackBit)) != colour + RookType) return nullptr;
      pos.board[sq] = static_cast<signed char>(colour + RookType);
    }
  }
  return p;
}

// The e.p. square: "-", or the square that the last move, a pawn's double step, passed over.
// That pawn must stand in front of it, and the square and the one behind it must be empty.
const char *ReadEnPassant(const char *p, Position &pos) {
  pos.ep = S;
  if (*p == '-') return AtFieldEnd(p + 1) ? p + 1 : nullptr;
  const int file = static_cast<unsigned char>(p[0]), rank = static_cast<unsigned char>(p[1]);
  if (file < 'a' || file > 'a' + BW - 1 || RowOfRankChar(rank) < 0 || !AtFieldEnd(p + 2)) return nullptr;
  const int sq = TypedSquare(file, rank);
  const int mover = BlackBit - pos.side;          // the side that made the double step
  const int ahead = mover == 0 ? -Pitch : Pitch;  // its pawns' forward direction
  const int from = sq - ahead, to = sq + ahead;   // the step's start and landing squares
  if (from < 0 || from >= S || !DoubleStepRow(mover, from)) return nullptr;
  if (pos.board[sq] != 0 || pos.board[from] != 0) return nullptr;
  if ((pos.board[to] & (TypeMask | BlackBit)) != mover + (mover == 0 ? WhitePawn : BlackPawn)) return nullptr;
  pos.ep = sq;
  return p + 2;
}

// A count field: digits only. False when there is something else.
bool ReadCount(const char *&p, int &value) {
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  long long v = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    if (v < 1000000) v = v * 10 + (*p - '0');
    p++;
  }
  value = static_cast<int>(v);
  return AtFieldEnd(p);
}

// The pieces a game of this variant can have: its royal pieces as at the start, at most its
// pawns, and of every other type at most its start number plus what the missing pawns can have
// become. Type 3 is a king to be kept only where it is royal: where the king is an ordinary
// piece (antichess) it can be taken, and in kinglet type 3 is the queen.
bool CountsFit(const Position &pos) {
  for (int colour = 0; colour <= BlackBit; colour += BlackBit) {
    const int *count = pos.count[ColourIndex(colour)];
    int start[MaxTypes] = {};
    int startPawns = BW;
    if (StartGiven) {
      for (int sq = 0; sq < BoardSquares; sq++)
        if (StartBoard[sq] && (StartBoard[sq] & BlackBit) == colour) start[StartBoard[sq] & TypeMask] += 1;
      startPawns = start[colour == 0 ? WhitePawn : BlackPawn];
    } else {
      for (int c = 0; c < BW; c++) start[oo[(colour == 0 ? 0 : 16) + c] & TypeMask] += 1;
    }
    const int pawns = count[colour == 0 ? WhitePawn : BlackPawn];
    if ((w[KingType] < 0 && start[KingType] > 0 && count[KingType] == 0) || pawns > startPawns) return false;
    int promoted = 0;
    for (int t = KingType; t < MaxTypes; t++) {
      if (w[t] < 0) {
        if (count[t] != start[t]) return false;
      } else if (count[t] > start[t]) {
        promoted += count[t] - start[t];
      }
    }
    if (promoted > startPawns - pawns) return false;
  }
  return true;
}

bool Read(const char *text, Position &pos) {
  const char *p = SkipBlanks(text);
  if ((p = ReadPlacement(p, pos)) == nullptr) return false;
  p = SkipBlanks(p);
  if (*p == 'w') pos.side = 0;
  else if (*p == 'b') pos.side = BlackBit;
  else return false;
  if (!AtFieldEnd(++p)) return false;
  pos.fifty = 0;
  pos.ep = S;
  std::memset(pos.rights, 0, sizeof pos.rights);
  // Fields may be left out from the end, and xboard leaves out one of the castling and e.p.
  // fields in some variants ("w - 0 1"): a field that starts with a digit is a counter.
  const auto counter = [](const char *q) { return std::isdigit(static_cast<unsigned char>(*q)) != 0; };
  p = SkipBlanks(p);
  if (!AtFieldEnd(p) && !counter(p) && (p = ReadRights(p, pos)) == nullptr) return false;
  p = SkipBlanks(p);
  if (!AtFieldEnd(p) && !counter(p) && (p = ReadEnPassant(p, pos)) == nullptr) return false;
  p = SkipBlanks(p);
  int fullmove = 1;
  if (!AtFieldEnd(p) && !ReadCount(p, pos.fifty)) return false;
  p = SkipBlanks(p);
  if (!AtFieldEnd(p) && !ReadCount(p, fullmove)) return false;
  while (*p != 0 && std::isspace(static_cast<unsigned char>(*p))) p++;
  return *p == 0 && CountsFit(pos);
}

// The game state that a set-up replaces, kept to put back when the position is refused.
struct Saved {
  signed char board[BoardSquares];
  int side, q, o, ll, r, fifty, j, z, k, n;
  signed char l;
};

void Keep(Saved &s) {
  std::memcpy(s.board, b, BoardSquares);
  s.side = Side;
  s.q = Q;
  s.o = O;
  s.ll = LL;
  s.r = R;
  s.fifty = Fifty;
  s.j = J;
  s.z = Z;
  s.k = K;
  s.l = L;
  s.n = N;
}

void PutBack(const Saved &s) {
  std::memcpy(b, s.board, BoardSquares);
  Side = s.side;
  Q = s.q;
  O = s.o;
  LL = s.ll;
  R = s.r;
  Fifty = s.fifty;
  J = s.j;
  Z = s.z;
  K = s.k;
  L = s.l;
  N = s.n;
}

// Puts the position on the board with the material balance for the side to move and the
// game-phase counter counted as edit counts them, and the keys of the board from scratch.
void Place(const Position &pos) {
  std::memcpy(b, pos.board, BoardSquares);
  int material = 0, phase = 0;
  uint32_t j = 0, z = 0;
  for (int sq = 0; sq < BoardSquares; sq++) {
    const int code = b[sq];
    if (code == 0) continue;
    const int t = code & TypeMask;
    j += keys::IndexKey(code, sq);
    z += keys::LockKey(code, sq);
    if (t == KingType) continue;
    const int value = (code & BlackBit) == pos.side ? w[t] : -w[t];
    material = AddWrap(material, value);
    if (t > BlackPawn) phase = AddWrap(phase, w[t] / PhaseUnit);
  }
  Side = pos.side;
  Q = material;
  R = phase;
  O = pos.ep;
  LL = pos.ep == S ? 0 : pos.ep + (pos.side == 0 ? Pitch : -Pitch);  // the pawn that double-stepped
  Fifty = pos.fifty;
  J = static_cast<int>(j);
  Z = static_cast<int>(z);
}

}  // namespace

int SetBoardFromFen(const char *fen) {
  Position pos;
  if (!Read(fen, pos)) return 0;
  Saved saved;
  Keep(saved);
  Place(pos);
  // The search judges the last condition: the side to move must not be able to take a royal
  // piece. Its shortest call answers I at once when it can.
  if (D(Side, -I, I, Q, O, LL | ReportFlag, 1) == I) {
    PutBack(saved);
    return 0;
  }
  K = saved.k;
  L = saved.l;
  N = saved.n;
  // A new game from this position: take-back replays from it, and nothing of the game before
  // (its snapshots, its positions' draw marks) counts in it.
  Setup = FenSetup;
  SetupQ = Q;
  SetupR = R;
  SetupO = O;
  SetupLL = LL;
  SetupFifty = Fifty;
  std::memcpy(setupPosition, b, BoardSquares);
  setupPosition[BoardSquares] = static_cast<signed char>(Side);
  GamePtr = 0;
  HistPtr = 0;
  ChecksGiven[0] = ChecksGiven[1] = 0;  // a set-up position counts its checks from 0
  std::memset(HistoryBoards, 0, sizeof HistoryBoards);
  CopyBoard(0);  // the set-up position counts for the repetition test
  ClearLocksAndDepths();
  return 1;
}
