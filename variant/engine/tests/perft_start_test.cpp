/*
 * Checks the engine's start-position perft counts against fixed numbers, without the referee.
 */
#include <gtest/gtest.h>

#include "support.h"

TEST(Perft, StartPosition) {
  vt::LoadDescription(vt::OrthodoxDescription);
  vt::NewGame();
  EXPECT_EQ(vt::Perft(1), 20u);
  EXPECT_EQ(vt::Perft(2), 400u);
  EXPECT_EQ(vt::Perft(3), 8902u);
}
