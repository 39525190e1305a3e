// vrnx-betza: pieces written in Betza's notation, turned into the step lines of vrnx.ini and
// back. A piece is a list of components, each one atom (a leap or a ride along one vector and
// its mirror images) with the modifiers that limit where and how it moves. Components are the
// bridge between the two forms: a Betza text is parsed into components, which give step lines;
// step lines are read back into components, which are written as Betza text.
#pragma once

#include <string>
#include <vector>

namespace betza {

// One step line of a piece: the step vector and its rights word, as vrnx.ini holds them.
struct Step {
  int r;  // step vector, a square difference (16 x rows + columns)
  int g;  // rights word
};

// What a component does beside leaping or riding.
enum Kind {
  Plain,     // leaps, or rides while the squares are empty
  Hopper,    // p: rides to a piece, jumps it, then rides on beyond it
  Grasshop,  // g: rides to a piece and lands on the square right after it
  Lame,      // n: a leap that any piece on its path blocks
  Initial,   // i: a virgin pawn's lame leap across an empty square (the double step)
  Castling,  // O: the king's castling
};

// One component: an atom (a leap of a by b squares, a <= b, in the directions of dirs) with
// its modifiers.
struct Component {
  Kind kind = Plain;
  int modes = 3;          // capture bit (1) and quiet bit (2): c, m, or both
  int a = 0, b = 1;       // the leap: a squares one way and b the other (W = 0,1, N = 1,2)
  bool rider = false;     // repeats its leap along the ray
  bool cylinder = false;  // o: files wrap around the board's edges
  unsigned dirs = 0;      // the mirror images of the leap it uses (bit k: Images()[k])
  int reach = 2;          // castling: the squares the king moves (O2, O3, ...)
};

// A leap's direction as White sees it: x files to the right, y ranks forward.
struct Vec {
  int x, y;
};

constexpr int MaxImages = 8;
constexpr int MaxCastlingReach = 7;  // the king moves at most this far when castling

// The distinct mirror images of the leap (a, b) in a fixed order; returns their count.
int Images(int a, int b, Vec out[MaxImages]);

// The square difference of a direction; Black's side sees the board turned round.
int StepOf(Vec v, bool black);

// Betza text -> components. Returns false with an error naming the atom or modifier that
// the rights word cannot express.
bool Parse(const std::string &text, std::vector<Component> &out, std::string &error);

// Components -> step lines, in the order of the components.
void ToSteps(const std::vector<Component> &parts, bool black, std::vector<Step> &out);

// Step lines of one piece type -> components (none for a type without step lines). pawn: the type is a pawn (types 1 and 2), whose
// pass-through steps are double steps; for other types they are castlings. Returns false with
// an error naming the step line that has no Betza form.
bool FromSteps(const std::vector<Step> &steps, bool black, bool pawn, std::vector<Component> &out,
               std::string &error);

// Components -> Betza text. False when direction letters cannot single out the images used
// (one lone image of an oblique leap).
bool Write(const std::vector<Component> &parts, std::string &text, std::string &error);

// One line of plain words saying what the components do.
std::string Explain(const std::vector<Component> &parts);

// Betza text -> step lines in one go (Parse, then ToSteps).
bool Convert(const std::string &text, bool black, std::vector<Step> &out, std::string &error);

// The step lines as vrnx.ini writes them: "-16,6".
std::string StepLine(const Step &s);

}  // namespace betza

namespace betza {

// One piece type of a section of vrnx.ini, as the reader loads it.
struct PieceType {
  char letter;  // as written: lower case when the piece is drawn to the centre
  int value;
  std::vector<Step> steps;
};

struct Section {
  int width = 0;
  int start[32] = {};            // the back ranks: White's in 0.., Black's in 16..
  std::vector<PieceType> types;  // types 1, 2, ...
};

// Loads a section (name nullptr: the start-up description) with the engine's own reader.
// False with a message when the file cannot be opened or holds no such section; a file the
// reader finds unusable ends the program with the reader's message.
bool LoadSection(const char *file, const char *name, Section &out, std::string &error);

// The section's pieces in Betza, one line per type: "P:100 fmWfcFimnD".
bool Describe(const Section &section, std::string &text, std::string &error);

}  // namespace betza
