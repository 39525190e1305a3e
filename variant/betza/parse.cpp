// Reading Betza text: modifiers (lower case) before each atom (upper case), atoms doubled for
// riders, R B Q K as the usual compounds and O for castling. Whatever the engine's rights
// word cannot express is refused with the atom or modifier named.
#include <cctype>

#include "atoms.h"

namespace betza {

namespace {

// The modifiers collected before one atom.
struct Modifiers {
  std::string dirs;  // direction letters in their order
  bool m = false, c = false, p = false, g = false, n = false, i = false, o = false;
  std::string all;  // every modifier letter, for messages
};

std::string Quote(char c) { return std::string("'") + c + "'"; }

// Adds one leap of an atom with the collected modifiers; false with an error.
bool AddLeap(const Atom &t, bool rider, const Modifiers &mod, std::vector<Component> &out, unsigned &selected,
             std::string &error) {
  Component part;
  part.a = t.a;
  part.b = t.b;
  part.rider = rider;
  part.modes = mod.m == mod.c ? RightCapture | RightQuiet : (mod.m ? RightQuiet : RightCapture);
  part.cylinder = mod.o;
  part.kind = mod.p ? Hopper : mod.g ? Grasshop : mod.i ? Initial : mod.n ? Lame : Plain;
  part.dirs = mod.dirs.empty() ? AllDirs(t.a, t.b) : Select(t.a, t.b, mod.dirs);
  selected |= part.dirs;
  if (part.dirs == 0) return true;  // a compound's other half may still use these letters
  // Lame leaps: straight ones of two or three squares, and the knight (orthogonal first).
  const bool straight = (t.a == 0 || t.a == t.b) && t.b >= 2;
  if (mod.n && (rider || !(straight || (t.a == 1 && t.b == 2)))) {
    error = std::string("modifier 'n' on ") + Quote(t.letter) + (rider ? " rider" : "") +
            " cannot be expressed: the lame leaps are nD, nA, nH, nG and nN";
    return false;
  }
  if (mod.o && mod.n && t.b > 2) {
    error = std::string("modifier 'o' on lame ") + Quote(t.letter) +
            " cannot be expressed: on a cylinder the lame leaps are nD, nA and nN";
    return false;
  }
  if (mod.o && t.b > 2) {
    error = std::string("modifier 'o' on ") + Quote(t.letter) +
            " cannot be expressed: the board wraps only leaps of one or two files";
    return false;
  }
  // A part that an earlier one already holds (W written twice) adds no move.
  for (const Component &c : out)
    if (c.kind == part.kind && c.modes == part.modes && c.a == part.a && c.b == part.b &&
        c.rider == part.rider && c.cylinder == part.cylinder && (part.dirs & ~c.dirs) == 0)
      return true;
  out.push_back(part);
  return true;
}

// Turns the modifiers and one atom letter (doubled for a rider) into components.
bool AddAtom(char letter, bool doubled, int reach, const Modifiers &mod, std::vector<Component> &out,
             std::string &error) {
  // Modifiers that cannot stand together, or only with some atoms.
  if (mod.p && mod.g) {
    error = "modifiers 'p' and 'g' exclude each other";
    return false;
  }
  if ((mod.p || mod.g) && (mod.n || mod.i)) {
    error = std::string("modifier ") + (mod.p ? "'p'" : "'g'") + " does not combine with " +
            (mod.i ? "'i'" : "'n'");
    return false;
  }
  if (mod.i && !mod.n) {
    error =
        "modifier 'i' cannot be expressed without 'n': the initial step is the pawn's "
        "double step across an empty square (inD, inA)";
    return false;
  }
  if (letter == 'O') {
    for (char x : mod.all)
      if (x != 'l' && x != 'r' && x != 'o') {
        error = std::string("castling 'O' takes no modifier ") + Quote(x);
        return false;
      }
    Component part;
    part.kind = Castling;
    part.modes = RightQuiet;
    part.cylinder = mod.o;
    part.reach = reach;
    part.a = 0;
    part.b = 1;
    const unsigned sideways = Select(0, 1, "s");
    part.dirs = mod.dirs.empty() ? sideways : Select(0, 1, mod.dirs) & sideways;
    out.push_back(part);
    return true;
  }
  // The compounds: R = WW, B = FF, Q = WW + FF, K = W + F.
  const Atom *first = nullptr, *second = nullptr;
  bool rider = doubled;
  switch (letter) {
    case 'R':
      first = AtomOf('W');
      rider = true;
      break;
    case 'B':
      first = AtomOf('F');
      rider = true;
      break;
    case 'Q':
      first = AtomOf('W');
      second = AtomOf('F');
      rider = true;
      break;
    case 'K':
      first = AtomOf('W');
      second = AtomOf('F');
      break;
    default: first = AtomOf(letter);
  }
  if (first == nullptr) {
    error = "atom " + Quote(letter) + " cannot be expressed";
    return false;
  }
  if (doubled && (letter == 'R' || letter == 'B' || letter == 'Q' || letter == 'K')) {
    error = std::string("atom ") + Quote(letter) + " cannot be doubled";
    return false;
  }
  if ((mod.p || mod.g) && !rider) {
    error = std::string("modifier ") + (mod.p ? "'p'" : "'g'") + " needs a rider atom (" +
            (mod.p ? "p" : "g") + "R, " + (mod.p ? "p" : "g") + "B, " + (mod.p ? "p" : "g") + "NN), not " +
            Quote(letter);
    return false;
  }
  if (mod.i && (second || rider || (letter != 'D' && letter != 'A'))) {
    error = std::string("modifier 'i' on ") + Quote(letter) +
            " cannot be expressed: the initial step is a lame two-square step (inD, inA)";
    return false;
  }
  if (mod.n && second) {
    error = std::string("modifier 'n' on ") + Quote(letter) +
            " cannot be expressed: the lame leaps are nD, nA, nH, nG and nN";
    return false;
  }
  unsigned selected = 0;
  if (!AddLeap(*first, rider, mod, out, selected, error)) return false;
  if (second && !AddLeap(*second, rider, mod, out, selected, error)) return false;
  if (selected == 0) {
    error = "direction letters '" + mod.dirs + "' select no direction of " + Quote(letter);
    return false;
  }
  return true;
}

// A modifier letter (lower case) joins the modifiers of the next atom; false for a letter
// with no meaning here.
bool TakeModifier(char c, Modifiers &mod, std::string &error) {
  mod.all += c;
  if (IsDirLetter(c)) mod.dirs += c;
  else if (c == 'm') mod.m = true;
  else if (c == 'c') mod.c = true;
  else if (c == 'p') mod.p = true;
  else if (c == 'g') mod.g = true;
  else if (c == 'n') mod.n = true;
  else if (c == 'i') mod.i = true;
  else if (c == 'o') mod.o = true;
  else {
    error = "modifier " + Quote(c) + " cannot be expressed";
    return false;
  }
  return true;
}

// An atom (upper case) at text[k], doubled for a rider, with a castling reach after O: its
// components with the modifiers before it. k is left on the atom's last character.
bool TakeAtom(const std::string &text, size_t &k, const Modifiers &mod, std::vector<Component> &out,
              std::string &error) {
  const char c = text[k];
  bool doubled = k + 1 < text.size() && text[k + 1] == c;
  if (doubled) k++;
  // Castling: O2 (or O) moves the king two squares, O3 three, and so on.
  int reach = 2;
  if (c == 'O' && k + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[k + 1]))) {
    reach = text[k + 1] - '0';
    if (reach < 2 || reach > MaxCastlingReach) {
      error =
          std::string("castling 'O") + text[k + 1] + "' cannot be expressed: the king moves 2 to 7 squares";
      return false;
    }
    k++;
  }
  if (!AddAtom(c, doubled, reach, mod, out, error)) return false;
  if (k + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[k + 1]))) {
    error = std::string("range limit '") + text[k + 1] + "' on " + Quote(c) +
            " cannot be expressed: riders ride to the board's edge";
    return false;
  }
  return true;
}

}  // namespace

bool Parse(const std::string &text, std::vector<Component> &out, std::string &error) {
  out.clear();
  Modifiers mod;
  bool any = false;
  for (size_t k = 0; k < text.size(); k++) {
    const char c = text[k];
    if (std::islower(static_cast<unsigned char>(c))) {
      if (!TakeModifier(c, mod, error)) return false;
    } else if (std::isupper(static_cast<unsigned char>(c))) {
      if (!TakeAtom(text, k, mod, out, error)) return false;
      mod = Modifiers();
      any = true;
    } else {
      error = "character " + Quote(c) + " is no part of Betza's notation";
      return false;
    }
  }
  if (!mod.all.empty()) {
    error = "modifiers '" + mod.all + "' stand before no atom";
    return false;
  }
  if (!any) {
    error = "no atom given";
    return false;
  }
  return true;
}

}  // namespace betza
