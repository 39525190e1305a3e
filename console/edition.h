// The five console editions are built from the same sources; TTY_EDITION ('a' to 'e')
// picks the edition at compile time. Everything that differs between them is decided
// by the constants below, and the search and driver test EdA .. EdE where they part ways.
#pragma once

#include <cstdint>

#ifndef TTY_EDITION
#error "TTY_EDITION must be defined as 'a', 'b', 'c', 'd' or 'e'"
#endif

inline constexpr char Edition = TTY_EDITION;
inline constexpr bool EdA = Edition == 'a';  // the reference edition
inline constexpr bool EdB = Edition == 'b';  // node limit, probing table, unmoved bit
inline constexpr bool EdC = Edition == 'c';  // closest to a, keys passed down the tree
inline constexpr bool EdD = Edition == 'd';  // no null move, recapture quiescence
inline constexpr bool EdE = Edition == 'e';  // no table, king and knight types swapped
static_assert(EdA || EdB || EdC || EdD || EdE, "unknown console edition");

// Off-board mask: a square code with either bit set is not on the board.
inline constexpr int M = 0x88;
// No square; also the flag bit of stored moves and the key table's stride per type.
inline constexpr int S = 128;
// Infinity: the score of a position in which the side to move can capture the king.
inline constexpr int I = EdB ? 80000 : 8000;
// Hash index mask.
inline constexpr int U = (1 << 24) - 1;
// Promotion bonus (ttychess-a adds its own promotion gain to the pawn's byte instead).
inline constexpr int C = 799;
// Rows mask of ttychess-b's double-step rule.
inline constexpr int V = 112;

// Piece types. ttychess-e numbers the king 3 and the knight 4.
inline constexpr int WhitePawn = 1;
inline constexpr int BlackPawn = 2;
inline constexpr int Knight = EdE ? 4 : 3;
inline constexpr int King = EdE ? 3 : 4;
inline constexpr int Bishop = 5;
inline constexpr int Rook = 6;
inline constexpr int Queen = 7;

inline constexpr int White = 8;
inline constexpr int Black = 16;
// Bit 5 of a piece byte: "has moved" in every edition but b, where it marks "unmoved".
inline constexpr int MovedBit = 32;

// Whether the edition keeps a transposition table and which the first probed slot is.
inline constexpr bool HasTable = !EdE;
inline constexpr int TableEntries = EdB ? (1 << 24) + 9 : EdE ? 1 : (1 << 24);
// ttychess-b looks at this many slots after the hashed index before it gives up.
inline constexpr int ProbeSlots = 9;

// Thinking limits: a, c, d, e count iterations, b counts nodes.
inline constexpr int IterationLimit = 1000000;
inline constexpr int NodeLimit = 10000000;
// Iteration that ends a node's deepening once a mate is found; b and d use 99.
inline constexpr int MateMark = (EdB || EdD) ? 99 : 98;
// Depth of a table entry that holds a position of the game itself (ttychess-a).
inline constexpr int PinnedDepth = 99;
// ttychess-a grants the check extension only this many plies from the root, which
// bounds the recursion whatever the position.
inline constexpr int CheckExtensionPlies = 100;

// Root markers passed as the to-square of the previous move: no square has bit 3.
inline constexpr int RootMark = 8;      // a, c, d, e root; b think call
inline constexpr int PlayRootMark = 9;  // b play call
