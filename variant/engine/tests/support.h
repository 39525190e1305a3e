// Test support for the vornix engine: loading a piece description into the tables the way the
// description reader does, setting up positions, and a legal-move enumerator built from the
// engine's own move loop with D as the judge of legality.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "moves.h"
#include "vornix.h"

namespace vt {

// The orthodox description (items after the version line), as the shipped file holds it.
extern const char *const OrthodoxDescription;

// Fill BW, BH, oo, o, of, od, w, centr, piecetype, piecename and sh from a description text:
// size, two back ranks, then piece lines "X:value" and step lines "step,hexrights".
void LoadDescription(const std::string &text);

// A hash table of 2^18 entries for the tests, emptied.
void ClearHash();

// Start position of the loaded description, keys 0, empty history, no random term.
void NewGame();

// Empty the board (keeping the centre table) and put pieces: rows of BW characters, rank 8
// first; letters of the description, upper case White, lower case Black, '.' empty;
// 'P' / 'p' the pawns of types 1 / 2. Pieces on squares other than their start are marked moved.
void SetPosition(const std::vector<std::string> &rows, int side);

// Orthodox position from a FEN: pieces on their start squares are virgin unless the castling
// field takes the right away; an e.p. target becomes the skip square of the last move.
// Q is the material balance for the side to move, R the pieces' material in units of 128.
void SetFen(const std::string &fen);

int Square(const std::string &s);  // "e2" -> 100
std::string SquareName(int sq);
std::string MoveName(int from, int to);

// All moves the loop visits for the side to move (scan from square 0, no hash move).
std::vector<Move> PseudoMoves(int side = -1, int epSquare = -1, int lastTo = -1);

// Saved game state around trial moves.
struct State {
  signed char board[BoardBytes];
  int Side, Q, O, LL, R, Fifty, J, Z, K, GamePtr;
  int checks[2];  // ChecksGiven
  signed char L;
};
State Save();
void Restore(const State &s);

// Ask D to play from-to as the driver does (the user-move call); on success flip Side.
bool Play(int from, int to, int promPiece = 0);
bool Play(const std::string &move);  // "e2e4", "e7e8n", "e9e10q"
// The promotion letters a pawn of the side to move may take on square `to` ("" for staying a
// pawn where the section allows it), of promoLetters.
std::vector<std::string> PromotionSuffixes(int to, const std::string &promoLetters);

// Legal moves of the side to move by the engine's judgement, in the referee's notation
// (promotions once per promotion letter given), sorted.
std::vector<std::string> LegalMoves(const std::string &promoLetters = "qrbn");
// D's legality rule as the move loop applies it, with move m of `side` made on the board: the
// reply takes a royal piece or reaches a square of the castling just made.
bool ReplyRefutes(const Move &m, int side);

uint64_t Perft(int depth, const std::string &promoLetters = "qrbn");
// The legal moves as the move loop's own reply test judges them (no search per move): the
// same verdict as D's, much cheaper, for tests that list the moves of many positions.
std::vector<std::string> ReplyLegalMoves(const std::string &promoLetters = "qrbn");

// The best move D reports (report call, depth 3): returns the score, K/L hold the move.
int Report(int depth = 3);

}  // namespace vt
