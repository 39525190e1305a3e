// What the interface is told after variant NAME. A variant the interface does not know by
// name is an engine-defined variant for it: the engine answers with a setup line (board size,
// the letters of the variant's pieces mapped to the interface's piece types, the start
// position) and one piece line in Betza's notation for every piece whose moves the interface
// would otherwise take from its own idea of that piece type. The interface then sets up the
// board and judges the moves by the engine's rules. The Betza texts are the ones the Betza
// library writes for the loaded tables (as vrnx-betza --describe does).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "betza.h"
#include "frontend.h"

namespace {

// The interface's piece types in the order of its piece-to-char table, one letter each; the
// king comes last.
constexpr char InterfaceTypes[] = "PNBRQFEACWMOHIJGDVLSUK";
constexpr int InterfaceTypeCount = sizeof InterfaceTypes - 1;
constexpr int PawnSlot = 0;
constexpr int KingSlot = InterfaceTypeCount - 1;
constexpr int FirstFairySlot = 5;  // F: the types before it are the orthodox ones

// Variant names the interface (xboard 4.9) knows and plays by its own rules: it ignores a
// setup line for them.
const char *const KnownNames[] = {
    "normal",   "wildcastle", "nocastle",   "fischerandom", "bughouse",   "crazyhouse",
    "losers",   "suicide",    "giveaway",   "twokings",     "kriegspiel", "atomic",
    "3check",   "xiangqi",    "shogi",      "capablanca",   "gothic",     "falcon",
    "shatranj", "courier",    "knightmate", "berolina",     "janus",      "caparandom",
    "cylinder", "super",      "great",      "lion",         "elven",      "chu",
    "fairy",    "makruk",     "seirawan",   "spartan",      "grand",      "asean",
};

// Known names where piece lines make the interface judge the engine's pieces rightly
// (measured under xboard 4.9.1: docs/vornix.md). Berolina's pawns: by its own rules xboard
// forfeits legal pawn moves, told the pawn's moves it does not. The cylinder is not among
// them: its king's wrap would need a king line with castling, which spoils xboard's mate test.
const char *const ToldNames[] = {"berolina"};

bool InList(const char *name, const char *const *list, size_t count) {
  for (size_t i = 0; i < count; i++)
    if (std::strcmp(name, list[i]) == 0) return true;
  return false;
}

// The number of types the loaded description defines. The tables keep the letters of an
// earlier, larger variant beyond its types; a type of this one is the one its letter selects.
int TypeCount() {
  for (int t = MaxTypes - 1; t > KingType; t--)
    if (piecename[t] != 0 && piecetype[static_cast<unsigned char>(piecename[t])] == t) return t;
  return KingType;
}

// Whether the loaded description is whole: its own pawns and royal piece, and back ranks of
// its own types. A section cut short keeps types of an earlier variant that the interface
// must not be told about.
bool Whole(int types) {
  const auto own = [](int t) {
    return piecename[t] != 0 && piecetype[static_cast<unsigned char>(piecename[t])] == t;
  };
  if (!own(KingType) || !own(BlackPawn) || piecename[WhitePawn] == 0) return false;
  const int p = piecetype[static_cast<unsigned char>(piecename[WhitePawn])];
  if (p != WhitePawn && p != BlackPawn) return false;
  for (int c = 0; c < BW; c++)
    if (oo[c] < 0 || oo[c] > types || oo[16 + c] < 0 || oo[16 + c] > types) return false;
  return true;
}

char Upper(int t) { return static_cast<char>('A' - 1 + piecename[t]); }
char Lower(int t) { return static_cast<char>('a' - 1 + piecename[t]); }

// The loaded type t in Betza's notation (Black's pawn as Black sees it); empty when the
// library finds no Betza form for it.
std::string BetzaOf(int t) {
  std::vector<betza::Step> steps;
  // the steps as written for rows of 16 cells (a taller board keeps them in rows of its own)
  const int *step = Pitch == 16 ? o : RowSteps, *rights = Pitch == 16 ? of : RowRights;
  for (int j = od[t] + 1; j < StepSlots && step[j] != 0; j++) steps.push_back({step[j], rights[j]});
  std::vector<betza::Component> parts;
  std::string text, why;
  if (!betza::FromSteps(steps, t == BlackPawn, t <= BlackPawn, parts, why) || !betza::Write(parts, text, why))
    return "";
  return text;
}

// One atom of a Betza text with its modifiers before it and its count after it.
struct Token {
  std::string modifiers;
  char atom;
  std::string count;
};

std::vector<Token> Tokens(const std::string &text) {
  std::vector<Token> out;
  std::string modifiers;
  for (const char c : text) {
    if (c >= 'A' && c <= 'Z') {
      out.push_back({modifiers, c, ""});
      modifiers.clear();
    } else if (c >= '0' && c <= '9' && !out.empty() && modifiers.empty()) {
      out.back().count += c;
    } else {
      modifiers += c;
    }
  }
  return out;
}

// xboard reads a component's modifiers in one order: i first, then the directions, then the
// modes, then the rest, n last ("ifmnD"; "infmD" it misreads, giving the lame leap captures).
int ModifierRank(char c) {
  if (c == 'i') return 0;
  if (std::strchr("fblrvsh", c)) return 1;
  if (std::strchr("mce", c)) return 2;
  if (c == 'n') return 4;
  return 3;
}

std::string Ordered(const std::string &modifiers) {
  std::string out;
  for (int rank = 0; rank <= 4; rank++)
    for (const char c : modifiers)
      if (ModifierRank(c) == rank) out.push_back(c);
  return out;
}

// The same moves in the interface's dialect: modifiers in its order, a rider as its atom with
// the count 0 (N0, not NN), and the captures of a pawn with a double step en passant too (e),
// as the engine's pawns capture on the square that a double step passed.
std::string InterfaceBetza(const std::string &text, bool pawn) {
  const bool doubleStep = pawn && text.find('i') != std::string::npos;
  std::vector<Token> tokens;
  for (Token t : Tokens(text)) {
    if (!tokens.empty() && t.modifiers.empty() && t.count.empty() && tokens.back().atom == t.atom &&
        tokens.back().count.empty()) {
      tokens.back().count.push_back('0');
      continue;
    }
    if (doubleStep && t.modifiers.find('c') != std::string::npos &&
        t.modifiers.find_first_of("ie") == std::string::npos)
      t.modifiers.push_back('e');
    tokens.push_back(t);
  }
  std::string out;
  for (const Token &t : tokens) {
    out.append(Ordered(t.modifiers));
    out.push_back(t.atom);
    out.append(t.count);
  }
  return out;
}

// The interface's own moves of its types, as the Betza library writes them, where they are
// the engine's: a piece of the same moves on such a type needs no piece line. (A piece line
// for a king that castles spoils xboard's mate test: the castling king is left to xboard.)
const char *OwnMoves(int slot) {
  switch (slot) {
    case PawnSlot: return "fmWinfmDfcF";  // with its double step and en passant
    case 1: return "N";
    case 2: return "B";
    case 3: return "R";
    case 4: return "Q";
    case 7: return "BN";
    case 8: return "RN";
    case 11:
      return "mRpcR";  // the cannon
    // the king castles as in chess, and on ten files as in Capablanca's chess (three squares)
    case KingSlot: return BW == 8 ? "KO2" : BW == 10 ? "KO3" : nullptr;
    default: return nullptr;
  }
}

// slot[t]: the interface type of the loaded type t. Pawns and the royal piece take the
// interface's pawn and king; every other type the interface type of its own letter where that
// is free, else the first free fairy type.
// In a section without a royal piece whose castling piece is not of type 3 (kinglet's king),
// the castling piece takes the interface's king, which is the one that castles there.
void MapTypes(int types, int slot[MaxTypes]) {
  bool taken[InterfaceTypeCount] = {};
  taken[PawnSlot] = taken[KingSlot] = true;
  slot[WhitePawn] = slot[BlackPawn] = PawnSlot;
  int king = KingType;
  if (RoyalFree && BetzaOf(KingType).find('O') == std::string::npos)
    for (int t = types; t > KingType; t--)
      if (BetzaOf(t).find('O') != std::string::npos) king = t;
  slot[king] = KingSlot;
  for (int t = KingType; t <= types; t++) {
    if (t == king) continue;
    const char *own = std::strchr(InterfaceTypes, Upper(t));
    int s = own ? static_cast<int>(own - InterfaceTypes) : -1;
    // a type the interface has with the same moves is the best match
    const std::string text = BetzaOf(t);
    for (int k = 1; k < KingSlot; k++)
      if (!taken[k] && OwnMoves(k) && text == OwnMoves(k) && (s < 0 || !OwnMoves(s) || text != OwnMoves(s)))
        s = k;
    if (s < 0 || taken[s]) {
      s = FirstFairySlot;
      while (s < KingSlot && taken[s]) s++;
    }
    taken[s] = true;
    slot[t] = s;
  }
}

// The piece-to-char table: White's letters, then Black's, a full stop for unused types.
std::string PieceTable(int types, const int slot[MaxTypes]) {
  std::string white(InterfaceTypeCount, '.'), black(InterfaceTypeCount, '.');
  for (int t = 1; t <= types; t++) {
    if (t != BlackPawn) white[slot[t]] = Upper(t);
    if (t != WhitePawn) black[slot[t]] = Lower(t);
  }
  return white + black;
}

// One rank of the start position in FEN, from its piece types (0: an empty square).
std::string Rank(const int *types, bool black) {
  std::string s;
  int empty = 0;
  for (int c = 0; c < BW; c++) {
    const int t = types[c];
    if (t <= 0 || t >= MaxTypes || piecename[t] == 0) {
      empty++;
      continue;
    }
    if (empty) s += std::to_string(empty);
    empty = 0;
    s += black ? Lower(t) : Upper(t);
  }
  if (empty) s += std::to_string(empty);
  return s;
}

// The castling rights of the start position: the type that castles (0: none; the royal piece,
// or in kinglet the ordinary king of type 7) on its back rank, with the castling partner in a
// corner of it (K: the right-hand corner, Q: the left-hand one).
std::string CastlingRights(int castler) {
  std::string s;
  if (Shuffled) {
    // a shuffled start: the files of the castling partners, as Shredder-FEN writes them
    for (int side = 0; side < 2; side++)
      for (int c = BW - 1; c >= 0; c--)
        if (oo[16 * side + c] == RookType) s += static_cast<char>((side ? 'a' : 'A') + c);
  } else if (castler) {
    const char rights[2][2] = {{'K', 'Q'}, {'k', 'q'}};
    for (int side = 0; side < 2; side++) {
      const int *rank = oo + 16 * side;
      bool king = false;
      for (int c = 0; c < BW; c++) king = king || rank[c] == castler;
      if (king && rank[BW - 1] == RookType) s += rights[side][0];
      if (king && rank[0] == RookType) s += rights[side][1];
    }
  }
  return s.empty() ? "-" : s;
}

std::string StartFen(int castler) {
  int whitePawns[16], blackPawns[16], none[16] = {};  // one row of the board
  for (int c = 0; c < BW; c++) whitePawns[c] = WhitePawn, blackPawns[c] = BlackPawn;
  std::string fen;
  for (int r = 0; r < BH; r++) {
    if (r) fen += '/';
    if (StartGiven) {
      // the section's own start position, square by square
      std::string rank;
      int empty = 0;
      for (int c = 0; c < BW; c++) {
        const int code = StartBoard[SquareAt(r, c)];
        if (!code) {
          empty++;
          continue;
        }
        if (empty) rank += std::to_string(empty);
        empty = 0;
        rank += (code & BlackBit) ? Lower(code & TypeMask) : Upper(code & TypeMask);
      }
      if (empty) rank += std::to_string(empty);
      fen += rank;
      continue;
    }
    const int *row = r == 0        ? oo + 16
                     : r == 1      ? blackPawns
                     : r == BH - 2 ? whitePawns
                     : r == BH - 1 ? oo
                                   : none;
    fen += Rank(row, r < 2);
  }
  fen += " w ";
  fen += CastlingRights(castler);
  fen += " - 0 1";
  return fen;
}

// The piece lines: one for every type whose moves differ from the interface's own moves of
// the type it stands for; a pawn pair with one text gets one line for both colours.
void PrintPieceLines(int types, const int slot[MaxTypes]) {
  const std::string white = BetzaOf(WhitePawn), black = BetzaOf(BlackPawn);
  const char *own = OwnMoves(PawnSlot);
  if (white == black) {
    if (!white.empty() && white != own)
      std::printf("piece %c& %s\n", Upper(WhitePawn), InterfaceBetza(white, true).c_str());
  } else {
    if (!white.empty() && white != own)
      std::printf("piece %c %s\n", Upper(WhitePawn), InterfaceBetza(white, true).c_str());
    if (!black.empty() && black != own)
      std::printf("piece %c %s\n", Lower(BlackPawn), InterfaceBetza(black, true).c_str());
  }
  for (int t = KingType; t <= types; t++) {
    const std::string text = BetzaOf(t);
    own = OwnMoves(slot[t]);
    if (text.empty() || (own && text == own)) continue;
    std::printf("piece %c& %s\n", Upper(t), InterfaceBetza(text, false).c_str());
  }
}

}  // namespace

void TellInterfaceVariant(const char *name) {
  // A name the interface knows keeps its board and start position; it gets piece lines only
  // where they put its judgement right.
  const bool known = InList(name, KnownNames, sizeof KnownNames / sizeof *KnownNames);
  if (known && !InList(name, ToldNames, sizeof ToldNames / sizeof *ToldNames)) return;
  const int types = TypeCount();
  if (!Whole(types)) return;
  int slot[MaxTypes] = {};
  MapTypes(types, slot);
  if (known) {
    PrintPieceLines(types, slot);
    return;
  }
  int castler = 0;
  for (int t = types; t >= KingType; t--)
    if (BetzaOf(t).find('O') != std::string::npos) castler = t;
  std::printf("setup (%s) %dx%d+0_fairy %s\n", PieceTable(types, slot).c_str(), BW, BH,
              StartFen(castler).c_str());
  PrintPieceLines(types, slot);
}
