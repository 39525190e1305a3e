// vornix: a chess-variant engine for XBoard-protocol interfaces. The variants and their
// pieces come from the piece-description file vrnx.ini.
#include "frontend.h"

int main(int argc, char **argv) {
  StartUp(argc, argv);
  CommandLoop();
}
