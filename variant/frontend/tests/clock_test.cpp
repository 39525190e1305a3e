// The engine's clock: the time budget of each search and the bookkeeping between moves, set
// up through the same command lines the interface sends.
#include <climits>
#include <cctype>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "frontend.h"

namespace {

// Carries out one command line the way the loop does (from the command word on).
void Send(const char *text) {
  std::snprintf(line, sizeof line, "%s\n", text);
  CarryOut();
}

}  // namespace

// The clock settings start without a move count or an increment: the start state's owner,
// which every start-up runs first, brings them back whatever the commands before it set.
TEST(Clock, StartsWithoutMoveCountOrIncrement) {
  Send("level 40 5 2");
  Send("sd 4");
  ResetProgram();
  EXPECT_FALSE(DepthLimitGiven);
  EXPECT_EQ(MaxDepth, 30);
  EXPECT_EQ(ControlMoves, 0);
  EXPECT_EQ(Increment, 0);
  EXPECT_EQ(ControlTime, 10000);
  EXPECT_EQ(TimeLeft, 10000);  // one period on the clock, as after new
  EXPECT_EQ(MovesLeft, 0);
}

// What one run leaves behind (a variant's board and promotions, a deadline, a side the engine
// plays) is gone after the start state's owner: a fuzz input or a test starts where a fresh
// process starts.
TEST(StartState, OwnerClearsWhatARunLeftBehind) {
  BW = 10;
  PromotionChoices = 0;
  SectionLoaded = true;
  Deadline = 5;
  EngineSide = 0;
  ::Setup = FenSetup;
  ResetProgram();
  EXPECT_EQ(BW, 8);
  EXPECT_EQ(PromotionChoices, ~((1 << KingType) - 1));
  EXPECT_FALSE(SectionLoaded);
  EXPECT_EQ(Deadline, NoDeadline);
  EXPECT_EQ(EngineSide, -1);
  EXPECT_EQ(::Setup, 0);
  EXPECT_EQ(A, nullptr);
}

struct BudgetCase {
  const char *commands[3];
  int width;
  int tlim;
};

class Budget : public testing::TestWithParam<BudgetCase> {};

TEST_P(Budget, FirstEngineMove) {
  const BudgetCase &c = GetParam();
  BW = c.width;
  MovesLeft = 0;
  for (const char *cmd : c.commands)
    if (cmd) Send(cmd);
  EXPECT_EQ(TimeBudget(), c.tlim);
  BW = 8;
}

INSTANTIATE_TEST_SUITE_P(
    Clock, Budget,
    testing::Values(
        BudgetCase{{"level 40 5 0"}, 8, 3829},   // three fifths of 300 s over 47 moves, under the 20 s cap
        BudgetCase{{"level 40 5 0"}, 10, 3063},  // wide boards think less per move
        BudgetCase{{"level 40 5 0"}, 12, 2297}, BudgetCase{{"level 40 5 0"}, 6, 4595},
        BudgetCase{{"st 10"}, 8, 666},                    // 750 from the formula, capped at 10000 / 15
        BudgetCase{{"level 0 2 12"}, 8, 7506},            // incremental: 40 moves assumed, cap 8000
        BudgetCase{{"level 40 5 0", "time 300"}, 8, 38},  // 3000 ms on the clock
        BudgetCase{{"level 40 0:30 0"}, 8, 382},          // 30 s for the period
        BudgetCase{{"level 40 99999999 0"}, 8, 27414684}),
    [](const auto &info) {
      std::string s = std::string(info.param.commands[0]) + "_w" + std::to_string(info.param.width);
      for (char &ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s + "_" + std::to_string(info.index);
    });  // saturated clock, no overflow

TEST(Clock, LevelForms) {
  Send("level 40 0:30 0");
  EXPECT_EQ(ControlMoves, 40);
  EXPECT_EQ(MovesLeft, 40);
  EXPECT_EQ(ControlTime, 30000);
  EXPECT_EQ(TimeLeft, 30000);
  Send("level 0 2 0.5");  // a fraction of a second reads as its whole seconds
  EXPECT_EQ(ControlMoves, 0);
  EXPECT_EQ(ControlTime, 120000);
  EXPECT_EQ(Increment, 0);
  Send("level 30 5 3");
  EXPECT_EQ(Increment, 3000);
  EXPECT_EQ(ControlTime, 300000);
}

TEST(Clock, LinesWithoutTheirNumbersChangeNothing) {
  Send("level 40 5 0");
  Send("sd 9");
  Send("time 2000");
  for (const char *cmd : {"level 40 x", "level", "st", "st x", "sd", "time", "time x"}) Send(cmd);
  EXPECT_EQ(ControlMoves, 40);
  EXPECT_EQ(ControlTime, 300000);
  EXPECT_EQ(TimeLeft, 20000);
  EXPECT_EQ(MaxDepth, 11);
}

TEST(Clock, TimeSdAndSt) {
  Send("time 1234");
  EXPECT_EQ(TimeLeft, 12340);
  Send("sd 5");
  EXPECT_EQ(MaxDepth, 7);  // two more than the plies
  Send("st 10");
  EXPECT_EQ(ControlMoves, 1);
  EXPECT_EQ(MovesLeft, 1);
  EXPECT_EQ(TimeLeft, 10000);
  EXPECT_EQ(Increment, 0);
  Send("time 99999999999");  // no wrap into a negative clock
  EXPECT_GE(TimeLeft, 0);
}

TEST(Clock, GoCountsTheMovesLeftInThePeriod) {
  Send("level 40 5 0");
  GamePtr = 20;
  Side = 0;
  Send("go");
  EXPECT_EQ(MovesLeft, 30);
  EXPECT_EQ(EngineSide, 0);
  GamePtr = 21;
  Side = 16;
  Send("go");
  EXPECT_EQ(MovesLeft, 30);
  EXPECT_EQ(EngineSide, 16);
  GamePtr = 100;
  Side = 0;
  Send("go");  // past the first period: 50 moves made, 30 left in the second
  EXPECT_EQ(MovesLeft, 30);
  Send("level 0 5 0");
  Send("go");  // one period for the whole game: no move count
  EXPECT_EQ(MovesLeft, -50);
  GamePtr = 0;
  Side = 0;
  EngineSide = -1;
}

TEST(Clock, NewPeriodAfterFortyMoves) {
  Send("level 40 5 0");
  int spent = 0;
  for (int move = 1; move <= 40; move++) {
    Ticks = 1000 * move;
    ClockAfterMove(Ticks + 250);
    spent += 250;
    if (move < 40) { EXPECT_EQ(MovesLeft, 40 - move); }
  }
  EXPECT_EQ(MovesLeft, 40);
  EXPECT_EQ(TimeLeft, 300000 - spent + 300000);
}

TEST(Clock, FixedTimePerMoveStartsAfresh) {
  Send("st 10");
  Ticks = 5;
  ClockAfterMove(Ticks + 700);
  EXPECT_EQ(TimeLeft, 10000);
  EXPECT_EQ(MovesLeft, 1);
}

TEST(Clock, IncrementIsAddedAndClockWrapIsHarmless) {
  Send("level 0 1 2");
  Ticks = INT_MAX - 100;  // the millisecond clock wraps between the two readings
  ClockAfterMove(INT_MIN + 399);
  EXPECT_EQ(TimeLeft, 60000 - 500 + 2000);
  EXPECT_EQ(MovesLeft, -1);
}

// The hard deadline of the search: four times the budget, at most a third of the clock after
// a margin of 100 ms and 40 ms for each move the clock must still last (40 without a move
// count), never below 0; none while sd has set a depth limit.
TEST(Clock, HardDeadline) {
  struct Case {
    const char *commands[3];
    int deadline;
  } cases[] = {
      {{"level 40 5 0"}, 4 * 3829},               // the budget's multiple
      {{"st 1"}, 4 * 66},                         // 1 s a move: 264 ms, a third would be 300
      {{"st 1", "time 50"}, 120},                 // 500 ms left: (500 - 140) / 3 is the smaller
      {{"st 1", "time 30"}, 53},                  // 300 ms left: (300 - 140) / 3
      {{"level 40 5 0", "time 8"}, 0},            // 80 ms on the clock: stop at once
      {{"level 40 5 0", "time -100"}, 0},         // a clock past zero
      {{"level 0 2 12", "time 1500"}, 4 * 1000},  // 15 s left, 12 s a move: budget 1/15 of it
      {{"level 0 0:10 0", "time 300"}, 4 * 38},   // 10 s a game, 3 s left: the budget's multiple
      {{"level 0 0:10 0", "time 150"}, 0},        // 1500 ms left: kept for 40 more moves
      {{"level 40 0:10 0", "time 150"}, 0},       // the same with 40 moves to go in the period
      {{"level 5 0:10 0", "time 150"},
       4 * 75},  // but 5 moves before it is refilled: (1500 - 300) / 3 is larger
  };
  const int depth = MaxDepth;
  MaxDepth = 30;  // as at start-up: no sd given
  DepthLimitGiven = false;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.commands[0]);
    MovesLeft = 0;
    for (const char *cmd : c.commands)
      if (cmd) Send(cmd);
    tlim = TimeBudget();
    EXPECT_EQ(HardDeadline(), c.deadline);
  }
  Send("level 40 5 0");
  Send("sd 6");
  tlim = TimeBudget();
  EXPECT_EQ(HardDeadline(), NoDeadline) << "a depth set with sd is searched to the end";
  MaxDepth = depth;
}

// sd 28 sets the depth limit the engine starts with (28 plies, 30 iterations): a limit all
// the same, searched to the end like any other that sd gives.
TEST(Clock, AnyDepthLimitOfSdIsSearchedToTheEnd) {
  const int depth = MaxDepth;
  for (const char *sd : {"sd 28", "sd 27", "sd 1", "sd 100"}) {
    SCOPED_TRACE(sd);
    MaxDepth = 30;  // as at start-up
    DepthLimitGiven = false;
    Send("level 40 5 0");
    tlim = TimeBudget();
    EXPECT_EQ(HardDeadline(), 4 * 3829) << "no sd yet";
    Send(sd);
    EXPECT_EQ(HardDeadline(), NoDeadline);
    Send("sd");  // without a number: nothing changes, the limit stays given
    EXPECT_EQ(HardDeadline(), NoDeadline);
  }
  MaxDepth = depth;
  DepthLimitGiven = false;
}
