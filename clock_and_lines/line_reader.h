// The protocol's line reader: how an input line is cut from the stream.
#pragma once

#include <cstdio>

// One input line: 255 characters and the terminator.
constexpr int LineSize = 256;

// What ReadInputLine found.
struct InputLine {
  int length;        // characters stored, the line feed included when it fits; 0: end of input
  bool endedByFeed;  // the line ended at a line feed (stored, or dropped with the rest of it)
};

// Reads the next line of `in` into `line`: up to 255 characters, its line feed included when it
// fits; the rest of a longer line is dropped, up to and with its line feed. The count, not a
// search for the line feed, says where the line stopped, so a NUL byte in the line cannot hide
// its end. A last line without a line feed counts as a line. Nothing of an earlier line stays
// behind the new one.
InputLine ReadInputLine(std::FILE *in, char (&line)[LineSize]);
