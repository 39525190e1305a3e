// ttychess-c and ttychess-d: every search has a lock half of its own (SearchNr), so no
// entry of an earlier search is ever used.
#include "fixture.h"

namespace {

TEST_F(Console, ConsecutiveSearchesShareNoTableEntries) {
  EXPECT_EQ(SearchNr, 1);
  Type("e2e5");  // not legal: the position stays and is searched again below
  EXPECT_GT(N, 128);
  EXPECT_EQ(SearchNr, 2);
  Type("e2e5");
  EXPECT_GT(N, 128) << "the second search of the same position ran its iterations";
  // With the first search's number again, the root would find its own entry finished
  // and run no iteration at all.
  SearchNr = 2;
  Type("e2e5");
  EXPECT_EQ(N, 128);
}

}  // namespace
