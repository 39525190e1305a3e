// The piece-description reader: loads one variant from the file named by inifile into the
// engine's board size and per-type tables, and lists the variants of vrnx.ini.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "frontend.h"

namespace {

// Bounds of what a description may hold. A step vector moves at most from one corner of a
// 16-column board of 8 rows to the other, so no step leaves the square range; piece values
// stay far enough from the int range that no sum of the evaluation can overflow.
constexpr int MaxStep = 127;
constexpr int MaxValue = 30000;
constexpr int MaxFiles = 12;
constexpr int Ranks = 8;           // the board of a description without a size of its own
constexpr int MinRanks = 5;        // a shorter board leaves its rows beyond BH off the board
constexpr int MaxRanks = 10;       // a taller one has rows of fewer cells (PitchFor)
constexpr int Guard = 2;           // cells beyond the last file of such a row
constexpr int RuleTextSize = 128;  // a rule line's value: room for a FEN of 8 ranks of 12 files
// A promotion type worth less than this marks a variant of small values: bonus bits and
// promotion gain are then scaled down by SmallValueShift.
constexpr int SmallPromotionValue = 250;
constexpr int SmallValueShift = 3;

// The tables one description fills. The reader fills a copy and hands it to the engine only
// when the whole description is usable, so a refused variant leaves the loaded one in place.
struct Tables {
  int bw, bh;
  decltype(oo) start;
  decltype(o) steps;
  decltype(of) rights;
  decltype(od) first;
  decltype(w) value;
  decltype(centr) central;
  decltype(piecetype) types;
  decltype(piecename) names;
  // the rules a section may state in lines of their own
  int stalemate, bareKing, castleToFiles;
  int castleRookFile[2];
  int goalRule, goalAnswer, checkLimit, noCheck, forcedCapture, extinction, extinctionCount;
  int allCaptured;  // bit 0 White, bit 1 Black: the sides that lose with no piece left
  char shuffle[8];  // the letter of a shuffle line (the piece on both colours), "" without one
  int shuffleType;
  char extinctionText[32];  // the letters of an extinction line, read before all pieces are known
  unsigned char goal[S];
  int promotions;          // bit t: a pawn may become type t
  char promotionText[32];  // the letters of a promotion line, read before all pieces are known
  int typesRead;
  // the board's shape: the start position, the promotion squares and the pawns' double-step
  // ranks as their lines give them, read once all pieces are known
  char fen[RuleTextSize], zone[RuleTextSize], doubleStep[RuleTextSize], optional[RuleTextSize];
  int startGiven, zoneGiven, doubleStepRows, optionalGiven, lostPromotion;
  signed char startBoard[BoardSquares];
  unsigned char promotionSquare[S];
  unsigned char optionalSquare[S];  // WhiteMayStay / BlackMayStay
  decltype(o) rowSteps;             // the steps and rights as the lines give them (rows of 16)
  decltype(of) rowRights;
};

void TakeTables(Tables &t) {
  t.bw = BW;
  t.bh = BH;
  std::memcpy(t.start, oo, sizeof oo);
  std::memcpy(t.steps, o, sizeof o);
  std::memcpy(t.rights, of, sizeof of);
  std::memcpy(t.rowSteps, RowSteps, sizeof RowSteps);
  std::memcpy(t.rowRights, RowRights, sizeof RowRights);
  std::memcpy(t.first, od, sizeof od);
  std::memcpy(t.value, w, sizeof w);
  std::memcpy(t.central, centr, sizeof centr);
  std::memcpy(t.types, piecetype, sizeof piecetype);
  std::memcpy(t.names, piecename, sizeof piecename);
  // a description without rule lines plays as its pieces alone say
  t.stalemate = 0;
  t.bareKing = BareKingNone;
  t.castleToFiles = 0;
  t.castleRookFile[0] = t.castleRookFile[1] = 0;
  t.goalRule = t.goalAnswer = t.checkLimit = t.noCheck = t.forcedCapture = t.extinction = 0;
  t.extinctionCount = 0;
  t.allCaptured = 0;
  t.shuffle[0] = 0;
  t.shuffleType = 0;
  t.extinctionText[0] = 0;
  std::memset(t.goal, 0, sizeof t.goal);
  t.promotions = 0;
  t.promotionText[0] = 0;
  t.typesRead = 0;
  t.fen[0] = t.zone[0] = t.doubleStep[0] = t.optional[0] = 0;
  t.startGiven = t.zoneGiven = t.optionalGiven = t.lostPromotion = 0;
}

void GiveTables(const Tables &t) {
  BW = t.bw;
  BH = t.bh;
  std::memcpy(oo, t.start, sizeof oo);
  std::memcpy(o, t.steps, sizeof o);
  std::memcpy(of, t.rights, sizeof of);
  std::memcpy(RowSteps, t.rowSteps, sizeof RowSteps);
  std::memcpy(RowRights, t.rowRights, sizeof RowRights);
  std::memcpy(od, t.first, sizeof od);
  std::memcpy(w, t.value, sizeof w);
  std::memcpy(centr, t.central, sizeof centr);
  std::memcpy(piecetype, t.types, sizeof piecetype);
  std::memcpy(piecename, t.names, sizeof piecename);
  sh = w[PromoType] < SmallPromotionValue ? SmallValueShift : 0;
  StalemateScore = t.stalemate;
  BareKingRule = t.bareKing;
  CastleToFiles = t.castleToFiles;
  CastleRookFile[0] = t.castleRookFile[0];
  CastleRookFile[1] = t.castleRookFile[1];
  PromotionChoices = t.promotions;
  GoalRule = t.goalRule;
  std::memcpy(Goal, t.goal, sizeof Goal);
  GoalAnswer = t.goalAnswer;
  CheckLimit = t.checkLimit;
  NoCheck = t.noCheck;
  ForcedCapture = t.forcedCapture;
  // extinction: the types named (both pawns by the pawns' letter), or with * every type of a
  // side's start position, its pawns included
  ExtinctionTypes[0] = ExtinctionTypes[1] = 0;
  ExtinctionCount = t.extinctionCount;
  if (t.extinction) {
    for (const char *c = t.extinctionText; *c; c++) {
      const int k = *c == '*' ? 0 : t.types[*c & LetterMask];
      if (k == WhitePawn || k == BlackPawn) {
        ExtinctionTypes[0] |= 1 << WhitePawn;
        ExtinctionTypes[1] |= 1 << BlackPawn;
      } else if (k) {
        ExtinctionTypes[0] |= 1 << k;
        ExtinctionTypes[1] |= 1 << k;
      }
    }
    if (t.extinctionText[0] == '*') {
      ExtinctionTypes[0] = 1 << WhitePawn;
      ExtinctionTypes[1] = 1 << BlackPawn;
      for (int c = 0; c < BW; c++) {
        if (oo[c]) ExtinctionTypes[0] |= 1 << oo[c];
        if (oo[16 + c]) ExtinctionTypes[1] |= 1 << oo[16 + c];
      }
    }
  }
  // a side that must keep a piece, any piece: bit 0, which names no type
  if (t.allCaptured & 1) ExtinctionTypes[0] |= 1;
  if (t.allCaptured & 2) ExtinctionTypes[1] |= 1;
  RoyalFree = 1;
  for (int k = 1; k <= t.typesRead; k++)
    if (w[k] < 0) RoyalFree = 0;
  // promotion to a lost piece bars squares to the pawns: the search of the sections with rules
  // of their own tests them
  ExtraRules = GoalRule || CheckLimit || NoCheck || ForcedCapture || t.extinction || t.allCaptured ||
               RoyalFree || t.lostPromotion;
  StartGiven = t.startGiven;
  DoubleStepRows = t.doubleStepRows;
  if (t.startGiven) std::memcpy(StartBoard, t.startBoard, sizeof StartBoard);
  Pitch = PitchFor(BH);
  ShapeBoard();
  for (int q = 0; q < S; q++) {
    int role = SquareRole[q];
    if (t.zoneGiven) role = (role & ~(WhitePromotes | BlackPromotes)) | t.promotionSquare[q];
    if (t.doubleStep[0]) {
      role &= ~(WhiteDoubleStep | BlackDoubleStep);
      if ((t.doubleStepRows >> RowOf(q)) & 1) role |= WhiteDoubleStep;
      if ((t.doubleStepRows >> (16 + RowOf(q))) & 1) role |= BlackDoubleStep;
      // a double step from a rank ahead of the second (grand's third) can be taken en passant
      // as one from the second; one from the back rank (horde's first) cannot
      if (BH > Ranks) {
        role &= ~(WhiteEnPassant | BlackEnPassant);
        if ((role & WhiteDoubleStep) && RowOf(q) != BH - 1) role |= WhiteEnPassant;
        if ((role & BlackDoubleStep) && RowOf(q) != 0) role |= BlackEnPassant;
      }
    }
    if (t.optionalGiven) role |= t.optionalSquare[q];
    SquareRole[q] = static_cast<unsigned char>(role);
  }
  BoardShaped = BH != Ranks || t.zoneGiven || t.doubleStep[0] || t.optionalGiven || t.lostPromotion;
  OptionalPromotion = t.optionalGiven;
  LostPromotion = t.lostPromotion;
  PromotionTypes = t.promotions;
  // the stock a lost piece is counted against: the start position's pieces of each type
  std::memset(PromotionStock, 0, sizeof PromotionStock);
  for (int q = 0; q < S; q++)
    if (t.startGiven && t.startBoard[q])
      PromotionStock[(t.startBoard[q] & BlackBit) ? 1 : 0][t.startBoard[q] & TypeMask]++;
  for (int c = 0; c < BW && !t.startGiven; c++) {
    PromotionStock[0][oo[c]]++;
    PromotionStock[1][oo[16 + c]]++;
  }
  Shuffled = t.shuffleType != 0;
  ShuffleType = t.shuffleType;
  for (int c = 0; c < 16; c++) {
    ShuffleBase[0][c] = static_cast<unsigned char>(t.start[c]);
    ShuffleBase[1][c] = static_cast<unsigned char>(t.start[16 + c]);
  }
  if (Shuffled) {
    // castlings from any files are generated by the shaped board's loop; its king's path test
    // covers every square from the start to the landing square
    BoardShaped = 1;
    CastleToFiles = 1;
  }
  // where pawns promote off the last rank the interface cannot take the promotion for granted
  NamePromotion = t.zoneGiven || t.optionalGiven || t.lostPromotion;
  for (int k = 1; k <= t.typesRead; k++)
    for (int j = t.first[k] + 1; j < StepSlots && t.steps[j]; j++)
      if (t.rights[j] & (RightWhiteOnly | RightBlackOnly)) BoardShaped = 1;
  // a pawn with a quiet step to the side (berolina's) reaches the skip square of a double step
  // without capturing: the shaped board's loop tells such a step from an e.p. capture
  for (int k = WhitePawn; k <= BlackPawn && k <= t.typesRead; k++)
    for (int j = t.first[k] + 1; j < StepSlots && t.steps[j]; j++) {
      const int column = ((t.steps[j] + 8) & 15) - 8;  // the step's change of file (rows of 16)
      if ((t.rights[j] & (RightCapture | RightQuiet)) == RightQuiet && column != 0) BoardShaped = 1;
    }
}

// Skips the rest of the current line, its line end included; false at the end of the file.
bool SkipLine(FILE *f) {
  for (;;) {
    const int c = std::getc(f);
    if (c == EOF) return false;
    if (c == '\n') return true;
  }
}

// Reads a section line "Game: <name>" at the current position. Returns 1 with the name
// (at most 79 characters), 0 when the position holds no usable section line, EOF at the end.
// A name longer than 79 characters is no usable name: its line is not a section line.
int ReadSectionName(FILE *f, char *name) {
  int r = std::fscanf(f, "Game: %79s", name);
  if (r != 1) return r;
  int c = std::getc(f);
  if (c != EOF && !std::isspace(c)) return 0;  // the name goes on past 79 characters
  if (c != EOF) std::ungetc(c, f);
  return 1;
}

// Puts the file at the description of the named section; false when the file has none.
bool FindSection(FILE *f, const char *name) {
  char found[NameSize];
  for (;;) {
    int r = ReadSectionName(f, found);
    if (r == EOF) return false;
    if (r == 1 && std::strcmp(found, name) == 0) return true;
    if (!SkipLine(f)) return false;
  }
}

// Ends the program after a file it cannot use: a failure, so the exit status says so.
[[noreturn]] void Unusable() {
  std::fflush(stdout);
  std::exit(1);
}

// Opens a file for reading only when it is a regular file: a FIFO (or a device) would block
// the program or never end. `missing` tells a name that cannot be opened at all from one that
// names something other than a file.
FILE *OpenRegular(const char *name, bool &missing) {
  missing = false;
  const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    missing = true;
    return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE *f = fdopen(fd, "r");
  if (f == nullptr) close(fd);
  return f;
}

// A file or description the engine refuses (its telluser line is sent): at start-up the
// program ends; later the loaded variant and the game being played stay. Answers 0 for the
// caller, who then leaves the game as it is.
int Refuse(FILE *f, const char *name) {
  if (f != nullptr) std::fclose(f);
  if (name == nullptr) Unusable();
  return 0;
}

// The file, and its version line (a folder, a FIFO or a device is no file of descriptions).
// nullptr when refused.
FILE *OpenFile() {
  bool missing;
  FILE *f = OpenRegular(inifile, missing);
  if (f == nullptr && missing) {
    std::printf("telluser piece-desription file '%s'  not found\n", inifile);
    return nullptr;
  }
  char version = 0;
  if (f == nullptr || std::fscanf(f, "version 4.8(%c)", &version) != 1 || version != 'w') {
    std::printf("telluser incompatible vrnx.ini file\n");
    if (f != nullptr) std::fclose(f);
    return nullptr;
  }
  return f;
}

// Board size: 1 to 12 files, 5 to 10 ranks; a board of 10 ranks has at most 10 files (its rows
// keep two cells beyond the last file within 128 squares). False when refused.
bool ReadBoardSize(FILE *f, Tables &t) {
  int sized = std::fscanf(f, "%dx%d", &t.bw, &t.bh);
  if (sized == 2 && t.bw >= 1 && t.bh >= MinRanks && t.bh <= MaxRanks &&
      t.bw <= std::min(MaxFiles, PitchFor(t.bh) - Guard))
    return true;
  std::printf("telluser unsupported board size %dx%d\n", t.bw, t.bh);
  return false;
}

// The back ranks: piece type numbers, white's row 7 first, then black's row 0. False when
// a number is no piece type.
bool ReadStartPosition(FILE *f, Tables &t) {
  for (int c = 0; c < t.bw; c++) (void)std::fscanf(f, "%d", &t.start[c]);
  for (int c = 0; c < t.bw; c++) (void)std::fscanf(f, "%d", &t.start[16 + c]);
  for (int c = 0; c < t.bw; c++) {
    for (int row : {0, 16}) {
      int type = t.start[row + c];
      if (type < 0 || type > MaxPieceTypes) {
        std::printf("telluser start position holds piece type %d, not 0 to 15\n", type);
        return false;
      }
    }
  }
  return true;
}

// Room for one more piece or step line after slot s.
bool SlotLeft(int s) {
  if (s + 1 < StepSlots) return true;
  std::printf("telluser too many piece and step lines, more than %d\n", StepSlots);
  return false;
}

// A step line: step vector and rights word into slot s of the current type's run.
bool TakeStep(Tables &t, int s, int step, unsigned rights) {
  if (!SlotLeft(s)) return false;
  if (step < -MaxStep || step > MaxStep) {
    std::printf("telluser step %d cannot be a move, not -%d to %d\n", step, MaxStep, MaxStep);
    return false;
  }
  t.steps[s] = step;
  t.rights[s] = static_cast<int>(rights);
  return true;
}

// A piece line: the next type after the k read so far, its steps starting after slot s.
bool TakePiece(Tables &t, int &k, int s, char letter, int value) {
  if (k == MaxPieceTypes) {
    std::printf("telluser too many piece types, more than %d\n", MaxPieceTypes);
    return false;
  }
  if (!SlotLeft(s)) return false;
  if (value < -MaxValue || value > MaxValue) {
    std::printf("telluser piece value %d, not -%d to %d\n", value, MaxValue, MaxValue);
    return false;
  }
  int code = static_cast<unsigned char>(letter) & LetterMask;
  k += 1;
  t.value[k] = value;
  t.first[k] = s;
  t.central[k] = letter >= 'a';  // lower case: the piece is drawn to the centre
  t.types[code] = k;
  t.names[k] = code;
  return true;
}

// A rule line's refusal: its key, its value and why it does not fit.
bool RuleRefused(const char *key, const char *value, const char *why) {
  std::printf("telluser %s=%s: %s\n", key, value, why);
  return false;
}

// The squares of a goal line: file letter and rank number, one after the other ("d4e4d5e5").
bool TakeGoal(Tables &t, const char *value) {
  std::memset(t.goal, 0, sizeof t.goal);
  const char *c = value;
  if (!*c) return RuleRefused("goal", value, "no square named");
  while (*c) {
    const int file = *c++ - 'a';
    int rank = 0;
    while (*c >= '0' && *c <= '9' && rank <= t.bh) rank = 10 * rank + (*c++ - '0');
    if (file < 0 || file >= t.bw || rank < 1 || rank > t.bh)
      return RuleRefused("goal", value, "not squares of the board");
    t.goal[PitchFor(t.bh) * (t.bh - rank) + file] = GoalWhite | GoalBlack;
  }
  t.goalRule = 1;
  return true;
}

// A yes-or-no rule value into `flag`, by the words that say yes and no. False when refused.
bool TakeChoice(const char *key, const char *value, const char *yes, const char *no, int &flag) {
  if (std::strcmp(value, yes) == 0) flag = 1;
  else if (std::strcmp(value, no) == 0) flag = 0;
  else {
    char why[48];
    std::snprintf(why, sizeof why, "not %s or %s", yes, no);
    return RuleRefused(key, value, why);
  }
  return true;
}

// A rule line "key=value" (the key in lower case, the value directly after the sign). False
// when refused.
bool TakeRule(Tables &t, const char *key, const char *value) {
  constexpr int MaxChecks = 99;
  if (std::strcmp(key, "goal") == 0) return TakeGoal(t, value);
  if (std::strcmp(key, "goalanswer") == 0) return TakeChoice(key, value, "yes", "no", t.goalAnswer);
  if (std::strcmp(key, "check") == 0) {
    int forbidden = 0;
    if (!TakeChoice(key, value, "forbidden", "allowed", forbidden)) return false;
    t.noCheck = forbidden;
    return true;
  }
  if (std::strcmp(key, "capture") == 0) return TakeChoice(key, value, "forced", "free", t.forcedCapture);
  if (std::strcmp(key, "extinction") == 0) {
    // the letters are checked once all pieces are read
    t.extinction = std::strcmp(value, "none") != 0;
    if (!*value) return RuleRefused(key, value, "no piece named");
    std::snprintf(t.extinctionText, sizeof t.extinctionText, "%s", t.extinction ? value : "");
    return true;
  }
  if (std::strcmp(key, "allcaptured") == 0) {
    const char *const sides[] = {"none", "white", "black", "both"};
    for (int k = 0; k < 4; k++)
      if (std::strcmp(value, sides[k]) == 0) {
        t.allCaptured = k;
        return true;
      }
    return RuleRefused(key, value, "not white, black, both or none");
  }
  if (std::strcmp(key, "shuffle") == 0) {
    // the letter is checked once all pieces are read
    std::snprintf(t.shuffle, sizeof t.shuffle, "%s", value);
    if (std::strlen(value) != 1) return RuleRefused(key, value, "not one letter");
    return true;
  }
  if (std::strcmp(key, "extinctioncount") == 0) {
    char *end = nullptr;
    const long n = std::strtol(value, &end, 10);
    if (!*value || *end || n < 0 || n > MaxChecks)
      return RuleRefused(key, value, "not a number of pieces, 0 to 99");
    t.extinctionCount = static_cast<int>(n);
    return true;
  }
  if (std::strcmp(key, "checks") == 0) {
    char *end = nullptr;
    const long n = std::strtol(value, &end, 10);
    if (!*value || *end || n < 1 || n > MaxChecks)
      return RuleRefused(key, value, "not a number of checks, 1 to 99");
    t.checkLimit = static_cast<int>(n);
    return true;
  }
  if (std::strcmp(key, "promotion") == 0) {
    if (!*value) return RuleRefused(key, value, "no piece named");
    std::snprintf(t.promotionText, sizeof t.promotionText, "%s", value);
  } else if (std::strcmp(key, "fen") == 0 || std::strcmp(key, "promotionzone") == 0 ||
             std::strcmp(key, "doublestep") == 0 || std::strcmp(key, "optionalzone") == 0) {
    if (!*value) return RuleRefused(key, value, "nothing given");
    char *into = key[0] == 'f' ? t.fen : key[0] == 'p' ? t.zone : key[0] == 'o' ? t.optional : t.doubleStep;
    std::snprintf(into, RuleTextSize, "%s", value);
  } else if (std::strcmp(key, "lostpromotion") == 0) {
    return TakeChoice(key, value, "yes", "no", t.lostPromotion);
  } else if (std::strcmp(key, "stalemate") == 0) {
    if (std::strcmp(value, "draw") == 0) t.stalemate = 0;
    else if (std::strcmp(value, "loss") == 0) t.stalemate = StalemateLost;
    else if (std::strcmp(value, "win") == 0) t.stalemate = StalemateWon;
    else return RuleRefused(key, value, "not draw, loss or win");
  } else if (std::strcmp(key, "bareking") == 0) {
    if (std::strcmp(value, "loss") == 0) t.bareKing = BareKingLoses;
    else if (std::strcmp(value, "draw") == 0) t.bareKing = BareKingDraws;
    else if (std::strcmp(value, "none") == 0) t.bareKing = BareKingNone;
    else return RuleRefused(key, value, "not loss, draw or none");
  } else {  // castling
    const int a = value[0] - 'a', h = value[0] ? value[1] - 'a' : -1;
    if (std::strlen(value) != 2 || a < 0 || a >= t.bw || h < 0 || h >= t.bw)
      return RuleRefused(key, value, "not two files of the board");
    t.castleToFiles = 1;
    t.castleRookFile[0] = a;
    t.castleRookFile[1] = h;
  }
  return true;
}

// The pieces a pawn may become: the letters of the promotion line, or by default every type
// that is neither a pawn nor royal. The promotion piece of type 7, which the engine's own
// promotions make, must be among them. False when refused.
bool TakePromotions(Tables &t) {
  t.promotions = 0;
  if (!t.promotionText[0]) {
    for (int k = KingType; k <= t.typesRead; k++)
      if (t.value[k] >= 0) t.promotions |= 1 << k;
    return true;
  }
  for (const char *c = t.promotionText; *c; c++) {
    const int k = std::isalpha(static_cast<unsigned char>(*c)) ? t.types[*c & LetterMask] : 0;
    if (k <= BlackPawn || t.value[k] < 0)
      return RuleRefused("promotion", t.promotionText, "names no piece that a pawn can become");
    t.promotions |= 1 << k;
  }
  if (t.typesRead >= PromoType && !(t.promotions & (1 << PromoType)))
    return RuleRefused("promotion", t.promotionText, "leaves out the promotion piece of type 7");
  return true;
}

// The letters of an extinction line: * alone, or letters of pieces of the description. False
// when refused.
bool TakeExtinction(const Tables &t) {
  if (!t.extinction || std::strcmp(t.extinctionText, "*") == 0) return true;
  for (const char *c = t.extinctionText; *c; c++)
    if (!std::isalpha(static_cast<unsigned char>(*c)) || !t.types[*c & LetterMask])
      return RuleRefused("extinction", t.extinctionText, "names no piece of the description");
  return true;
}

// A shuffle line: its letter names a piece of which the back rank holds two, the back rank
// holds two castling partners and one royal piece, the two ranks are alike, and the start is
// the description's (no fen line). False when refused.
bool TakeShuffle(Tables &t) {
  if (!t.shuffle[0]) return true;
  const int k = t.types[t.shuffle[0] & LetterMask];
  if (k <= BlackPawn || k > t.typesRead)
    return RuleRefused("shuffle", t.shuffle, "names no piece of the description");
  if (t.fen[0])
    return RuleRefused("shuffle", t.shuffle, "needs the back ranks of the description, not a fen");
  int twins = 0, partners = 0, kings = 0;
  bool alike = true;
  for (int c = 0; c < t.bw; c++) {
    twins += t.start[c] == k;
    partners += t.start[c] == RookType;
    kings += t.start[c] == KingType;
    alike = alike && t.start[c] == t.start[16 + c];
  }
  if (twins != 2 || partners != 2 || kings != 1 || !alike)
    return RuleRefused("shuffle", t.shuffle,
                       "the back ranks need two of its pieces, two castling partners and one royal piece");
  t.shuffleType = k;
  return true;
}

// The ranks (of White; Black's are the same counted from its side) on which a pawn of the
// start position keeps its double step: the doublestep line "1,2", by default rank 2. A bit
// per row of the board, for White's pawns (bit r) and Black's (bit 8 + r). False when refused.
bool TakeDoubleSteps(Tables &t) {
  t.doubleStepRows = (1 << (t.bh - 2)) | (1 << (16 + 1));
  if (!t.doubleStep[0]) return true;
  if (!t.fen[0]) return RuleRefused("doublestep", t.doubleStep, "needs a start position (fen)");
  t.doubleStepRows = 0;
  for (const char *c = t.doubleStep; *c;) {
    char *end;
    const long rank = std::strtol(c, &end, 10);
    if (end == c || rank < 1 || rank > t.bh || (*end && *end != ','))
      return RuleRefused("doublestep", t.doubleStep, "not ranks of the board, as 1,2");
    t.doubleStepRows |= (1 << (t.bh - static_cast<int>(rank))) | (1 << (16 + static_cast<int>(rank) - 1));
    c = *end ? end + 1 : end;
  }
  return true;
}

// The start position of a fen line: BH ranks from the top, each of BW squares, the letters of
// the section's pieces (upper case White, lower case Black; a pawn letter takes the pawn of
// its colour) and counts of empty squares. Pawns off their double-step ranks start as moved;
// every other piece is virgin. The back ranks also go into the start table of the file's own
// format, which the interface's start position and the piece counts read. False when refused.
bool TakeStart(Tables &t) {
  if (!t.fen[0]) return true;
  const auto refuse = [&t](const char *why) { return RuleRefused("fen", t.fen, why); };
  std::memset(t.startBoard, 0, sizeof t.startBoard);
  const char *p = t.fen;
  for (int row = 0; row < t.bh; row++) {
    if (row > 0 && *p++ != '/') return refuse("not as many ranks as the board");
    int column = 0;
    while (*p && *p != '/') {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (std::isdigit(c)) {
        int run = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)) && run <= MaxFiles) run = run * 10 + (*p++ - '0');
        if (run == 0) return refuse("an empty run of 0 squares");
        column += run;
        if (column > t.bw) return refuse("a rank longer than the board");
        continue;
      }
      int k = std::isalpha(c) ? t.types[c & LetterMask] : 0;
      if (k == 0 || k > t.typesRead) return refuse("a letter that names no piece of the section");
      if (column >= t.bw) return refuse("a rank longer than the board");
      const int colour = std::isupper(c) ? 0 : BlackBit;
      int code = colour + k;
      if (k <= BlackPawn) {
        k = colour == 0 ? WhitePawn : BlackPawn;
        const int bit = colour == 0 ? row : 16 + row;
        code = colour + k + ((t.doubleStepRows >> bit) & 1 ? 0 : MovedBit);
      }
      t.startBoard[PitchFor(t.bh) * row + column] = static_cast<signed char>(code);
      column += 1;
      p++;
    }
    if (column != t.bw) return refuse("a rank shorter than the board");
  }
  if (*p) return refuse("more ranks than the board");
  for (int c = 0; c < t.bw; c++) {
    t.start[c] = t.startBoard[PitchFor(t.bh) * (t.bh - 1) + c] & TypeMask;
    t.start[16 + c] = t.startBoard[c] & TypeMask;
  }
  t.startGiven = 1;
  return true;
}

// Squares of White's pawns: ranks ("6", "8-10") and squares ("a5"), separated by commas, into
// `table` with whiteBit; Black's are the same squares seen from its side (the board turned half
// round), with blackBit. False when refused.
bool TakeSquares(const Tables &t, const char *key, const char *text, unsigned char *table, int whiteBit,
                 int blackBit) {
  const auto refuse = [key, text]() {
    return RuleRefused(key, text, "not ranks or squares of the board, as 6 or 8-10 or a5,b8");
  };
  std::memset(table, 0, S);
  const int pitch = PitchFor(t.bh);
  const auto mark = [&t, pitch, table, whiteBit, blackBit](int file, int rank) {
    const int row = t.bh - rank;
    table[pitch * row + file] = static_cast<unsigned char>(table[pitch * row + file] | whiteBit);
    const int turned = pitch * (t.bh - 1 - row) + (t.bw - 1 - file);
    table[turned] = static_cast<unsigned char>(table[turned] | blackBit);
  };
  for (const char *c = text; *c;) {
    char *end;
    int file = -1;
    if (*c >= 'a' && *c <= 'z') file = *c++ - 'a';
    const long first = std::strtol(c, &end, 10);
    long last = first;
    if (end == c || *c == '-' || *c == '+') return refuse();
    if (file < 0 && *end == '-') {
      c = end + 1;
      last = std::strtol(c, &end, 10);
      if (end == c || *c == '-' || *c == '+') return refuse();
    }
    if (first < 1 || last < first || last > t.bh || file >= t.bw || (*end && *end != ',')) return refuse();
    for (long rank = first; rank <= last; rank++)
      for (int f = 0; f < t.bw; f++)
        if (file < 0 || f == file) mark(f, static_cast<int>(rank));
    c = *end ? end + 1 : end;
  }
  return true;
}

// The promotion squares of a promotionzone line. False when refused.
bool TakeZone(Tables &t) {
  if (!t.zone[0]) return true;
  if (!TakeSquares(t, "promotionzone", t.zone, t.promotionSquare, WhitePromotes, BlackPromotes)) return false;
  t.zoneGiven = 1;
  return true;
}

// The squares of an optionalzone line, where a pawn that reaches them may also stay a pawn:
// squares on which it promotes (of the promotionzone line, or the last rank). False when refused.
bool TakeOptional(Tables &t) {
  if (!t.optional[0]) return true;
  if (!TakeSquares(t, "optionalzone", t.optional, t.optionalSquare, WhiteMayStay, BlackMayStay)) return false;
  const int pitch = PitchFor(t.bh);
  for (int row = 0; row < t.bh; row++)
    for (int c = 0; c < t.bw; c++) {
      const int q = pitch * row + c;
      const bool promotes = t.zoneGiven ? (t.promotionSquare[q] & WhitePromotes) != 0 : row == 0;
      if ((t.optionalSquare[q] & WhiteMayStay) && !promotes)
        return RuleRefused("optionalzone", t.optional, "names squares where a pawn does not promote");
    }
  t.optionalGiven = 1;
  return true;
}

// A board of more than 8 ranks has rows of Pitch cells: the steps of the description, written
// for rows of 16, are taken over to it (a lame step's path and a step that changes along its
// ray as well). A step must not cross more files than the cells beyond the last file, and
// castling, cylinder pieces and a shuffled start are not played on such a board. False when
// refused.
bool TakeTallSteps(Tables &t) {
  const int pitch = PitchFor(t.bh);
  std::memcpy(t.rowSteps, t.steps, sizeof t.rowSteps);
  std::memcpy(t.rowRights, t.rights, sizeof t.rowRights);
  if (pitch == 16) return true;
  char size[16];
  std::snprintf(size, sizeof size, "%dx%d", t.bw, t.bh);
  if (t.shuffleType) return RuleRefused("shuffle", t.shuffle, "not on a board of more than 8 ranks");
  const auto take = [pitch](int step, int &files) {
    const int dc = ((step + 8) & 15) - 8;
    files = dc < 0 ? -dc : dc;
    return dc + pitch * ((step - dc) / 16);
  };
  for (int k = 1; k <= t.typesRead; k++)
    for (int j = t.first[k] + 1; j < StepSlots && t.steps[j]; j++) {
      const int g = t.rights[j];
      if (g & RightCylinder) {
        std::printf("telluser board %s: a cylinder piece is not played on more than 8 ranks\n", size);
        return false;
      }
      if (k > BlackPawn && (g & 15) == 4) {
        std::printf("telluser board %s: castling is not played on more than 8 ranks\n", size);
        return false;
      }
      int files = 0, more = 0;
      const int step = t.steps[j];
      t.steps[j] = take(step, files);
      if (g & RightLame) {
        const int path = static_cast<signed char>((g >> StepChangeShift) & 255);
        const int moved = take(path, more) & 255;
        t.rights[j] = (g & ~(255 << StepChangeShift)) | (moved << StepChangeShift);
      } else if (!(g & RightFixed)) {
        // the step alternates between two vectors along its ray
        const int other = step ^ (g >> StepChangeShift);
        const int changed = t.steps[j] ^ take(other, more);
        t.rights[j] = static_cast<int>((static_cast<unsigned>(g) & 4095u) |
                                       (static_cast<unsigned>(changed) << StepChangeShift));
      }
      if (std::max(files, more) > pitch - t.bw) {
        std::printf("telluser board %s: step %d crosses %d files, more than %d on a board of %d ranks\n",
                    size, step, std::max(files, more), pitch - t.bw, t.bh);
        return false;
      }
    }
  return true;
}

// The item after a failed step scan: a piece line "%c:%d" (the letter directly followed by
// the colon, the value after optional white space), or a rule line "key=value". Answers 1 for a
// piece line (letter and value set), 2 for a rule line (taken into t), 0 for the end of the
// description, -1 when a rule line is refused.
int ReadPieceOrRule(FILE *f, Tables &t, char &letter, int &value) {
  const int first = std::getc(f);
  if (first == EOF) return 0;
  const int second = std::getc(f);
  if (second == ':') {
    letter = static_cast<char>(first);
    return std::fscanf(f, "%d", &value) == 1 ? 1 : 0;
  }
  if (second != EOF) std::ungetc(second, f);
  if (first < 'a' || first > 'z') return 0;
  char key[16] = {static_cast<char>(first)};
  size_t n = 1;
  for (int c; (c = std::getc(f)) != EOF;) {
    if (c == '=' && n < sizeof key) break;
    if (c < 'a' || c > 'z' || n + 1 >= sizeof key) return 0;  // free text: the description ends
    key[n++] = static_cast<char>(c);
  }
  bool known = false;
  for (const char *rule : {"promotion", "stalemate", "bareking", "castling", "goal", "goalanswer", "checks",
                           "check", "capture", "extinction", "extinctioncount", "allcaptured", "shuffle",
                           "fen", "promotionzone", "doublestep", "optionalzone", "lostpromotion"})
    known = known || std::strcmp(key, rule) == 0;
  if (!known) return 0;
  // the value: 31 characters, or for the board's shape lines 127
  const bool shape = std::strcmp(key, "fen") == 0 || std::strcmp(key, "doublestep") == 0 ||
                     std::strcmp(key, "promotionzone") == 0 || std::strcmp(key, "optionalzone") == 0;
  char text[RuleTextSize] = "";
  const int c = std::getc(f);
  if (c != EOF && !std::isspace(c)) {
    std::ungetc(c, f);
    if (std::fscanf(f, shape ? "%127[^ \t\r\n]" : "%31[^ \t\r\n]", text) != 1) text[0] = 0;
    // a longer value is no value of any rule
    const int next = std::getc(f);
    if (next != EOF && !std::isspace(next)) return RuleRefused(key, text, "too long") ? 0 : -1;
  }
  return TakeRule(t, key, text) ? 2 : -1;
}

// Piece lines "%c:%d", step lines "%d,%x" and rule lines "key=value", until an item that is
// none of them. False when refused.
bool ReadPieces(FILE *f, Tables &t) {
  std::memset(t.types, 0, sizeof t.types);
  int k = 0;   // piece types read
  int s = -1;  // slot of the 0 that ends the current type's run of steps
  for (;;) {
    int step;
    unsigned rights;
    char letter;
    int value;
    if (std::fscanf(f, "%d,%x", &step, &rights) == 2) {
      if (s < 0) continue;  // a step before the first piece line belongs to no type
      if (!TakeStep(t, s, step, rights)) return false;
    } else {
      const int item = ReadPieceOrRule(f, t, letter, value);
      if (item < 0) return false;
      if (item == 0) break;
      if (item == 2) continue;
      if (!TakePiece(t, k, s, letter, value)) return false;
    }
    s += 1;
    t.steps[s] = 0;  // ends the run of steps (so far)
  }
  t.typesRead = k;
  return TakePromotions(t) && TakeExtinction(t) && TakeShuffle(t) && TakeDoubleSteps(t) && TakeStart(t) &&
         TakeZone(t) && TakeOptional(t) && TakeTallSteps(t);
}

}  // namespace

int RowSteps[StepSlots], RowRights[StepSlots];
bool SectionLoaded = false;
bool NamePromotion = false;
int DoubleStepRows = (1 << 6) | (1 << (16 + 1));
int PromotionChoices = ~((1 << KingType) - 1);

int LoadGame(const char *name) {
  FILE *f = OpenFile();
  if (f == nullptr) return Refuse(f, name);

  // the named section, or the start-up description right after the version line; a
  // variant the file lacks leaves the tables as they are, and the caller sets up a new game
  if (name != nullptr && !FindSection(f, name)) {
    std::printf("telluser variant %s not supported\n", name);
    std::fclose(f);
    SectionLoaded = false;
    return 1;
  }

  // the description, read into a copy of the tables
  Tables t;
  TakeTables(t);
  if (!ReadBoardSize(f, t) || !ReadStartPosition(f, t) || !ReadPieces(f, t)) return Refuse(f, name);
  std::fclose(f);
  // a new variant: the stored search results belong to the old one
  EmptyTable();
  GiveTables(t);
  SectionLoaded = true;
  return 1;
}

void PrintVariants() {
  bool missing;
  FILE *f = OpenRegular("vrnx.ini", missing);
  if (f == nullptr) return;
  char found[NameSize];
  bool first = true;
  for (;;) {
    int r = ReadSectionName(f, found);
    if (r == EOF) break;
    if (r == 1) {
      std::printf(first ? "%s" : ",%s", found);
      first = false;
    } else if (!SkipLine(f)) {
      break;
    }
  }
  std::fclose(f);
}

int ListVariants(const char *file, char (*names)[NameSize], int max) {
  bool missing;
  FILE *f = OpenRegular(file, missing);
  if (f == nullptr) return 0;
  int count = 0;
  char found[NameSize];
  for (;;) {
    int r = ReadSectionName(f, found);
    if (r == EOF) break;
    if (r == 1) {
      bool seen = false;
      for (int i = 0; i < count && !seen; i++) seen = std::strcmp(names[i], found) == 0;
      if (!seen && count < max) std::strcpy(names[count++], found);
    } else if (!SkipLine(f)) {
      break;
    }
  }
  std::fclose(f);
  return count;
}
