// Setting up a position: edit mode, and setboard's FEN reader.
#include <cstdio>
#include <cstring>

#include "board.h"
#include "game.h"
#include "search.h"

namespace {

// Piece byte that edit mode writes for letter `piece` of `colour` on square `sq`.
int EditPiece(int piece, int colour, int sq) {
  const bool ownCorner = colour == White ? (sq == 112 || sq == 119) : (sq == 0 || sq == 7);
  const bool kingHome = sq == (colour == White ? 116 : 4);
  switch (piece) {
    case 'N': return colour + 3;
    case 'B': return colour + 5;
    case 'Q': return colour + 7;
    case 'R':
      if constexpr (EditionC) return colour + 6 + (ownCorner ? UnmovedBit : 0);
      return colour + 6 + (ownCorner ? 0 : MovedBit);
    case 'K':
      if constexpr (EditionC) return colour + 4 + (kingHome ? UnmovedBit : 0);
      return colour + 4 + (kingHome ? 0 : MovedBit);
    case 'P': {
      if constexpr (EditionC) return colour == White ? White + 1 : Black + 2;
      const bool home = (sq >> 4) == (colour == White ? 6 : 1);
      return (colour == White ? White + 1 : Black + 2) + (home ? 0 : MovedBit);
    }
    default: return -1;
  }
}

}  // namespace

// Edit mode: change the board alone, line by line, up to a line starting with '.'.
void Edit() {
  char line[LineSize];
  int colour = White;
  while (ReadLine(line) && line[0] != '.') {
    if (line[0] == '#') {
      for (int i = 0; i < 128; ++i) b[i & ~M] = 0;
      UnderProm = -1;  // a knight promotion of the cleared board is gone with it
    } else if (line[0] == 'c') {
      colour = 24 - colour;
    } else if (std::strchr("PNBRQK", line[0]) && line[0] && IsFile(line[1]) && IsRank(line[2])) {
      const int sq = SquareOf(line[1], line[2]);
      b[sq] = static_cast<signed char>(EditPiece(line[0], colour, sq));
    }
  }
  // Take-back goes back to this position from now on.
  KeepStart(GamePtr);
  Unchecked = true;
}

namespace {

// setboard: the pieces of a FEN line, with the castling rights as unmoved bits of kings and
// rooks and the pawns on their start rows as unmoved pawns.
constexpr int MaterialScale = 99;             // the search's weight of the piece values
constexpr int Corners[4] = {119, 112, 7, 0};  // h1 a1 h8 a8: the rooks of K Q k q
constexpr char CornerRight[4] = {'K', 'Q', 'k', 'q'};

int FenPieceByte(int type, int colour, int sq, bool castles) {
  const int pawn = colour == White ? White + 1 : Black + 2;
  if (type == 1) {
    if constexpr (EditionC) return pawn;
    return pawn + ((sq >> 4) == (colour == White ? 6 : 1) ? 0 : MovedBit);
  }
  if (type == 4 || type == 6) {
    if constexpr (EditionC) return colour + type + (castles ? UnmovedBit : 0);
    return colour + type + (castles ? 0 : MovedBit);
  }
  return colour + type;
}

// The evaluation of `side` to move that the search keeps up move by move: material and the
// centre terms of both sides, measured from the start position, which scores 0.
int FenEvaluation(int side) {
  int q = 0;
  for (int sq = 0; sq < 128; ++sq) {
    if ((sq & M) || !b[sq]) continue;
    const int p = b[sq] & 7;
    int term = p == 4 ? 0 : MaterialScale * w[p];
    if (p < 6) term -= Centre(sq);
    q += (b[sq] & side) ? term : -term;
  }
  return q;
}

// Edition a's game phase: the material taken off the board, from the pieces missing.
int FenPhase(const int count[2][8]) {
  static constexpr int Full[8] = {0, 8, 8, 2, 1, 2, 2, 1};
  int r = 0;
  for (int c = 0; c < 2; ++c)
    for (int p = 3; p < 8; ++p)
      if (p != 4 && count[c][p] < Full[p]) r += (Full[p] - count[c][p]) * ((MaterialScale * w[p]) >> 7);
  return r;
}

// One non-negative decimal number of a FEN field, or -1.
int FenNumber(const char *text) {
  int v = 0;
  if (!*text) return -1;
  for (; *text; ++text) {
    if (*text < '0' || *text > '9' || v > 100000) return -1;
    v = v * 10 + (*text - '0');
  }
  return v;
}

}  // namespace

namespace {

constexpr const char *Letters = "PNBRQKpnbrqk";
constexpr int LetterType[6] = {1, 3, 5, 6, 7, 4};  // P N B R Q K
constexpr int StartCount[8] = {0, 8, 8, 2, 1, 2, 2, 1};

// The pieces, rank 8 first: 8 ranks of 8 files, known letters, no pawn on a back rank. The
// letter of each square goes into letterAt (-1: empty), the pieces of each colour and type
// are counted.
bool ReadPlacement(const char *place, int (&letterAt)[128], int (&count)[2][8]) {
  int row = 0, col = 0;
  for (int i = 0; i < 128; ++i) letterAt[i] = -1;
  for (const char *c = place;; ++c) {
    if (*c == '/' || *c == '\0') {
      if (col != 8) return false;
      if (*c == '\0') break;
      if (++row > 7) return false;
      col = 0;
    } else if (*c >= '1' && *c <= '8') {
      col += *c - '0';
      if (col > 8) return false;
    } else {
      const char *at = std::strchr(Letters, *c);
      if (!at || col > 7) return false;
      const int letter = static_cast<int>(at - Letters);
      const int type = LetterType[letter % 6];
      if (type == 1 && (row == 0 || row == 7)) return false;
      letterAt[16 * row + col++] = letter;
      count[letter / 6][type]++;
    }
  }
  if (row != 7) return false;
  return true;
}

// One king a side, at most eight pawns, and no more pieces beyond the start set than the
// missing pawns could have promoted to.
bool PlausibleCounts(const int (&count)[2][8]) {
  for (int c = 0; c < 2; ++c) {
    if (count[c][4] != 1 || count[c][1] > 8) return false;
    int promoted = 0;
    for (int p = 3; p < 8; ++p)
      if (p != 4 && count[c][p] > StartCount[p]) promoted += count[c][p] - StartCount[p];
    if (promoted > 8 - count[c][1]) return false;
  }
  return true;
}

// The side to move, the castling rights (each letter once) and the e.p. square's form.
bool FieldsValid(const char *side, const char *rights, const char *ep) {
  if (std::strcmp(side, "w") && std::strcmp(side, "b")) return false;
  if (std::strcmp(rights, "-")) {
    for (const char *c = rights; *c; ++c)
      if (!std::strchr("KQkq", *c) || std::strchr(c + 1, *c)) return false;
  }
  if (std::strcmp(ep, "-") && !(IsFile(ep[0]) && (ep[1] == '3' || ep[1] == '6') && ep[2] == '\0'))
    return false;
  return true;
}

// The pieces on the board, with the castling rights as unmoved bits of kings and rooks.
void PlacePieces(const int (&letterAt)[128], const char *rights) {
  for (int sq = 0; sq < 128; ++sq) {
    if (letterAt[sq] < 0) continue;
    const int colour = letterAt[sq] < 6 ? White : Black;
    const int type = LetterType[letterAt[sq] % 6];
    const int home = colour == White ? 116 : 4;  // e1, e8
    bool castles = false;
    for (int k = 0; k < 4; ++k) {
      const bool ours = (k < 2) == (colour == White);
      if (!ours || !std::strchr(rights, CornerRight[k]) || letterAt[home] != (colour == White ? 5 : 11) ||
          letterAt[Corners[k]] != (colour == White ? 3 : 9))
        continue;
      if ((type == 6 && sq == Corners[k]) || (type == 4 && sq == home)) castles = true;
    }
    b[sq] = static_cast<signed char>(FenPieceByte(type, colour, sq, castles));
  }
}

// The e.p. square of a FEN for the side to move, or S: it counts only behind a pawn that has
// just made its double step.
int FenEpSquare(const char *ep) {
  int square = S;
  if (ep[0] != '-') {
    const int sq = SquareOf(ep[0], ep[1]);
    const int pushed = Side == White ? sq + 16 : sq - 16;
    const int from = Side == White ? sq - 16 : sq + 16;
    if ((Side == White) == (ep[1] == '6') && (b[pushed] & 7) == (Side == White ? 2 : 1) &&
        (b[pushed] & (24 - Side)) && !b[sq] && !b[from])
      square = sq;
  }
  return square;
}

}  // namespace

int SetBoardFromFen(const char *fen) {
  char place[128] = "", side[8] = "", rights[16] = "-", ep[8] = "-", half[16] = "0", full[16] = "1";
  if (std::sscanf(fen, "%127s %7s %15s %7s %15s %15s", place, side, rights, ep, half, full) < 2) return 0;

  int letterAt[128];
  int count[2][8] = {};
  if (!ReadPlacement(place, letterAt, count) || !PlausibleCounts(count) || !FieldsValid(side, rights, ep))
    return 0;
  const int fifty = FenNumber(half);
  if (fifty < 0 || FenNumber(full) < 0) return 0;

  // Set it up, keeping the game position for a refusal.
  const GamePosition old = CurrentPosition();
  for (int i = 0; i < 128; ++i) b[i & ~M] = 0;
  PlacePieces(letterAt, rights);
  Side = side[0] == 'w' ? White : Black;
  O = FenEpSquare(ep);
  Q = FenEvaluation(Side);
  R = EditionA ? FenPhase(count) : 0;
  Fifty = fifty;
  UnderProm = -1;
  const bool capturable = KingCapturable();
  if constexpr (EditionC) ClearLocks();
  if (capturable) {
    PutPosition(old);
    return 0;
  }

  // A new game record starts here, and take-back goes back to this position.
  GamePtr = HistPtr = 0;
  std::memset(HistoryBoards, 0, sizeof HistoryBoards);
  CopyBoard(HistPtr);
  KeepStart(0);
  Unchecked = false;
  return 1;
}
