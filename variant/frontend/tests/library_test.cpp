// The shipped variant library (vrnx.ini): every section loads by name through the reader and
// sets up the board its table below declares, and the move generation of every variant agrees
// with an independent referee: fairy-stockfish (its own variants, or definitions of this test's
// own passed through its VariantPath option) or, for what it cannot express, Sjaak II. The
// pieces that neither referee knows (the cylinder board, the grasshopper) have move lists of
// their own from a few positions.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "frontend.h"
#include "referee_pipe.h"
#include "support.h"

namespace {

bool Sanitized() { return std::getenv("CHESS_SANITIZED") != nullptr; }

enum Judge { FairyBuiltIn, FairyOwn, Sjaak, ByHand };

struct Variant {
  const char *name;
  Judge judge;
  const char *refName;    // the referee's name of the variant
  const char *promotion;  // the referee's promotion letters (the engine's letters too)
  const char *white;      // back ranks, files a.. (piece letters, upper case); or the
  const char *black;      // referee's start position (its FEN's placement), black nullptr
  int startMoves;         // legal moves of the start position (checked against the referee)
};

// Every named section of the shipped file, in file order.
const Variant Library[] = {
    {"normal", FairyBuiltIn, "chess", "qrbn", "RNBQKBNR", "RNBQKBNR", 20},
    {"nocastle", FairyBuiltIn, "nocastle", "qrbn", "RNBQKBNR", "RNBQKBNR", 20},
    {"capablanca", FairyBuiltIn, "capablanca", "qrbnac", "RNABQKBCNR", "RNABQKBCNR", 28},
    {"gothic", FairyBuiltIn, "gothic", "qrbnac", "RNBQCKABNR", "RNBQCKABNR", 28},
    {"janus", FairyBuiltIn, "janus", "qrbnj", "RJNBKQBNJR", "RJNBKQBNJR", 28},
    {"embassy", FairyBuiltIn, "embassy", "qrbnac", "RNBQKCABNR", "RNBQKCABNR", 28},
    {"centaur", FairyBuiltIn, "centaur", "qrbnc", "RCNBQKBNCR", "RCNBQKBNCR", 28},
    {"almost", FairyBuiltIn, "almost", "crbn", "RNBCKBNR", "RNBCKBNR", 22},
    {"chigorin", FairyBuiltIn, "chigorin", "qrbnc", "RNNCKNNR", "RBBQKBBR", 26},
    {"amazon", FairyBuiltIn, "amazon", "arbn", "RNBAKBNR", "RNBAKBNR", 22},
    {"hoppelpoppel", FairyBuiltIn, "hoppelpoppel", "qrbn", "RNBQKBNR", "RNBQKBNR", 20},
    {"newzealand", FairyBuiltIn, "newzealand", "qrbn", "RNBQKBNR", "RNBQKBNR", 20},
    {"knightmate", FairyBuiltIn, "knightmate", "qrbm", "RMBQKBMR", "RMBQKBMR", 18},
    {"shatranj", FairyBuiltIn, "shatranj", "q", "RNBKQBNR", "RNBKQBNR", 16},
    {"chaturanga", FairyOwn, "chaturanga", "q", "RNBQKBNR", "RNBKQBNR", 16},
    {"carrera", FairyOwn, "carrera", "qrbnac", "RCNBQKBNAR", "RCNBQKBNAR", 28},
    {"bird", FairyOwn, "bird", "qrbnac", "RNBCQKABNR", "RNBCQKABNR", 28},
    {"schoolbook", FairyOwn, "schoolbook", "qrbnac", "RQNBAKBNCR", "RQNBAKBNCR", 28},
    {"cannons", FairyOwn, "cannons", "qrbnc", "RNBCQKCBNR", "RNBCQKCBNR", 26},
    {"horses", FairyOwn, "horses", "qrbh", "RHBQKBHR", "RHBQKBHR", 16},
    {"elephant", FairyOwn, "elephant", "qrbne", "RNEBQKBENR", "RNEBQKBENR", 28},
    {"princess", FairyOwn, "princess", "arbn", "RNBAKBNR", "RNBAKBNR", 22},
    {"dragons", FairyOwn, "dragons", "qrbndh", "RNBDQKHBNR", "RNBDQKHBNR", 24},
    {"twelve", FairyOwn, "twelve", "qrbnacg", "RNBACQKGABNR", "RNBACQKGABNR", 36},
    {"centaurs", FairyOwn, "centaurs", "qrbc", "RCBQKBCR", "RCBQKBCR", 20},
    {"nightrider", Sjaak, "nightrider", "qrbn", "RNBQKBNR", "RNBQKBNR", 24},
    {"berolina", Sjaak, "berolina", "qrbn", "RNBQKBNR", "RNBQKBNR", 30},
    {"cylinder", ByHand, "", "qrbn", "RNBQKBNR", "RNBQKBNR", 20},
    {"grasshopper", ByHand, "", "qrbng", "RNBGQKGBNR", "RNBGQKGBNR", 30},
    {"cannon", FairyOwn, "cannon", "qrbc", "RCBQKBCR", "RCBQKBCR", 18},
    {"dragonhorse", FairyOwn, "dragonhorse", "qrnh", "RNHQKHNR", "RNHQKHNR", 20},
    {"kingofthehill", FairyBuiltIn, "kingofthehill", "qrbn", "RNBQKBNR", "RNBQKBNR", 20},
    {"3check", FairyBuiltIn, "3check", "qrbn", "RNBQKBNR", "RNBQKBNR", 20},
    {"5check", FairyBuiltIn, "5check", "qrbn", "RNBQKBNR", "RNBQKBNR", 20},
    {"antichess", FairyBuiltIn, "antichess", "qrbnk", "RNBQKBNR", "RNBQKBNR", 20},
    {"giveaway", FairyBuiltIn, "giveaway", "qrbnk", "RNBQKBNR", "RNBQKBNR", 20},
    {"extinction", FairyBuiltIn, "extinction", "qrbnk", "RNBQKBNR", "RNBQKBNR", 20},
    {"kinglet", FairyBuiltIn, "kinglet", "k", "RNBQKBNR", "RNBQKBNR", 20},
    {"threekings", FairyBuiltIn, "threekings", "qrbn", "KNBQKBNK", "KNBQKBNK", 20},
    // boards of their own shape and start positions square by square
    {"gardner", FairyBuiltIn, "gardner", "qrbn", "rnbqk/ppppp/5/PPPPP/RNBQK", nullptr, 7},
    {"losalamos", FairyBuiltIn, "losalamos", "qrn", "rnqknr/pppppp/6/6/PPPPPP/RNQKNR", nullptr, 10},
    {"courier", FairyBuiltIn, "courier", "f",
     "rnebmk1wbenr/1ppppp1pppp1/6f5/p5p4p/P5P4P/6F5/1PPPPP1PPPP1/RNEBMK1WBENR", nullptr, 26},
    {"makruk", FairyBuiltIn, "makruk", "m", "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR", nullptr, 23},
    {"asean", FairyBuiltIn, "asean", "qrbn", "rnbqkbnr/8/pppppppp/8/8/PPPPPPPP/8/RNBQKBNR", nullptr, 23},
    {"corner_chess", Sjaak, "corner_chess", "qrbn", "kbp2pbq/nrp2prn/pp4pp/8/8/PP4PP/NRP2PRN/QBP2PBK",
     nullptr, 14},
    {"diagonal_chess", Sjaak, "diagonal_chess", "qrbn", "4pnrk/4pbpr/4pbqn/4pppp/PPPP4/NQBP4/RPBP4/KRNP4",
     nullptr, 8},
    {"diamond_chess", Sjaak, "diamond_chess", "qrbn", "krbp4/rqnp4/nbpp4/pppp4/4PPPP/4PPBN/4PNQR/4PBRK",
     nullptr, 9},
    {"legan", Sjaak, "legan", "qrbn", "knbrp3/bqpp4/npp5/rp1p3P/p3P1PR/5PPN/4PPQB/3PRBNK", nullptr, 8},
    {"corridor_chess", Sjaak, "corridor_chess", "qrbn", "1nrqkrn1/2b2b2/1pppppp1/8/8/1PPPPPP1/2B2B2/1NRQKRN1",
     nullptr, 14},
    {"peasant", Sjaak, "peasant", "qrbn", "1nn1k1n1/4p3/8/8/8/8/PPPPPPPP/4K3", nullptr, 10},
    {"horde", FairyBuiltIn, "horde", "qrbn",
     "rnbqkbnr/pppppppp/8/1PP2PP1/PPPPPPPP/PPPPPPPP/PPPPPPPP/PPPPPPPP", nullptr, 8},
    {"maharaja", Sjaak, "maharaja", "qrbn", "rnbqkbnr/pppppppp/8/8/8/8/8/4M3", nullptr, 22},
    {"racingkings", FairyBuiltIn, "racingkings", "qrbn", "8/8/8/8/8/8/krbnNBRK/qrbnNBRQ", nullptr, 21},
    // a shuffled start (drawn at the variant command; the description's array here)
    {"fischerandom", FairyBuiltIn, "fischerandom", "qrbn", "RNBQKBNR", "RNBQKBNR", 20},
    {"caparandom", FairyBuiltIn, "caparandom", "qrbnac", "RNABQKBCNR", "RNABQKBCNR", 28},
    // ten ranks: promotion on ranks 8 to 10, optional on 8 and 9, only to a piece lost
    {"grand", FairyBuiltIn, "grand", "qrbnac",
     "r8r/1nbqkcabn1/pppppppppp/10/10/10/10/PPPPPPPPPP/1NBQKCABN1/R8R", nullptr, 65},
};

// The sections without a royal piece: the king is an ordinary piece there.
bool WithoutRoyal(const std::string &name) {
  return name == "antichess" || name == "giveaway" || name == "extinction" || name == "kinglet" ||
         name == "threekings";
}

// The variants of the tests' own for fairy-stockfish, with its built-in piece types.
std::string FairyFile() { return FAIRY_VARIANTS; }

// Sjaak II over xboard through pipes: perft of a named variant after a list of moves. It
// holds its perft lines back while its input stays open, so every count is one short run
// that ends with quit.
const char *const SjaakPath = "/usr/games/sjaakii";

bool SjaakThere() { return access(SjaakPath, X_OK) == 0; }

uint64_t SjaakPerft(const std::string &variant, const std::vector<std::string> &moves, int depth) {
  std::string script = "xboard\nnew\nvariant " + variant + "\nforce\n";
  for (const std::string &m : moves) script += m + "\n";
  script += "perft " + std::to_string(depth) + "\nquit\n";
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) return 0;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    close(toChild[1]);
    close(fromChild[0]);
    execl(SjaakPath, SjaakPath, static_cast<char *>(nullptr));
    _exit(127);
  }
  close(toChild[0]);
  close(fromChild[1]);
  // The script is far smaller than a pipe's buffer: write it whole, then read to the end.
  if (write(toChild[1], script.data(), script.size()) != static_cast<ssize_t>(script.size())) {}
  close(toChild[1]);
  std::string out;
  char chunk[4096];
  for (ssize_t k; (k = read(fromChild[0], chunk, sizeof chunk)) > 0;)
    out.append(chunk, static_cast<size_t>(k));
  close(fromChild[0]);
  waitpid(pid, nullptr, 0);
  // The count is the second number of the line that begins with the depth ("3  15586 ...").
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream row(line);
    int d;
    uint64_t count;
    if (row >> d >> count && d == depth) return count;
  }
  return 0;
}

std::string Joined(const std::vector<std::string> &moves) {
  std::string s;
  for (const std::string &m : moves) s += " " + m;
  return s;
}

void Load(const Variant &v) {
  vt::ClearHash();  // the reader empties the table
  inifile = VRNX_INI;
  LoadGame(v.name);
  vt::NewGame();
}

char Letter(int code) { return static_cast<char>('@' + piecename[code & 15]); }

class LibrarySection : public testing::TestWithParam<Variant> {};

// The board of a start position given square by square: every square as the referee's FEN
// placement has it.
void ExpectPlacement(const Variant &v) {
  std::vector<std::string> rows(1);
  for (const char *c = v.white; *c; c++) {
    if (*c == '/') {
      rows.emplace_back();
    } else if (std::isdigit(static_cast<unsigned char>(*c))) {
      int run = *c - '0';
      while (std::isdigit(static_cast<unsigned char>(c[1]))) run = 10 * run + (*++c - '0');
      rows.back() += std::string(static_cast<size_t>(run), '.');
    } else {
      rows.back() += *c;
    }
  }
  ASSERT_EQ(BH, static_cast<int>(rows.size())) << v.name;
  ASSERT_EQ(BW, static_cast<int>(rows[0].size())) << v.name;
  for (int r = 0; r < BH; r++)
    for (int c = 0; c < BW; c++) {
      const int code = b[SquareAt(r, c)];
      const char seen = code == 0     ? '.'
                        : (code & 16) ? static_cast<char>(std::tolower(Letter(code)))
                                      : Letter(code);
      EXPECT_EQ(seen, rows[static_cast<size_t>(r)][static_cast<size_t>(c)])
          << v.name << " row " << r << " file " << c;
    }
  EXPECT_EQ(vt::LegalMoves(v.promotion).size(), static_cast<size_t>(v.startMoves)) << v.name;
}

// The section loads by its name and sets up the declared board: back ranks, full pawn rows,
// a royal type 3, and the number of legal start moves.
TEST_P(LibrarySection, LoadsTheDeclaredBoard) {
  const Variant &v = GetParam();
  BW = 0;
  Load(v);
  if (v.black == nullptr) {
    ExpectPlacement(v);
    return;
  }
  ASSERT_EQ(BW, static_cast<int>(std::string(v.white).size())) << v.name;
  EXPECT_EQ(BH, 8);
  if (WithoutRoyal(v.name)) {
    EXPECT_GT(w[3], 0) << "the king is an ordinary piece";
    EXPECT_EQ(RoyalFree, 1);
  } else {
    EXPECT_LT(w[3], 0) << "royal piece";
  }
  for (int c = 0; c < BW; c++) {
    EXPECT_EQ(Letter(b[112 + c]), v.white[c]) << v.name << " white, file " << c;
    EXPECT_EQ(Letter(b[c]), v.black[c]) << v.name << " black, file " << c;
    EXPECT_EQ(b[96 + c], 1);
    EXPECT_EQ(b[16 + c], 18);
    EXPECT_EQ(b[c] & 16, 16);
  }
  for (int c = 0; c < BW; c++) {
    if (oo[c] != 3) { EXPECT_GT(w[oo[c]], 0) << v.name << " value of the piece on file " << c; }
  }
  EXPECT_EQ(vt::LegalMoves(v.promotion).size(), static_cast<size_t>(v.startMoves)) << v.name;
}

// The table names every section of the file, in order.
TEST(Library, TableNamesEverySection) {
  std::ifstream in(VRNX_INI);
  std::string line;
  std::vector<std::string> names;
  while (std::getline(in, line))
    if (line.rfind("Game: ", 0) == 0) names.push_back(line.substr(6));
  std::vector<std::string> table;
  for (const Variant &v : Library) table.push_back(v.name);
  EXPECT_EQ(names, table);
  EXPECT_GE(names.size(), 52u);
}

// Perft from the start position and, along random games, legal-move lists after every ply
// and perft every few plies, against fairy-stockfish.
class LibraryPerft : public testing::TestWithParam<Variant> {};

TEST_P(LibraryPerft, AgreesWithFairyStockfish) {
  const Variant &v = GetParam();
  vt::Referee ref(v.refName, v.judge == FairyOwn ? FairyFile() : "");
  REFEREE_OR_SKIP(ref);
  Load(v);
  // The pieces a pawn may become are the referee's.
  std::string choices;
  for (int t = 1; t < 16; t++)
    if ((PromotionChoices >> t) & 1) choices += static_cast<char>('a' - 1 + piecename[t]);
  std::string letters = v.promotion;
  std::sort(choices.begin(), choices.end());
  std::sort(letters.begin(), letters.end());
  EXPECT_EQ(choices, letters) << v.name << " promotion choices";
  const int wide = BW > 8;
  const bool shaped = v.black == nullptr;  // the new sections: a shorter run keeps CI's budget
  // a section with rules beyond mate has every move judged by D: one ply less
  const int depth = (Sanitized() || wide || shaped ? 3 - (BW > 10) : 4) - (ExtraRules ? 1 : 0);
  EXPECT_EQ(vt::Perft(depth, v.promotion), ref.Perft("", depth)) << v.name << " start, depth " << depth;
  // (one game where D judges every move of the perft: a rule beyond mate)
  const int games = Sanitized() || ExtraRules ? 1
                    : shaped                  ? 2
                                              : 3,
            plies = Sanitized() ? 24
                    : shaped    ? 50
                                : 60;
  for (int seed = 1; seed <= games; seed++) {
    vt::NewGame();
    std::mt19937 rng(static_cast<unsigned>(seed));
    std::string moves;
    for (int ply = 0; ply < plies; ply++) {
      std::vector<std::string> expected = ref.Legal(moves);
      if (expected.empty() || ply % 6 == 5) {
        // the game-end test agrees: over exactly where the referee has no move
        const vt::State here = vt::Save();
        const bool over = GameEnd(Side) != GameGoesOn;
        vt::Restore(here);
        ASSERT_EQ(over, expected.empty()) << v.name << " seed " << seed << " after: " << moves;
      }
      if (expected.empty()) break;
      ASSERT_EQ(vt::LegalMoves(v.promotion), expected) << v.name << " seed " << seed << " after: " << moves;
      if (ply % (ExtraRules ? 24 : 12) == 11) {
        ASSERT_EQ(vt::Perft(2, v.promotion), ref.Perft(moves, 2))
            << v.name << " seed " << seed << " after: " << moves;
      }
      const std::string m = expected[rng() % expected.size()];
      ASSERT_TRUE(vt::Play(m)) << v.name << " " << m << " after: " << moves;
      moves += (moves.empty() ? "" : " ") + m;
    }
  }
}

// Castling over three squares on ten files, rarely reached by random games: positions with the
// squares between king and rooks emptied, and an enemy rook on the square the king crosses,
// on its landing square or on a square that only the castling rook crosses.
const std::vector<std::vector<std::string>> CastlingPositions = {
    {"r....k...r", "pppppppppp", "..........", "..........", "..........", "..........", "PPPPPPPPPP",
     "R....K...R"},
    {"r....k...r", "pppppppppp", "..........", "..........", "..........", ".......r..", "PPPPPPP.PP",
     "R....K...R"},
    {"r....k...r", "pppppppppp", "..........", "..........", "..........", "........r.", "PPPPPPPP.P",
     "R....K...R"},
    {"r....k...r", "pppppppppp", "..........", "..........", "..........", "...r......", "PPP.PPPPPP",
     "R....K...R"},
    {"r....k...r", "pppppppppp", "..........", "..........", "..........", "..r.......", "PP.PPPPPPP",
     "R....K...R"},
    {"r....k...r", "pppppppppp", "..........", "..........", "..........", ".r........", "P.PPPPPPPP",
     "R....K...R"},
    {"r....k...r", "ppppp.pppp", "..........", "..........", "..........", "..........", "PPPPPPPPPP",
     "R....KR..R"},
};

// The referee's FEN of a position of rows (castling rights for the pieces on their start squares).
std::string RowsFen(const std::vector<std::string> &rows, int side) {
  std::string fen;
  for (size_t r = 0; r < rows.size(); r++) {
    int run = 0;
    for (char ch : rows[r]) {
      if (ch == '.') {
        run++;
        continue;
      }
      if (run) fen += std::to_string(run);
      run = 0;
      fen += ch;
    }
    if (run) fen += std::to_string(run);
    fen += r + 1 < rows.size() ? "/" : "";
  }
  return fen + (side ? " b" : " w") + " KQkq - 0 1";
}

// The same for a king on any file: king and rooks alone on the back rank, an enemy rook on
// each file between the corners in turn (on its own file the king is in check), and a piece
// beside the king.
std::vector<std::vector<std::string>> CastlingPositionsFor(int kingFile) {
  std::vector<std::vector<std::string>> out;
  std::string back(10, '.');
  back[0] = back[9] = 'R';
  back[static_cast<size_t>(kingFile)] = 'K';
  std::string black = back;
  for (char &c : black) c = static_cast<char>(std::tolower(c));
  const std::vector<std::string> empty = {black,        "pppppppppp", "..........", "..........",
                                          "..........", "..........", "PPPPPPPPPP", back};
  out.push_back(empty);
  for (size_t f = 1; f < 9; f++) {
    std::vector<std::string> rows = empty;
    rows[5][f] = 'r';
    rows[6][f] = '.';
    out.push_back(rows);
  }
  std::vector<std::string> blocked = empty;
  blocked[7][static_cast<size_t>(kingFile) + 1] = 'R';
  blocked[1][static_cast<size_t>(kingFile) + 1] = '.';
  out.push_back(blocked);
  return out;
}

class LibraryCastling : public testing::TestWithParam<Variant> {};

TEST_P(LibraryCastling, AgreesWithFairyStockfish) {
  const Variant &v = GetParam();
  vt::Referee ref(v.refName, v.judge == FairyOwn ? FairyFile() : "");
  REFEREE_OR_SKIP(ref);
  Load(v);
  std::vector<std::vector<std::string>> positions = CastlingPositions;
  const int kingFile = static_cast<int>(std::string(v.white).find('K'));
  if (kingFile != 5) positions.clear();
  for (const auto &rows : CastlingPositionsFor(kingFile)) positions.push_back(rows);
  for (const auto &rows : positions)
    for (int side : {0, BlackBit}) {
      // Black's rook on the king's file checks White's king: a position for White only.
      if (side == BlackBit && rows[5][static_cast<size_t>(kingFile)] == 'r') continue;
      vt::SetPosition(rows, side);
      const std::string fen = RowsFen(rows, side);
      ASSERT_EQ(vt::LegalMoves(v.promotion), ref.Legal("", fen)) << v.name << " " << fen;
      ASSERT_EQ(vt::Perft(2, v.promotion), ref.Perft("", 2, fen)) << v.name << " " << fen;
    }
}

// Promotions, rarely reached by random games from the start: pawns of both sides one step from
// promoting, rooks in the corners to capture, kings in the middle (so that nobody castles); perft
// and, along random games from there, the legal moves after every ply.
std::vector<std::string> PromotionRows(int width) {
  std::string back(static_cast<size_t>(width), '.'), sevenths = back, seconds = back, empty = back;
  back.front() = back.back() = 'R';
  sevenths[1] = sevenths[static_cast<size_t>(width) - 2] = 'P';
  seconds[1] = seconds[static_cast<size_t>(width) - 2] = 'p';
  std::string whiteKing = empty, blackKing = empty;
  whiteKing[GoalRule ? 2 : 3] = 'K';  // off the goal squares of king of the hill
  blackKing[6] = 'k';
  std::string top = back;
  for (char &c : top) c = static_cast<char>(std::tolower(c));
  return {top, sevenths, empty, blackKing, whiteKing, empty, seconds, back};
}

// The referee's FEN of a check-counting variant holds the checks each side still has to give.
std::string ForReferee(std::string fen) {
  if (!CheckLimit) return fen;
  std::istringstream in(fen);
  std::string placement, side, castling, ep;
  in >> placement >> side >> castling >> ep;
  std::string rest;
  std::getline(in, rest);
  const std::string left =
      std::to_string(CheckLimit - ChecksGiven[0]) + "+" + std::to_string(CheckLimit - ChecksGiven[1]);
  return placement + " " + side + " " + castling + " " + ep + " " + left + rest;
}

class LibraryPromotion : public testing::TestWithParam<Variant> {};

TEST_P(LibraryPromotion, AgreesWithFairyStockfish) {
  const Variant &v = GetParam();
  vt::Referee ref(v.refName, v.judge == FairyOwn ? FairyFile() : "");
  REFEREE_OR_SKIP(ref);
  Load(v);
  const std::vector<std::string> rows = PromotionRows(BW);
  for (int side : {0, BlackBit}) {
    std::string fen = RowsFen(rows, side);
    fen.replace(fen.find(" KQkq"), 5, " -");
    vt::SetPosition(rows, side);
    fen = ForReferee(fen);
    const int depth = BW > 8 || Sanitized() || ExtraRules ? 2 : 3;
    ASSERT_EQ(vt::Perft(depth, v.promotion), ref.Perft("", depth, fen)) << v.name << " " << fen;
    std::mt19937 rng(static_cast<unsigned>(side + 7));
    std::string moves;
    for (int ply = 0; ply < (Sanitized() ? 6 : 16); ply++) {
      const std::vector<std::string> expected = ref.Legal(moves, fen);
      if (GameEndByRule(Side) != GameGoesOn) {
        // a rule has ended the game: the referee has no move either
        ASSERT_TRUE(expected.empty()) << v.name << " " << fen << " moves " << moves;
        break;
      }
      ASSERT_EQ(vt::LegalMoves(v.promotion), expected) << v.name << " " << fen << " moves " << moves;
      if (expected.empty()) break;
      const std::string m = expected[rng() % expected.size()];
      ASSERT_TRUE(vt::Play(m)) << v.name << " " << m;
      moves += (moves.empty() ? "" : " ") + m;
    }
  }
}

// Whether the side to move is in check: the other side could take a royal piece.
bool InCheck() {
  for (const Move &m : vt::PseudoMoves(BlackBit - Side, S, 0))
    if (m.v && w[m.v & TypeMask] < 0) return true;
  return false;
}

// Sjaak II refuses a block of a nightrider's check on a square of the nightrider's line (it
// lets the king move away only); the rules allow it, and the engine does. A perft difference
// is accepted only when every child position where the counts differ is such a check, with
// Sjaak counting fewer moves.
bool OnlyKnownNightriderBlocks(const Variant &v, std::vector<std::string> moves) {
  if (std::string(v.name) != "nightrider") return false;
  bool found = false;
  for (const std::string &m : vt::LegalMoves("q")) {
    const vt::State before = vt::Save();
    vt::Play(m);
    const uint64_t mine = vt::LegalMoves("q").size();
    const bool check = InCheck();
    vt::Restore(before);
    moves.push_back(m);
    const uint64_t sjaak = SjaakPerft(v.refName, moves, 1);
    moves.pop_back();
    if (mine == sjaak) continue;
    if (!check || sjaak > mine) return false;
    found = true;
  }
  return found;
}

// Perft against Sjaak II from the start position and after the moves of random games (the
// engine's own legal moves, so a wrong move generation shows as a different count).
class LibrarySjaak : public testing::TestWithParam<Variant> {};

TEST_P(LibrarySjaak, AgreesWithSjaak) {
  const Variant &v = GetParam();
  if (!SjaakThere()) {
    if (std::getenv("CI")) FAIL() << "sjaakii missing (CI installs it)";
    GTEST_SKIP() << "sjaakii not installed";
  }
  Load(v);
  const int depth = 3;
  EXPECT_EQ(vt::Perft(depth, v.promotion), SjaakPerft(v.refName, {}, depth)) << v.name;
  const int games = Sanitized() ? 1 : 3, plies = Sanitized() ? 20 : 50;
  for (int seed = 1; seed <= games; seed++) {
    vt::NewGame();
    std::mt19937 rng(static_cast<unsigned>(seed));
    std::vector<std::string> moves;
    for (int ply = 0; ply < plies; ply++) {
      std::vector<std::string> legal = vt::LegalMoves("q");
      if (ply % 5 == 4 || legal.empty()) {
        const uint64_t mine = vt::Perft(2, v.promotion), sjaak = SjaakPerft(v.refName, moves, 2);
        if (mine != sjaak) {
          ASSERT_TRUE(OnlyKnownNightriderBlocks(v, moves))
              << v.name << " seed " << seed << " after:" << Joined(moves) << ": " << mine << " against "
              << sjaak;
        }
      }
      if (legal.empty()) break;
      const std::string m = legal[rng() % legal.size()];
      ASSERT_TRUE(vt::Play(m));
      moves.push_back(m);
    }
  }
}

// Lines of play where the engine once parted from Sjaak II: perft after the moves, each
// played as a user move that the engine must accept, against Sjaak II's count.
struct SjaakLine {
  const char *section;
  const char *moves;
  int depth;
};
const SjaakLine SjaakLines[] = {
    // a berolina pawn's quiet diagonal step onto the square the last double step passed
    // (f5e6 after f7d5) takes nothing: 41 moves
    {"berolina",
     "e2f3 e7d6 d2f4 d8e7 f3e4 g7e5 f2d4 e7h4 h2g3 b7c6 b2c3 g8f6 e4f5 c7a5 d1f3 d6c5 f3e2 a7b6 e2d1 f7d5",
     2},
    {"berolina", "f2h4 f7e6 g2f3 e6d5 b2d4 e7g5 d4d5 a7b6 b1c3 a8a2 a1a2 c7e5", 3},
};

class LibrarySjaakLine : public testing::TestWithParam<SjaakLine> {};

TEST_P(LibrarySjaakLine, AgreesWithSjaak) {
  const SjaakLine &line = GetParam();
  if (!SjaakThere()) {
    if (std::getenv("CI")) FAIL() << "sjaakii missing (CI installs it)";
    GTEST_SKIP() << "sjaakii not installed";
  }
  const Variant *v = std::find_if(std::begin(Library), std::end(Library),
                                  [&](const Variant &x) { return std::string(x.name) == line.section; });
  ASSERT_NE(v, std::end(Library)) << line.section;
  Load(*v);
  std::vector<std::string> moves;
  std::istringstream in(line.moves);
  for (std::string m; in >> m; moves.push_back(m)) ASSERT_TRUE(vt::Play(m)) << line.section << " " << m;
  EXPECT_EQ(vt::Perft(line.depth, v->promotion), SjaakPerft(v->refName, moves, line.depth))
      << line.section << " after " << line.moves;
}

// The game-end test's verdict as the referee words it: "" while the game goes on, else
// "decisive" or "draw".
std::string EngineEnding() {
  HistPtr = 0;  // a set-up position: no repetition
  switch (GameEnd(Side)) {
    case GameGoesOn: return "";
    case Checkmate:
    case StalemateLoses:
    case StalemateWins:
    case GoalReached:
    case ChecksWin:
    case ExtinctionWin:
    case BareKingWin: return "decisive";
    default: return "draw";
  }
}

// Game ends: mate, stalemate and the bare king, in positions given as the referee's FEN, for
// the side to move.
struct Ending {
  const char *fen;
  bool bareKing;  // the position turns on the bare-king rule
};
const Ending Endings[] = {
    {"k7/2K4p/1Q5P/8/8/8/8/8 b - - 0 1", false},  // stalemate
    {"k6R/8/1K6/8/8/8/8/8 b - - 0 1", false},     // mate of a bare king
    {"k6R/8/1K6/8/8/8/8/7R b - - 0 1", false},    // mate of a bare king by two pieces: the mate counts
    {"k7/8/8/8/8/8/8/R3K3 w - - 0 1", true},      // Black bare, White to move: over
    {"k7/8/8/8/8/8/8/R3K3 b - - 0 1", true},      // Black bare and to move: not yet
    {"k7/1R6/8/8/8/8/8/4K3 b - - 0 1", true},     // Black bare, can bare White in reply
    {"k7/8/8/8/8/8/8/4K3 w - - 0 1", true},       // both bare: play goes on
    {"k7/r7/8/8/8/8/8/4K3 w - - 0 1", true},      // White bare and to move: not yet
    {"k7/8/8/8/8/8/8/RN2K3 w - - 0 1", true},     // Black bare against two pieces
    {"k7/8/8/8/8/8/8/RN2K3 b - - 0 1", true},     // the same, Black to move: over at once
    {"k7/1N6/8/8/8/8/8/R3K3 b - - 0 1", true},    // the same, one of them within reach
    {"k7/1R6/8/8/8/8/8/4K3 w - - 0 1", true},     // Black bare, White to move, one piece
    {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false},    // stalemate of a bare king
};

class LibraryEndings : public testing::TestWithParam<Variant> {};

TEST_P(LibraryEndings, AgreeWithFairyStockfish) {
  const Variant &v = GetParam();
  vt::Referee ref(v.refName, v.judge == FairyOwn ? FairyFile() : "");
  REFEREE_OR_SKIP(ref);
  Load(v);
  // chaturanga draws a bare king, as Sjaak II has it; fairy-stockfish's shatranj does not
  const bool ownBareKing = BareKingRule == BareKingDraws;
  for (const Ending &e : Endings) {
    if (e.bareKing && ownBareKing) continue;
    vt::SetFen(e.fen);
    EXPECT_EQ(EngineEnding(), ref.Ending("", e.fen)) << v.name << " " << e.fen;
  }
}

// Game ends of the rules beyond mate: a position (the referee's FEN, with the checks each side
// still has to give where checks count) and a move played from it; the game-end test after the
// move agrees with the referee.
struct RuleEnding {
  const char *section;
  const char *fen;
  const char *move;  // "" : the position itself
};
const RuleEnding RuleEndings[] = {
    {"kingofthehill", "4k3/8/8/8/8/4K3/8/8 w - - 0 1", "e3e4"},            // the king reaches the centre
    {"kingofthehill", "4k3/8/8/8/8/4K3/8/8 w - - 0 1", "e3d3"},            // not yet
    {"kingofthehill", "4k3/8/8/8/8/4K3/8/3r4 b - - 0 1", "d1d4"},          // a rook there is no king
    {"3check", "4k3/8/8/8/8/8/8/R3K3 w - - 1+3 0 1", "a1a8"},              // the third check
    {"3check", "4k3/8/8/8/8/8/8/R3K3 w - - 2+3 0 1", "a1a8"},              // the second one
    {"3check", "4k3/8/8/8/8/8/8/R3K3 w - - 1+3 0 1", "a1a2"},              // no check
    {"5check", "4k3/8/8/8/8/8/8/R3K3 w - - 1+5 0 1", "a1a8"},              // the fifth check
    {"5check", "4k3/8/8/8/8/8/8/R3K3 w - - 3+1 0 1", "a1a8"},              // White's third
    {"antichess", "8/8/8/8/8/8/8/Rp6 w - - 0 1", "a1b1"},                  // Black has lost all
    {"antichess", "8/8/8/8/8/p7/P7/8 b - - 0 1", ""},                      // Black stalemated: wins
    {"antichess", "8/8/8/8/8/8/pp6/R7 w - - 0 1", "a1a2"},                 // play goes on
    {"giveaway", "8/8/8/8/8/8/8/Rp6 w - - 0 1", "a1b1"},                   // Black has lost all
    {"extinction", "r3kb2/p7/3q4/4n3/8/8/P3Q3/RN2KB2 w - - 0 1", "e2e5"},  // the last knight
    {"extinction", "r3kb2/p7/3q4/4n3/8/8/P3Q3/RN2KB2 w - - 0 1", "a2a3"},  // play goes on
    {"kinglet", "4k3/8/8/8/8/8/p6P/R3K3 w - - 0 1", "a1a2"},               // the last pawn
    {"kinglet", "4k3/8/8/8/8/8/p6P/R3K3 w - - 0 1", "h2h3"},               // play goes on
    {"threekings", "k3k2k/8/8/8/8/8/Q7/K3K2K w - - 0 1", "a2a8"},          // one of the kings
    {"threekings", "k3k2k/8/8/8/8/8/Q7/K3K2K w - - 0 1", "a2a7"},          // play goes on
    {"horde", "4k3/8/8/8/8/8/8/rP6 b - - 0 1", "a1b1"},                    // White's last piece
    {"horde", "4k3/8/8/8/8/8/P7/rP6 b - - 0 1", "a1b1"},                   // play goes on
    {"horde", "4k3/8/8/8/8/p7/P7/8 w - - 0 1", ""},                        // White stalemated
    {"horde", "4k3/8/8/8/8/8/8/rQ6 b - - 0 1", "a1b1"},                    // a promoted piece, the last
    {"horde", "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", ""},                       // Black stalemated
};

const Variant &Section(const std::string &name) {
  for (const Variant &v : Library)
    if (name == v.name) return v;
  return Library[0];
}

class LibraryRuleEndings : public testing::TestWithParam<RuleEnding> {};

TEST_P(LibraryRuleEndings, AgreeWithFairyStockfish) {
  const RuleEnding &e = GetParam();
  const Variant &v = Section(e.section);
  ASSERT_EQ(std::string(v.name), e.section);
  vt::Referee ref(v.refName, "");
  REFEREE_OR_SKIP(ref);
  Load(v);
  vt::SetFen(e.fen);
  // the checks given so far, from the checks still to give
  std::istringstream fields(e.fen);
  std::string field;
  for (int k = 0; k < 5; k++) fields >> field;
  int white = 0, black = 0;
  if (std::sscanf(field.c_str(), "%d+%d", &white, &black) == 2) {
    ChecksGiven[0] = CheckLimit - white;
    ChecksGiven[1] = CheckLimit - black;
  }
  if (*e.move) { ASSERT_TRUE(vt::Play(e.move)) << e.fen << " " << e.move; }
  EXPECT_EQ(EngineEnding(), ref.Ending(e.move, e.fen)) << e.section << " " << e.fen << " " << e.move;
}

// A position set up with setboard counts its checks from 0, as the referee's FEN without a
// check field does: after two checks of a game, a third one from the set-up position goes on.
TEST(LibraryChecks, SetboardCountsFromZero) {
  vt::Referee ref("3check", "");
  REFEREE_OR_SKIP(ref);
  Load(Section("3check"));
  ChecksGiven[0] = 2;
  ChecksGiven[1] = 2;
  const std::string fen = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
  ASSERT_EQ(SetBoardFromFen((" " + fen).c_str()), 1);
  EXPECT_EQ(ChecksGiven[0] + ChecksGiven[1], 0);
  const std::string refFen = ForReferee(fen);
  ASSERT_TRUE(vt::Play("a1a8"));
  EXPECT_EQ(EngineEnding(), ref.Ending("a1a8", refFen));
  EXPECT_EQ(EngineEnding(), "");
}

// A castling that would give the winning check is still a castling: one across an attacked
// square is illegal (a bishop on c4 covers f1), one across free squares is legal.
TEST(LibraryChecks, CastlingIntoTheWinningCheck) {
  vt::Referee ref("3check", "");
  REFEREE_OR_SKIP(ref);
  Load(Section("3check"));
  for (const std::string fen :
       {"5k2/8/8/8/2b5/8/8/4K2R w K - 1+3 0 1", "5k2/8/8/8/8/8/8/4K2R w K - 1+3 0 1"}) {
    vt::SetFen(fen);
    ChecksGiven[0] = 2;
    EXPECT_EQ(vt::LegalMoves("qrbn"), ref.Legal("", fen)) << fen;
  }
}

// Racing kings from a description of the test's own (its start position has no pawns, which a
// section cannot say): the orthodox pieces without castling, the eighth rank as the goal with
// Black's one move to answer, no check. Perft from the start and along a random game, and the
// game-end test after every ply, against fairy-stockfish.
TEST(LibraryRacing, AgreesWithFairyStockfish) {
  vt::Referee ref("racingkings", "");
  REFEREE_OR_SKIP(ref);
  std::ifstream in(VRNX_INI);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t from = text.find("Game: normal\n"), to = text.find("\nOrthodox chess.", from);
  ASSERT_NE(from, std::string::npos);
  std::string section = text.substr(from, to - from);
  section.replace(0, std::string("Game: normal").size(), "Game: racing");
  const size_t castle = section.find("1,24\n-1,24\n");
  ASSERT_NE(castle, std::string::npos);
  section.erase(castle, std::string("1,24\n-1,24\n").size());
  const size_t pieces = section.find("P:100");
  section.insert(pieces, "goal=a8b8c8d8e8f8g8h8\ngoalanswer=yes\ncheck=forbidden\n");
  const std::string file = testing::TempDir() + "racing_vrnx.ini";
  std::ofstream(file) << "version 4.8(w)\n" << section << "\n";
  vt::ClearHash();
  inifile = file.c_str();
  LoadGame("racing");
  ASSERT_TRUE(SectionLoaded);
  ASSERT_EQ(NoCheck, 1);
  const std::string start = "8/8/8/8/8/8/krbnNBRK/qrbnNBRQ w - - 0 1";
  vt::NewGame();
  vt::SetFen(start);
  ASSERT_EQ(vt::Perft(Sanitized() ? 2 : 3, "q"), ref.Perft("", Sanitized() ? 2 : 3, start));
  int goalEnds = 0;  // games the goal rule ended
  for (unsigned seed = 1; seed <= (Sanitized() ? 1u : 3u); seed++) {
    vt::SetFen(start);
    std::mt19937 rng(seed);
    std::string moves;
    for (int ply = 0; ply < 80; ply++) {
      const std::vector<std::string> expected = ref.Legal(moves, start);
      const vt::State here = vt::Save();
      const int end = GameEnd(Side);
      vt::Restore(here);
      ASSERT_EQ(end != GameGoesOn, expected.empty()) << "seed " << seed << " after: " << moves;
      goalEnds += end == GoalReached || end == GoalDraw;
      if (expected.empty()) break;
      ASSERT_EQ(vt::LegalMoves("q"), expected) << "seed " << seed << " after: " << moves;
      // three moves in four a king's move that goes furthest up, so that the kings race
      std::string m = expected[rng() % expected.size()];
      if (rng() % 4 != 0)
        for (const std::string &other : expected)
          if ((b[vt::Square(other.substr(0, 2))] & TypeMask) == KingType && other[3] > m[3]) m = other;
      ASSERT_TRUE(vt::Play(m)) << m << " after: " << moves;
      moves += (moves.empty() ? "" : " ") + m;
    }
  }
  EXPECT_GT(goalEnds, 0);
  inifile = VRNX_INI;
}

// Fischer random: starts drawn from seeds, and positions with castlings from any files (the
// king on b1 or g1, a partner beside it, a check that the partner would shield, a path
// attacked), in Shredder-FEN and X-FEN, against fairy-stockfish's fischerandom: perft from each
// and, along a random game that castles where it can, the legal moves after every ply.
const char *const ShufflePositions[] = {
    "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
    "2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9",
    "qbbnnrkr/2pp2pp/p7/1p2pp2/8/P3PP2/1PPP1KPP/QBBNNR1R w hf - 0 9",
    "r5kr/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1",
    "r5kr/pppppppp/8/8/8/8/PPPPPPPP/RK5R b KQkq - 0 1",
    "4k3/8/8/8/8/8/8/rR1K4 w B - 0 1",
    "1r2k3/8/8/8/8/8/8/RK5R w KQ - 0 1",
    "4k3/8/8/8/8/8/5r2/1R3KR1 w GB - 0 1",
    "4k3/8/8/8/8/3b4/8/R3K2R w KQ - 0 1",
    "2r1k3/8/8/8/8/8/8/R1K4R w HA - 0 1",
};

std::string ShuffledStartFen() {
  std::string top, bottom;
  for (int c = 0; c < BW; c++) {
    top += static_cast<char>(std::tolower(Letter(oo[16 + c])));
    bottom += Letter(oo[c]);
  }
  std::string rights;
  for (int c = BW - 1; c >= 0; c--)
    if (oo[c] == RookType) rights += static_cast<char>('A' + c);
  for (int c = BW - 1; c >= 0; c--)
    if (oo[c] == RookType) rights += static_cast<char>('a' + c);
  const std::string pawns(static_cast<size_t>(BW), 'p'), empty = std::to_string(BW);
  std::string whitePawns = pawns;
  for (char &c : whitePawns) c = 'P';
  return top + "/" + pawns + "/" + empty + "/" + empty + "/" + empty + "/" + empty + "/" + whitePawns + "/" +
         bottom + " w " + rights + " - 0 1";
}

// The same on ten files (caparandom): the king landing on i1 from h1, on its partner's square.
const char *const TenFileShufflePositions[] = {
    "rk7r/pppppppppp/10/10/10/10/PPPPPPPPPP/RK7R w JAja - 0 1",
    "4k5/10/10/10/10/10/10/2R4KR1 w IC - 0 1",
};

class LibraryShuffle : public testing::TestWithParam<const char *> {};

TEST_P(LibraryShuffle, AgreesWithFairyStockfish) {
  const std::string name = GetParam();
  vt::Referee ref(name, "");
  REFEREE_OR_SKIP(ref);
  Load(Section(name));
  ASSERT_EQ(Shuffled, 1);
  std::vector<std::string> fens;
  if (BW == 8) fens.assign(std::begin(ShufflePositions), std::end(ShufflePositions));
  else fens.assign(std::begin(TenFileShufflePositions), std::end(TenFileShufflePositions));
  for (unsigned seed = 1; seed <= (Sanitized() ? 2u : 4u); seed++) {
    ShuffleSeed = seed;
    ShuffleStart();
    InitGame();
    fens.push_back(ShuffledStartFen());
  }
  const std::string letters = BW == 8 ? "qrbn" : "qrbnac";
  int castlings = 0;
  for (size_t k = 0; k < fens.size(); k++) {
    const std::string &fen = fens[k];
    ASSERT_EQ(SetBoardFromFen((" " + fen).c_str()), 1) << fen;
    const int depth = Sanitized() || BW > 8 ? 2 : 3;
    ASSERT_EQ(vt::Perft(depth, letters), ref.Perft("", depth, fen)) << fen;
    std::mt19937 rng(static_cast<unsigned>(k + 1));
    std::string moves;
    for (int ply = 0; ply < (Sanitized() ? 10 : 30); ply++) {
      const std::vector<std::string> expected = ref.Legal(moves, fen);
      ASSERT_EQ(vt::LegalMoves(letters), expected) << fen << " moves " << moves;
      if (expected.empty()) break;
      std::string m = expected[rng() % expected.size()];
      for (const std::string &other : expected) {
        const int from = b[vt::Square(other.substr(0, 2))], to = b[vt::Square(other.substr(2, 2))];
        if ((from & TypeMask) == KingType && to && (to & BlackBit) == (from & BlackBit)) m = other;
      }
      const int target = b[vt::Square(m.substr(2, 2))];
      castlings += target && (target & BlackBit) == Side;
      ASSERT_TRUE(vt::Play(m)) << fen << " " << m << " after " << moves;
      moves += (moves.empty() ? "" : " ") + m;
    }
  }
  EXPECT_GE(castlings, 3);
}
INSTANTIATE_TEST_SUITE_P(Shuffled, LibraryShuffle, testing::Values("fischerandom", "caparandom"));

// Grand's promotions: optional on ranks 8 and 9, compulsory on 10, only to a piece the side
// has lost. With nothing lost a pawn stays a pawn on ranks 8 and 9 and cannot step onto rank 10;
// with pieces lost it may become one of them (and stay, short of rank 10). Black's pawns have
// lost pieces to become in every position, some by capturing on rank 2. Legal moves and perft
// against fairy-stockfish, and along random games from each position the legal moves at every
// ply, as pieces come back and are lost again.
TEST(LibraryGrand, PromotesToLostPiecesOnly) {
  vt::Referee ref("grand", "");
  REFEREE_OR_SKIP(ref);
  Load(Section("grand"));
  const char *const positions[] = {
      "r3k4r/2P7/3P6/4P5/10/10/6p3/7p2/1NBQKCABN1/R8R w - - 0 1",
      "r3k4r/2P7/3P6/4P5/10/10/6p3/7p2/1NBQKCABN1/R8R b - - 0 1",
      "r3k4r/2P7/3P6/4P5/10/10/6p3/7p2/1NB1KCABN1/R9 w - - 0 1",
      "r3k4r/2P1P5/3P6/4P5/10/10/6p3/7p2/1N2KC1BN1/R9 w - - 0 1",
  };
  for (const char *fen : positions) {
    vt::NewGame();
    ASSERT_EQ(SetBoardFromFen((std::string(" ") + fen).c_str()), 1) << fen;
    ASSERT_EQ(vt::LegalMoves("qrbnac"), ref.Legal("", fen)) << fen;
    ASSERT_EQ(vt::Perft(2, "qrbnac"), ref.Perft("", 2, fen)) << fen;
    std::mt19937 rng(7);
    std::string moves;
    for (int ply = 0; ply < (Sanitized() ? 6 : 16); ply++) {
      const std::vector<std::string> expected = ref.Legal(moves, fen);
      if (expected.empty()) break;
      ASSERT_EQ(vt::LegalMoves("qrbnac"), expected) << fen << " moves " << moves;
      // promotions first, so that pieces come back on the board
      std::string m = expected[rng() % expected.size()];
      for (const std::string &e : expected)
        if (std::isalpha(static_cast<unsigned char>(e.back())) && rng() % 2) m = e;
      ASSERT_TRUE(vt::Play(m)) << fen << " " << m << " after " << moves;
      moves += (moves.empty() ? "" : " ") + m;
    }
  }
}

std::vector<Variant> Judged(Judge a, Judge b) {
  std::vector<Variant> out;
  for (const Variant &v : Library)
    if (v.judge == a || v.judge == b) out.push_back(v);
  return out;
}

std::string Name(const testing::TestParamInfo<Variant> &info) { return info.param.name; }

}  // namespace

INSTANTIATE_TEST_SUITE_P(Sections, LibrarySection, testing::ValuesIn(Library), Name);
INSTANTIATE_TEST_SUITE_P(Fairy, LibraryPerft, testing::ValuesIn(Judged(FairyBuiltIn, FairyOwn)), Name);
std::vector<Variant> CastlingOnTenFiles() {
  std::vector<Variant> out;
  for (const Variant &v : Judged(FairyBuiltIn, FairyOwn))
    if (v.black != nullptr && std::string(v.white).size() == 10) out.push_back(v);
  return out;
}

INSTANTIATE_TEST_SUITE_P(TenFiles, LibraryCastling, testing::ValuesIn(CastlingOnTenFiles()), Name);
std::vector<Variant> WithEndings() {
  std::vector<Variant> out;
  for (const Variant &v : Library)
    for (const char *name : {"normal", "shatranj", "chaturanga"})
      if (std::string(v.name) == name) out.push_back(v);
  return out;
}
// The promotion positions stand on the file's own start format: 8 ranks, pawns on the 7th.
std::vector<Variant> WithBackRanks(const std::vector<Variant> &in) {
  std::vector<Variant> out;
  for (const Variant &v : in)
    if (v.black != nullptr) out.push_back(v);
  return out;
}
INSTANTIATE_TEST_SUITE_P(Promotions, LibraryPromotion,
                         testing::ValuesIn(WithBackRanks(Judged(FairyBuiltIn, FairyOwn))), Name);
INSTANTIATE_TEST_SUITE_P(Ends, LibraryEndings, testing::ValuesIn(WithEndings()), Name);
INSTANTIATE_TEST_SUITE_P(Sjaak, LibrarySjaak, testing::ValuesIn(Judged(Sjaak, Sjaak)), Name);
std::string EndingName(const testing::TestParamInfo<RuleEnding> &info) {
  return std::string(info.param.section) + "_" + std::to_string(info.index);
}
INSTANTIATE_TEST_SUITE_P(RuleEnds, LibraryRuleEndings, testing::ValuesIn(RuleEndings), EndingName);
std::string SjaakLineName(const testing::TestParamInfo<SjaakLine> &info) {
  return std::string(info.param.section) + "_" + std::to_string(info.index);
}
INSTANTIATE_TEST_SUITE_P(SjaakLines, LibrarySjaakLine, testing::ValuesIn(SjaakLines), SjaakLineName);
