// Step lines -> components: each step line is read as the move generator reads it, and only
// the forms whose moves a Betza component gives exactly are accepted.
#include <cstdlib>

#include "atoms.h"
#include "moves.h"

namespace betza {

namespace {

using movegen::PassThrough;
using movegen::RightsNibble;

constexpr int ReachColumns = 8;  // a step of 8 files is also one of 8 files back and a row on

struct Reading {
  Vec v;
  int a, b, image;
};

// The direction of a step vector (as the side sees it), its leap and the leap's image.
bool Read(int r, bool black, Reading &out) {
  const int rr = black ? -r : r;
  const int dx = ((rr + ReachColumns) & 15) - ReachColumns;
  if (dx == -ReachColumns || r == 0) return false;
  const int dy = (dx - rr) / 16;
  out.v = Vec{dx, dy};
  out.a = std::min(std::abs(dx), std::abs(dy));
  out.b = std::max(std::abs(dx), std::abs(dy));
  Vec im[MaxImages];
  const int k = Images(out.a, out.b, im);
  for (int i = 0; i < k; i++)
    if (im[i].x == dx && im[i].y == dy) out.image = i;
  return true;
}

bool IsUnit(const Reading &d) { return d.b == 1; }

// A step line's rights word, taken apart.
struct Word {
  int nibble;  // the rights of the first square
  int mode;    // what a switch XORs into them
  int change;  // what a per-step switch XORs into the step vector
  bool lame, cylinder, fixed;
  int moves;  // capture and quiet rights of the first square
};

Word Decode(int g) {
  Word w;
  w.nibble = g & RightsNibble;
  w.mode = (g >> ModeShift) & RightsNibble;
  w.change = g >> StepChangeShift;
  w.lame = g & RightLame;
  w.cylinder = g & RightCylinder;
  w.fixed = g & RightFixed;
  w.moves = w.nibble & (RightCapture | RightQuiet);
  return w;
}

// Hopper: a fixed switch at the first piece met, no moves before it (the moves before it of a
// cannon are a separate rider component, which quietBefore asks for).
bool HopperStep(const Word &w, Component &part, bool &quietBefore, std::string &why) {
  const int before = w.nibble & ~RightHop;
  const int after = w.nibble ^ w.mode;
  if (before & RightCapture) {
    why = "a hopper that captures before its jump cannot jump its own pieces";
    return false;
  }
  if (before & RightStop) {
    why = "a hopper that stops before its jump";
    return false;
  }
  if (!(after & (RightCapture | RightQuiet)) || (after & RightHop)) {
    why = "a hopper without moves after its jump";
    return false;
  }
  part.modes = after & (RightCapture | RightQuiet);
  part.kind = (after & RightStop) ? Grasshop : Hopper;
  part.rider = true;
  quietBefore = before & RightQuiet;
  return true;
}

// Pass-through: the pawn's double step, or castling, whose king's second step, after the
// switch, takes it reach squares in all.
bool PassThroughStep(const Step &s, const Reading &d, const Word &w, bool black, bool pawn, Component &part,
                     std::string &why) {
  const int after = PassThrough ^ w.mode;
  if (!(after & RightStop) || !(after & (RightCapture | RightQuiet))) {
    why = "a pass-through step whose second square does not end the move";
    return false;
  }
  if (pawn) {
    if (!IsUnit(d) || w.change != 0) {
      why = "a double step whose path is no wazir or ferz step";
      return false;
    }
    part.kind = Initial;
    part.modes = after & (RightCapture | RightQuiet);
    part.a = d.a * 2;
    part.b = 2;
    Reading two;
    Read(2 * s.r, black, two);
    part.dirs = 1u << two.image;
    return true;
  }
  const int second = s.r ^ w.change;
  const int reach = 1 + std::abs(second);
  if (d.a == 0 && d.v.y == 0 && d.b == 1 && after == (RightQuiet | RightStop) && second * s.r > 0 &&
      reach <= MaxCastlingReach) {
    part.kind = Castling;
    part.modes = RightQuiet;
    part.reach = reach;
    return true;
  }
  why = "a pass-through step of a piece that is no pawn and no castling king";
  return false;
}

// Lame straight leap: the path step in the low byte of the step change.
bool LameStraight(const Step &s, const Word &w, bool black, Component &part, std::string &why) {
  const int path = static_cast<signed char>(w.change & movegen::ByteMask);
  Reading p;
  if (path != 0 && Read(path, black, p) && IsUnit(p) && (s.r == 2 * path || s.r == 3 * path)) {
    part.kind = Lame;
    part.modes = w.moves;
    return true;
  }
  why = "a lame leap whose path is not its own wazir or ferz steps";
  return false;
}

// Bent lame leap: an empty first step, then the per-step switch gives the second step its
// direction and rights.
bool LameBent(const Step &s, const Reading &d, const Word &w, bool black, Component &part, std::string &why) {
  const int r2 = s.r ^ w.change;
  Reading second, total;
  if (Read(r2, black, second) && IsUnit(d) && IsUnit(second) && Read(s.r + r2, black, total)) {
    const bool straight = s.r == r2;
    const bool horse = d.a == 0 && second.a == 1 && total.a == 1 && total.b == 2;
    if (straight || horse) {
      part.kind = Lame;
      part.modes = w.mode & (RightCapture | RightQuiet);
      part.a = total.a;
      part.b = total.b;
      part.dirs = 1u << total.image;
      return true;
    }
  }
  why = "a two-step move that is no lame leap (nD, nA, nN)";
  return false;
}

// Reads one step line into a component with one direction; false with the reason. A cannon's
// word (quiet rides up to the piece, then the hop) sets quietBefore: its quiet rides are a
// component of their own.
bool One(const Step &s, bool black, bool pawn, Component &part, bool &quietBefore, std::string &why) {
  quietBefore = false;
  Reading d;
  if (!Read(s.r, black, d)) {
    why = "its step crosses a row at the board's reach";
    return false;
  }
  const Word w = Decode(s.g);
  if (AtomOf(d.a, d.b) == nullptr) {
    why = "its leap has no atom letter";
    return false;
  }
  part = Component();
  part.a = d.a;
  part.b = d.b;
  part.dirs = 1u << d.image;
  part.cylinder = w.cylinder;
  if (w.cylinder && (w.lame || d.b > 2)) {
    why = "the board wraps only steps of one or two files, and not the path of a lame leap";
    return false;
  }
  // Leaper or rider: no switches at all.
  if (!w.lame && w.mode == 0 && w.change == 0 && !(w.nibble & RightHop) && w.moves) {
    part.modes = w.moves;
    part.rider = !(w.nibble & RightStop);
    return true;
  }
  if ((w.nibble & RightHop) && w.fixed && !w.lame && w.change == 0)
    return HopperStep(w, part, quietBefore, why);
  if (w.nibble == PassThrough && !w.lame && !w.fixed) return PassThroughStep(s, d, w, black, pawn, part, why);
  if (w.lame && w.mode == 0 && (w.nibble & RightStop) && !(w.nibble & RightHop) && w.moves)
    return LameStraight(s, w, black, part, why);
  if (!w.lame && w.nibble == 0 && !w.fixed && (w.mode & RightStop) && (w.mode & (RightCapture | RightQuiet)))
    return LameBent(s, d, w, black, part, why);
  why = "its rights word has no Betza form";
  return false;
}

bool Same(const Component &x, const Component &y) {
  return x.kind == y.kind && x.modes == y.modes && x.a == y.a && x.b == y.b && x.rider == y.rider &&
         x.cylinder == y.cylinder && x.reach == y.reach;
}

void Add(const Component &part, std::vector<Component> &out) {
  for (Component &c : out)
    if (Same(c, part)) {
      c.dirs |= part.dirs;
      return;
    }
  out.push_back(part);
}

}  // namespace

bool FromSteps(const std::vector<Step> &steps, bool black, bool pawn, std::vector<Component> &out,
               std::string &error) {
  out.clear();
  for (const Step &s : steps) {
    Component part;
    bool quietBefore;
    std::string why;
    if (s.g & (RightWhiteOnly | RightBlackOnly)) {
      // a piece whose moves depend on its side (makruk's khon) has no form in this converter
      error = "step line " + StepLine(s) + ": a step of one side only";
      return false;
    }
    if (!One(s, black, pawn, part, quietBefore, why)) {
      error = "step line " + StepLine(s) + ": " + why;
      return false;
    }
    if (quietBefore) {
      // the quiet rides up to the piece: a move-only rider in the same direction
      Component quiet = part;
      quiet.kind = Plain;
      quiet.modes = RightQuiet;
      Add(quiet, out);
    }
    Add(part, out);
  }
  return true;  // a type without step lines has no components: it never moves
}

}  // namespace betza
