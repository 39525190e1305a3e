// The shared clock arithmetic and line reader, on the figures both engine families meet.
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "hard_deadline.h"
#include "line_reader.h"

TEST(HardDeadline, FourBudgetsOrAThirdOfTheClockLessTheMargin) {
  struct Case {
    long long budget, timeLeft;
    int movesLeft;
    long long hard;
  } cases[] = {
      {1000, 300000, 40, 4000},  // four budgets fit in a third of the clock
      {1000, 9000, 1, 2953},     // (9000 - 140) / 3
      {1000, 9000, 0, 2433},     // no move count: 40 moves of margin
      {1000, 100, 5, 0},         // a clock below the margin: no time at all
  };
  for (const Case &c : cases) EXPECT_EQ(HardDeadlineMs(c.budget, c.timeLeft, c.movesLeft), c.hard);
}

TEST(Go, MovesLeftInThePeriod) {
  EXPECT_EQ(MovesLeftAtGo(0, true, 40), 40);
  EXPECT_EQ(MovesLeftAtGo(1, false, 40), 40);
  EXPECT_EQ(MovesLeftAtGo(81, true, 40), 39);
  EXPECT_EQ(MovesLeftAtGo(10, true, 0), -5);  // no move count
}

TEST(Level, BothFormsAndNeither) {
  LevelLine l{};
  ASSERT_TRUE(ReadLevel("level 40 5 2\n", &l));
  EXPECT_EQ(l.moves, 40);
  EXPECT_EQ(l.minutes, 5);
  EXPECT_EQ(l.seconds, 0);
  EXPECT_EQ(l.increment, 2);
  ASSERT_TRUE(ReadLevel("level 0 0:30 1\n", &l));
  EXPECT_EQ(l.seconds, 30);
  EXPECT_EQ(l.increment, 1);
  EXPECT_FALSE(ReadLevel("level 40 5\n", &l));
}

TEST(LineReader, CutsLongLinesAndKeepsNulBytes) {
  std::string text = "go\n" + std::string(300, 'x') + "\nab";
  text += '\0';
  text += "cd\nlast";
  std::FILE *in = fmemopen(text.data(), text.size(), "r");
  ASSERT_NE(in, nullptr);
  char line[LineSize];
  InputLine l = ReadInputLine(in, line);
  EXPECT_EQ(l.length, 3);
  EXPECT_TRUE(l.endedByFeed);
  EXPECT_STREQ(line, "go\n");
  l = ReadInputLine(in, line);
  EXPECT_EQ(l.length, LineSize - 1);  // the rest of the long line, its feed with it, is dropped
  EXPECT_TRUE(l.endedByFeed);
  l = ReadInputLine(in, line);
  EXPECT_EQ(l.length, 6);  // the NUL byte does not hide the line's end
  EXPECT_EQ(std::memcmp(line, "ab\0cd\n", 6), 0);
  l = ReadInputLine(in, line);
  EXPECT_EQ(l.length, 4);
  EXPECT_FALSE(l.endedByFeed);
  EXPECT_EQ(ReadInputLine(in, line).length, 0);
  std::fclose(in);
}
