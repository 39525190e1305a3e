// The protocol driver: command loop, clock, game record, take-back, edit mode and the
// game-end test of the orthodox engines.
#pragma once

#include <cstdio>

#include "board.h"
#include "timecontrol.h"

constexpr int HistorySize = 1024;  // moves in the game record, snapshots in the ring
constexpr int SnapshotBytes = 64;

extern int GameHistory[HistorySize];
extern int GamePtr;
extern unsigned char HistoryBoards[HistorySize][SnapshotBytes];
extern int HistPtr;

// Snapshot of the current position (pieces, moved bits, e.p. square) into the ring.
void CopyBoard(int index);
// The game-end test's findings, as the result line names them.
enum GameResult : int { GameGoesOn, DrawByRepetition, Stalemate, Checkmate, DrawByFiftyMoves };
// Game-end test for `side` to move; prints the result line of an ended game.
GameResult PrintResult(int side);
// Size the table from the command line, allocate it, and run the command loop until quit
// or the end of input.
int RunDriver(int argc, char **argv);
// The same command loop reading its lines from `in` (it returns on quit and at the end of
// input). It starts from the state of a fresh process (ResetDriver), so that the loop can
// run many times in one process.
int RunDriverFrom(std::FILE *in, int argc, char **argv);
// The one owner of the start state: every global of the driver, its clock and deadline and
// the search's driver-set globals back to a fresh process's values (the board is set up by
// InitBoard, the key table by InitEngine).
void ResetDriver();

// What the board holds of a game beside its record: the squares and the game scalars. Kept
// where a position must come back (the position take-back replays from, a refused setboard,
// the game position after a UCI search) and put back with PutPosition.
struct GamePosition {
  signed char board[BoardCells];
  int side, q, o, r, fifty, underProm;
};
GamePosition CurrentPosition();
void PutPosition(const GamePosition &p);

// The position of a FEN line (pieces, side to move, castling rights, e.p. square, half-move
// clock), with a new game record from it: 1. A position no game can reach is refused: 0,
// and nothing changes.
int SetBoardFromFen(const char *fen);

// What the UCI front end asks of the driver. The start position and a new game record; a
// move in coordinate form played and recorded if it is legal, silently (false if not); the
// engine's thinking from the game position, on the clock given (the engine's time,
// increment and moves to go, as under XBoard) or, without one, until a depth or node limit
// or a stop ends it: I when a move was found, with K and L holding it and played on the
// board.
void UciNewGame();
bool UciPlayMove(const char *move);
int UciThink(bool clock, int timeLeft, int increment, int movesLeft);
