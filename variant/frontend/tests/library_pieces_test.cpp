// Pieces of the shipped library that neither referee expresses: the cylinder board (files a
// and h are neighbours) and the grasshopper (jumps over exactly one piece and lands right
// behind it). Move lists of one piece from a few positions, with blocks and captures.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend.h"
#include "support.h"

namespace {

struct PieceCase {
  const char *variant;
  std::vector<std::string> rows;  // rank 8 first
  int side;
  const char *from;
  std::vector<std::string> targets;  // sorted
};

std::vector<std::string> TargetsOf(const char *from) {
  std::vector<std::string> out;
  for (const std::string &m : vt::LegalMoves("q"))
    if (m.compare(0, 2, from) == 0 && std::find(out.begin(), out.end(), m.substr(2, 2)) == out.end())
      out.push_back(m.substr(2, 2));
  std::sort(out.begin(), out.end());
  return out;
}

class LibraryPiece : public testing::TestWithParam<PieceCase> {};

TEST_P(LibraryPiece, MovesAsDescribed) {
  const PieceCase &c = GetParam();
  vt::ClearHash();  // the reader empties the table
  inifile = VRNX_INI;
  LoadGame(c.variant);
  vt::NewGame();
  vt::SetPosition(c.rows, c.side);
  EXPECT_EQ(TargetsOf(c.from), c.targets) << c.variant << " " << c.from;
}

const PieceCase Cases[] = {
    // Cylinder: a rook on a1 runs left across the edge onto h1, g1, f1 up to its king.
    {"cylinder",
     {"....k...", "........", "........", "........", "........", "........", "........", "R...K..."},
     0,
     "a1",
     {"a2", "a3", "a4", "a5", "a6", "a7", "a8", "b1", "c1", "d1", "f1", "g1", "h1"}},
    // A knight on a4 leaps across the edge too.
    {"cylinder",
     {"....k...", "........", "........", "........", "N.......", "........", "........", "....K..."},
     0,
     "a4",
     {"b2", "b6", "c3", "c5", "g3", "g5", "h2", "h6"}},
    // Pawns capture across the edge: a2 takes on h3, h2 on a3.
    {"cylinder",
     {"....k...", "........", "........", "........", "........", "........", "P.......", "....K..."},
     0,
     "a2",
     {"a3", "a4"}},
    {"cylinder",
     {"....k...", "........", "........", "........", "........", ".......n", "P.......", "....K..."},
     0,
     "a2",
     {"a3", "a4", "h3"}},
    {"cylinder",
     {"....k...", "........", "........", "........", "........", "n.......", ".......P", "....K..."},
     0,
     "h2",
     {"a3", "h3", "h4"}},
    // The king steps from a1 onto h1 and h2; in the plain normal variant the edge stops it.
    {"cylinder",
     {"....k...", "........", "........", "........", "........", "........", "........", "K......."},
     0,
     "a1",
     {"a2", "b1", "b2", "h1", "h2"}},
    {"normal",
     {"....k...", "........", "........", "........", "........", "........", "........", "K......."},
     0,
     "a1",
     {"a2", "b1", "b2"}},
    // Black on a cylinder: h7 takes a6.
    {"cylinder",
     {"....k...", ".......p", "N.......", "........", "........", "........", "........", "....K..."},
     16,
     "h7",
     {"a6", "h5", "h6"}},
    // Grasshopper on e4: over e6 to e7, over c6 to b7, over g4 capturing on h4, over the
    // adjacent f5 to g6; e3 leads onto its own e2 (no move); the empty lines give nothing.
    {"grasshopper",
     {".........k", "..........", "..p.P.....", ".....p....", "....G.pn..", "....P.....", "....P.....",
      ".........K"},
     0,
     "e4",
     {"b7", "e7", "g6", "h4"}},
    // With no piece on any line it has no move at all; a piece on the edge leaves no landing.
    {"grasshopper",
     {".........k", "..........", "..........", "..........", "....G.....", "..........", "..........",
      ".........K"},
     0,
     "e4",
     {}},
    {"grasshopper",
     {".........k", "..........", "..........", "..........", "........Gp", "..........", "..........",
      ".........K"},
     0,
     "i4",
     {}},
    // Black's grasshopper captures behind a hurdle of either colour.
    {"grasshopper",
     {".........k", "..........", "..........", "..g.......", "..P.......", "..N.......", "..........",
      ".........K"},
     16,
     "c5",
     {"c3"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LibraryPiece, testing::ValuesIn(Cases));

}  // namespace
