// Atoms, their mirror images and the direction letters that choose among them.
#include "atoms.h"

#include <cstdlib>

namespace betza {

namespace {

// clang-format off
const Atom Atoms[] = {
    {'W', 0, 1, "wazir", "rook"},        {'F', 1, 1, "ferz", "bishop"},
    {'D', 0, 2, "dabbaba", "dabbaba rider"}, {'N', 1, 2, "knight", "nightrider"},
    {'A', 2, 2, "alfil", "alfil rider"}, {'H', 0, 3, "threeleaper", "threeleaper rider"},
    {'C', 1, 3, "camel", "camel rider"}, {'Z', 2, 3, "zebra", "zebra rider"},
    {'G', 3, 3, "tripper", "tripper rider"},
};
// clang-format on

// One direction letter as a condition on an image (x files right, y ranks forward).
bool Holds(char c, Vec v) {
  switch (c) {
    case 'f': return v.y > 0;
    case 'b': return v.y < 0;
    case 'l': return v.x < 0;
    case 'r': return v.x > 0;
    case 'v': return v.y != 0 && std::abs(v.y) >= std::abs(v.x);  // the more vertical images
    case 's': return v.x != 0 && std::abs(v.x) >= std::abs(v.y);  // the more sideways ones
  }
  return false;
}

// A pair is both conditions at once; a doubled letter means the narrow images (ff: forward
// and more vertical than sideways, ll: left and more sideways than vertical).
bool HoldsPair(char x, char y, Vec v) {
  if (x == y) y = (x == 'f' || x == 'b') ? 'v' : 's';
  return Holds(x, v) && Holds(y, v);
}

unsigned Mask(int a, int b, char x, char y) {
  Vec im[MaxImages];
  int k = Images(a, b, im);
  unsigned m = 0;
  for (int i = 0; i < k; i++)
    if (y ? HoldsPair(x, y, im[i]) : Holds(x, im[i])) m |= 1u << i;
  return m;
}

}  // namespace

int Images(int a, int b, Vec out[MaxImages]) {
  int k = 0;
  const Vec base[2] = {{a, b}, {b, a}};
  for (const Vec &v : base)
    for (int sx : {1, -1})
      for (int sy : {1, -1}) {
        Vec im{sx * v.x, sy * v.y};
        bool seen = false;
        for (int i = 0; i < k; i++) seen = seen || (out[i].x == im.x && out[i].y == im.y);
        if (!seen) out[k++] = im;
      }
  return k;
}

int StepOf(Vec v, bool black) {
  // Forward is towards row 0 for White; Black's side sees the board turned round.
  const int r = v.x - 16 * v.y;
  return black ? -r : r;
}

const Atom *AtomOf(int a, int b) {
  for (const Atom &t : Atoms)
    if (t.a == a && t.b == b) return &t;
  return nullptr;
}

const Atom *AtomOf(char letter) {
  for (const Atom &t : Atoms)
    if (t.letter == letter) return &t;
  return nullptr;
}

unsigned AllDirs(int a, int b) {
  Vec im[MaxImages];
  return (1u << Images(a, b, im)) - 1;
}

bool IsPair(int a, int b, char x, char y) {
  const bool fb = x == 'f' || x == 'b';
  const bool lr = x == 'l' || x == 'r';
  if (a == 0) return false;                         // orthogonal leaps: every letter stands alone
  if (a == b) return fb && (y == 'l' || y == 'r');  // diagonal: fl, fr, bl, br
  // oblique leaps: fl, fs (the wide forward images), ff (the narrow ones), lv, ll, ...
  if (fb) return y == 'l' || y == 'r' || y == 's' || y == x;
  if (lr) return y == 'v' || y == x;
  return false;
}

unsigned Select(int a, int b, const std::string &letters) {
  unsigned m = 0;
  for (size_t i = 0; i < letters.size(); i++) {
    if (i + 1 < letters.size() && IsPair(a, b, letters[i], letters[i + 1])) {
      m |= Mask(a, b, letters[i], letters[i + 1]);
      i++;
    } else {
      m |= Mask(a, b, letters[i], 0);
    }
  }
  return m;
}

bool DirLetters(int a, int b, unsigned dirs, std::string groups[MaxImages], int &count) {
  count = 1;
  groups[0].clear();
  if (dirs == AllDirs(a, b)) return true;
  // The groups that lie inside dirs: single letters first, then pairs.
  constexpr int MaxGroups = 64;
  std::string cand[MaxGroups];
  unsigned mask[MaxGroups];
  int n = 0;
  const std::string letters = "fblrvs";
  for (char x : letters) {
    unsigned m = Mask(a, b, x, 0);
    if (m && (m & ~dirs) == 0) {
      cand[n] = std::string(1, x);
      mask[n++] = m;
    }
  }
  for (char x : letters)
    for (char y : letters)
      if (IsPair(a, b, x, y)) {
        unsigned m = Mask(a, b, x, y);
        if (m && (m & ~dirs) == 0) {
          cand[n] = std::string{x, y};
          mask[n++] = m;
        }
      }
  // Cover dirs greedily, each time with the group that adds most images; when the groups
  // are to be written one by one, take only groups that do not overlap, so that no step
  // line comes twice.
  auto cover = [&](bool disjoint) {
    count = 0;
    unsigned covered = 0;
    while (covered != dirs) {
      int best = -1, bestNew = 0;
      for (int i = 0; i < n; i++) {
        if (disjoint && (mask[i] & covered)) continue;
        int fresh = __builtin_popcount(mask[i] & ~covered);
        if (fresh > bestNew) {
          best = i;
          bestNew = fresh;
        }
      }
      if (best < 0 || count == MaxImages) return false;
      groups[count++] = cand[best];
      covered |= mask[best];
    }
    return true;
  };
  if (!cover(false)) return false;
  std::string run;
  for (int i = 0; i < count; i++) run += groups[i];
  // Written in one run the groups may read differently (f then l reads as the pair fl).
  if (Select(a, b, run) == dirs) {
    groups[0] = run;
    count = 1;
    return true;
  }
  if (!cover(true)) cover(false);
  return true;
}

}  // namespace betza
