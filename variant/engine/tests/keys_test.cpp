// Hash keys: the key table, equal keys across move orders, the castling mark in the lock, the
// slot of the side to move, draw marks of game positions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "keys.h"
#include "support.h"

namespace {
void Orthodox() {
  vt::LoadDescription(vt::OrthodoxDescription);
  vt::NewGame();
}

std::pair<int, int> KeysAfter(std::initializer_list<const char *> moves) {
  Orthodox();
  for (const char *m : moves) EXPECT_TRUE(vt::Play(m)) << m;
  return {J, Z};
}
}  // namespace

TEST(Keys, TableComesFromTheUnseededGenerator) {
  Orthodox();  // fills T once
  unsigned char expected[KeyTableBytes] = {};
  std::srand(1);  // the generator's unseeded state
  for (int i = 4102; i >= 131; i--) expected[i] = static_cast<unsigned char>(std::rand() >> 9);
  EXPECT_EQ(std::memcmp(expected, T, sizeof T), 0);
  for (int i = 0; i <= 130; i++) EXPECT_EQ(T[i], 0) << i;
  EXPECT_EQ(T[4103], 0);
  // Afterwards the generator is seeded from the clock: the next number is not the unseeded
  // sequence's next one.
  std::srand(1);
  InitEngine();
  int afterInit = std::rand();
  std::srand(1);
  for (int i = 4102; i >= 131; i--) std::rand();
  EXPECT_NE(afterInit, std::rand());
  EXPECT_EQ(std::memcmp(expected, T, sizeof T), 0);
}

TEST(Keys, EqualAcrossMoveOrders) {
  EXPECT_EQ(KeysAfter({"g1f3", "g8f6", "b1c3", "b8c6"}), KeysAfter({"b1c3", "b8c6", "g1f3", "g8f6"}));
  EXPECT_EQ(KeysAfter({"e2e4", "e7e5", "d2d4", "d7d5"}), KeysAfter({"d2d4", "d7d5", "e2e4", "e7e5"}));
  EXPECT_EQ(KeysAfter({"e2e4", "d7d5", "e4d5", "d8d5"}), KeysAfter({"e2e4", "d7d5", "e4d5", "d8d5"}));
  // Moved bits do not count: knights out and back give the start keys, 0.
  EXPECT_EQ(KeysAfter({"g1f3", "g8f6", "f3g1", "f6g8"}), std::make_pair(0, 0));
  EXPECT_NE(KeysAfter({"g1f3"}), std::make_pair(0, 0));
}

TEST(Keys, CastlingMarksTheLock) {
  Orthodox();
  vt::SetFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const int king = b[vt::Square("e1")];
  ASSERT_TRUE(vt::Play("e1g1"));
  // Only the king's move is keyed; the lock also carries the partner's corner (h1 - 128).
  EXPECT_EQ(static_cast<uint32_t>(J),
            keys::IndexKey(king | MovedBit, vt::Square("g1")) - keys::IndexKey(king, vt::Square("e1")));
  EXPECT_EQ(static_cast<uint32_t>(Z), keys::LockKey(king, vt::Square("g1")) -
                                          keys::LockKey(king, vt::Square("e1")) +
                                          static_cast<uint32_t>(vt::Square("h1") - 128));
}

TEST(Keys, SideToMoveChoosesTheSlotNotTheLock) {
  Orthodox();
  EXPECT_NE(keys::Slot(0, S), keys::Slot(BlackBit, S));
  EXPECT_NE(keys::Slot(0, S), keys::Slot(0, vt::Square("e3")));
  // The null-move child's square 256 lands elsewhere too.
  EXPECT_NE(keys::Slot(0, S), keys::Slot(BlackBit, 256));
}

TEST(Keys, UnderPromotionAddsToTheIndexOnly) {
  Orthodox();
  vt::SetFen("8/1P2k3/8/8/8/8/8/4K3 w - - 0 1");
  vt::State s = vt::Save();
  ASSERT_TRUE(vt::Play("b7b8"));
  int jq = J, zq = Z;
  vt::Restore(s);
  ASSERT_TRUE(vt::Play("b7b8n"));
  EXPECT_EQ(Z, zq);
  EXPECT_EQ(J, jq + (PromoType - 4));
}

TEST(Keys, GamePositionsScoreAsDrawsWhenMetAgain) {
  // White is a queen up; after the knights went out and back the start position is a game
  // position and a search that reaches it scores it 0 (1 after the adjustment).
  Orthodox();
  vt::SetFen("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  ASSERT_EQ(Q, 950);
  vt::State start = vt::Save();
  int fresh = D(Side, -I, I, Q, O, LL, 4);
  EXPECT_GT(fresh, 500);
  vt::Restore(start);
  vt::ClearHash();
  for (const char *m : {"g1f3", "g8f6", "f3g1", "f6g8"}) ASSERT_TRUE(vt::Play(m));
  EXPECT_EQ(Q, 950);
  EXPECT_EQ(J, start.J);
  EXPECT_EQ(Z, start.Z);
  N = 0;
  EXPECT_EQ(D(Side, -I, I, Q, O, LL, 4), 1);
  EXPECT_EQ(N, 0);
  // The draw mark survives later searches: it is never overwritten.
  HashEntry *e = keys::Slot(Side, O);
  EXPECT_EQ(e->depth, DepthGame);
  EXPECT_EQ(e->score, 0);
}
