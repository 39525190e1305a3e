// The notation itself: pieces whose step lines the shipped orthodox description holds, text
// that describes and converts back to the same moves, and the refusals of what the rights
// word cannot express, each naming the atom, modifier or step line.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "betza.h"
#include "support.h"

namespace {

std::vector<std::string> Lines(const std::vector<betza::Step> &steps) {
  std::vector<std::string> out;
  for (const betza::Step &s : steps) out.push_back(betza::StepLine(s));
  std::sort(out.begin(), out.end());
  return out;
}

// The step lines of each type of the orthodox description.
std::vector<std::string> OrthodoxLines(int type) {
  vt::LoadDescription(vt::OrthodoxDescription);
  std::vector<betza::Step> steps;
  for (int j = od[type] + 1; o[j]; j++) steps.push_back({o[j], of[j]});
  return Lines(steps);
}

}  // namespace

TEST(Notation, OrthodoxPiecesGiveTheShippedStepLines) {
  const struct {
    int type;
    const char *betza;
    bool black;
  } cases[] = {{1, "fmWfcFifmnD", false}, {2, "fmWfcFifmnD", true}, {3, "KO2", false}, {4, "N", false},
               {5, "B", false},           {6, "R", false},          {7, "Q", false}};
  for (const auto &c : cases) {
    std::vector<betza::Step> steps;
    std::string error;
    ASSERT_TRUE(betza::Convert(c.betza, c.black, steps, error)) << error;
    EXPECT_EQ(Lines(steps), OrthodoxLines(c.type)) << c.betza;
  }
}

// Described and converted back, a text gives the same step lines; the direction letters are
// written so that they read back as the same directions.
TEST(Notation, DescribeThenConvertGivesTheSameSteps) {
  const char *const texts[] = {
      "mRcB", "fmWfcFifmnD", "flFbrF", "frN", "ffNbbN", "fsNlvN", "flNrN", "fRbB", "vRsB", "lWrF",
      "nDnAnHnGnN", "gQ", "mRcpR", "pB", "gNN", "oNoR", "icnDifnA", "KlO2", "onDonAonN", "oifmnAoO2",
      "lO2rO3", "O4", "frK", "mQcK", "sNfD",
      // a modified and a plain run of one atom: written side by side they would read as a rider
      "fmWvWsW", "mAfAbA", "cNNvNsN", "fmRvRsR"};
  for (const char *text : texts) {
    std::vector<betza::Component> parts, again;
    std::vector<betza::Step> steps, back;
    std::string error, written;
    ASSERT_TRUE(betza::Parse(text, parts, error)) << text << ": " << error;
    betza::ToSteps(parts, false, steps);
    const bool pawn = std::string(text).find('i') != std::string::npos;  // double steps are a pawn's
    ASSERT_TRUE(betza::FromSteps(steps, false, pawn, again, error)) << text << ": " << error;
    ASSERT_TRUE(betza::Write(again, written, error)) << text << ": " << error;
    ASSERT_TRUE(betza::Convert(written, false, back, error)) << text << " -> " << written << ": " << error;
    EXPECT_EQ(Lines(back), Lines(steps)) << text << " -> " << written;
  }
}

TEST(Notation, RefusesWhatTheRightsWordCannotExpress) {
  const struct {
    const char *text, *message;
  } cases[] = {
      {"J", "atom 'J' cannot be expressed"},
      {"jN", "modifier 'j' cannot be expressed"},
      {"aW", "modifier 'a' cannot be expressed"},
      {"R4", "range limit '4' on 'R' cannot be expressed"},
      {"pW", "modifier 'p' needs a rider atom"},
      {"gK", "modifier 'g' needs a rider atom"},
      {"pgR", "modifiers 'p' and 'g' exclude each other"},
      {"nZ", "modifier 'n' on 'Z' cannot be expressed"},
      {"nW", "modifier 'n' on 'W' cannot be expressed"},
      {"nNN", "modifier 'n' on 'N' rider cannot be expressed"},
      {"iW", "modifier 'i' cannot be expressed without 'n'"},
      {"inN", "modifier 'i' on 'N' cannot be expressed"},
      {"oC", "modifier 'o' on 'C' cannot be expressed"},
      {"onH", "modifier 'o' on lame 'H' cannot be expressed"},
      {"mO2", "castling 'O' takes no modifier 'm'"},
      {"O8", "castling 'O8' cannot be expressed"},
      {"O1", "castling 'O1' cannot be expressed"},
      {"RR", "atom 'R' cannot be doubled"},
      {"fO2", "castling 'O' takes no modifier 'f'"},
      {"fm", "modifiers 'fm' stand before no atom"},
      {"", "no atom given"},
      {"W F", "character ' ' is no part"},
  };
  for (const auto &c : cases) {
    std::vector<betza::Step> steps;
    std::string error;
    EXPECT_FALSE(betza::Convert(c.text, false, steps, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << ": " << error;
  }
}

// Step lines whose moves no Betza text gives are refused, naming the line, never described
// as something close.
TEST(Notation, RefusesStepLinesWithoutBetzaForm) {
  const struct {
    betza::Step step;
    bool pawn;
    const char *message;
  } cases[] = {
      {{1, 0xBB}, false, "step line 1,bb: a hopper that captures before its jump"},
      {{1, 0x88}, false, "step line 1,88: a hopper without moves after its jump"},
      {{1, 0x24}, true, "step line 1,24: a double step"},  // sideways pawn double step: fine
      {{16, 0x24}, false, "step line 16,24: a pass-through step of a piece that is no pawn"},
      {{-33, 0x10207}, false, "step line -33,10207: a lame leap whose path"},
      {{-16, 0xF070}, false, "step line -16,f070: a two-step move that is no lame leap"},
      {{3, 0x107}, false, "step line 3,107: the board wraps only"},
      {{-32, 0xF0307}, false, "step line -32,f0307: the board wraps only"},
      {{-17, 0x13}, false, "step line -17,13: its rights word has no Betza form"},
      {{8, 7}, false, "step line 8,7: its step crosses a row"},
      {{-65, 7}, false, "step line -65,7: its leap has no atom letter"},
  };
  for (const auto &c : cases) {
    std::vector<betza::Component> parts;
    std::string error;
    const bool ok = betza::FromSteps({c.step}, false, c.pawn, parts, error);
    if (std::string(c.message).find("a double step") != std::string::npos) {
      EXPECT_TRUE(ok) << error;  // a pawn's sideways double step is inD sideways
      continue;
    }
    EXPECT_FALSE(ok) << betza::StepLine(c.step);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// Random pieces of one to four parts, many of them the same atom with other modifiers: the
// text written for the step lines reads back as the same step lines. Texts the converter
// refuses are drawn again; pieces whose directions no letters can single out are counted.
TEST(Notation, RandomPiecesReadBackAsThemselves) {
  const char *const prefixes[] = {"",  "",  "",   "m", "c", "f", "b", "v",  "s",    "fm", "bc",
                                  "l", "r", "fl", "n", "p", "g", "o", "in", "ifmn", "fc", "mv"};
  const char *const atoms[] = {"W", "F", "D", "N",  "A",  "H",  "C",  "Z",  "G", "R",
                               "B", "Q", "K", "WW", "NN", "AA", "DD", "O2", "O3"};
  std::mt19937 rng(22);
  int compared = 0;
  for (int trial = 0; trial < 4000; trial++) {
    std::string text;
    const int parts = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < parts; k++) {
      text += prefixes[rng() % std::size(prefixes)];
      text += atoms[rng() % std::size(atoms)];
    }
    std::vector<betza::Step> steps, back;
    std::vector<betza::Component> again;
    std::string error, written;
    if (!betza::Convert(text, false, steps, error)) continue;
    const bool pawn = text.find('i') != std::string::npos;
    if (!betza::FromSteps(steps, false, pawn, again, error)) continue;  // castling or a pawn's only
    if (!betza::Write(again, written, error)) continue;                 // a lone oblique image
    ASSERT_TRUE(betza::Convert(written, false, back, error)) << text << " -> " << written << ": " << error;
    const std::vector<std::string> a = Lines(steps), b = Lines(back);
    EXPECT_EQ(std::set<std::string>(b.begin(), b.end()), std::set<std::string>(a.begin(), a.end()))
        << text << " -> " << written;
    compared++;
  }
  EXPECT_GT(compared, 1500);
}
