// The program's loop: the start state, then print the board, read a line and carry it out
// until the end of input; at a terminal, answer each line.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "board.h"
#include "crt_rand.h"
#include "driver.h"
#include "search.h"

bool Talk;

void ResetConsole() {
  crt_srand(1);  // the generator where a new process starts it: SetUpBoard draws the key table
  SetUpBoard();
  std::memset(Line, 0, sizeof Line);
  LineUsed = 0;
  SearchNr = 1;
  UnderPromotion = 0;
  ResetTalk();
}

int RunConsole() {
  // At a terminal the program also talks: what to type, its own moves, refused lines and
  // the end of the game. Through pipes it prints the boards alone.
  Talk = isatty(0) && isatty(1);
  return RunConsoleFrom(stdin);
}

int RunConsoleFrom(std::FILE *in) {
  In = in;
  // Without its table the engine cannot search: it says so and ends before the first
  // board, with a status that tells a script it failed.
  if (!GetTable()) {
    std::fprintf(stderr, "ttychess-%c: not enough memory for the hash table (%lld MB)\n", Edition,
                 TableBytes >> 20);
    return 1;
  }
  ResetConsole();
  if (Talk) StartTalking();
  for (;;) {
    PrintBoard();
    if (!ReadLine()) return 0;
    if (!Talk) {
      CarryOutLine();
      continue;
    }
    const int mover = SideToMove();
    const bool engine = Line[0] == '\n';
    CarryOutLine();
    Answer(mover, engine);
  }
}
