// An orthodox chess engine for an XBoard-protocol interface (protocol version 1).
#include "driver.h"

int main(int argc, char **argv) { return RunDriver(argc, argv); }
