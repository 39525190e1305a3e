// Hash-table sizes from the command line and the memory command, and the engine options.
#include <climits>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "frontend.h"

namespace {

// Puts one command into the global input buffer, with the newline an input line ends in, and has
// CarryOut execute it in this process. Only line is filled, so CarryOut must take the command word
// from there. snprintf cuts text longer than the buffer, which would also drop the newline.
void Send(const char *text) {
  std::snprintf(line, sizeof line, "%s\n", text);
  CarryOut();
}

// Runs print with stdout redirected and returns what it wrote. The flush pushes text still held by
// stdio into the capture before it is read. Captures cannot be nested, so print must not start one
// itself.
std::string Captured(void (*print)()) {
  testing::internal::CaptureStdout();
  print();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// Gives each test a table of 1024 entries (mask 1023), small enough to fill and scan completely.
// Nothing restores the size afterwards, so a test may leave a table of any size to the next SetUp.
// If the resize fails, the fatal assertion keeps the test body from running.
class Table : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ResizeTable(1023)); }
};

}  // namespace

// A memory limit and the index mask expected for it: the entry count, a power of two, less one.
// For 1 MB, 1048576 bytes hold 87381 entries of 12 bytes; the largest power of two below that is
// 65536, so the mask is 65535. A mask of -1 means that no size results.
struct MemoryCase {
  int megabytes;
  int mask;
};

class MemorySize : public testing::TestWithParam<MemoryCase> {};

TEST_P(MemorySize, LargestPowerOfTwoThatFits) {
  EXPECT_EQ(MaskForMemory(GetParam().megabytes), GetParam().mask);
}

INSTANTIATE_TEST_SUITE_P(Memory, MemorySize,
                         testing::Values(MemoryCase{64, 4194303},        // 5592405 entries fit
                                         MemoryCase{96, 8388607},        // exactly the default
                                         MemoryCase{1, 65535},           // 87381 entries fit
                                         MemoryCase{2047, 134217727},    // 178869589 entries fit
                                         MemoryCase{0, 0},               // one entry
                                         MemoryCase{2048, 134217727},    // 2^31 bytes: no 32-bit overflow
                                         MemoryCase{4096, 268435455},    // a larger table, not a hang
                                         MemoryCase{24575, 1073741823},  // just below 2^31 entries
                                         MemoryCase{24576, INT_MAX},     // 2^31 entries: the largest table
                                         MemoryCase{INT_MAX, INT_MAX},
                                         MemoryCase{-1, -1},  // negative: no new size
                                         MemoryCase{INT_MIN, -1}),
                         [](const auto &info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique. The minus sign therefore becomes an underscore and the case
                           // index is appended: -1 at index 10 gives "_1_10".
                           std::string s = std::to_string(info.param.megabytes);
                           // The cast keeps the argument in the range isalnum accepts, even where
                           // char is signed.
                           for (char &ch : s)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return s + "_" + std::to_string(info.index);
                         });

// The exponent is a long long so that values far outside int, such as LLONG_MIN, reach the clamp
// unchanged.
struct ExponentCase {
  long long exponent;
  int mask;
};

class ExponentSize : public testing::TestWithParam<ExponentCase> {};

// The mask is 2 to the exponent, less one: 22 gives 4194303. Above 30 the result stays at
// 1073741823, and below 0 it is 0, one entry, unlike a negative memory size, which yields -1.
TEST_P(ExponentSize, ClampedIntoZeroToThirty) {
  EXPECT_EQ(MaskForExponent(GetParam().exponent), GetParam().mask);
}

INSTANTIATE_TEST_SUITE_P(Memory, ExponentSize,
                         testing::Values(ExponentCase{22, 4194303}, ExponentCase{23, 8388607},
                                         ExponentCase{0, 0}, ExponentCase{30, 1073741823},
                                         ExponentCase{31, 1073741823}, ExponentCase{1000, 1073741823},
                                         ExponentCase{-5, 0}, ExponentCase{LLONG_MIN, 0}),
                         [](const auto &info) {
                           std::string s = std::to_string(info.param.exponent);
                           for (char &ch : s)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return s + "_" + std::to_string(info.index);
                         });

TEST_F(Table, MemoryCommandResizes) {
  Send("memory 1");
  EXPECT_EQ(U, 65535);
  // Taken only after the first resize, since that one may move the table.
  HashEntry *table = A;
  Send("memory 1");  // the same size: the table and its contents stay
  EXPECT_EQ(A, table);
  // A mark in the contents: a table rebuilt at the same address would pass the pointer check but
  // lose this value.
  A[5].lock = 77;
  for (const char *cmd : {"memory -5", "memory", "memory x"}) Send(cmd);  // no new size
  EXPECT_EQ(A, table);
  EXPECT_EQ(U, 65535);
  EXPECT_EQ(A[5].lock, 77);
  // Mask 0 leaves index 0 as the only valid one, so the next check looks at the whole table.
  Send("memory 0");
  EXPECT_EQ(U, 0);
  EXPECT_EQ(A[0].lock, 0);
  ASSERT_TRUE(ResizeTable(DefaultMask));
  table = A;
  Send("memory 96");  // exactly the default size: nothing is reallocated
  EXPECT_EQ(A, table);
  EXPECT_EQ(U, DefaultMask);
  Send("memory 64");
  EXPECT_EQ(U, 4194303);
}

TEST_F(Table, ClearingKeepsWhatEachClearLeaves) {
  // U is the highest index, not the count, hence the inclusive bound. The six values go to lock,
  // score, from, to, depth and bounds in that order, and differ so that a mixed-up field shows.
  // The table is refilled before each clearing because the previous one has zeroed some of them.
  for (int i = 0; i <= U; i++) A[i] = HashEntry{11, 22, 33, 44, 55, 66};
  Send("option Clear Hash");  // only the locks
  EXPECT_EQ(A[U].lock, 0);
  EXPECT_EQ(A[U].score, 22);
  EXPECT_EQ(A[U].depth, 55);
  for (int i = 0; i <= U; i++) A[i] = HashEntry{11, 22, 33, 44, 55, 66};
  ClearLocksAndDepths();  // take-back: locks and depths
  EXPECT_EQ(A[7].lock, 0);
  EXPECT_EQ(A[7].depth, 0);
  EXPECT_EQ(A[7].from, 33);
  EXPECT_EQ(A[7].bounds, 66);
  for (int i = 0; i <= U; i++) A[i] = HashEntry{11, 22, 33, 44, 55, 66};
  EmptyTable();  // a new variant: everything but the score
  EXPECT_EQ(A[0].lock, 0);
  EXPECT_EQ(A[0].from, 0);
  EXPECT_EQ(A[0].to, 0);
  EXPECT_EQ(A[0].depth, 0);
  EXPECT_EQ(A[0].bounds, 0);
  EXPECT_EQ(A[0].score, 22);
}

// The clearings skip entries that hold nothing; an entry with a single field set must still be
// cleared, whichever field it is.
TEST_F(Table, ClearingFindsAnEntryWithOneFieldSet) {
  // Score has no case here, because none of the three clearings is expected to reset it.
  struct Case {
    const char *name;
    HashEntry entry;
  } cases[] = {
      {"lock", HashEntry{5, 0, 0, 0, 0, 0}},   {"from", HashEntry{0, 0, 5, 0, 0, 0}},
      {"to", HashEntry{0, 0, 0, 5, 0, 0}},     {"depth", HashEntry{0, 0, 0, 0, DepthGame, 0}},
      {"bounds", HashEntry{0, 0, 0, 0, 0, 8}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // With every other entry zero, the entry in the middle (index 511) is the only one the
    // clearing has to find.
    for (int i = 0; i <= U; i++) A[i] = HashEntry{};
    A[U / 2] = c.entry;
    EmptyTable();
    EXPECT_EQ(A[U / 2].lock, 0);
    EXPECT_EQ(A[U / 2].from, 0);
    EXPECT_EQ(A[U / 2].to, 0);
    EXPECT_EQ(A[U / 2].depth, 0);
    EXPECT_EQ(A[U / 2].bounds, 0);
    // Put back because the clearing before has already zeroed it; otherwise this check would pass
    // without any work being done.
    A[U / 2] = c.entry;
    ClearLocksAndDepths();
    EXPECT_EQ(A[U / 2].lock, 0);
    EXPECT_EQ(A[U / 2].depth, 0);
    A[U / 2] = c.entry;
    ClearLocks();
    EXPECT_EQ(A[U / 2].lock, 0);
  }
}

TEST(Options, SettingsShowInTheFeatureLines) {
  // The exact match needs the settings at their starting values, so no option command may run
  // earlier in the process. The settings are globals and keep what the commands below store.
  std::string before = Captured(PrintOptions);
  EXPECT_EQ(before,
            "feature option=\"Resign -check 0\"\n"
            "feature option=\"Resign Threshold -spin 800 200 1200\"\n"
            "feature option=\"Ini File -file vrnx.ini\"\n"
            "feature option=\"Playing Style ;-) -combo Brilliant /// *Brave /// Beautiful\"\n"
            "feature option=\"Dummy Slider Example -slider 20 0 100\"\n"
            "feature option=\"Dummy String Example -file happy birthday!\"\n"
            "feature option=\"Dummy Path Example -path .\"\n"
            "feature option=\"Clear Hash -button\"\n"
            "feature option=\"Search -combo design /// strong\"\n"
            "feature done=1\n");
  Send("option Resign=1");
  Send("option Resign Threshold=5000");  // the announced range is not enforced
  Send("option Ini File=variants.ini");
  std::string after = Captured(PrintOptions);
  EXPECT_NE(after.find("\"Resign -check 1\""), std::string::npos);
  EXPECT_NE(after.find("\"Resign Threshold -spin 5000 200 1200\""), std::string::npos);
  EXPECT_NE(after.find("\"Ini File -file variants.ini\""), std::string::npos);
  EXPECT_EQ(Resign, 1);
  EXPECT_EQ(Threshold, 5000);
  EXPECT_STREQ(inifile, "variants.ini");
}

TEST(Options, NamesAndIgnoredSettings) {
  Send("option Ini File=my variants.ini");  // cut at the blank
  EXPECT_STREQ(inifile, "my");
  // The two sides of the length limit: 79 characters are stored, 80 are refused as a whole, not
  // shortened.
  std::string longest(79, 'x'), tooLong(80, 'y');
  Send(("option Ini File=" + longest).c_str());
  EXPECT_EQ(std::string(inifile), longest);
  Send(("option Ini File=" + tooLong).c_str());  // does not fit: the name stays
  EXPECT_EQ(std::string(inifile), longest);
  // Known values that differ from what the commands below ask for, so that a wrongly accepted
  // "Resign=1", here with two blanks after option, would show.
  Resign = 0;
  Threshold = 800;
  for (const char *cmd :
       {"option  Resign=1", "option Playing Style=Beautiful", "option Dummy Slider Example=3",
        "option Resign", "option", "option Resign Threshold"})
    Send(cmd);
  EXPECT_EQ(Resign, 0);
  EXPECT_EQ(Threshold, 800);
  EXPECT_EQ(std::string(inifile), longest);
}
