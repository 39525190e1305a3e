// The protocol front end of vornix: the state the command loop keeps beside the engine's
// globals, and the routines that carry out the interface's commands.
#pragma once

#include <cstdint>
#include <cstdio>

#include "clock_settings.h"
#include "line_reader.h"
#include "vornix.h"

// ---- limits of the front end's fixed storage ----
constexpr int NameSize = 80;                 // a variant name or an Ini File name: 79 characters at most
constexpr int MaxPieceTypes = MaxTypes - 1;  // piece types of one description: 1 to 15
constexpr int MaxExponent = 30;              // largest hash-table exponent on the command line

// ---- the command loop's own state ----
extern int EngineSide;              // colour the engine plays, 0 or 16; -1 when it never moves by itself
extern int Resign;                  // non-zero: resign when an own move scores at or below -Threshold
extern int Threshold;               // resign threshold in evaluation units
extern const char *inifile;         // name of the piece-description file
extern char IniFileName[NameSize];  // holds a name set by the option Ini File
extern int Setup;                   // how the game started: 0 from the start, EditSetup, FenSetup
extern int SetupQ;                  // material balance of that position for its side to move
extern int SetupR, SetupO, SetupLL, SetupFifty;      // a FEN position's phase, e.p. and counter
constexpr int EditSetup = 1;                         // from a position entered with edit
constexpr int FenSetup = 2;                          // from a position given with setboard
extern signed char setupPosition[BoardSquares + 1];  // its squares, then its side to move
extern int GamePromotion[HistorySize];               // PromPiece each move of GameHistory was played with
extern char line[LineSize];                          // the input line being carried out
extern char command[LineSize];                       // its first word

// ---- squares as the interface types them ----
// A file letter and a rank digit as a square number: (f - 'a') + 16 x (BH - (r - '0')), which
// on 8 ranks is (f - 'a') + 16 x ('8' - r). On a board of 10 ranks the ranks are the digits 0
// to 9, on rows of Pitch cells.
inline int TypedSquare(int file, int rank) {
  if (Pitch != 16) return file - 'a' + Pitch * (BH - (BH > 9) - (rank - '0'));
  return file - 'a' + 16 * (BH - (rank - '0'));
}

// ---- defined 32-bit arithmetic for the sums that wrap by design ----
inline int AddWrap(int a, int b) {
  return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int NegWrap(int a) { return static_cast<int>(0u - static_cast<uint32_t>(a)); }
// Clamps a 64-bit figure into the int range (times in milliseconds).
int Saturate(long long x);

// ---- the piece-description file ----
// name nullptr: the start-up description, where a refusal ends the program. Answers 0 when
// the file or the description was refused (the game goes on as it was), else 1.
int LoadGame(const char *name);
extern bool SectionLoaded;  // whether the last LoadGame found its section (and loaded it)
extern bool NamePromotion;  // the engine's moves name the piece a pawn becomes (a promotion zone)
void PrintVariants();
// The names of the sections of `file`, each once, in file order: at most max of them.
int ListVariants(const char *file, char (*names)[NameSize], int max);
// The types a pawn of the loaded variant may become (bit t for type t).
extern int PromotionChoices;
// The steps and rights words of the loaded description as its lines give them, for rows of 16
// cells (o and of hold them for the board's own rows, which on more than 8 ranks are shorter).
extern int RowSteps[StepSlots], RowRights[StepSlots];
// The engine's move: the search the option Search chooses, or the design's where the section's
// board or promotions are beyond what the strong search knows (more than 8 ranks, optional or
// lost-piece promotion).
int ThinkAndPlayChosen();
// A promotion of the move in K and L in a section where the pawn may stay a pawn or become
// only a piece its side has lost: sets PromPiece for the piece named (`named`, type
// `promoted`), or without a name for staying where the pawn may, else for the engine's own
// choice. False when that piece cannot be had.
bool PromotionRequest(bool named, int promoted);
inline int ThinkAndPlayForSection() {
  return Pitch != 16 || LostPromotion || OptionalPromotion ? ThinkAndPlay() : ThinkAndPlayChosen();
}
// The rows on which a pawn of the start position, or of a set-up position, keeps its double
// step: bit r for White's pawns on row r, bit 16 + r for Black's (rank 2 of each side, unless
// the section's doublestep line says otherwise).
extern int DoubleStepRows;
inline bool DoubleStepRow(int colour, int sq) {
  return (DoubleStepRows >> ((colour ? 16 : 0) + RowOf(sq))) & 1;
}

// ---- hash table ----
int MaskForExponent(long long exponent);  // 2^E - 1 with E clamped into 0..30
int MaskForMemory(
    int megabytes);  // largest 2^k - 1 (k <= 31) not above megabytes * 1048576 / 12; -1 when negative
void AllocateStartupTable(int mask);  // retries at half size until an allocation succeeds
bool ResizeTable(int mask);           // false when the new table cannot be had (the old one stays)
void EmptyTable();                    // lock, from, to, depth and bounds of every entry to 0
void ClearLocks();                    // lock of every entry to 0
void ClearLocksAndDepths();           // lock and depth of every entry to 0

// ---- options and memory ----
void PrintOptions();
void OptionCommand(const char *cmd);
void MemoryCommand(const char *cmd);

// ---- time control ----
int TimeBudget();              // tlim for the search about to start
int HardDeadline();            // Deadline for it, from tlim and the clock (after TimeBudget)
void ClockAfterMove(int now);  // the engine's clock after its move, given the clock reading now
void LevelCommand(const char *cmd);
void StCommand(const char *cmd);
void SdCommand(const char *cmd);
void TimeCommand(const char *cmd);
void GoClock();

// ---- new game, variants, set-up and take-back ----
void NewGame();
// A new game from the start position InitGame has set up: an empty record, the clock of a new
// game, and the start position as the repetition test's first snapshot.
void StartRecord();
void VariantCommand(const char *cmd);
void EditCommand();
void TakeBack(int n);
// After variant NAME has loaded its section: what the interface is told about the variant.
void TellInterfaceVariant(const char *name);
// The position of a FEN text for the loaded variant: 1 when it has been set up (a new game
// from it), 0 when it was refused, with nothing changed.
int SetBoardFromFen(const char *fen);

// ---- results ----
// The game-end test after a move played, for `side`, now to move; when the game has ended its
// result line is sent. Answers the engine's code: 0 while the game goes on.
int PrintResult(int side);
// The same after the engine's own move, which holds back its own bare-king win until the bare
// side has replied.
int PrintResultAfterOwnMove(int side);

// ---- the command loop ----
// Every global of the engine and the front end back to a fresh process's value (the hash table
// given back): the start of StartUp, and of every run a test or a fuzz target makes.
void ResetProgram();
void ReadCommandLine(int argc, char **argv);
void StartUp(int argc, char **argv);
extern FILE *Input;               // where the command lines come from: standard input
extern bool Running;              // false once quit has been carried out
bool ReadLine();                  // next input line from Input into line; false at end of input
void CarryOut();                  // carries out the line in line
void MovePlayed();                // after a move D has played: record, side, snapshot
bool LoopPass();                  // one pass of the loop; false when the program is to end
[[noreturn]] void CommandLoop();  // the loop, then the end of the program

// ---- the UCI front end ----
// Reads the first input line into line (as ReadLine does, without reading further ahead);
// false at end of input.
bool ReadFirstLine();
bool IsUciLine();             // the line in line is "uci"
[[noreturn]] void UciLoop();  // answers that "uci" and speaks UCI to the end of the program
