// Pieces converted from Betza against the independent referees: orthodox chess with the
// knight replaced by the piece, every piece (pawns and castling king too) written in Betza and
// converted by the tool, compared by perft from the start position and the positions of a
// random game. fairy-stockfish knows the pieces by its own names; sjaakii plays nightrider
// chess by name.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "compare.h"
#include "referee_pipe.h"
#include "support.h"

namespace {

// Orthodox chess with piece type 4 (the knight's place, letter n) moving as `betza`, and the
// pawns moving as `pawn`.
std::string ChessWith(const std::string &betza, const char *pawn = "fmWfcFifmnD") {
  const struct {
    const char *head, *betza;
    bool black;
  } pieces[] = {{"P:100", pawn, false},    {"P:100", pawn, true}, {"K:-1", "KO2", false},
                {"n:300", nullptr, false}, {"b:300", "B", false}, {"R:500", "R", false},
                {"Q:950", "Q", false}};
  std::string text = "8x8\n6 4 5 7 3 5 4 6\n6 4 5 7 3 5 4 6\n";
  for (const auto &p : pieces) {
    std::vector<betza::Step> steps;
    std::string error;
    if (!betza::Convert(p.betza ? p.betza : betza, p.black, steps, error)) ADD_FAILURE() << error;
    text += std::string(p.head) + "\n";
    for (const betza::Step &s : steps) text += betza::StepLine(s) + "\n";
  }
  return text;
}

struct Case {
  const char *referee;  // fairy-stockfish's piece type name
  const char *betza;
};

const Case Cases[] = {
    {"wazir", "W"},     {"fers", "F"},        {"alfil", "A"},       {"fersAlfil", "FA"},   {"commoner", "K"},
    {"centaur", "KN"},  {"archbishop", "BN"}, {"chancellor", "RN"}, {"amazon", "QN"},      {"knibis", "mNcB"},
    {"biskni", "mBcN"}, {"kniroo", "mNcR"},   {"rookni", "mRcN"},   {"dragonHorse", "BW"}, {"bers", "RF"},
    {"aiwok", "RNF"},   {"horse", "nN"},      {"cannon", "mRcpR"},
};

// One variant file holding a section per case, one file per test process: CTest runs the cases
// as processes of their own at the same time, and a file shared by them would be rewritten
// under a referee that is reading it.
std::string VariantFile() {
  const std::string path = std::string(WORK_DIR) + "/betza_referee." + std::to_string(getpid()) + ".ini";
  std::ofstream out(path);
  for (const Case &c : Cases)
    out << "[bz" << c.referee << ":chess]\nknight = -\n" << c.referee << " = n\npromotionPieceTypes = q\n\n";
  return path;
}

class FairyStockfish : public testing::TestWithParam<Case> {};

TEST_P(FairyStockfish, PerftAgrees) {
  // the file lives as long as the process, and goes with it
  static const struct File {
    std::string path = VariantFile();
    ~File() { std::remove(path.c_str()); }
  } variantFile;
  const std::string &file = variantFile.path;
  const Case &c = GetParam();
  vt::Referee ref(std::string("bz") + c.referee, file);
  REFEREE_OR_SKIP(ref);
  vt::LoadDescription(ChessWith(c.betza));
  vt::NewGame();
  const int depth = bt::Sanitized() ? 2 : 3;
  ASSERT_EQ(vt::Perft(depth, "q"), ref.Perft("", depth)) << c.betza << " start position";
  // A random game: the legal moves after every ply, perft at every sixth.
  std::mt19937 rng(5);
  std::string moves;
  const int plies = bt::Sanitized() ? 12 : 36;
  for (int ply = 0; ply < plies; ply++) {
    const std::vector<std::string> expected = ref.Legal(moves);
    ASSERT_EQ(vt::LegalMoves("q"), expected) << c.betza << " after: " << moves;
    if (expected.empty()) break;
    if (ply % 6 == 5) { ASSERT_EQ(vt::Perft(2, "q"), ref.Perft(moves, 2)) << c.betza << " after: " << moves; }
    const std::string m = expected[rng() % expected.size()];
    ASSERT_TRUE(vt::Play(m)) << m;
    moves += (moves.empty() ? "" : " ") + m;
  }
}

// Capablanca chess from Betza: the archbishop (BN) and chancellor (RN) on a board of ten
// files, where castling moves the king three squares (KO3).
TEST(FairyStockfishVariant, Capablanca) {
  vt::Referee ref("capablanca");
  REFEREE_OR_SKIP(ref);
  const char *const pieces[][2] = {{"P:100", "fmWfcFifmnD"}, {"P:100", "fmWfcFifmnD"}, {"K:-1", "KO3"},
                                   {"n:300", "N"},           {"b:300", "B"},           {"R:500", "R"},
                                   {"Q:950", "Q"},           {"a:800", "BN"},          {"c:850", "RN"}};
  std::string text = "10x8\n6 4 8 5 7 3 5 9 4 6\n6 4 8 5 7 3 5 9 4 6\n";
  for (int t = 0; t < 9; t++) {
    std::vector<betza::Step> steps;
    std::string error;
    ASSERT_TRUE(betza::Convert(pieces[t][1], t == 1, steps, error)) << error;
    text += std::string(pieces[t][0]) + "\n";
    for (const betza::Step &s : steps) text += betza::StepLine(s) + "\n";
  }
  vt::LoadDescription(text);
  vt::NewGame();
  const std::string promo = "qrbnac";
  const int depth = bt::Sanitized() ? 2 : 3;
  ASSERT_EQ(vt::Perft(depth, promo), ref.Perft("", depth));
  // Both castlings open, and with the queen-side one crossing an attacked square.
  const struct {
    const char *fen;
    std::vector<std::string> rows;
  } castlings[] = {
      {"r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w KQkq - 0 1",
       {"r....k...r", "pppppppppp", "..........", "..........", "..........", "..........", "PPPPPPPPPP",
        "R....K...R"}},
      {"r4k3r/pppp1ppppp/10/10/4q5/10/PPP3PPPP/R4K3R w KQkq - 0 1",
       {"r....k...r", "pppp.ppppp", "..........", "..........", "....q.....", "..........", "PPP...PPPP",
        "R....K...R"}},
  };
  for (const auto &c : castlings) {
    vt::NewGame();
    vt::SetPosition(c.rows, 0);
    EXPECT_EQ(vt::Perft(depth, promo), ref.Perft("", depth, c.fen)) << c.fen;
  }
  vt::NewGame();
  std::mt19937 rng(3);
  std::string moves;
  const int plies = bt::Sanitized() ? 12 : 40;
  for (int ply = 0; ply < plies; ply++) {
    const std::vector<std::string> expected = ref.Legal(moves);
    ASSERT_EQ(vt::LegalMoves(promo), expected) << "after: " << moves;
    if (expected.empty()) break;
    if (ply % 6 == 5) { ASSERT_EQ(vt::Perft(2, promo), ref.Perft(moves, 2)) << "after: " << moves; }
    const std::string m = expected[rng() % expected.size()];
    ASSERT_TRUE(vt::Play(m)) << m;
    moves += (moves.empty() ? "" : " ") + m;
  }
}

INSTANTIATE_TEST_SUITE_P(Pieces, FairyStockfish, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case> &info) {
                           return std::string(info.param.referee);
                         });

// sjaakii over its xboard interface: perft of a named variant from set-up positions.
class Sjaak {
 public:
  explicit Sjaak(const char *variant) {
    const char *path = "/usr/games/sjaakii";
    if (access(path, X_OK) != 0) return;
    int to[2], from[2];
    if (pipe(to) != 0 || pipe(from) != 0) return;
    std::signal(SIGPIPE, SIG_IGN);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to[0], 0);
      dup2(from[1], 1);
      close(to[1]);
      close(from[0]);
      execl(path, path, static_cast<char *>(nullptr));
      _exit(127);
    }
    close(to[0]);
    close(from[1]);
    in_ = fdopen(to[1], "w");
    out_ = fdopen(from[0], "r");
    std::fprintf(in_, "xboard\nnew\nvariant %s\n", variant);
    ok_ = true;
  }
  ~Sjaak() {
    if (!ok_) return;
    std::fprintf(in_, "quit\n");
    std::fclose(in_);
    std::fclose(out_);
    waitpid(pid_, nullptr, 0);
  }
  bool ok() const { return ok_; }
  unsigned long long Perft(const std::string &fen, int depth) {
    std::fprintf(in_, "setboard %s\nperft %d\n", fen.c_str(), depth);
    std::fflush(in_);
    char line[4096];
    while (std::fgets(line, sizeof line, out_)) {
      int d;
      unsigned long long n;
      if (std::sscanf(line, " %d %llu", &d, &n) == 2 && d == depth) return n;
    }
    return 0;
  }

 private:
  bool ok_ = false;
  int pid_ = -1;
  FILE *in_ = nullptr, *out_ = nullptr;
};

}  // namespace

namespace {

// perft of the engine and of sjaakii from each position.
void SjaakPerft(Sjaak &ref, const char *const *fens, size_t count, const char *promo) {
  // Deeper than two plies from the set-up positions the referee goes wrong with nightriders:
  // it refuses to block a nightrider's check by a piece put on the ray between the leaps
  // (seen: in 4k3/1P6/8/3n4/8/2N5/6p1/4K3 w, after e1d2 d5f6 it refuses c3e4, which covers
  // e4 on the line f6-e4-d2). The start position is searched one ply deeper.
  for (size_t i = 0; i < count; i++) {
    const int depth = i == 0 && !bt::Sanitized() ? 3 : 2;
    vt::NewGame();
    vt::SetFen(fens[i]);
    EXPECT_EQ(vt::Perft(depth, promo), ref.Perft(fens[i], depth)) << fens[i];
  }
}

#define SJAAK_OR_SKIP(ref)                                                 \
  do {                                                                     \
    if (!(ref).ok()) {                                                     \
      if (std::getenv("CI")) FAIL() << "sjaakii missing (CI installs it)"; \
      GTEST_SKIP() << "sjaakii not installed";                             \
    }                                                                      \
  } while (0)

}  // namespace

// Berolina pawns: they move diagonally forward (with a double diagonal step at first) and
// capture straight forward.
TEST(Sjaakii, BerolinaChess) {
  Sjaak ref("berolina");
  SJAAK_OR_SKIP(ref);
  vt::LoadDescription(ChessWith("N", "fmFfcWifmnA"));
  const char *const fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
      "r3k2r/pp1p1ppp/2n1bn2/2b1p3/2B1P3/2N1BN2/PP1P1PPP/R3K2R w KQkq - 4 8",
      "4k3/1P6/8/3n4/8/2N5/6p1/4K3 w - - 0 1",
  };
  SjaakPerft(ref, fens, std::size(fens), "qrbn");
}

TEST(Sjaakii, NightriderChess) {
  Sjaak ref("nightrider");
  SJAAK_OR_SKIP(ref);
  vt::LoadDescription(ChessWith("NN"));
  const char *const fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
      "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 4 5",
      "4k3/1P6/8/3n4/8/2N5/6p1/4K3 w - - 0 1",
  };
  SjaakPerft(ref, fens, std::size(fens), "qrbn");
}
