// The console driver: prints the board, reads one line, turns it into a move request
// and asks the search to play it (an empty line: to choose and play a move).
#pragma once

#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "edition.h"

// The line buffer: eight characters and the one that ended the line. ttychess-e keeps
// signed bytes, so that a byte of 128 or more also ends its line.
inline constexpr int LineSlots = 9;
using LineCell = std::conditional_t<EdE, int8_t, int>;
extern LineCell Line[LineSlots];
// Slots filled by the last line, its terminator included.
extern int LineUsed;

// ttychess-c and ttychess-d: counts the searches; passed as the root's lock half.
extern int SearchNr;

// Where the lines come from: standard input, or another stream (the fuzz target).
extern std::FILE *In;

// The letter printed for a piece byte.
char Letter(int piece);
// Prints the board, one letter a square, rank 8 first; flushes standard output.
void PrintBoard();
// Reads one line into the line buffer; false at end of input.
bool ReadLine();
// Carries out the line in the buffer: an empty line lets the engine move, a line of
// four characters or more names a move, anything shorter is no move.
void CarryOutLine();
// The search calls of one request: the engine chooses (engine = true) or K/L name the
// move. Afterwards the game position has moved on if the move was played.
void Request(bool engine);
// The search calls of a request, from the game position: what the root answers (b: its think
// call, which deepens to thinkDepth iterations, 0 for as many as its node count allows) and
// whether a move was played that the driver hands to the other side (a's search hands it
// over itself). The game's side to move and search counter are the caller's.
struct RootResult {
  int score;
  bool handOver;
};
RootResult RootCalls(bool engine, int thinkDepth);
// The colour of the side to move, in every edition.
int SideToMove();
// Whether the program talks (standard input and output are both terminals): it then says
// what to type, names its own moves, refuses lines with "Illegal move" and names the end
// of the game. Through pipes only the boards are printed.
extern bool Talk;
// At a terminal, before the first board: the game-end test's table, and what to type.
void StartTalking();
// No game end found yet (ResetConsole runs it).
void ResetTalk();
// At a terminal: whether the side to move has a legal move, asked of the search without
// changing the game (nor its table); null while the game goes on, else its end:
// "White mates", "Black mates" or "Stalemate".
const char *GameEnd();
// At a terminal, after a line was carried out (mover: the side to move before it; engine:
// the line was empty): the engine's move, "Illegal move" and the end of the game.
void Answer(int mover, bool engine);
// The one owner of the start state: the generator, the board, key table and game scalars
// (SetUpBoard), the line buffer, the search counter and the promotion choice, and the end of
// the game, as a fresh process has them. The table is emptied by ResetTable, which a fresh process needs not.
void ResetConsole();
// The whole program: set up, then print, read and carry out lines until end of input.
int RunConsole();
// The same, reading the lines from `in`; it returns at the end of input.
int RunConsoleFrom(std::FILE *in);
