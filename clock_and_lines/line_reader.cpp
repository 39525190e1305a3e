// The protocol's line reader.
#include "line_reader.h"

#include <cstring>

InputLine ReadInputLine(std::FILE *in, char (&line)[LineSize]) {
  std::memset(line, 0, sizeof line);
  int c = EOF;
  int length = 0;
  while (length < LineSize - 1) {
    c = std::getc(in);
    if (c == EOF) break;
    line[length++] = static_cast<char>(c);
    if (c == '\n') return {length, true};
  }
  if (length < LineSize - 1 || c == EOF) return {length, false};
  // A longer line is carried out by its first 255 characters; the rest is dropped.
  for (;;) {
    c = std::getc(in);
    if (c == EOF) return {length, false};
    if (c == '\n') return {length, true};
  }
}
