// What the parts of the orthodox driver share: the game's state beside the board (the colour
// the engine plays, the record and the position take-back replays from), the driver's calls of
// the search, and the routines one part carries out for another.
#pragma once

#include <cstdint>
#include <cstdio>

#include "driver.h"
#include "edition.h"
#include "line_reader.h"

// Depth of the think, play, replay and report calls of editions a and b.
constexpr int PlayDepth = EditionB ? 2 : 3;
// Fixed root locks of edition c's calls.
constexpr int EngineLockC = 1;
constexpr int UserLockC = 900;
constexpr int ReportLockC = 49;

extern int EngineSide;          // colour the engine plays, 0 = none (force mode)
extern std::uint32_t SearchNr;  // fresh root lock of every driver call (editions a, b)
extern std::FILE *In;           // where the command lines come from
// The protocol version the interface announced with protover: 1 until then, and under 1 the
// engine knows none of the later version's commands.
extern int ProtocolVersion;
// Set by edit, white and black: the side to move may be able to capture the king, a
// position no game reaches. Cleared by every move played.
extern bool Unchecked;

// The position that take-back replays the game record from: the start position, or the
// one that edit set up. Moves recorded before it cannot be taken back.
struct Base {
  bool edited;      // false: the start position
  int moves;        // moves of the record played before it
  GamePosition at;  // the position, with the side to move when its first move was played
};
extern Base Start;
extern int GamePromotion[HistorySize];  // the promotion letter of each recorded move
constexpr int EngineMoved = 256;        // GamePromotion's mark of a move the engine played

// ---- the line reader and the squares as the interface types them ----
bool ReadLine(char (&line)[LineSize]);
// A decimal number after the command word, as "st %d" reads it; false when there is none.
bool ReadNumber(const char *format, const char *line, int *value);
inline bool IsFile(int c) { return c >= 'a' && c <= 'h'; }
inline bool IsRank(int c) { return c >= '1' && c <= '8'; }
void PrintMove(int from, int to);

// ---- the driver's calls of the search (turns.cpp) ----
// A driver call of D from the game position. Editions a and b give every call a root lock
// no earlier call used; edition c uses the fixed lock it is given.
int Search(int side, int lock, int lastTo, int depth);
// Whether the side to move can capture the opposing king.
bool KingCapturable();
void EngineTurn();
void UserMove(const char *line, const char *command);
void Hint();
void NewGame();

// ---- the record and take-back (record.cpp) ----
void KeepStart(int moves);
void RecordMove(int from, int to, bool engine = false);
void TakeBack(int n);

// ---- edit mode (setup.cpp) ----
void Edit();
