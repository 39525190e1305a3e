// The piece-description reader on the shipped vrnx.ini and on small files that show one
// rule each.
#include <unistd.h>

#include <cstdio>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "frontend.h"

namespace {

// The orthodox description as the file gives it, one item per line.
const char *const Orthodox =
    "8x8\n6 4 5 7 3 5 4 6\n6 4 5 7 3 5 4 6\n"
    "P:100\n-16,6\n-16,24\n-15,5\n-17,5\n"
    "P:100\n16,6\n16,24\n15,5\n17,5\n"
    "K:-1\n1,7\n-1,7\n16,7\n-16,7\n15,7\n-15,7\n17,7\n-17,7\n1,24\n-1,24\n"
    "n:300\n14,7\n-14,7\n18,7\n-18,7\n31,7\n-31,7\n33,7\n-33,7\n"
    "b:300\n15,3\n-15,3\n17,3\n-17,3\n"
    "R:500\n1,3\n-1,3\n16,3\n-16,3\n"
    "Q:950\n1,3\n-1,3\n16,3\n-16,3\n15,3\n-15,3\n17,3\n-17,3\n";

// A three-type description of another width: pawns and a king that steps sideways.
const char *const Small = "5x8\n0 0 3 0 0\n0 0 3 0 0\nP:90\n-16,6\nP:90\n16,6\nK:-1\n1,7\n-1,7\n";

// The reader wants this as the first line of a start-up file: the Unusable cases below show that
// another letter in the brackets, or a blank line before it, ends the program.
const std::string Version = "version 4.8(w)\n";

// A description of k types, type t with a value of 100 * t and one step (t),7.
std::string Types(int k) {
  // The back ranks stay the same for every k, so the tests vary just the number of types, with two
  // lines for each: 15 types make 30 lines.
  std::string d = "8x8\n6 4 5 7 3 5 4 6\n6 4 5 7 3 5 4 6\n";
  // Type 3 takes the letter K and the value -1 to stand as the king. The others take the letter t
  // places after A, so type 1 is "B:100" with the step "1,7".
  for (int t = 1; t <= k; t++)
    d += std::string(1, static_cast<char>(t == 3 ? 'K' : 'A' + t)) + ":" +
         std::to_string(t == 3 ? -1 : 100 * t) + "\n" + std::to_string(t) + ",7\n";
  return d;
}
// A description of one pawn type followed by s - 1 step lines: s lines in all.
std::string Lines(int s) {
  // The piece line counts as the first of the s lines, which is why the loop starts at 1.
  // Lines(256) has 255 steps, and with the 0 that ends the run they take 256 entries of o.
  std::string d = "8x8\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\nP:100\n";
  for (int i = 1; i < s; i++) d += "-16,6\n";
  return d;
}

// Each test works in its own folder: PrintVariants reads vrnx.ini from the working folder.
class Loader : public testing::Test {
 protected:
  // The test's own folder, made by SetUp and deleted with its contents by TearDown.
  std::string dir;
  // The folder the process was in before the test, kept so that TearDown can go back to it.
  std::string oldDir;

  // The loader works on globals that outlive a test, so what a test relies on is set again here. A
  // failed ASSERT leaves SetUp at once and the test body is then skipped.
  void SetUp() override {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldDir = cwd;
    // mkdtemp writes the folder's real name over the six X, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vornix-loader-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // The hash table has to be there before the first load, because a successful load clears its
    // entries (see LoadingEmptiesTheHashTable).
    ASSERT_TRUE(ResizeTable(255));
    // Some tests point inifile at another file; setting it here keeps that from reaching the next
    // test.
    inifile = "vrnx.ini";
  }
  void TearDown() override {
    // Leave the folder before deleting it: a process standing in a deleted folder gets an error
    // from getcwd, and the next SetUp would fail on it.
    ASSERT_EQ(chdir(oldDir.c_str()), 0);
    std::filesystem::remove_all(dir);
  }
  // Replaces the whole file, so a test can call it again with new text. The stream is a temporary
  // that closes at the end of the statement, so the text is on disk before a load reads it. Binary
  // mode keeps the line ends as written.
  static void Write(const char *name, const std::string &text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  // Loads the section called name, or with nullptr the description that follows the version line,
  // and returns what was printed. An empty result means that the variant was taken; a refusal
  // comes back as its "telluser" line.
  static std::string Load(const char *name) {
    testing::internal::CaptureStdout();
    LoadGame(name);
    // Pushes out what stdio still buffers while the capture is on, so the text belongs to this
    // load.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }
  // Returns the list of section names as PrintVariants prints it, joined by commas and without a
  // line end.
  static std::string Variants() {
    testing::internal::CaptureStdout();
    PrintVariants();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }
};

// A board of 9 or 10 ranks: rows of 14 or 12 cells, the step lines (written for rows of 16)
// taken over to them, two cells beyond the last file off the board. A description such a
// board cannot play is refused whole, and the variant loaded before stays.
TEST_F(Loader, TallBoards) {
  // Unlike Orthodox, these pieces have no ",24" lines, neither the pawns' nor the king's, so that
  // they fit a board of more than 8 ranks. The order of the piece lines gives the type numbers:
  // two pawns, king 3, knight 4, bishop 5, rook 6, queen 7.
  const std::string pieces =
      "P:100\n-16,6\n-15,5\n-17,5\nP:100\n16,6\n15,5\n17,5\nK:-1\n1,7\n-1,7\n16,7\n-16,7\n"
      "n:300\n14,7\n-14,7\n18,7\n-18,7\n31,7\n-31,7\n33,7\n-33,7\nb:300\n15,3\nR:500\n1,3\nQ:950\n1,3\n";
  // Ten entries a row fill the 10-file board. The 12-file board below uses the same rows and still
  // loads, as a short row is accepted.
  const std::string back = "6 4 5 7 3 0 5 4 6 0\n6 4 5 7 3 0 5 4 6 0\n";
  std::string castling = Orthodox;
  // Changes just the size at the front of the text; the king keeps its "1,24" and "-1,24" lines,
  // and the refusal below is about castling.
  castling.replace(0, 3, "8x10");
  // In the camel section "35,7" follows the last step of Q and so belongs to that piece. 35 is 2 *
  // 16 + 3, two ranks and three files, one file more than the two spare cells of a row can catch.
  Write("vrnx.ini", Version + Orthodox + "Game: grandish\n10x10\n" + back + pieces + "Game: nine\n12x9\n" +
                        back + pieces + "Game: castling\n" + castling + "Game: camel\n10x10\n" + back +
                        pieces + "35,7\nGame: shuffled\n10x10\n" + back + "shuffle=b\n" + pieces);
  EXPECT_EQ(Load("grandish"), "");
  EXPECT_EQ(BH, 10);
  // Ten files and the two cells beyond them; the 12-file board below gets 14 in the same way.
  EXPECT_EQ(Pitch, 12);
  EXPECT_EQ(BoardShaped, 1);
  // od holds the index just before a type's first step, hence the + 1. The line says -16, one row
  // of 16 up, which becomes one row of 12.
  EXPECT_EQ(o[od[WhitePawn] + 1], -12) << "one rank up";
  // The knight's fifth line is 31, or 2 * 16 - 1; with rows of 12 that is 2 * 12 - 1 = 23.
  EXPECT_EQ(o[od[4] + 5], 23) << "the knight's leap two ranks down and a file left";
  EXPECT_EQ(OffSquare[10], 1) << "the cell beyond file j";
  // Row 0 is the top rank, so on ten ranks row 9 is rank 1, and column 9 is file j.
  EXPECT_EQ(OffSquare[9 * 12 + 9], 0) << "j1";
  EXPECT_EQ(OffSquare[10 * 12], 1) << "below rank 1";
  EXPECT_EQ(RowSteps[od[4] + 5], 31) << "the steps as the lines give them, for the interface";
  EXPECT_EQ(Load("nine"), "");
  EXPECT_EQ(Pitch, 14);
  EXPECT_EQ(BW, 12);
  // These run after "nine" was loaded, so its width of 12 and pitch of 14 show whether a refused
  // section changed anything.
  for (const auto &[name, message] : std::vector<std::pair<const char *, const char *>>{
           {"castling", "telluser board 8x10: castling is not played on more than 8 ranks\n"},
           {"camel", "telluser board 10x10: step 35 crosses 3 files, more than 2 on a board of 10 ranks\n"},
           {"shuffled", "telluser shuffle=b: not on a board of more than 8 ranks\n"}}) {
    EXPECT_EQ(Load(name), message) << name;
    EXPECT_EQ(BW, 12) << name << ": the variant loaded before stays";
    EXPECT_EQ(Pitch, 14) << name;
  }
}

// A board of 5 to 8 ranks: the back ranks stand on its top and bottom rank, the rows below it
// are no squares, and its pawns promote on its last rank. A start position given square by
// square keeps its gaps, and its pawns keep the double step on the ranks the section names.
TEST_F(Loader, ShortBoardsAndStartPositions) {
  // Pawns here have no double step and the king no castling. Each back rank has five entries, one
  // for each file.
  const std::string gardner =
      "5x5\n6 4 5 7 3\n6 4 5 7 3\nP:100\n-16,6\n-15,5\n-17,5\nP:100\n16,6\n15,5\n17,5\nK:-1\n1,7\n-1,7\n"
      "16,7\n-16,7\nn:300\n14,7\nb:300\n15,3\nR:500\n1,3\nQ:950\n1,3\n";
  std::string horde = Orthodox;
  // Rule items stand between the back ranks and the first piece line, so the text goes in before
  // the first "P:100". Two items may share a line, parted by a blank.
  horde.insert(horde.find("P:100"), "fen=4k3/8/8/8/8/8/P7/P3K3 doublestep=1,2\n");
  Write("vrnx.ini", Version + Orthodox + "Game: gardner\n" + gardner + "Game: horde\n" + horde +
                        "Game: plain\n" + Orthodox);
  EXPECT_EQ(Load("gardner"), "");
  EXPECT_EQ(BH, 5);
  EXPECT_EQ(BoardShaped, 1);
  InitGame();
  // A black man is stored as 16 plus its type and a white one as the bare type: the rook is 16 +
  // 6, white's king 3. Boards of up to 8 ranks keep rows of 16, so row 3 starts at 48 even with
  // five files.
  EXPECT_EQ(b[0], 16 + 6) << "black's rook on a5, row 0";
  EXPECT_EQ(b[16], 16 + 2) << "black's pawn on a4";
  EXPECT_EQ(b[48], 1) << "white's pawn on a2, row 3";
  EXPECT_EQ(b[64 + 4], 3) << "white's king on e1, row 4";
  EXPECT_TRUE(OffSquare[80]) << "row 5 is no square";
  EXPECT_TRUE(OffSquare[5]) << "nor is column 5";
  // White's pawns move towards row 0 and promote there; black's promote on the board's last row,
  // which is row 4 here and starts at 64.
  EXPECT_TRUE(SquareRole[0] & WhitePromotes);
  EXPECT_TRUE(SquareRole[64] & BlackPromotes);
  EXPECT_EQ(Load("horde"), "");
  EXPECT_EQ(BH, 8);
  EXPECT_EQ(StartGiven, 1);
  InitGame();
  EXPECT_EQ(b[4], 16 + 3);
  EXPECT_EQ(b[96], 1) << "the pawn on a2 is virgin";
  EXPECT_EQ(b[112], 1) << "so is the one on a1";
  EXPECT_EQ(b[112 + 4], 3);
  // The fen replaces the pawn row that the back ranks would otherwise bring, so a7 stays empty.
  EXPECT_EQ(b[16], 0) << "a gap where the file's own start would have a pawn";
  EXPECT_TRUE(SquareRole[112] & WhiteDoubleStep);
  // A plain description after the horde has to take back both the board shape and the given start.
  EXPECT_EQ(Load("plain"), "");
  EXPECT_EQ(BoardShaped, 0);
  EXPECT_EQ(StartGiven, 0);
}

}  // namespace

TEST_F(Loader, OrthodoxStartUpDescription) {
  Write("vrnx.ini", Version + Orthodox);
  EXPECT_EQ(Load(nullptr), "");
  EXPECT_EQ(BW, 8);
  EXPECT_EQ(BH, 8);
  // The index before each type's first step in o. A run takes its steps and one closing 0: the
  // white pawn's 4 steps fill 0 to 3 with the 0 at 4, so type 2 starts from 4. Its run ends at 9,
  // the king's 10 steps at 20, the knight's 8 at 29, then 34 and 39. Entry 0 is not checked.
  const int first[8] = {0, -1, 4, 9, 20, 29, 34, 39};
  for (int t = 1; t <= 7; t++) EXPECT_EQ(od[t], first[t]) << "type " << t;
  EXPECT_EQ(o[47], -17);  // the queen's last step
  EXPECT_EQ(of[47], 3);
  EXPECT_EQ(o[48], 0);
  EXPECT_EQ(o[0], -16);
  // The number after the comma is read as hexadecimal: "24" in the file gives 0x24.
  EXPECT_EQ(of[1], 0x24);
  EXPECT_EQ(o[4], 0);  // ends the white pawn's run
  // The low five bits of a letter are the same in upper and lower case, so 'Q' and 'q' both give
  // 17 and find the same entry.
  EXPECT_EQ(piecename[7], 'Q' & 31);
  EXPECT_EQ(piecetype['q' & 31], 7);
  EXPECT_EQ(piecetype['P' & 31], 2);  // both pawns carry P: the later line names the letter
  for (int t = 1; t <= 7; t++) EXPECT_EQ(centr[t], t == 4 || t == 5) << "type " << t;
  EXPECT_EQ(w[3], -1);
  EXPECT_EQ(w[7], 950);
  EXPECT_EQ(sh, 0);
  const int rank[8] = {6, 4, 5, 7, 3, 5, 4, 6};
  for (int c = 0; c < 8; c++) {
    EXPECT_EQ(oo[c], rank[c]);
    // The second back rank starts at entry 16 of oo, whatever the board's width.
    EXPECT_EQ(oo[16 + c], rank[c]);
  }
}

TEST_F(Loader, ShippedFileHoldsOrthodoxChessTwice) {
  inifile = VRNX_INI;
  EXPECT_EQ(Load(nullptr), "");
  // These copies are filled using the sizes of the globals, so they must be at least as large as
  // od, of and o.
  int startOd[16], startOf[256], startO[256];
  std::memcpy(startOd, od, sizeof od);
  std::memcpy(startO, o, sizeof o);
  std::memcpy(startOf, of, sizeof of);
  EXPECT_EQ(od[7], 39);
  // Wiping the steps first makes the comparison below prove that "normal" filled them again, and
  // not that they were left from the first load.
  std::memset(o, 0, sizeof o);
  EXPECT_EQ(Load("normal"), "");
  EXPECT_EQ(std::memcmp(startOd, od, sizeof od), 0);
  EXPECT_EQ(std::memcmp(startO, o, sizeof o), 0);
  EXPECT_EQ(std::memcmp(startOf, of, sizeof of), 0);
  EXPECT_EQ(sh, 0);
}

TEST_F(Loader, NamedSectionsAndTheVariantList) {
  // The free text ends the shatranj description without spoiling it, and the next "Game:" line is
  // still found.
  Write("vrnx.ini", Version + Orthodox + "\nGame: normal\n" + Orthodox + "Game: shatranj\n" + Small +
                        "free text between sections\nGame: courier\n10x8\n" +
                        "0 0 0 0 3 0 0 0 0 0\n0 0 0 0 3 0 0 0 0 0\n" +
                        "P:100\n-16,6\nP:100\n16,6\nK:-1\n1,7\n");
  EXPECT_EQ(Variants(), "normal,shatranj,courier");
  // The order of the loads matters: this one puts 950 into w[7], which the check after the smaller
  // description expects to find again.
  EXPECT_EQ(Load(nullptr), "");
  EXPECT_EQ(Load("courier"), "");
  EXPECT_EQ(BW, 10);
  EXPECT_EQ(w[1], 100);
  EXPECT_EQ(Load("shatranj"), "");
  EXPECT_EQ(BW, 5);
  EXPECT_EQ(w[1], 90);
  // In Small each pawn has one step and a closing 0, so the two runs fill entries 0 to 3 and the
  // king's first step is at 4.
  EXPECT_EQ(od[3], 3);
  // types beyond the new description keep what they held
  EXPECT_EQ(w[7], 950);
  EXPECT_EQ(piecetype['Q' & 31], 0);  // the letters are cleared for every description
  EXPECT_EQ(sh, 0);
  // a name the file lacks leaves the tables; a section name is matched case-sensitively
  EXPECT_EQ(Load("Normal"), "telluser variant Normal not supported\n");
  // A name that merely begins with the name of a section does not match it.
  EXPECT_EQ(Load("normal2"), "telluser variant normal2 not supported\n");
  EXPECT_EQ(BW, 5);
  EXPECT_EQ(w[1], 90);
}

TEST_F(Loader, VariantListComesFromVrnxIniOnly) {
  Write("other.ini", Version + Orthodox + "Game: elsewhere\n" + Small);
  // The loader follows inifile, while the list is read from vrnx.ini whatever inifile says; the
  // load of "elsewhere" below works although no list can be had.
  EXPECT_EQ(Variants(), "");  // no vrnx.ini here
  inifile = "other.ini";
  EXPECT_EQ(Load("elsewhere"), "");
  EXPECT_EQ(BW, 5);
  // What the line gives: "a"; "b", with the second "Game:" on its line ignored; "d" from the line
  // after an empty "Game:"; nothing for "e", which has a blank in front; "a" again; and "last",
  // though no line end follows.
  Write("vrnx.ini", "Game: a\nGame: b Game: c\nGame:\nd\n Game: e\nGame: a\nGame: last");
  // a name may follow on the next line; only a line start holds a section line; duplicates stay
  EXPECT_EQ(Variants(), "a,b,d,a,last");
}

TEST_F(Loader, DuplicateSectionLoadsTheFirst) {
  // The two sections differ in width, so a width of 5 shows that the first was taken; the second
  // would give 8.
  Write("vrnx.ini", Version + Orthodox + "Game: twice\n" + Small + "Game: twice\n" + Orthodox);
  EXPECT_EQ(Variants(), "twice,twice");
  EXPECT_EQ(Load("twice"), "");
  EXPECT_EQ(BW, 5);
}

TEST_F(Loader, SmallPromotionValueScalesBonus) {
  std::string d = Orthodox;
  // Type 7 falls from 950 to 95. With 950 the other tests see sh at 0; here it becomes 3.
  d.replace(d.find("Q:950"), 5, "Q:95");
  Write("vrnx.ini", Version + d);
  Load(nullptr);
  EXPECT_EQ(w[7], 95);
  EXPECT_EQ(sh, 3);
}

TEST_F(Loader, ItemsThatEndTheDescription) {
  // a blank between a step's number and its comma ends the description at that step
  Write("vrnx.ini",
        Version + "8x8\n0 0 0 0 3 0 0 0\n0 0 0 0 3 0 0 0\nP:100\n-16,6\nP:100\n16 ,6\nK:-1\n1,7\n");
  // 555 occurs in no description here, so an entry that still holds it was not written by the
  // load.
  for (int t = 0; t < 16; t++) w[t] = 555;
  Load(nullptr);
  EXPECT_EQ(w[1], 100);
  EXPECT_EQ(w[2], 100);
  EXPECT_EQ(w[3], 555);  // the king's line was not reached
  // Type 2 was begun, since its piece line was read, but its run is empty: the 0 stands where the
  // first step would be.
  EXPECT_EQ(od[2], 1);
  EXPECT_EQ(o[2], 0);
  EXPECT_EQ(piecetype['K' & 31], 0);
  // a blank between letter and colon ends it too; one after the colon is allowed
  Write("vrnx.ini", Version + "8x8\n0 0 0 0 3 0 0 0\n0 0 0 0 3 0 0 0\nP: 100\n-16,6\nP :100\n16,6\n");
  // The load before this wrote w[1] and w[2], so the marks must be set again to show that " :"
  // stops the reader before type 2.
  for (int t = 0; t < 16; t++) w[t] = 555;
  Load(nullptr);
  EXPECT_EQ(w[1], 100);
  EXPECT_EQ(w[2], 555);
}

TEST_F(Loader, ShortBackRankKeepsEarlierEntries) {
  // A mark that no rank in the file holds, to tell entries that were read from entries left alone.
  for (int i = 0; i < 32; i++) oo[i] = 9;
  // Seven numbers for eight files and no second row: reading the ranks stops at the letter P, and
  // the piece lines are then read as usual.
  Write("vrnx.ini", Version + "8x8\n6 4 5 7 3 5 4\nP:100\n-16,6\nP:100\n16,6\nK:-1\n1,7\n");
  Load(nullptr);
  const int read[7] = {6, 4, 5, 7, 3, 5, 4};
  for (int c = 0; c < 7; c++) EXPECT_EQ(oo[c], read[c]);
  EXPECT_EQ(oo[7], 9);
  EXPECT_EQ(oo[16], 9);
  EXPECT_EQ(w[3], -1);  // loading went on
}

TEST_F(Loader, StepBeforeTheFirstPieceBelongsToNoType) {
  Write("vrnx.ini",
        Version + "8x8\n0 0 0 0 3 0 0 0\n0 0 0 0 3 0 0 0\n5,7\nP:100\n-16,6\nP:100\n16,6\nK:-1\n1,7\n");
  Load(nullptr);
  // The stray "5,7" takes no room in o: the first pawn's run begins at entry 0, just as it would
  // without that line.
  EXPECT_EQ(od[1], -1);
  EXPECT_EQ(o[0], -16);
  EXPECT_EQ(od[3], 3);
  EXPECT_EQ(o[4], 1);
}

TEST_F(Loader, FifteenTypesAndTwoHundredFiftySixLinesFit) {
  Write("vrnx.ini", Version + Types(15));
  EXPECT_EQ(Load(nullptr), "");
  // With one step and a closing 0, a type takes two entries, so od[t] is 2 * t - 3: for type 15
  // that is 27, its step is at 28 and its 0 at 29.
  EXPECT_EQ(od[15], 27);
  EXPECT_EQ(o[28], 15);
  EXPECT_EQ(o[29], 0);
  EXPECT_EQ(w[15], 1500);
  Write("vrnx.ini", Version + Lines(256));
  EXPECT_EQ(Load(nullptr), "");
  // 255 steps fill entries 0 to 254, and the closing 0 takes the last of the 256 entries.
  EXPECT_EQ(o[254], -16);
  EXPECT_EQ(o[255], 0);
}

TEST_F(Loader, TooLargeNamedVariantIsRefusedAndTheLoadedOneStays) {
  // The first two sections go one past a limit that the test above just meets. The third asks for
  // type 16 in a back rank, where 15 is the highest.
  Write("vrnx.ini", Version + Small + "Game: types\n" + Types(16) + "Game: lines\n" + Lines(257) +
                        "Game: start\n8x8\n0 0 0 0 3 0 0 16\n0 0 0 0 3 0 0 0\nP:100\n");
  Load(nullptr);
  // Taken after Small is loaded, for comparison once the three refusals are over.
  const int width = BW, value = w[1];
  int steps[256];
  std::memcpy(steps, o, sizeof o);
  EXPECT_EQ(Load("types"), "telluser too many piece types, more than 15\n");
  EXPECT_EQ(Load("lines"), "telluser too many piece and step lines, more than 256\n");
  EXPECT_EQ(Load("start"), "telluser start position holds piece type 16, not 0 to 15\n");
  EXPECT_EQ(BW, width);
  EXPECT_EQ(w[1], value);
  EXPECT_EQ(std::memcmp(steps, o, sizeof o), 0);
  // A description that is taken clears the letters first, so finding K here shows that the
  // refusals came before that step.
  EXPECT_EQ(piecetype['K' & 31], 3);
}

TEST_F(Loader, LongSectionNames) {
  // 79 characters is the longest name a section can have. The section with 80 stands first in the
  // file, so the later one must still be found behind it.
  std::string longest(79, 'a'), tooLong(80, 'b');
  Write("vrnx.ini",
        Version + Orthodox + "Game: " + tooLong + "\n" + Small + "Game: " + longest + "\n" + Small);
  // an 80-character name is no section name: not listed and never loaded
  EXPECT_EQ(Variants(), longest);
  Load(nullptr);
  EXPECT_EQ(Load(tooLong.c_str()), "telluser variant " + tooLong + " not supported\n");
  // The first 79 characters of the long name do not match either: it is passed over, not cut to
  // fit.
  EXPECT_EQ(Load(tooLong.substr(0, 79).c_str()),
            "telluser variant " + tooLong.substr(0, 79) + " not supported\n");
  EXPECT_EQ(BW, 8);
  EXPECT_EQ(Load(longest.c_str()), "");
  EXPECT_EQ(BW, 5);
}

TEST_F(Loader, LoadingEmptiesTheHashTable) {
  Write("vrnx.ini", Version + Small + "Game: x\n" + Small);
  // U is the last index of the table, hence the <=. The fields get different numbers so that the
  // checks below can tell them apart.
  for (int i = 0; i <= U; i++) A[i] = HashEntry{11, 22, 33, 44, 55, 66};
  Load("missing");  // nothing loaded: the table stays
  EXPECT_EQ(A[U].lock, 11);
  Load("x");
  EXPECT_EQ(A[U].lock, 0);
  EXPECT_EQ(A[U].from, 0);
  EXPECT_EQ(A[U].to, 0);
  EXPECT_EQ(A[U].depth, 0);
  EXPECT_EQ(A[U].bounds, 0);
  // The score, second in the entry, keeps its 22: loading clears the other five fields and leaves
  // this one.
  EXPECT_EQ(A[U].score, 22);
}

// Files the program cannot use end it with exit status 0 (the messages are checked on the
// protocol, where they are seen).
struct UnusableCase {
  // Names the case in a failure message and, with other characters replaced, in the test's name.
  const char *what;
  // The content of vrnx.ini; empty text stands for no file at all.
  std::string text;
};

class Unusable : public Loader, public testing::WithParamInterface<UnusableCase> {};

// A start-up file the program cannot use is a failure: the program ends with exit status 1.
TEST_P(Unusable, EndsTheProgram) {
  if (!GetParam().text.empty()) Write("vrnx.ini", GetParam().text);
  // The load runs in a child process, so its exit does not end the test run. The empty pattern
  // accepts whatever is written to stderr; just the status counts.
  EXPECT_EXIT(LoadGame(nullptr), testing::ExitedWithCode(1), "") << GetParam().what;
}

// Size cases stop after the board line because the size alone is refused. The limits depend on
// each other: TallBoards loads 10x10 and 12x9, yet 11x10 is too much. The section case shows that
// a description must come before the first "Game:" line.
INSTANTIATE_TEST_SUITE_P(
    Loader, Unusable,
    testing::Values(UnusableCase{"no file", ""},
                    UnusableCase{"version character", "version 4.8(x)\n" + std::string(Orthodox)},
                    UnusableCase{"blank first line", "\n" + Version + Orthodox},
                    UnusableCase{"section right after the version", Version + "Game: normal\n" + Orthodox},
                    UnusableCase{"too wide", Version + "14x8\n"},
                    UnusableCase{"higher than 10", Version + "8x11\n"},
                    UnusableCase{"ten ranks of 11 files", Version + "11x10\n"},
                    UnusableCase{"lower than 5", Version + "8x4\n"},
                    UnusableCase{"no width", Version + "0x8\n"},
                    UnusableCase{"too many types", Version + Types(16)},
                    UnusableCase{"too many lines", Version + Lines(257)},
                    UnusableCase{"undefined type", Version + "8x8\n0 0 0 0 3 0 0 -1\n"}),
    [](const auto &info) {
      // A test name may hold just letters, digits and underscores, so blanks and the like are
      // replaced; the index keeps the names distinct.
      std::string s = std::string(info.param.what);
      for (char &ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s + "_" + std::to_string(info.index);
    });

namespace {

// Rule lines: a line that fits sets its rule; one that does not is refused with its message and
// the variant loaded before stays, tables and rules alike.
struct RuleCase {
  // Used unchanged as the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char *name;
  const char *lines;    // inserted after the back ranks of the orthodox description
  // Compared whole with the printed text, line end included.
  const char *message;  // the refusal, "" when the lines fit
};

class RuleLines : public Loader, public testing::WithParamInterface<RuleCase> {};

TEST_P(RuleLines, FitOrAreRefusedWhole) {
  const RuleCase &c = GetParam();
  std::string with = Orthodox;
  with.insert(with.find("P:100"), c.lines);
  Write("vrnx.ini", Version + Orthodox + "Game: small\n" + Small + "Game: rules\n" + with);
  // Small is loaded first because its width of 5 differs from the 8 of "rules", so the width tells
  // which of the two is in force. It has no rule lines, so the rules stand at their defaults.
  Load("small");
  ASSERT_EQ(BW, 5);
  const int choices = PromotionChoices;
  EXPECT_EQ(Load("rules"), c.message);
  // A refusal must undo items that fitted, too. With "fen=8/8/8/8/8/8/8/8 doublestep=0" the fen is
  // good and the doublestep is refused, and StartGiven must still be 0.
  if (*c.message) {
    EXPECT_EQ(BW, 5) << "the variant loaded before stays";
    EXPECT_EQ(PromotionChoices, choices);
    EXPECT_EQ(StalemateScore, 0);
    EXPECT_EQ(BareKingRule, BareKingNone);
    EXPECT_EQ(CastleToFiles, 0);
    EXPECT_EQ(ExtraRules, 0);
    EXPECT_EQ(BoardShaped, 0);
    EXPECT_EQ(StartGiven, 0);
  } else {
    EXPECT_EQ(BW, 8);
    EXPECT_EQ(w[7], 950) << "the pieces after the rule lines are read";
  }
}

// Some cases depend on defaults. Just the last rank promotes without a promotionzone, so
// "optionalzone=8" fits and "optionalzone=7" is refused, while "6-7" fits once the zone is 6-8.
// Promotion letters may be in either case, and the list must include type 7. An overlong value is
// cut short in its message.
INSTANTIATE_TEST_SUITE_P(
    Loader, RuleLines,
    testing::Values(
        RuleCase{"promotion_fits", "promotion=qN\n", ""}, RuleCase{"stalemate_fits", "stalemate=loss\n", ""},
        RuleCase{"bareking_fits", "bareking=draw\n", ""}, RuleCase{"castling_fits", "castling=cg\n", ""},
        RuleCase{"all_four", "promotion=q stalemate=draw bareking=loss castling=dh\n", ""},
        RuleCase{"promotion_king", "promotion=qk\n",
                 "telluser promotion=qk: names no piece that a pawn can become\n"},
        RuleCase{"promotion_pawn", "promotion=qp\n",
                 "telluser promotion=qp: names no piece that a pawn can become\n"},
        RuleCase{"promotion_no_piece", "promotion=qx\n",
                 "telluser promotion=qx: names no piece that a pawn can become\n"},
        RuleCase{"promotion_without_type_7", "promotion=nr\n",
                 "telluser promotion=nr: leaves out the promotion piece of type 7\n"},
        RuleCase{"promotion_empty", "promotion=\n", "telluser promotion=: no piece named\n"},
        RuleCase{"stalemate_lose", "stalemate=lose\n", "telluser stalemate=lose: not draw, loss or win\n"},
        RuleCase{"bareking_other", "bareking=yes\n", "telluser bareking=yes: not loss, draw or none\n"},
        RuleCase{"castling_off_board", "castling=ci\n", "telluser castling=ci: not two files of the board\n"},
        RuleCase{"castling_one_file", "castling=c\n", "telluser castling=c: not two files of the board\n"},
        RuleCase{"value_too_long", "stalemate=lossxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n",
                 "telluser stalemate=lossxxxxxxxxxxxxxxxxxxxxxxxxxxx: too long\n"},
        RuleCase{"game_rules_fit",
                 "stalemate=win goal=d4e4d5e5 goalanswer=yes checks=3 check=forbidden capture=forced "
                 "extinction=* extinctioncount=0\n",
                 ""},
        RuleCase{"extinction_letters", "extinction=pk\n", ""},
        RuleCase{"goal_off_board", "goal=d9\n", "telluser goal=d9: not squares of the board\n"},
        RuleCase{"goal_no_rank", "goal=d\n", "telluser goal=d: not squares of the board\n"},
        RuleCase{"goalanswer_other", "goalanswer=maybe\n", "telluser goalanswer=maybe: not yes or no\n"},
        RuleCase{"checks_zero", "checks=0\n", "telluser checks=0: not a number of checks, 1 to 99\n"},
        RuleCase{"checks_text", "checks=3x\n", "telluser checks=3x: not a number of checks, 1 to 99\n"},
        RuleCase{"check_other", "check=sometimes\n", "telluser check=sometimes: not forbidden or allowed\n"},
        RuleCase{"capture_other", "capture=yes\n", "telluser capture=yes: not forced or free\n"},
        RuleCase{"extinction_no_piece", "extinction=z\n",
                 "telluser extinction=z: names no piece of the description\n"},
        RuleCase{"allcaptured_fits", "allcaptured=white\n", ""}, RuleCase{"shuffle_fits", "shuffle=b\n", ""},
        RuleCase{"shuffle_no_piece", "shuffle=z\n",
                 "telluser shuffle=z: names no piece of the description\n"},
        RuleCase{"shuffle_pawn", "shuffle=p\n", "telluser shuffle=p: names no piece of the description\n"},
        RuleCase{"shuffle_two_letters", "shuffle=bn\n", "telluser shuffle=bn: not one letter\n"},
        RuleCase{"shuffle_one_queen", "shuffle=q\n",
                 "telluser shuffle=q: the back ranks need two of its pieces, two castling partners and one "
                 "royal piece\n"},
        RuleCase{"shuffle_with_fen", "shuffle=b fen=rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\n",
                 "telluser shuffle=b: needs the back ranks of the description, not a fen\n"},
        RuleCase{"allcaptured_other", "allcaptured=white,black\n",
                 "telluser allcaptured=white,black: not white, black, both or none\n"},
        RuleCase{"extinctioncount_negative", "extinctioncount=-1\n",
                 "telluser extinctioncount=-1: not a number of pieces, 0 to 99\n"},
        RuleCase{"fen_fits", "fen=rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\n", ""},
        RuleCase{"fen_gaps_fit", "fen=4k3/8/8/8/8/8/8/R3K2R doublestep=1,2\n", ""},
        RuleCase{"zone_fits", "promotionzone=6-8\n", ""},
        RuleCase{"optional_fits", "promotionzone=6-8 optionalzone=6-7\n", ""},
        RuleCase{"optional_last_rank_fits", "optionalzone=8\n", ""},
        RuleCase{"optional_outside_zone", "optionalzone=7\n",
                 "telluser optionalzone=7: names squares where a pawn does not promote\n"},
        RuleCase{"optional_off_board", "optionalzone=9\n",
                 "telluser optionalzone=9: not ranks or squares of the board, as 6 or 8-10 or a5,b8\n"},
        RuleCase{"lostpromotion_fits", "lostpromotion=yes\n", ""},
        RuleCase{"lostpromotion_other", "lostpromotion=maybe\n",
                 "telluser lostpromotion=maybe: not yes or no\n"},
        RuleCase{"zone_squares_fit", "promotionzone=a5,b8,8\n", ""},
        RuleCase{"fen_too_few_ranks", "fen=rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP\n",
                 "telluser fen=rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP: not as many ranks as the board\n"},
        RuleCase{"fen_too_many_ranks", "fen=8/8/8/8/8/8/8/8/8\n",
                 "telluser fen=8/8/8/8/8/8/8/8/8: more ranks than the board\n"},
        RuleCase{"fen_long_rank", "fen=8/8/9/8/8/8/8/8\n",
                 "telluser fen=8/8/9/8/8/8/8/8: a rank longer than the board\n"},
        RuleCase{"fen_short_rank", "fen=8/8/7/8/8/8/8/8\n",
                 "telluser fen=8/8/7/8/8/8/8/8: a rank shorter than the board\n"},
        RuleCase{"fen_unknown_letter", "fen=8/8/8/8/8/8/8/7X\n",
                 "telluser fen=8/8/8/8/8/8/8/7X: a letter that names no piece of the section\n"},
        RuleCase{"fen_empty", "fen=\n", "telluser fen=: nothing given\n"},
        RuleCase{"zone_off_board", "promotionzone=9\n",
                 "telluser promotionzone=9: not ranks or squares of the board, as 6 or 8-10 or a5,b8\n"},
        RuleCase{"zone_file_off_board", "promotionzone=i5\n",
                 "telluser promotionzone=i5: not ranks or squares of the board, as 6 or 8-10 or a5,b8\n"},
        RuleCase{"zone_backwards", "promotionzone=8-6\n",
                 "telluser promotionzone=8-6: not ranks or squares of the board, as 6 or 8-10 or a5,b8\n"},
        RuleCase{"doublestep_without_fen", "doublestep=1,2\n",
                 "telluser doublestep=1,2: needs a start position (fen)\n"},
        RuleCase{"doublestep_off_board", "fen=8/8/8/8/8/8/8/8 doublestep=0\n",
                 "telluser doublestep=0: not ranks of the board, as 1,2\n"}),
    [](const testing::TestParamInfo<RuleCase> &info) { return std::string(info.param.name); });

// The rules the lines set, and the default promotion choices: every type that is neither a pawn
// nor royal.
TEST_F(Loader, RuleLinesSetTheRules) {
  std::string with = Orthodox;
  // One item to a line here; the "all_four" case above puts four on one line, and both forms are
  // read.
  with.insert(with.find("P:100"), "promotion=qn\nstalemate=loss\nbareking=loss\ncastling=cg\n");
  Write("vrnx.ini", Version + Orthodox + "Game: rules\n" + with + "Game: plain\n" + Orthodox);
  EXPECT_EQ(Load("rules"), "");
  // One bit for each type: n is type 4 and q is type 7, which makes 16 + 128 = 144.
  EXPECT_EQ(PromotionChoices, (1 << 4) | (1 << 7));
  EXPECT_EQ(StalemateScore, StalemateLost);
  EXPECT_EQ(BareKingRule, BareKingLoses);
  EXPECT_EQ(CastleToFiles, 1);
  // Files count from a = 0, so "cg" gives 2 and 6.
  EXPECT_EQ(CastleRookFile[0], 2);
  EXPECT_EQ(CastleRookFile[1], 6);
  EXPECT_EQ(Load("plain"), "");
  EXPECT_EQ(PromotionChoices, (1 << 4) | (1 << 5) | (1 << 6) | (1 << 7));
  EXPECT_EQ(StalemateScore, 0);
  EXPECT_EQ(BareKingRule, BareKingNone);
  EXPECT_EQ(CastleToFiles, 0);
  EXPECT_EQ(ExtraRules, 0) << "a description without the game rules runs the plain search";
  // Free text that only looks like a rule ends the description as before.
  Write("vrnx.ini",
        Version + Orthodox + "Game: text\n" + Orthodox + "castling: none here\nstalemate is a draw\n");
  EXPECT_EQ(Load("text"), "");
  EXPECT_EQ(CastleToFiles, 0);
}

// The game rules the lines set, and a plain description after them sets them back.
TEST_F(Loader, GameRuleLinesSetTheRules) {
  std::string with = Orthodox;
  with.insert(with.find("P:100"),
              "goal=d4e4 goalanswer=yes checks=5 check=forbidden capture=forced stalemate=win "
              "extinction=n extinctioncount=1\n");
  Write("vrnx.ini", Version + Orthodox + "Game: rules\n" + with + "Game: plain\n" + Orthodox);
  EXPECT_EQ(Load("rules"), "");
  EXPECT_EQ(ExtraRules, 1);
  EXPECT_EQ(GoalRule, 1);
  // Row 0 is rank 8, so rank 4 is row 4, and d is column 3: entry 67. The line names no side, and
  // the squares count for both.
  EXPECT_EQ(Goal[16 * 4 + 3], GoalWhite | GoalBlack) << "d4";
  EXPECT_EQ(Goal[16 * 4 + 4], GoalWhite | GoalBlack) << "e4";
  EXPECT_EQ(Goal[16 * 3 + 3], 0) << "d5";
  EXPECT_EQ(GoalAnswer, 1);
  EXPECT_EQ(CheckLimit, 5);
  EXPECT_EQ(NoCheck, 1);
  EXPECT_EQ(ForcedCapture, 1);
  EXPECT_EQ(StalemateScore, StalemateWon);
  // The knight is type 4, so its bit is 16. The line names no side and both entries get it.
  EXPECT_EQ(ExtinctionTypes[0], 1 << 4);
  EXPECT_EQ(ExtinctionTypes[1], 1 << 4);
  EXPECT_EQ(ExtinctionCount, 1);
  EXPECT_EQ(RoyalFree, 0);
  EXPECT_EQ(Load("plain"), "");
  EXPECT_EQ(ExtraRules, 0);
  EXPECT_EQ(
      GoalRule + GoalAnswer + CheckLimit + NoCheck + ForcedCapture + ExtinctionTypes[0] + ExtinctionTypes[1],
      0);
  EXPECT_EQ(StalemateScore, 0);
}

}  // namespace
