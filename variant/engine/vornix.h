// The shared state of the vornix engine: the board, the per-type piece tables that the
// piece-description reader fills, the game-state scalars that the driver and the search
// function D both read and write, the hash table, the game record and the snapshot ring.
// The front end calls the engine only through the routines declared at the end.
#pragma once

#include <cstdint>

#include "tick_clock.h"  // GetTickCount: milliseconds of the time of day (differences only)

// Fixed constants: S is the off-board bit, the "no square" value, the key-table stride and the
// root flag of D; I is the infinite score; M is the 0x88 mask of one pawn term.
constexpr int S = 128;
constexpr int I = 8000;
constexpr int M = 136;

// Squares: 16 x row + column, row 0 being rank 8. The start position's rows are named by
// their first square.
constexpr int BoardSquares = 128;  // squares 0..127 of b
constexpr int BlackBackRow = 0;
constexpr int BlackPawnRow = 16;
constexpr int WhitePawnRow = 96;
constexpr int WhiteBackRow = 112;
// A board of more than 8 ranks keeps its squares below 128 with rows narrower than 16 cells:
// Pitch cells per row, two of them (at least) beyond the last file, so that the steps of a
// leaper reach no square of the next row. Every square number is Pitch x row + column.
extern int Pitch;
inline int PitchFor(int ranks) { return ranks <= 8 ? 16 : ranks == 9 ? 14 : 12; }
inline int SquareAt(int row, int column) { return Pitch * row + column; }
inline int RowOf(int sq) { return sq / Pitch; }
inline int ColumnOf(int sq) { return sq % Pitch; }
inline int RowStart(int sq) { return sq - ColumnOf(sq); }  // first square of sq's row

// Table sizes.
constexpr int BoardBytes = 513;      // b[0..127] board, b[128] scratch, b[257 + sq] centre table
constexpr int CentreBase = 257;      // offset of the centre table in b
constexpr int MaxTypes = 16;         // piece types 1..15 (0 = empty)
constexpr int StepSlots = 256;       // slots of o and of
constexpr int KeyTableBytes = 4104;  // T
constexpr int HistorySize = 1024;    // GameHistory entries and HistoryBoards snapshots
constexpr int SnapshotBytes = 128;   // bytes per snapshot

// Piece code bits.
constexpr int TypeMask = 15;
constexpr int BlackBit = 16;  // colour: 0 White, 16 Black
constexpr int MovedBit = 32;
constexpr int BonusBits = 192;

// Fixed type roles. Every type up to BlackPawn is a pawn for the search.
constexpr int WhitePawn = 1;
constexpr int BlackPawn = 2;
constexpr int KingType = 3;     // its captures are extended like quiet moves
constexpr int RookType = 6;     // castling partner
constexpr int PromoType = 7;    // what a pawn becomes
constexpr int LetterMask = 31;  // piecetype and piecename take a letter by its low five bits
constexpr int PhaseUnit = 128;  // R counts the pieces' material in units of 128

// Rights-word bits of a step (of[]).
constexpr int RightCapture = 1;
constexpr int RightQuiet = 2;
constexpr int RightStop = 4;
constexpr int RightHop = 8;
constexpr int RightFixed = 128;
constexpr int RightCylinder = 256;
constexpr int RightLame = 512;
// A step of one colour only (a piece whose moves depend on its side, such as makruk's khon);
// the loop of a shaped board reads these bits, so a section with such steps is shaped.
constexpr int RightWhiteOnly = 1024;
constexpr int RightBlackOnly = 2048;
constexpr int StepChangeShift = 12;
constexpr int ModeShift = 4;

// The board: one signed byte per square (16 x row + column), scratch cell 128, centre table.
extern signed char b[BoardBytes];

// Per-type tables (filled by the piece-description reader for types 1..15).
extern int od[MaxTypes];    // index in o of the slot before type t's first step
extern int o[StepSlots];    // step vectors; each type's run ends with 0
extern int of[StepSlots];   // rights word of each step
extern int w[MaxTypes];     // value of each type; negative = royal
extern char centr[32];      // 1: the type gets the centralisation term
extern char piecetype[32];  // letter AND 31 -> type
extern char piecename[32];  // type -> letter AND 31
extern int sh;              // shift of bonus bits and promotion gain (0 or 3)
extern int oo[32];          // back ranks: oo[col] White (row 7), oo[16 + col] Black (row 0)
extern char n[33];          // print letters for code AND 31
extern int BW, BH;          // board width (1..12) and height (5..10)

// The board's shape beyond 8 full ranks. A board of BH ranks uses rows 0..BH-1 (rank BH on
// row 0, rank 1 on row BH-1); the rows below it are no squares. A section whose board has
// fewer than 8 ranks, whose pawns promote on squares of its own or double-step from ranks of
// their own, or whose pieces have steps of one colour only, is "shaped": its move loop takes
// the off-board test, the promotion squares and the double-step squares from these tables,
// filled at load time, and every other section keeps the plain tests of the full board. On a
// shaped board a pawn has its double step from the squares of its side's double-step ranks,
// whether it has moved or not (a horde pawn that steps from rank 1 to rank 2 keeps it).
extern int BoardShaped;                 // 1: the loaded section plays on the tables below
extern unsigned char OffSquare[2 * S];  // 1 for every cell of 0..255 that is no square
extern unsigned char SquareRole[S];     // what a square means to the pawns of each side:
constexpr int WhitePromotes = 1;        // White's pawn promotes on reaching it
constexpr int BlackPromotes = 2;        // Black's pawn does
constexpr int WhiteDoubleStep = 4;      // White's pawn has its double step from it
constexpr int BlackDoubleStep = 8;      // Black's pawn does
constexpr int WhiteEnPassant = 16;      // White's double step from it can be taken en passant
constexpr int BlackEnPassant = 32;      // Black's can
constexpr int WhiteMayStay = 64;        // White's pawn reaching it may also stay a pawn
constexpr int BlackMayStay = 128;       // Black's may
// Promotion only to a piece the side has lost (grand): a pawn becomes a type of which its side
// has fewer on the board than at the start, and where none is left it cannot promote (on a
// square of compulsory promotion it cannot move there at all). Such a section is shaped.
extern int LostPromotion;
extern int OptionalPromotion;            // 1: on the squares of MayStay a pawn may also stay a pawn
extern int PromotionStock[2][MaxTypes];  // per side ([0] White): the start position's count of each type
// The type a pawn of `side` becomes in the search: the most valuable of the section's choices
// that the side has lost, 0 when it has lost none.
int LostPromotionType(int side);
extern int PromotionTypes;  // bit t: a pawn may become type t (the section's promotion choices)
// The PromPiece with which a played promotion becomes type `wanted` (the side's pawn type: the
// pawn stays a pawn, where the section allows it).
int PromPieceFor(int side, int wanted);
// A section may give its start position square by square (a FEN line): StartBoard then holds
// the codes InitGame puts on the board, moved bits included.
extern int StartGiven;
extern signed char StartBoard[BoardSquares];  // Pitch x row + column, as b
// Fills OffSquare from BW and BH, and SquareRole with each side's last rank and its second
// rank (the loader replaces them for a section that names its own).
void ShapeBoard();
// Whether a pawn of type p (White's or Black's) promotes on square `to`: on its last rank, or
// on a shaped board on the section's promotion squares.
inline bool PromotesOn(int p, int to) {
  if (BoardShaped) return SquareRole[to & 127] & (p == WhitePawn ? WhitePromotes : BlackPromotes);
  return (to >> 4) == (p == WhitePawn ? 0 : BH - 1);
}
inline int WhiteBackRowOf() { return Pitch * (BH - 1); }  // rank 1
inline int WhitePawnRowOf() { return Pitch * (BH - 2); }  // rank 2
inline int BlackPawnRowOf() { return Pitch; }             // rank BH - 1
// The rank character of a row on the interface's board: on a board of 10 ranks the ranks are
// numbered from 0 (as XBoard writes them), else from 1.
inline char RankCharOfRow(int row) { return static_cast<char>('0' + BH - row - (BH > 9)); }
// The row of a rank character, or -1 for none of the board.
inline int RowOfRankChar(int c) {
  const int row = BH - (BH > 9) - (c - '0');
  return c >= '0' && c <= '9' && row >= 0 && row < BH ? row : -1;
}

// Rules a section may state beyond its pieces (all zero for a description without them, which
// then plays as the pieces alone say).
extern int StalemateScore;     // score of a stalemated side at its node: 0 a draw, StalemateLost
extern int BareKingRule;       // BareKingNone, BareKingLoses or BareKingDraws
extern int CastleToFiles;      // 1: castling partners land on CastleRookFile, the king's path counts
extern int CastleRookFile[2];  // partner's landing file towards file a ([0]) and the last file ([1])
// A shuffled start (Fischer random): the back rank of the description is drawn anew at each
// new game, and the royal piece castles with the virgin partner on either side of it, from any
// files, landing on the files of orthodox castling (c and the next-to-last file, the partner
// beside it towards the centre). Such a section plays on the shaped board's loop, which alone
// generates these castlings.
extern int Shuffled;                      // 1: a shuffled start and castling from any files
extern int ShuffleType;                   // the type put on squares of both colours (the bishops)
extern unsigned ShuffleSeed;              // the seed of the next draw (set at start-up, or by the tests)
extern unsigned char ShuffleBase[2][16];  // the back ranks of the description, before the draw
void ShuffleStart();                      // draws oo's back ranks for a new game of a shuffled section
// A stalemated side's score when stalemate loses: two points short of a mate at the node, so
// that the game-end test still tells it from a mate (the mated score is 1 - I exactly).
constexpr int StalemateLost = 2 - I;
// A stalemated side's score when stalemate wins (a capture-all game): two points short of a
// mate given at the node.
constexpr int StalemateWon = I - 2;
// Rules of the games that are not won by mate alone. They are set at load time; while all of
// them are off (ExtraRules 0) the search runs exactly as it would without them.
extern int ExtraRules;          // 1: one of the rules below is on
extern int GoalRule;            // 1: Goal names squares
extern unsigned char Goal[S];   // GoalWhite / GoalBlack: the royal piece reaching the square wins
extern int GoalAnswer;          // 1: after one side reaches its goal, the other has one move to reach its own
extern int CheckLimit;          // the check that wins the game (3 in three-check), 0: none counted
extern int NoCheck;             // 1: a move that gives check is not allowed
extern int ForcedCapture;       // 1: a side that can capture must capture
extern int ExtinctionTypes[2];  // bit t: the side loses once it has no more than ExtinctionCount of type t;
                                // bit 0: once it has no piece at all
extern int ExtinctionCount;     // 0: a type must not die out; 2 (three kings): a side must keep all three
extern int ChecksGiven[2];      // checks given so far by White ([0]) and Black ([1])
extern int RoyalFree;           // 1: no type is royal, so castling may cross attacked squares
constexpr int GoalWhite = 1;
constexpr int GoalBlack = 2;
constexpr int BareKingNone = 0;
constexpr int BareKingLoses = 1;  // a side left with the royal piece alone loses (unless it strikes back)
constexpr int BareKingDraws = 2;  // the same case is a draw

// Game state shared by the driver and D.
extern int Side;       // side to move, 0 or 16
extern int Q;          // material balance from the side to move's view
extern int O;          // skip square of the last move (e.p. / castling test), 128 if none
extern int LL;         // to-square of the last move played
extern int R;          // game-phase counter
extern int Fifty;      // plies since the last capture or pawn move
extern int K;          // from-square of the move to play, or I to let D choose
extern signed char L;  // to-square of the move to play
extern int PromPiece;  // subtracted from a promoted piece's code when played (7 - type)
extern int J, Z;       // hash keys of the current position (index, lock)
extern int N;          // node counter (iterations of calls of D)
extern int Ticks;      // clock at the start of thinking
extern int tlim;       // time budget in milliseconds
extern int Deadline;   // hard stop of a thinking search, ms after Ticks (NoDeadline: none)
extern int MaxDepth;   // iteration depth limit (starts at 30)
extern int Post;       // thinking output on (1) / off (0)
extern int Score;      // score of the move the engine chose
extern int GamePtr;    // number of moves in GameHistory

// Game record and repetition snapshots.
constexpr int RingMask = HistorySize - 1;  // the snapshot ring's slots, as a mask
extern int GameHistory[HistorySize];       // each move as from * 256 + to
extern int HistPtr;                        // ring index of the current snapshot
extern signed char HistoryBoards[HistorySize][SnapshotBytes];

// Key table: bytes 131..4102 random, the rest 0.
extern unsigned char T[KeyTableBytes];

// Hash table entry, 12 bytes.
struct HashEntry {
  int32_t lock;        // Z of the stored position
  int32_t score;       // best score of the stored iteration
  signed char from;    // best move's from-square
  signed char to;      // best move's to-square, +128 when it left no skip square
  signed char depth;   // iteration depth; 98 = illegal position, 99 = game position
  signed char bounds;  // 8 lower bound, 128 (as a byte: -128) upper bound
};
static_assert(sizeof(HashEntry) == 12, "hash entries are 12 bytes");

// The engine's start state, in two parts. ResetVariantTables: the piece tables, board size and
// rules a description fills (a description is then loaded into them). ResetGameState: the
// board, the game scalars and record, the search's limits and its own state between calls, as
// a fresh process has them (clearRecord false: the game record is known to be the zeros a
// process starts with, and is left alone). The key table T is InitEngine's.
void ResetVariantTables();
void ResetGameState(bool clearRecord = true);
void ResetSearch();  // the search's own state between calls (called by ResetGameState)

// Deadline value of a search that may run as long as its iterations take.
constexpr int NoDeadline = 0x7fffffff;

constexpr int BoundLower = 8;
constexpr int BoundUpper = 128;
constexpr int DepthIllegal = 98;
constexpr int DepthGame = 99;

// The hash table: U + 1 entries, U = 2^k - 1. The driver allocates A (and frees / reallocates
// it on memory); the engine only indexes it with J and U.
constexpr int DefaultMask = 8388607;  // 2^23 - 1: the table's index mask unless the driver sets one
extern HashEntry *A;
extern int U;

// Routines the front end calls.
void InitEngine();          // fills T from rand(), then srand(GetTickCount())
void InitGame();            // start position from oo and BW, centre table, game scalars
void CopyBoard(int index);  // snapshot of the board into HistoryBoards[index]
void pboard();              // the debug print of the board

// The search D(side, alpha, beta, eval, epSquare, lastTo, depth) answers the score of the
// position for `side`. Bits 0-6 of lastTo are the previous move's to-square (the square of a
// pawn that an en-passant capture takes); the bits above say what kind of call it is.
constexpr int RootFlag = S;        // bit 7: a root call, which plays a move (below)
constexpr int NullSquare = 2 * S;  // bit 8: epSquare and lastTo of a null-move child
constexpr int ReportFlag = 4 * S;  // bit 9: a report call, which plays nothing
constexpr int RootDepth = 3;       // iteration depth of the root calls and of the game-end report
constexpr int HintDepth = 6;       // iteration depth of the hint's report
// The node bound of the searches the engine starts on its own (a user move's test, a replayed
// move, the game-end report, the hint; not the thinking search): no ordinary one comes near
// it, but on a crowded board of strong pieces the capture search of a depth-3 call can grow
// to tens of millions of nodes. Past it the search judges the moves by the cheapest search
// that still tells whether the royal piece can be taken, so the verdict is the same.
constexpr uint32_t NodeBound = 1u << 20;
int D(int side, int alpha, int beta, int eval, int epSquare, int lastTo, int depth);

// The calls from outside the search, all from the game position: full window, the material
// balance Q as eval, the skip square O and the last to-square LL of the move played before.
//
// Think and play: D deepens while the clock (tlim, Deadline) and MaxDepth allow, then plays
// its best move. Answers I when it has played one; K, L and Score then hold it. The caller
// sets Ticks, tlim, Deadline, N = 0 and PromPiece = 0 first.
inline int ThinkAndPlay() {
  K = I;
  return D(Side, -I, I, Q, O, LL | RootFlag, RootDepth);
}
// Play the move named in K and L (with PromPiece): D searches it like any move and plays it
// only when the reply cannot take the royal piece. Answers I when it has been played; any
// other answer refuses it and leaves the position as it was. Replaying a game uses the same
// call.
inline int PlayGivenMove() { return D(Side, -I, I, Q, O, LL | RootFlag, RootDepth); }
// Report: the best move of `side` goes into K and L (both 0: no legal move and not in check);
// the answer is its score, MatedScore for a mated side. Nothing is played, no clock applies.
constexpr int MatedScore = 1 - I;  // -I at the mated side's node, one nearer zero on return
inline int ReportBestMove(int side, int depth) { return D(side, -I, I, Q, O, LL | ReportFlag, depth); }

// The engine's only protocol output: the thinking line of a completed root iteration (its
// depth, score, centiseconds and nodes so far, and its best move), flushed at once.
void PrintThinking(int depth, int score, int centiseconds, int nodes, int from, int to);
// A front end that speaks another protocol sets this to write the thinking line its own way.
extern void (*ThinkingLine)(int depth, int score, int centiseconds, int nodes, int from, int to);
// A front end that reads commands while the engine thinks sets this: an armed thinking search
// calls it where it reads the clock, and unwinds (playing what it had) when it answers true.
extern bool (*SearchInterrupt)();

// The game-end test after a move played, for `side`, now to move: the game goes on, or the
// rule that ended it (repetition first, then a bare king, stalemate, mate and the fifty-move
// rule).
constexpr int GameGoesOn = 0;
constexpr int DrawByRepetition = 1;
constexpr int Stalemate = 2;
constexpr int Checkmate = 3;
constexpr int DrawByFiftyMoves = 4;
constexpr int StalemateLoses = 5;  // stalemate in a section where the stalemated side loses
constexpr int BareKingWin = 6;     // a side has its royal piece alone and has lost
constexpr int BareKingDraw = 7;    // the same, in a section where that is a draw
constexpr int StalemateWins = 8;   // stalemate in a section where the stalemated side wins
constexpr int GoalReached = 9;     // the side that moved has its royal piece on its goal
constexpr int GoalDraw = 10;       // both royal pieces on their goals
constexpr int ChecksWin = 11;      // the side that moved has given the check that wins
constexpr int ExtinctionWin = 12;  // a side has lost every piece of a type it must keep
int GameEnd(int side);
// After a game end by a rule of ExtraRules with `side` to move: the colour of the winner.
int RuleWinner(int side);
// The game ends of the rules of ExtraRules alone (no mate or stalemate test), for `side` to move.
int GameEndByRule(int side);
// After a bare-king verdict with `side` to move: the colour of the side that is not bare.
int BareKingWinner(int side);
