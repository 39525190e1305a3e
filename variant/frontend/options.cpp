// Engine options the interface may show and set, and the memory command that resizes the
// hash table.
#include <cstdio>
#include <cstring>

#include "frontend.h"
#include "strong.h"

int Resign = 0;
int Threshold = 800;
const char *inifile = "vrnx.ini";
char IniFileName[NameSize];

void PrintOptions() {
  std::printf("feature option=\"Resign -check %d\"\n", Resign);
  std::printf("feature option=\"Resign Threshold -spin %d 200 1200\"\n", Threshold);
  std::printf("feature option=\"Ini File -file %s\"\n", inifile);
  std::printf("feature option=\"Playing Style ;-) -combo Brilliant /// *Brave /// Beautiful\"\n");
  std::printf("feature option=\"Dummy Slider Example -slider 20 0 100\"\n");
  std::printf("feature option=\"Dummy String Example -file happy birthday!\"\n");
  std::printf("feature option=\"Dummy Path Example -path .\"\n");
  std::printf("feature option=\"Clear Hash -button\"\n");
  std::printf("feature option=\"Search -combo design /// strong\"\n");
  std::printf("feature done=1\n");
}

namespace {

// True when text starts with what `format` (ending in %n) matches: a blank in it matches any
// white space, none included.
bool StartsAs(const char *text, const char *format) {
  int matched = -1;
  std::sscanf(text, format, &matched);
  return matched >= 0;
}

}  // namespace

// cmd is the line from the word option on. The setting follows the word after one blank.
void OptionCommand(const char *cmd) {
  constexpr size_t TextStart = 7;  // "option" and one blank
  if (std::strlen(cmd) < TextStart) return;
  const char *text = cmd + TextStart;
  int number;
  char name[LineSize];
  if (std::sscanf(text, "Resign=%d", &number) == 1) {
    Resign = number;
  } else if (std::sscanf(text, "Resign Threshold=%d", &number) == 1) {
    Threshold = number;  // the announced range is not enforced
  } else if (std::sscanf(text, "Ini File=%255s", name) == 1) {
    // read by the next new or variant; a name that does not fit the buffer is not taken
    if (std::strlen(name) < NameSize) {
      std::strcpy(IniFileName, name);
      inifile = IniFileName;
    }
  } else if (std::sscanf(text, "Search=%255s", name) == 1) {
    // the search that plays: the design's (the default) or the strong one; a new game keeps it
    if (std::strcmp(name, "design") == 0) strong::SearchChoice = strong::SearchDesign;
    else if (std::strcmp(name, "strong") == 0) strong::SearchChoice = strong::SearchStrong;
  } else if (StartsAs(text, "Clear Hash%n")) {
    ClearLocks();  // stored results (and the game's draw marks) are no longer found
  }
  // anything else (Playing Style, the dummy examples, unknown names): nothing
}

// cmd is the line from the word memory on: the megabytes the interface grants.
void MemoryCommand(const char *cmd) {
  constexpr size_t WordLength = 6;  // "memory"
  int megabytes;
  if (std::sscanf(cmd + WordLength, "%d", &megabytes) != 1) return;
  int mask = MaskForMemory(megabytes);
  if (mask < 0 || mask == U) return;
  ResizeTable(mask);  // keeps the old table when the new one cannot be had
}
