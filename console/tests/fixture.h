// Helpers for the console engines' unit tests: positions set up in the globals, lines
// typed as the driver reads them, and the search called the way each edition's driver
// calls it.
#pragma once

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "board.h"
#include "driver.h"
#include "search.h"

using Diagram = std::array<std::string, 8>;  // rank 8 first, in the printed letters

// Square code of a name such as "e2".
int Sq(const char *name);

// A new game as at program start, with an empty table.
void NewGame();

// Places the pieces of a diagram on an empty board with `toMove` to move. A piece that
// stands where the start position has the same piece counts as never moved.
void LoadDiagram(const Diagram &rows, int toMove);

// The board as printed: eight rows of letters.
Diagram Board();

// Types one line (the line feed is added) and carries it out; the thinking counter is
// where the board print leaves it.
void Type(const std::string &text);
// Types a list of moves separated by spaces.
void TypeAll(const std::string &moves);

// Calls the search on the game position the way the edition's driver does, but as a
// root (which may play K->L or, for K = I, choose) or as an inner node.
int Search(int depth, bool root, int lastTo = S);

// The start position as printed.
extern const Diagram StartDiagram;

// Every test starts from a new game.
class Console : public ::testing::Test {
 protected:
  void SetUp() override { NewGame(); }
};
