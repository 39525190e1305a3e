// Components -> Betza text and a line of plain words.
#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "atoms.h"

namespace betza {

namespace {

// The reach is not compared: Write calls this only when x is not Castling, and equal kinds then
// rule Castling out for y too.
bool SameBut(const Component &x, const Component &y) {  // all but the leap and directions
  return x.kind == y.kind && x.modes == y.modes && x.rider == y.rider && x.cylinder == y.cylinder;
}

bool Full(const Component &c) { return c.dirs == AllDirs(c.a, c.b); }
bool IsW(const Component &c) { return c.a == 0 && c.b == 1; }
bool IsF(const Component &c) { return c.a == 1 && c.b == 1; }

// The atom letters of a component: R and B for the wazir's and ferz's rides, a doubled
// letter for other riders, Q and K for full wazir-plus-ferz compounds.
std::string Letters(const Component &c, bool compound) {
  const Atom *t = AtomOf(c.a, c.b);
  if (compound) return c.rider ? "Q" : "K";
  if (!c.rider) return std::string(1, t->letter);
  if (IsW(c)) return "R";
  if (IsF(c)) return "B";
  return std::string(2, t->letter);
}

// Kind letters come before the cylinder's "o", so an Initial component on a cylinder gives "ino".
// Plain and Castling add no kind letter.
std::string Modifiers(const Component &c) {
  std::string s;
  if (c.kind == Initial) s += "i";
  if (c.kind == Lame || c.kind == Initial) s += "n";
  if (c.kind == Hopper) s += "p";
  if (c.kind == Grasshop) s += "g";
  if (c.cylinder) s += "o";
  return s;
}

// No letter stands for both modes, so a component that moves and captures gets an empty string.
std::string ModeLetter(const Component &c) {
  if (c.kind == Castling) return "";
  return c.modes == RightQuiet ? "m" : c.modes == RightCapture ? "c" : "";
}

// "a knight", "an alfil".
std::string Article(const char *name) {
  return std::string(std::string("aeiou").find(name[0]) != std::string::npos ? "an " : "a ") + name;
}

// Whether the text of b, written right after that of a, would run into it: an atom letter
// followed by the same letter reads as one rider (fmW then W is fmWW, a rook's move).
bool RunsInto(const std::string &a, const std::string &b) {
  return !a.empty() && !b.empty() && a.back() == b.front() && std::isupper(static_cast<unsigned char>(b[0]));
}

// Joins the texts of the components. When one would run into the one before it, the texts
// that begin with their atom (no modifier before it) go first: after nothing, or after
// another such text, a doubled letter is read back as the rider and the single one after it
// as the leaper, which is what they are.
std::string Join(std::vector<std::string> texts) {
  bool clash = false;
  for (size_t k = 1; k < texts.size(); k++) clash = clash || RunsInto(texts[k - 1], texts[k]);
  if (clash)
    std::stable_partition(texts.begin(), texts.end(), [](const std::string &t) {
      return std::isupper(static_cast<unsigned char>(t[0]));
    });
  std::string out;
  for (const std::string &t : texts) out += t;
  return out;
}

// The step lines of components as a set (the order of lines and repeats do not change moves).
std::set<std::pair<int, int>> LineSet(const std::vector<Component> &parts) {
  std::vector<Step> steps;
  ToSteps(parts, false, steps);
  std::set<std::pair<int, int>> out;
  for (const Step &s : steps) out.insert({s.r, s.g});
  return out;
}

}  // namespace

bool Write(const std::vector<Component> &parts, std::string &text, std::string &error) {
  text.clear();
  std::vector<std::string> texts;
  std::vector<bool> done(parts.size(), false);
  for (size_t i = 0; i < parts.size(); i++) {
    if (done[i]) continue;
    const Component &c = parts[i];
    // A full wazir with a full ferz of the same kind is one Q or K.
    bool compound = false;
    if (c.kind != Castling && Full(c) && (IsW(c) || IsF(c)))
      for (size_t j = i + 1; j < parts.size() && !compound; j++)
        if (!done[j] && SameBut(c, parts[j]) && Full(parts[j]) &&
            ((IsW(c) && IsF(parts[j])) || (IsF(c) && IsW(parts[j])))) {
          compound = true;
          done[j] = true;
        }
    std::string groups[MaxImages];
    int count = 1;
    if (c.kind == Castling && c.dirs == Select(0, 1, "s")) {
      // both castlings: no direction letters
    } else if (!DirLetters(c.a, c.b, c.dirs, groups, count)) {
      error = "the directions of " + Letters(c, false) + " cannot be written with f, b, l, r, v and s";
      return false;
    }
    const std::string atom =
        c.kind == Castling ? std::string{'O', static_cast<char>('0' + c.reach)} : Letters(c, compound);
    for (int k = 0; k < count; k++) texts.push_back(Modifiers(c) + groups[k] + ModeLetter(c) + atom);
  }
  text = Join(texts);
  if (parts.empty()) return true;  // a piece that never moves has no text
  // The text must read back as these moves and no others.
  std::vector<Component> again;
  std::string why;
  if (!Parse(text, again, why) || LineSet(again) != LineSet(parts)) {
    error = "the text " + text + " would read back as another piece";
    return false;
  }
  return true;
}

// Nothing is merged here, so a pair that Write shortens to K or Q is explained as two phrases
// joined by "; ". An empty list gives an empty string.
std::string Explain(const std::vector<Component> &parts) {
  std::string out;
  for (const Component &c : parts) {
    const Atom *t = AtomOf(c.a, c.b);
    std::string s;
    switch (c.kind) {
      case Castling: s = "castles, the king moving " + std::to_string(c.reach) + " squares"; break;
      case Initial: s = "on its first move, " + Article(t->name) + " leap across an empty square"; break;
      case Lame: s = "as a lame " + std::string(t->name) + " (blocked by a piece on its path)"; break;
      case Hopper: s = "as " + Article(t->riderName) + " after jumping one piece"; break;
      case Grasshop:
        s = "to the square right behind the first piece on " + Article(t->riderName) + " line";
        break;
      case Plain: s = "as " + Article(c.rider ? t->riderName : t->name); break;
    }
    const char *modes = c.modes == RightQuiet     ? "moves without capturing "
                        : c.modes == RightCapture ? "captures only "
                                                  : "moves and captures ";
    // The castling phrase already has its own verb, so it takes no mode prefix.
    if (c.kind != Castling) s = modes + s;
    std::string groups[MaxImages];
    int count = 0;
    const bool bothCastlings = c.kind == Castling && c.dirs == Select(0, 1, "s");
    // Directions that DirLetters cannot express are not an error here, unlike in Write: the phrase
    // just goes without its note. Groups "f" and "b" would read " (directions f+b)".
    if (!Full(c) && !bothCastlings && DirLetters(c.a, c.b, c.dirs, groups, count)) {
      std::string letters;
      for (int k = 0; k < count; k++) letters += (k ? "+" : "") + groups[k];
      s += " (directions " + letters + ")";
    }
    if (c.cylinder) s += ", wrapping round the board's side edges";
    out += (out.empty() ? "" : "; ") + s;
  }
  return out;
}

}  // namespace betza
