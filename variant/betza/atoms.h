// The atoms and direction letters vrnx-betza knows, shared by the parser and the writer.
#pragma once

#include <string>

#include "betza.h"
#include "vornix.h"

namespace betza {

// The leapers of the notation: letter and leap (a <= b).
struct Atom {
  char letter;
  int a, b;
  const char *name;       // the leaper's name
  const char *riderName;  // the rider's name
};

// The atom of a leap, or nullptr when the notation has no letter for it.
const Atom *AtomOf(int a, int b);
const Atom *AtomOf(char letter);

// Every image of the leap.
unsigned AllDirs(int a, int b);

// Whether the direction letters x and y (f b l r v s) make one pair on this leap
// (fl: forward and left); otherwise each letter stands alone.
bool IsPair(int a, int b, char x, char y);

// The images of the leap that a run of direction letters selects: the union of its groups.
unsigned Select(int a, int b, const std::string &letters);

// Direction letters that select exactly dirs of the leap: one run when it reads back as dirs
// (run; count 1), else the groups one by one, each to be written with its own atom. False
// when the letters cannot single out these images (one lone image of an oblique leap).
bool DirLetters(int a, int b, unsigned dirs, std::string groups[MaxImages], int &count);

constexpr bool IsDirLetter(char c) {
  return c == 'f' || c == 'b' || c == 'l' || c == 'r' || c == 'v' || c == 's';
}

}  // namespace betza
