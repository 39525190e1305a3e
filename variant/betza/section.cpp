// Reading a section of vrnx.ini through the engine's reader, and describing its pieces.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "betza.h"
#include "frontend.h"

namespace betza {

namespace {

// Whether the file holds a section line "Game: name" in the first column, so that the
// reader's own refusal (a protocol message) is never needed.
bool HasSection(FILE *f, const char *name) {
  char found[NameSize];
  char line[LineSize * 4];
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "Game: %79s", found) == 1 && std::strcmp(found, name) == 0) return true;
  return false;
}

// The reader answers a file it refuses with a telluser line on standard output, and ends the
// program when the refused description is the start-up one. While it reads, its output goes
// to a scratch file instead; a refusal then leaves the tool with the reader's words on
// standard error and status 1, like the tool's own refusals.
FILE *captured = nullptr;  // the scratch file while the reader runs
int savedOut = -1;         // standard output meanwhile

// The reader's words: its output without the protocol's "telluser " and line end.
std::string ReaderWords() {
  std::fflush(stdout);
  std::string words;
  if (captured != nullptr) {
    std::rewind(captured);
    int c;
    while ((c = std::getc(captured)) != EOF) words += static_cast<char>(c);
  }
  const std::string tell = "telluser ";
  if (words.compare(0, tell.size(), tell) == 0) words.erase(0, tell.size());
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r')) words.pop_back();
  return words;
}

void EndCapture() {
  std::fflush(stdout);
  if (savedOut >= 0) {
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
    savedOut = -1;
  }
}

// Runs at the reader's exit: the file was refused.
void ReaderEnded() {
  if (savedOut < 0) return;
  const std::string words = ReaderWords();
  EndCapture();
  std::fprintf(stderr, "vrnx-betza: %s: %s\n", inifile, words.empty() ? "refused" : words.c_str());
  std::fflush(stderr);
  _exit(1);
}

bool StartCapture() {
  static bool registered = false;
  if (!registered) registered = std::atexit(ReaderEnded) == 0;
  if (captured == nullptr) captured = std::tmpfile();
  if (captured == nullptr || !registered) return false;
  std::fflush(stdout);
  if (ftruncate(fileno(captured), 0) != 0) return false;
  std::rewind(captured);
  savedOut = dup(STDOUT_FILENO);
  if (savedOut < 0) return false;
  if (dup2(fileno(captured), STDOUT_FILENO) < 0) {
    close(savedOut);
    savedOut = -1;
    return false;
  }
  return true;
}

}  // namespace

bool LoadSection(const char *file, const char *name, Section &out, std::string &error) {
  FILE *f = std::fopen(file, "r");
  if (f == nullptr) {
    error = std::string("cannot open ") + file;
    return false;
  }
  const bool found = name == nullptr || HasSection(f, name);
  std::fclose(f);
  if (!found) {
    error = std::string(file) + " has no section " + name;
    return false;
  }
  // The reader empties the hash table: one entry does for it.
  static HashEntry entry;
  A = &entry;
  U = 0;
  std::memset(piecename, 0, sizeof piecename);
  std::memset(od, 0, sizeof od);
  inifile = file;
  if (!StartCapture()) {
    error = "cannot set the reader's output aside";
    return false;
  }
  const int loaded = LoadGame(name);
  const std::string words = ReaderWords();
  EndCapture();
  if (loaded == 0 || !words.empty()) {
    error = std::string(file) + ": " + (words.empty() ? "refused" : words);
    return false;
  }
  out = Section();
  out.width = BW;
  std::memcpy(out.start, oo, sizeof out.start);
  // The types the description defines: each has a letter; the first steps slot follows od.
  for (int t = 1; t < MaxTypes && piecename[t] != 0; t++) {
    PieceType p;
    p.letter = static_cast<char>((centr[t] ? 'a' : 'A') - 1 + piecename[t]);
    p.value = w[t];
    // the steps as the lines give them (a board of more than 8 ranks keeps its own rows in o)
    const int *step = Pitch == 16 ? o : RowSteps, *rights = Pitch == 16 ? of : RowRights;
    for (int j = od[t] + 1; j < StepSlots && step[j]; j++) p.steps.push_back({step[j], rights[j]});
    out.types.push_back(p);
  }
  return true;
}

bool Describe(const Section &section, std::string &text, std::string &error) {
  text.clear();
  for (size_t i = 0; i < section.types.size(); i++) {
    const PieceType &p = section.types[i];
    const int type = static_cast<int>(i) + 1;
    const bool black = type == BlackPawn;
    std::vector<Component> parts;
    std::string betza, why;
    if (!FromSteps(p.steps, black, type <= BlackPawn, parts, why) || !Write(parts, betza, why)) {
      error = std::string("piece ") + p.letter + " (type " + std::to_string(type) + "): " + why;
      return false;
    }
    char head[32];
    std::snprintf(head, sizeof head, "%c:%d", p.letter, p.value);
    text += std::string(head) + " " + (betza.empty() ? "(no moves)" : betza);
    if (type == WhitePawn) text += "   (White's pawn)";
    if (black) text += "   (Black's pawn, as Black sees it: convert with --black)";
    text += "\n";
  }
  return true;
}

}  // namespace betza
