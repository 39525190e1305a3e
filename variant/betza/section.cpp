// Reading a section of vrnx.ini through the engine's reader, and describing its pieces.
#include <cstdio>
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
  LoadGame(name);
  out = Section();
  out.width = BW;
  std::memcpy(out.start, oo, sizeof out.start);
  // The types the description defines: each has a letter; the first steps slot follows od.
  for (int t = 1; t < MaxTypes && piecename[t] != 0; t++) {
    PieceType p;
    p.letter = static_cast<char>((centr[t] ? 'a' : 'A') - 1 + piecename[t]);
    p.value = w[t];
    for (int j = od[t] + 1; j < StepSlots && o[j]; j++) p.steps.push_back({o[j], of[j]});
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
