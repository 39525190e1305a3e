// A console chess engine: type moves as e2e4 (castling as the king's move, e1g1); an
// empty line makes the engine move for the side to move. The board is printed after
// every line.
#include <cstdio>
#include <cstring>

#include "driver.h"
#include "edition.h"

namespace {
// The usage, for --help. e also reads a promotion piece after the move.
constexpr const char *Usage =
    "Usage: ttychess-%c [--help | --version]\n"
    "A chess engine for the terminal. It prints the board after every line it reads, rank 8\n"
    "on top: capitals are White's pieces, small letters Black's, * and + the white and black\n"
    "pawns, . an empty square.\n"
    "Type a move as e2e4, castling as the king's move (e1g1); an empty line makes the engine\n"
    "move for the side to move, so it plays either colour or both. %s\n"
    "At a terminal it also says what to type, names its own moves, answers a refused line\n"
    "with \"Illegal move\" and names the end of the game. The end of input ends the program.\n";
constexpr const char *Promotion =
    EdE ? "A pawn promotes to a queen;\ne7e8 followed by 1, 2 or 3 promotes to a rook, bishop or knight."
        : "A pawn promotes to a queen.";
}  // namespace

int main(int argc, char **argv) {
  // Any other argument is ignored, as it always was.
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(Usage, Edition, Promotion);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("ttychess-%c %s\n", Edition, CHESS_VERSION);
    return 0;
  }
  return RunConsole();
}
