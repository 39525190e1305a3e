// The command lines as the engine reads them: where they come from, the line reader's rules
// on top of the common one, and the numbers after a command word.
#include <cstdio>
#include <cstring>

#include "game.h"

std::FILE *In;

// One input line of at most 255 characters, its line feed included when it fits; the rest
// of a longer line is dropped. A NUL byte ends the text of its line, and what follows it up
// to the line feed is dropped, so the line still ends at its own line feed. A last line
// without a line feed counts as a line.
bool ReadLine(char (&line)[LineSize]) {
  const InputLine read = ReadInputLine(In, line);
  const int text = static_cast<int>(std::strlen(line));
  if (text < read.length) {
    std::memset(line + text, 0, static_cast<std::size_t>(LineSize - text));
    if (read.endedByFeed) line[text] = '\n';
  }
  return read.length > 0;
}

// A decimal number after the command word, as "st %d" reads it; false when there is none.
bool ReadNumber(const char *format, const char *line, int *value) {
  int v;
  if (std::sscanf(line, format, &v) != 1) return false;
  *value = v;
  return true;
}
