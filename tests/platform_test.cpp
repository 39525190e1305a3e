#include <gtest/gtest.h>

#include <unistd.h>

#include "crt_rand.h"
#include "tick_clock.h"

// The Windows C runtime generator from its unseeded state: the first outputs of
// state = state * 214013 + 2531011 starting at 1, returned as bits 16 to 30.
TEST(CrtRand, UnseededSequenceAndReseed) {
  crt_srand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (int value : expected) EXPECT_EQ(crt_rand(), value);

  crt_srand(1);
  EXPECT_EQ(crt_rand(), 41);
  for (int i = 0; i < 100000; ++i) {
    int r = crt_rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, CRT_RAND_MAX);
  }
}

TEST(TickClock, AdvancesInMilliseconds) {
  unsigned start = GetTickCount();
  usleep(30000);
  unsigned elapsed = GetTickCount() - start;  // differences stay right across a wrap
  EXPECT_GE(elapsed, 25u);
  EXPECT_LT(elapsed, 5000u);
}
