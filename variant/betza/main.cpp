// vrnx-betza: Betza's notation to vrnx.ini step lines, and a section's pieces back to Betza.
//   vrnx-betza [--black] BETZA              the step lines of a piece
//   vrnx-betza --describe FILE [SECTION]    every piece of a section in Betza
#include <cstdio>
#include <cstring>
#include <string>

#include "betza.h"
#include "vornix.h"

namespace {

constexpr const char *UsageText =
    "usage: vrnx-betza [--black] BETZA\n"
    "       vrnx-betza --describe FILE [SECTION]\n";

// A call the tool does not understand: the usage on standard error, status 2.
int Usage() {
  std::fputs(UsageText, stderr);
  return 2;
}

// --help: the usage and what the two forms do, on standard output, status 0.
int Help() {
  std::fputs(UsageText, stdout);
  std::fputs(
      "Writes the vrnx.ini step lines of a piece given in Betza's notation (--black: for\n"
      "Black's pawn, forward towards rank 1), or describes every piece of a section of a\n"
      "piece-description file in Betza's notation. See man 6 vrnx-betza.\n",
      stdout);
  return 0;
}

int Fail(const std::string &why) {
  std::fprintf(stderr, "vrnx-betza: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return Help();
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("vrnx-betza %s\n", CHESS_VERSION);
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "--describe") == 0 && argc <= 4) {
    betza::Section section;
    std::string error, text;
    const char *name = argc == 4 ? argv[3] : nullptr;
    if (!betza::LoadSection(argv[2], name, section, error)) return Fail(error);
    if (!betza::Describe(section, text, error)) return Fail(error);
    std::printf("# %s: %dx8, %zu piece types (letter:value Betza)\n", name ? name : "start-up description",
                section.width, section.types.size());
    std::fputs(text.c_str(), stdout);
    return 0;
  }
  bool black = false;
  int k = 1;
  if (k < argc && std::strcmp(argv[k], "--black") == 0) {
    black = true;
    k++;
  }
  if (argc != k + 1 || argv[k][0] == '-') return Usage();
  std::vector<betza::Component> parts;
  std::vector<betza::Step> steps;
  std::string error;
  if (!betza::Parse(argv[k], parts, error)) return Fail(error);
  betza::ToSteps(parts, black, steps);
  // One piece line and its step lines must fit into the slots of a description.
  if (steps.size() >= static_cast<size_t>(StepSlots))
    return Fail(std::to_string(steps.size()) + " step lines, more than the " + std::to_string(StepSlots - 1) +
                " that a description holds beside the piece line");
  // The comment line goes first: the reader ends a description at any line that is neither
  // a piece line nor a step line, so it must not be copied into vrnx.ini.
  std::printf("# %s%s: %s\n", argv[k], black ? " (Black's side)" : "", betza::Explain(parts).c_str());
  for (const betza::Step &s : steps) std::printf("%s\n", betza::StepLine(s).c_str());
  return 0;
}
