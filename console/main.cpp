// A console chess engine: type moves as e2e4 (castling as the king's move, e1g1); an
// empty line makes the engine move for the side to move. The board is printed after
// every line.
#include "driver.h"

int main() { return RunConsole(); }
