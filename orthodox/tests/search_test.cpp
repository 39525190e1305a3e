#include <gtest/gtest.h>

#include "board.h"
#include "search.h"

TEST(Search, Placeholder) {}
