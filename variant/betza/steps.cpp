// Components -> step lines: the rights word of each kind of move, built from the engine's
// rights bits.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "atoms.h"
#include "moves.h"

namespace betza {

namespace {

using movegen::PassThrough;

// The step-change field: a value XORed into the step vector at each per-step switch, and
// whose low byte is the path step of a lame leap.
int StepChange(int x) { return static_cast<int>(static_cast<unsigned>(x) << StepChangeShift); }
int ModeNibble(int m) { return m << ModeShift; }

// The unit step of a straight leap (D -> W, A -> F).
Vec Unit(Vec v) {
  const int count = std::max(std::abs(v.x), std::abs(v.y));
  return Vec{v.x / count, v.y / count};
}

// The step line of a lame leap in direction v (step vector r).
Step LameLine(const Component &part, Vec v, int r, bool black, int cyl) {
  if (part.a == 1 && part.b == 2) {
    // the knight: one orthogonal step, which must be empty, then a diagonal one outwards;
    // the per-step switch turns the step and gives the second its rights
    const Vec first = std::abs(v.y) == 2 ? Vec{0, v.y / 2} : Vec{v.x / 2, 0};
    const Vec second{v.x - first.x, v.y - first.y};
    const int r1 = StepOf(first, black), r2 = StepOf(second, black);
    return {r1, StepChange(r1 ^ r2) | ModeNibble(part.modes | RightStop) | cyl};
  }
  if (part.cylinder) {
    // on a cylinder the path square must wrap too: two unit steps, the first empty
    const int s = StepOf(Unit(v), black);
    return {s, ModeNibble(part.modes | RightStop) | cyl};
  }
  // a straight leap whose path squares are its unit steps
  const Vec u = Unit(v);
  const int s = StepOf(u, black) & movegen::ByteMask;
  return {r, RightLame | StepChange(s) | part.modes | RightStop};
}

// The step lines of one component, one for each of its directions.
void Lines(const Component &part, bool black, std::vector<Step> &out) {
  Vec im[MaxImages];
  const int k = Images(part.a, part.b, im);
  const int cyl = part.cylinder ? RightCylinder : 0;
  for (int i = 0; i < k; i++) {
    if (!(part.dirs >> i & 1)) continue;
    const Vec v = im[i];
    const int r = StepOf(v, black);
    switch (part.kind) {
      case Plain:
        // a rider goes on while the squares are empty; a leaper stops after one step
        out.push_back({r, part.modes | (part.rider ? 0 : RightStop) | cyl});
        break;
      case Hopper:
      case Grasshop: {
        // no moves up to the first piece; the jump switches (once, fixed) to the moves
        // beyond it: on along the ray (p) or only the next square (g)
        const int after = part.modes | (part.kind == Grasshop ? RightStop : 0);
        out.push_back({r, RightHop | ModeNibble(RightHop ^ after) | cyl});
        break;
      }
      case Lame: out.push_back(LameLine(part, v, r, black, cyl)); break;
      case Initial: {
        // a pass-through step across an empty square, then the mode switch gives the
        // second square the rights of the move
        const Vec u = Unit(v);
        const int after = part.modes | RightStop;
        out.push_back({StepOf(u, black), PassThrough | ModeNibble(PassThrough ^ after) | cyl});
        break;
      }
      case Castling: {
        // the king passes the square beside it; the switch turns the step so that the
        // second one lands it reach squares from its start
        const int first = StepOf(v, black), second = first * (part.reach - 1);
        out.push_back({first, PassThrough | ModeNibble(PassThrough ^ (RightQuiet | RightStop)) |
                                  StepChange(first ^ second) | cyl});
        break;
      }
    }
  }
}

}  // namespace

void ToSteps(const std::vector<Component> &parts, bool black, std::vector<Step> &out) {
  out.clear();
  std::vector<Step> lines;
  for (const Component &part : parts) Lines(part, black, lines);
  // A step line given twice (W written a thousand times, or fW beside W) is one move twice
  // over, and each would take a slot of the description: each line once, in its first place.
  std::set<std::pair<int, int>> seen;
  for (const Step &s : lines)
    if (seen.insert({s.r, s.g}).second) out.push_back(s);
}

bool Convert(const std::string &text, bool black, std::vector<Step> &out, std::string &error) {
  std::vector<Component> parts;
  if (!Parse(text, parts, error)) return false;
  ToSteps(parts, black, out);
  return true;
}

std::string StepLine(const Step &s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d,%x", s.r, static_cast<unsigned>(s.g));
  return buf;
}

}  // namespace betza
