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
  const int g = s.g;
  const int nibble = g & RightsNibble;
  const int mode = (g >> ModeShift) & RightsNibble;
  const int change = g >> StepChangeShift;
  const bool lame = g & RightLame, cyl = g & RightCylinder, fixed = g & RightFixed;
  const int moves = nibble & (RightCapture | RightQuiet);
  if (AtomOf(d.a, d.b) == nullptr) {
    why = "its leap has no atom letter";
    return false;
  }
  part = Component();
  part.a = d.a;
  part.b = d.b;
  part.dirs = 1u << d.image;
  part.cylinder = cyl;
  if (cyl && (lame || d.b > 2)) {
    why = "the board wraps only steps of one or two files, and not the path of a lame leap";
    return false;
  }
  // Leaper or rider: no switches at all.
  if (!lame && mode == 0 && change == 0 && !(nibble & RightHop) && moves) {
    part.modes = moves;
    part.rider = !(nibble & RightStop);
    return true;
  }
  // Hopper: a fixed switch at the first piece met, no moves before it (the moves before it
  // of a cannon are a separate rider component).
  if ((nibble & RightHop) && fixed && !lame && change == 0) {
    const int before = nibble & ~RightHop;
    const int after = nibble ^ mode;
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
  // Pass-through: the pawn's double step, or castling.
  if (nibble == PassThrough && !lame && !fixed) {
    const int after = PassThrough ^ mode;
    if (!(after & RightStop) || !(after & (RightCapture | RightQuiet))) {
      why = "a pass-through step whose second square does not end the move";
      return false;
    }
    if (pawn) {
      if (!IsUnit(d) || change != 0) {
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
    // Castling: the king's second step, after the switch, takes it reach squares in all.
    const int second = s.r ^ change;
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
  if (lame && mode == 0 && (nibble & RightStop) && !(nibble & RightHop) && moves) {
    const int path = static_cast<signed char>(change & movegen::ByteMask);
    Reading p;
    if (path != 0 && Read(path, black, p) && IsUnit(p) && (s.r == 2 * path || s.r == 3 * path)) {
      part.kind = Lame;
      part.modes = moves;
      return true;
    }
    why = "a lame leap whose path is not its own wazir or ferz steps";
    return false;
  }
  // Bent lame leap: an empty first step, then the per-step switch gives the second step its
  // direction and rights.
  if (!lame && nibble == 0 && !fixed && (mode & RightStop) && (mode & (RightCapture | RightQuiet))) {
    const int r2 = s.r ^ change;
    Reading second, total;
    if (Read(r2, black, second) && IsUnit(d) && IsUnit(second) && Read(s.r + r2, black, total)) {
      const bool straight = s.r == r2;
      const bool horse = d.a == 0 && second.a == 1 && total.a == 1 && total.b == 2;
      if (straight || horse) {
        part.kind = Lame;
        part.modes = mode & (RightCapture | RightQuiet);
        part.a = total.a;
        part.b = total.b;
        part.dirs = 1u << total.image;
        return true;
      }
    }
    why = "a two-step move that is no lame leap (nD, nA, nN)";
    return false;
  }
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
