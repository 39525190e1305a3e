#include "support.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

namespace vt {

const char *const OrthodoxDescription =
    "8x8\n6 4 5 7 3 5 4 6\n6 4 5 7 3 5 4 6\n"
    "P:100\n-16,6\n-16,24\n-15,5\n-17,5\n"
    "P:100\n16,6\n16,24\n15,5\n17,5\n"
    "K:-1\n1,7\n-1,7\n16,7\n-16,7\n15,7\n-15,7\n17,7\n-17,7\n1,24\n-1,24\n"
    "n:300\n14,7\n-14,7\n18,7\n-18,7\n31,7\n-31,7\n33,7\n-33,7\n"
    "b:300\n15,3\n-15,3\n17,3\n-17,3\n"
    "R:500\n1,3\n-1,3\n16,3\n-16,3\n"
    "Q:950\n1,3\n-1,3\n16,3\n-16,3\n15,3\n-15,3\n17,3\n-17,3\n";

void LoadDescription(const std::string &text) {
  std::istringstream in(text);
  std::string item;
  in >> item;
  std::sscanf(item.c_str(), "%dx%d", &BW, &BH);
  Pitch = PitchFor(BH);
  for (int c = 0; c < BW; c++) in >> oo[c];
  for (int c = 0; c < BW; c++) in >> oo[16 + c];
  std::memset(piecetype, 0, sizeof piecetype);
  int k = 0, s = -1;
  while (in >> item) {
    int step;
    unsigned rights;
    char letter;
    int value;
    if (std::sscanf(item.c_str(), "%d,%x", &step, &rights) == 2) {
      o[s] = step;
      of[s] = static_cast<int>(rights);
    } else if (std::sscanf(item.c_str(), "%c:%d", &letter, &value) == 2) {
      k++;
      w[k] = value;
      od[k] = s;
      centr[k] = letter >= 'a';
      piecetype[letter & 31] = static_cast<char>(k);
      piecename[k] = static_cast<char>(letter & 31);
    } else {
      break;
    }
    s++;
    o[s] = 0;
  }
  sh = w[7] < 250 ? 3 : 0;
}

void ClearHash() {
  static std::vector<HashEntry> table;
  constexpr int TestBits = 18;
  if (table.empty()) table.resize(size_t{1} << TestBits);
  std::memset(table.data(), 0, table.size() * sizeof(HashEntry));
  A = table.data();
  U = (1 << TestBits) - 1;
}

void NewGame() {
  static bool keysFilled = false;
  if (!keysFilled) {
    InitEngine();
    keysFilled = true;
  }
  ResetGameState();
  ClearHash();
  InitGame();
  K = I;
  GamePtr = 100;  // past the opening: no random term
  tlim = 1000000;
}

int Square(const std::string &s) { return (s[0] - 'a') + Pitch * (BH - std::atoi(s.c_str() + 1)); }

std::string SquareName(int sq) {
  return static_cast<char>('a' + ColumnOf(sq)) + std::to_string(BH - RowOf(sq));
}

std::string MoveName(int from, int to) { return SquareName(from) + SquareName(to); }

void SetPosition(const std::vector<std::string> &rows, int side) {
  for (int sq = 0; sq < 128; sq++) b[sq] = 0;
  for (int r = 0; r < 8; r++)
    for (int c = 0; c < BW; c++) {
      char ch = rows[r][c];
      if (ch == '.') continue;
      int colour = (ch >= 'a') ? BlackBit : 0;
      int type;
      if (ch == 'P') type = WhitePawn;
      else if (ch == 'p') type = BlackPawn;
      else type = piecetype[ch & 31];
      int code = type + colour;
      bool home;
      if (type == WhitePawn) home = r == 6;
      else if (type == BlackPawn) home = r == 1;
      else home = (colour ? r == 0 && oo[16 + c] == type : r == 7 && oo[c] == type);
      if (!home) code |= MovedBit;
      b[16 * r + c] = static_cast<signed char>(code);
    }
  Side = side;
  O = S;
  LL = 0;
  Fifty = 0;
  J = Z = 0;
  ChecksGiven[0] = ChecksGiven[1] = 0;
  ClearHash();
}

void SetFen(const std::string &fen) {
  std::istringstream in(fen);
  std::string placement, side, castling, ep;
  in >> placement >> side >> castling >> ep;
  std::vector<std::string> rows(8);
  int r = 0;
  for (char ch : placement) {
    if (ch == '/') r++;
    else if (ch >= '1' && ch <= '8') rows[r] += std::string(static_cast<size_t>(ch - '0'), '.');
    else rows[r] += ch;
  }
  SetPosition(rows, side == "w" ? 0 : BlackBit);
  // Take castling rights away by marking the king or rook as moved.
  auto moved = [](const char *sq) {
    int q = Square(sq);
    if (b[q]) b[q] = static_cast<signed char>(b[q] | MovedBit);
  };
  if (castling.find('K') == std::string::npos) moved("h1");
  if (castling.find('Q') == std::string::npos) moved("a1");
  if (castling.find('k') == std::string::npos) moved("h8");
  if (castling.find('q') == std::string::npos) moved("a8");
  if (ep != "-") {
    O = Square(ep);
    LL = O + (O < 64 ? 16 : -16);  // the pawn that made the double step
  }
  // Material balance for the side to move and the game phase (pieces' material in units of
  // 128), as the setup of a game would give them.
  Q = 0;
  R = 0;
  for (int q = 0; q < 128; q++)
    if (b[q] && (b[q] & TypeMask) > BlackPawn) R += w[b[q] & TypeMask] / 128;
  for (int q = 0; q < 128; q++)
    if (b[q] && w[b[q] & TypeMask] > 0)
      Q += (b[q] & BlackBit) == Side ? w[b[q] & TypeMask] : -w[b[q] & TypeMask];
}

namespace {
struct Collector {
  std::vector<Move> moves;
  bool Visit(const Move &m) {
    moves.push_back(m);
    return false;
  }
  void CastleAttack() {}
};
}  // namespace

std::vector<Move> PseudoMoves(int side, int epSquare, int lastTo) {
  Collector c;
  ScanMoves(side < 0 ? Side : side, epSquare < 0 ? O : epSquare, lastTo < 0 ? LL : lastTo, 0, false, 0, c);
  return c.moves;
}

State Save() {
  State s;
  std::memcpy(s.board, b, sizeof b);
  s.Side = Side;
  s.Q = Q;
  s.O = O;
  s.LL = LL;
  s.R = R;
  s.Fifty = Fifty;
  s.J = J;
  s.Z = Z;
  s.K = K;
  s.L = L;
  s.GamePtr = GamePtr;
  s.checks[0] = ChecksGiven[0];
  s.checks[1] = ChecksGiven[1];
  return s;
}

void Restore(const State &s) {
  std::memcpy(b, s.board, sizeof b);
  Side = s.Side;
  Q = s.Q;
  O = s.O;
  LL = s.LL;
  R = s.R;
  Fifty = s.Fifty;
  J = s.J;
  Z = s.Z;
  K = s.K;
  L = s.L;
  GamePtr = s.GamePtr;
  ChecksGiven[0] = s.checks[0];
  ChecksGiven[1] = s.checks[1];
}

bool Play(int from, int to, int promPiece) {
  K = from;
  L = static_cast<signed char>(to);
  PromPiece = promPiece;
  Ticks = GetTickCount();
  int r = PlayGivenMove();
  if (r != I) return false;
  Side ^= BlackBit;
  return true;
}

bool Play(const std::string &move) {
  // from and to square: a file letter and a rank number each, then the promotion letter
  size_t split = 1;
  while (split < move.size() && std::isdigit(static_cast<unsigned char>(move[split]))) split++;
  size_t end = split + 1;
  while (end < move.size() && std::isdigit(static_cast<unsigned char>(move[end]))) end++;
  const int from = Square(move.substr(0, split)), to = Square(move.substr(split, end - split));
  int prom = 0;
  if (LostPromotion || OptionalPromotion) {
    const int pawn = Side ? BlackPawn : WhitePawn;
    const bool promotes = (b[from] & TypeMask) == pawn && b[from] && PromotesOn(pawn, to);
    if (end < move.size()) prom = PromPieceFor(Side, piecetype[move[end] & 31]);
    else if (promotes) prom = PromPieceFor(Side, pawn);
  } else if (end < move.size()) {
    prom = PromoType - piecetype[move[end] & 31];
  }
  return Play(from, to, prom);
}

std::vector<std::string> PromotionSuffixes(int to, const std::string &promoLetters) {
  std::vector<std::string> out;
  if (!(LostPromotion || OptionalPromotion)) {
    for (char letter : promoLetters) out.push_back(std::string(1, letter));
    return out;
  }
  const int pawn = Side ? BlackPawn : WhitePawn;
  if (SquareRole[to] & (Side ? BlackMayStay : WhiteMayStay)) out.push_back("");
  int count[MaxTypes] = {};
  for (int q = 0; q < S; q++)
    if (b[q] && (b[q] & BlackBit) == Side) count[b[q] & TypeMask]++;
  for (char letter : promoLetters) {
    const int t = piecetype[letter & 31];
    if (!LostPromotion || count[t] < PromotionStock[Side ? 1 : 0][t]) out.push_back(std::string(1, letter));
  }
  (void)pawn;
  return out;
}

namespace {
// Each distinct from-to pair the loop visits for the side to move, in scan order.
std::vector<std::pair<int, int>> Candidates() {
  std::vector<std::pair<int, int>> out;
  std::set<std::pair<int, int>> seen;
  for (const Move &m : PseudoMoves())
    if (seen.insert({m.from, m.to}).second) out.push_back({m.from, m.to});
  return out;
}

// Visit every legal move (with each promotion letter) with the position after it on the board.
// The game-phase counter is set to 0 for the trial calls: it only steers the check extension
// and null-move pruning, which cost time and do not change D's legality verdict.
template <class F>
void ForEachLegal(const std::string &promoLetters, F &&f) {
  State before = Save();
  const int phase = R;
  R = 0;
  for (auto [from, to] : Candidates()) {
    int pawn = b[from] & TypeMask;
    if (!Play(from, to, 0)) {
      Restore(before);
      R = 0;
      continue;
    }
    bool promotion = pawn <= BlackPawn && (b[to] & TypeMask) != pawn;
    if (!promotion) {
      f(MoveName(from, to));
      Restore(before);
      R = 0;
      continue;
    }
    Restore(before);
    R = 0;
    for (const std::string &suffix : PromotionSuffixes(to, promoLetters)) {
      if (!Play(MoveName(from, to) + suffix)) std::abort();
      f(MoveName(from, to) + suffix);
      Restore(before);
      R = 0;
    }
  }
  R = phase;
}
}  // namespace

std::vector<std::string> LegalMoves(const std::string &promoLetters) {
  std::vector<std::string> out;
  ForEachLegal(promoLetters, [&](const std::string &m) { out.push_back(m); });
  std::sort(out.begin(), out.end());
  return out;
}

namespace {
// D's legality rule applied by the move loop alone: after a move, the reply may not capture a
// royal piece nor reach the squares of a castling just made.
struct ReplyThreat {
  bool found = false;
  bool Visit(const Move &m) {
    if (w[m.v & TypeMask] + ((m.v & BonusBits) >> sh) < 0) found = true;
    return found;
  }
  void CastleAttack() { found = true; }
};

bool LegalByReply(const Move &m) {
  MakeMove(m, Side);
  const bool refuted = ReplyRefutes(m, Side);
  UnmakeMove(m, Side);
  return !refuted;
}
}  // namespace

bool ReplyRefutes(const Move &m, int side) {
  ReplyThreat threat;
  ScanMoves(BlackBit - side, m.skip, m.to, 0, false, 0, threat);
  return threat.found;
}

uint64_t Perft(int depth, const std::string &promoLetters) {
  // A section with rules beyond mate: a position its rules have ended has no moves, and D alone
  // judges every move (forced capture, a forbidden check, castling without a royal piece).
  if (ExtraRules) {
    if (depth <= 0) return 1;
    if (GameEndByRule(Side) != GameGoesOn) return 0;
    // The trial moves mark their positions as the game's in the hash table, where the trial
    // moves of other positions would meet them: every position's moves start from an empty one.
    ClearHash();
    uint64_t total = 0;
    ForEachLegal(promoLetters, [&](const std::string &) { total += Perft(depth - 1, promoLetters); });
    return total;
  }
  if (depth <= 1) {
    // Last ply: count by the move loop's own reply test (each promotion once per letter).
    std::set<std::pair<int, int>> seen;
    uint64_t total = 0;
    for (const Move &m : PseudoMoves()) {
      if (!seen.insert({m.from, m.to}).second || !LegalByReply(m)) continue;
      bool promotion = m.p <= BlackPawn && PawnGain(m) > 64;
      total += promotion ? PromotionSuffixes(m.to, promoLetters).size() : 1;
    }
    return total;
  }
  // Earlier plies: D judges and plays each move as for the driver.
  uint64_t total = 0;
  ForEachLegal(promoLetters, [&](const std::string &) { total += Perft(depth - 1, promoLetters); });
  return total;
}

std::vector<std::string> ReplyLegalMoves(const std::string &promoLetters) {
  std::set<std::pair<int, int>> seen;
  std::vector<std::string> out;
  for (const Move &m : PseudoMoves()) {
    if (!seen.insert({m.from, m.to}).second || !LegalByReply(m)) continue;
    if (m.p <= BlackPawn && PawnGain(m) > 64) {
      for (const std::string &suffix : PromotionSuffixes(m.to, promoLetters))
        out.push_back(MoveName(m.from, m.to) + suffix);
    } else {
      out.push_back(MoveName(m.from, m.to));
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

int Report(int depth) {
  K = I;
  return ReportBestMove(Side, depth);
}

}  // namespace vt
