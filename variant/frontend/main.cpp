// vornix: a chess-variant engine for XBoard-protocol interfaces. The variants and their
// pieces come from the piece-description file vrnx.ini.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend.h"

// The installed data folder, relative to the folder of the program (set by the install rules).
#ifndef CHESS_VERSION
#define CHESS_VERSION "1.0.0"
#endif

#ifndef VORNIX_DATA_FROM_BIN
#define VORNIX_DATA_FROM_BIN "../share/games/vornix"
#endif

namespace {

constexpr const char *Usage =
    "Usage: vornix [EXPONENT] [FILE]\n"
    "A chess-variant engine for interfaces that speak the XBoard protocol (version 2) or UCI;\n"
    "it reads the variants, their boards and their pieces from a piece-description file.\n"
    "\n"
    "  EXPONENT   a hash table of 2^EXPONENT entries of 12 bytes (0 to 30; default 23)\n"
    "  FILE       the piece-description file (default: vrnx.ini in the working folder,\n"
    "             else the installed one)\n"
    "  --help     print this help and exit\n"
    "  --version  print the engine's name and version and exit\n"
    "\n"
    "The engine speaks UCI when the first line it reads is \"uci\", XBoard otherwise.\n";

// --help and --version, as the only argument: answered on standard output, then the end.
void Conventions(int argc, char **argv) {
  if (argc != 2) return;
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(Usage, stdout);
    std::exit(0);
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("vornix %s (Vornix 4.8L)\n", CHESS_VERSION);
    std::exit(0);
  }
}

// True when the command line names a piece-description file: an argument after the
// optional leading hash-table exponent.
bool NamesFile(int argc, char **argv) {
  if (argc < 2) return false;
  char *end;
  std::strtoll(argv[1], &end, 10);
  return argc > 2 || end == argv[1];
}

// A vrnx.ini in the working folder is always the one read, and a file named on the command
// line is read as named. Otherwise an installed vornix works in its data folder, so that the
// variants it loads and the variants it lists come from the one installed vrnx.ini. A program
// without an installed data folder beside it (the build folder) is left as it is.
void UseInstalledData(int argc, char **argv) {
  if (NamesFile(argc, argv) || access("vrnx.ini", F_OK) == 0) return;
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return;
  exe[n] = 0;
  const char *slash = std::strrchr(exe, '/');
  if (slash == nullptr) return;
  std::string data = std::string(exe, slash - exe) + "/" + VORNIX_DATA_FROM_BIN;
  if (access((data + "/vrnx.ini").c_str(), R_OK) != 0) return;
  // a data folder that cannot be entered leaves the working folder, where the file is missing
  if (chdir(data.c_str()) != 0) return;
}

}  // namespace

int main(int argc, char **argv) {
  Conventions(argc, argv);
  UseInstalledData(argc, argv);
  StartUp(argc, argv);
  // The first line decides the protocol: "uci" starts the UCI front end, anything else is
  // the first XBoard command.
  std::fflush(stdout);
  if (!ReadFirstLine()) std::exit(0);
  if (IsUciLine()) UciLoop();
  CarryOut();
  CommandLoop();
}
