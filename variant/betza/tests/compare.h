// Comparing two piece descriptions by the moves the engine generates with them: perft from the
// start position and, along a random game, the legal moves after every ply and perft counts
// from some of its positions.
#pragma once

#include <string>
#include <vector>

#include "betza.h"

namespace bt {

bool Sanitized();

// The description text of a section with other step lines for its types.
std::string DescriptionText(const betza::Section &section,
                            const std::vector<std::vector<betza::Step>> &steps);

// The section's own step lines.
std::vector<std::vector<betza::Step>> OwnSteps(const betza::Section &section);

// Each piece of the section described in Betza and converted back; false with the reason.
bool RoundTrip(const betza::Section &section, std::vector<std::vector<betza::Step>> &out, std::string &error);

// What the engine makes of a description: perft of the start position to startDepth, then a
// random game of `plies` plies (moves chosen by seed among the legal ones) with the legal
// moves after every ply and perft of depth 2 at every `every`-th ply. One line per figure.
std::vector<std::string> Trace(const std::string &description, unsigned seed, int startDepth, int plies,
                               int every);

}  // namespace bt
