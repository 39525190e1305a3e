// vornix's command loop with two questions more, for the referee comparison (tools/referee):
//   legal      the legal moves of the position, sorted, on one line after "legal"
//   perft N    the number of move sequences of N plies, as "perft N COUNT"
//   kinds      the legal moves again, each with what it does: "e1g1:c" (castling: more than one
//              piece of the mover changes squares), "e5d6:pxe" (a pawn, a capture, en passant:
//              the captured piece was not on the target square), and "-" for a plain move
//   check      "check 1" when the side to move is in check (the other side could take a royal
//              piece), else "check 0"
//   about      "about WIDTH HEIGHT LETTERS": the board and the letters a pawn may become
// Every other line is carried out as the engine itself carries it out (variant, new, force,
// setboard, moves), with the engine's own answers and result lines. A test program only: it
// is not installed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend.h"
#include "support.h"

namespace {

// The letters a pawn of the loaded section may become, as the referees write them.
std::string PromotionLetters() {
  std::string letters;
  for (int t = 1; t < MaxTypes; t++)
    if ((PromotionChoices >> t) & 1) letters += static_cast<char>('a' - 1 + piecename[t]);
  return letters;
}

// The tags of the move m (legal in the position) as the kinds question writes them.
std::string Kinds(const std::string &m) {
  const vt::State before = vt::Save();
  const int mover = Side;
  vt::Play(m);
  int changed = 0, own = 0, taken = 0, emptied = 0;
  bool pawn = false;
  for (int sq = 0; sq < BoardSquares; sq++) {
    const int was = before.board[sq] & (TypeMask | BlackBit), now = b[sq] & (TypeMask | BlackBit);
    if (was == now) continue;
    changed++;
    if (was != 0 && (was & BlackBit) == mover) {
      own++;
      if ((was & TypeMask) <= BlackPawn) pawn = true;
    }
    if (was != 0 && (was & BlackBit) != mover) taken++;
    if (was != 0 && now == 0 && (was & BlackBit) != mover) emptied++;
  }
  vt::Restore(before);
  std::string tags;
  if (pawn) tags += 'p';
  if (taken) tags += 'x';
  if (emptied) tags += 'e';
  if (own > 1 && changed > 3) tags += 'c';
  return tags.empty() ? "-" : tags;
}

// Answers one of the probe's own questions; false for a line of the protocol.
bool Question() {
  if (std::strcmp(command, "legal") == 0) {
    std::printf("legal");
    for (const std::string &m : vt::LegalMoves(PromotionLetters())) std::printf(" %s", m.c_str());
    std::printf("\n");
    return true;
  }
  if (std::strcmp(command, "kinds") == 0) {
    std::printf("kinds");
    for (const std::string &m : vt::LegalMoves(PromotionLetters()))
      std::printf(" %s:%s", m.c_str(), Kinds(m).c_str());
    std::printf("\n");
    return true;
  }
  if (std::strcmp(command, "check") == 0) {
    bool check = false;
    for (const Move &m : vt::PseudoMoves(BlackBit - Side, S, 0))
      if (m.v && w[m.v & TypeMask] < 0) check = true;
    std::printf("check %d\n", check ? 1 : 0);
    return true;
  }
  if (std::strcmp(command, "about") == 0) {
    std::printf("about %d %d %s\n", BW, BH, PromotionLetters().c_str());
    return true;
  }
  if (std::strcmp(command, "perft") == 0) {
    const int depth = std::atoi(line + 5);
    std::printf("perft %d %llu\n", depth,
                static_cast<unsigned long long>(vt::Perft(depth, PromotionLetters())));
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  StartUp(argc, argv);
  while (Running) {
    std::fflush(stdout);
    if (Side == EngineSide) {
      // the probe is driven in force mode: an engine move would change the game asked about
      std::printf("probe: not in force mode\n");
      return 1;
    }
    if (!ReadLine()) break;
    std::sscanf(line, "%255s", command);
    if (!Question()) CarryOut();
  }
  std::fflush(stdout);
  return 0;
}
