// The result lines: what the front end sends after a move that ends the game, for each rule
// the engine's game-end test names, at the moment the move is played.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend.h"

namespace {

constexpr int TableMask = (1 << 16) - 1;

struct ResultCase {
  const char *name;
  int fifty;                        // Fifty before the first move
  std::vector<const char *> moves;  // typed by the user, one line each
  const char *lines;                // what the front end sends for them
};

// New game of orthodox chess, the engine playing neither side; the moves are carried out as
// the loop carries out input lines, and what they send is captured.
std::string Play(const ResultCase &c) {
  static const bool keysFilled = (InitEngine(), true);  // the search needs its key table
  (void)keysFilled;
  // a table of 2^16 entries: in much smaller ones a null-move child shares its slot and lock
  // with the position itself, the other side to move, and the mate test can go wrong
  EXPECT_TRUE(ResizeTable(TableMask));
  inifile = VRNX_INI;
  LoadGame(nullptr);
  NewGame();
  EngineSide = -1;
  Fifty = c.fifty;
  testing::internal::CaptureStdout();
  for (const char *m : c.moves) {
    std::strcpy(line, m);
    std::strcat(line, "\n");
    CarryOut();
  }
  return testing::internal::GetCapturedStdout();
}

class Result : public testing::TestWithParam<ResultCase> {};

TEST_P(Result, LineSentAfterTheMove) { EXPECT_EQ(Play(GetParam()), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(
    Rules, Result,
    testing::Values(ResultCase{"goes_on", 0, {"e2e4"}, ""},
                    ResultCase{"black_mates", 0, {"f2f3", "e7e5", "g2g4", "d8h4"}, "0-1 {Black mates}\n"},
                    ResultCase{"white_mates",
                               0,
                               {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"},
                               "1-0 {White mates}\n"},
                    // the start position recurs after the fourth ply and the eighth (the knights' moved bits
                    // are read by no rule)
                    ResultCase{"repetition",
                               0,
                               {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"},
                               "1/2-1/2 {Draw by repetition}\n"},
                    ResultCase{
                        "stalemate",
                        0,
                        {"e2e3", "a7a5", "d1h5", "a8a6", "h5a5", "h7h5", "h2h4", "a6h6", "a5c7", "f7f6",
                         "c7d7", "e8f7", "d7b7", "d8d3", "b7b8", "d3h7", "b8c8", "f7g6", "c8e6"},
                        "1/2-1/2 {Stalemate}\n"},
                    ResultCase{"fifty_moves", 99, {"g1f3"}, "1/2-1/2 {Draw by fifty move rule}\n"}),
    [](const testing::TestParamInfo<ResultCase> &info) { return std::string(info.param.name); });

}  // namespace
