// Every piece of every section, described in Betza and converted back, moves as before: the
// engine's perft and legal moves with the converted step lines equal those with the file's.
// The sections are whatever the files hold when the test runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "compare.h"

namespace {

// The names of the file's sections, with "" for the start-up description first.
std::vector<std::string> SectionNames(const char *file) {
  std::vector<std::string> names{""};
  FILE *f = std::fopen(file, "r");
  if (f == nullptr) return {};
  char line[1024], name[80];
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "Game: %79s", name) == 1) names.push_back(name);
  std::fclose(f);
  return names;
}

void RoundTripFile(const char *file) {
  std::vector<std::string> names = SectionNames(file);
  ASSERT_FALSE(names.empty()) << file;
  // Thirty plies: deeper into some ten-file games the depth-3 calls that play the moves grow
  // (carrera, seed 7, past ply 30: millions of nodes, which the engine's node bound cuts to
  // about one million each), and forty plies take minutes in all.
  const int plies = bt::Sanitized() ? 12 : 30;
  const int depth = bt::Sanitized() ? 2 : 3;
  for (const std::string &name : names) {
    SCOPED_TRACE(std::string(file) + " section " + (name.empty() ? "(start-up)" : name));
    betza::Section section;
    std::string error;
    ASSERT_TRUE(betza::LoadSection(file, name.empty() ? nullptr : name.c_str(), section, error)) << error;
    std::vector<std::vector<betza::Step>> converted;
    ASSERT_TRUE(bt::RoundTrip(section, converted, error)) << error;
    const std::vector<std::string> original =
        bt::Trace(bt::DescriptionText(section, bt::OwnSteps(section)), 7, depth, plies, 8);
    const std::vector<std::string> again =
        bt::Trace(bt::DescriptionText(section, converted), 7, depth, plies, 8);
    ASSERT_EQ(again.size(), original.size());
    for (size_t i = 0; i < original.size(); i++) ASSERT_EQ(again[i], original[i]);
  }
}

}  // namespace

TEST(RoundTrip, EveryShippedSection) { RoundTripFile(VRNX_INI); }

// Pieces the shipped file may lack, written partly by hand in forms the converter itself
// does not write (a cannon's single rights word, a lame alfil by its path step).
TEST(RoundTrip, FairyPieces) { RoundTripFile(FAIRY_INI); }
