/*
 * Turns a section into description text and reduces what the engine does with such a text to a
 * list of lines. A caller builds one text from OwnSteps and one from the output of RoundTrip, runs
 * Trace on both with the same arguments, and compares the lists line by line.
 */
#include "compare.h"

#include <cctype>
#include <cstdlib>
#include <random>

#include "support.h"

namespace bt {

bool Sanitized() { return std::getenv("CHESS_SANITIZED") != nullptr; }

// Needs one entry in steps for each type, in the order of section.types, since both are read with
// the same index.
std::string DescriptionText(const betza::Section &section,
                            const std::vector<std::vector<betza::Step>> &steps) {
  std::string text = std::to_string(section.width) + "x8\n";
  // The start array keeps 16 entries per row, so the second start row begins at 16 even on an
  // 8-file board.
  for (int row : {0, 16}) {
    for (int c = 0; c < section.width; c++) text += std::to_string(section.start[row + c]) + " ";
    text += "\n";
  }
  for (size_t t = 0; t < section.types.size(); t++) {
    text += std::string(1, section.types[t].letter) + ":" + std::to_string(section.types[t].value) + "\n";
    for (const betza::Step &s : steps[t]) text += betza::StepLine(s) + "\n";
  }
  return text;
}

std::vector<std::vector<betza::Step>> OwnSteps(const betza::Section &section) {
  std::vector<std::vector<betza::Step>> out;
  for (const betza::PieceType &p : section.types) out.push_back(p.steps);
  return out;
}

bool RoundTrip(const betza::Section &section, std::vector<std::vector<betza::Step>> &out,
               std::string &error) {
  out.clear();
  for (size_t t = 0; t < section.types.size(); t++) {
    // Types count from 1 but the vector from 0, hence t + 1.
    const bool black = t + 1 == BlackPawn, pawn = t + 1 <= BlackPawn;
    std::vector<betza::Component> parts;
    std::string text;
    std::vector<betza::Step> steps;
    // a piece with steps of one side only has no Betza form here: it keeps its own steps
    bool oneSide = false;
    for (const betza::Step &s : section.types[t].steps)
      oneSide = oneSide || (s.g & (RightWhiteOnly | RightBlackOnly));
    if (oneSide) {
      out.push_back(section.types[t].steps);
      continue;
    }
    // A piece without steps gives an empty text, which Convert refuses, so it is skipped and steps
    // stays empty.
    if (!betza::FromSteps(section.types[t].steps, black, pawn, parts, error) ||
        !betza::Write(parts, text, error) || (!text.empty() && !betza::Convert(text, black, steps, error))) {
      error = std::string("piece ") + section.types[t].letter + ": " + error;
      return false;
    }
    out.push_back(steps);
  }
  return true;
}

std::vector<std::string> Trace(const std::string &description, unsigned seed, int startDepth, int plies,
                               int every) {
  vt::LoadDescription(description);
  vt::NewGame();
  // Promotions to the promotion piece (type 7) only, by its letter.
  std::string promo = "q";
  // Letters count from 1: 17 gives 'q'. Zero keeps the default.
  if (piecename[PromoType]) promo = std::string(1, static_cast<char>('a' - 1 + piecename[PromoType]));
  std::vector<std::string> out;
  out.push_back("start perft " + std::to_string(vt::Perft(startDepth, promo)));
  std::mt19937 rng(seed);
  std::string game;
  for (int ply = 0; ply < plies; ply++) {
    std::vector<std::string> legal = vt::ReplyLegalMoves(promo);
    std::string line = "after" + game + ":";
    for (const std::string &m : legal) line += " " + m;
    out.push_back(line);
    if (legal.empty()) break;
    // With every = 8 this holds at plies 7, 15 and 23.
    if (ply % every == every - 1)
      out.push_back("after" + game + ": perft 2 = " + std::to_string(vt::Perft(2, promo)));
    // The pick depends on the seed and the order of the list, so equal move lists lead to the same
    // game.
    const std::string m = legal[rng() % legal.size()];
    if (!vt::Play(m)) break;
    game += " " + m;
  }
  return out;
}

}  // namespace bt
