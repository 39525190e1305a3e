// vornix's command loop with a few questions more, for the referee comparison (tools/referee):
//   legal      the legal moves of the position, sorted, on one line after "legal"
//   kinds      the legal moves again, each with what it does: "e1g1:c" (castling), "e5d6:pxe" (a
//              pawn, a capture, en passant: the victim was not on the target square), "-" for a
//              plain move
//   perft N    the number of move sequences of N plies, as "perft N COUNT" (Sjaak II's count)
//   endperft N the same, where a position in which the game has ended at once (a bare king; not
//              a draw that is claimed) has no moves, as fairy-stockfish counts: "endperft N COUNT"
//   check      "check 1" when the side to move is in check (the other side could take a royal
//              piece), else "check 0"
//   about      "about WIDTH HEIGHT LETTERS": the board and the letters a pawn may become
//   divide N   every legal move with the count of perft N - 1 after it (Sjaak II's count) and
//              whether the side to move is then in check: "divide N e2e4:20:0 ..." (one call
//              where the tool would otherwise set up every child position anew)
//   judge d    from now on the lists and counts ask D about every move (as the driver asks it
//              about a user move): for the rules the move loop's reply test does not know
//              (forced capture, a king that is no royal piece); "judge reply" goes back
// Every other line is carried out as the engine itself carries it out (variant, new, force,
// setboard, moves): D judges every move played, with the engine's own answers and result
// lines. The lists and counts apply D's legality rule through the move loop alone (after a
// move the reply may not take a royal piece nor reach the squares of a castling just made), as
// the engine's perft tests do: a depth-3 test by D of every move of every node would take
// minutes in the crowded positions of a ten-file board. A test program only: not installed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frontend.h"
#include "moves.h"
#include "support.h"

namespace {

// The letters a pawn of the loaded section may become, as the referees write them.
std::string PromotionLetters() {
  std::string letters;
  for (int t = 1; t < MaxTypes; t++)
    if ((PromotionChoices >> t) & 1) letters += static_cast<char>('a' - 1 + piecename[t]);
  return letters;
}

bool IsPromotion(const Move &m) { return m.p <= BlackPawn && PawnGain(m) > 64; }

// Calls f(m) for each legal move of `side` (each from-to pair once, as the loop first visits
// it) with the move made on the board; promotions leave the pawn's code on the target square.
template <class F>
void ForEachLegal(int side, int epSquare, int lastTo, F &&f) {
  std::set<std::pair<int, int>> seen;
  for (const Move &m : vt::PseudoMoves(side, epSquare, lastTo)) {
    if (!seen.insert({m.from, m.to}).second) continue;
    MakeMove(m, side);
    if (!vt::ReplyRefutes(m, side)) f(m);
    UnmakeMove(m, side);
  }
}

// Whether a side has nothing left but its royal pieces: only then can the game have ended at
// once in today's sections (the bare-king rule); GameEnd decides.
bool SomeSideBare() {
  int others[2] = {0, 0};
  for (int sq = 0; sq < BoardSquares; sq++)
    if (b[sq] && w[b[sq] & TypeMask] >= 0) others[(b[sq] & BlackBit) ? 1 : 0]++;
  return others[0] == 0 || others[1] == 0;
}

bool ByD = false;  // the lists and counts ask D (judge d)

// Whether the game has ended at once; asked at every node when D judges (the rules that need D
// end games in more ways: extinction, a goal, checks).
bool EndedAtOnce(int side) {
  if (!ByD && !SomeSideBare()) return false;
  const vt::State here = vt::Save();
  const int saved = Side;
  Side = side;
  const int end = GameEnd(side);
  vt::Restore(here);
  Side = saved;
  return end != GameGoesOn && end != DrawByRepetition && end != DrawByFiftyMoves;
}

uint64_t Perft(int side, int epSquare, int lastTo, int depth, const std::string &letters, bool ends) {
  if (ends && EndedAtOnce(side)) return 0;
  uint64_t total = 0;
  ForEachLegal(side, epSquare, lastTo, [&](const Move &m) {
    const bool promotion = IsPromotion(m);
    if (depth <= 1) {
      total += promotion ? letters.size() : 1;
      return;
    }
    if (!promotion) {
      total += Perft(BlackBit - side, m.skip, m.to, depth - 1, letters, ends);
      return;
    }
    for (char letter : letters) {
      b[m.to] = static_cast<signed char>((m.u & ~TypeMask) | piecetype[letter & 31] | MovedBit);
      total += Perft(BlackBit - side, m.skip, m.to, depth - 1, letters, ends);
    }
    b[m.to] = static_cast<signed char>(m.u | MovedBit);
  });
  return total;
}

// The tags of a legal move as the kinds question writes them.
std::string Kinds(const Move &m) {
  std::string tags;
  if (m.p <= BlackPawn) tags += 'p';
  if (m.v) tags += 'x';
  if (m.v && m.t != m.to) tags += 'e';
  if (m.G < S) tags += 'c';
  return tags.empty() ? "-" : tags;
}

// The legal moves in the referees' notation (promotions once per letter), sorted, with tags.
std::set<std::pair<std::string, std::string>> Legal() {
  const std::string letters = PromotionLetters();
  std::set<std::pair<std::string, std::string>> out;
  ForEachLegal(Side, O, LL, [&](const Move &m) {
    const std::string name = vt::MoveName(m.from, m.to), tags = Kinds(m);
    if (!IsPromotion(m)) {
      out.insert({name, tags});
      return;
    }
    for (char letter : letters) out.insert({name + letter, tags});
  });
  return out;
}

// D's verdict: the legal moves, each played by D as a user move, with the board compared.
std::string KindsByD(const std::string &m) {
  const vt::State before = vt::Save();
  const int mover = Side;
  vt::Play(m);
  int changed = 0, own = 0, taken = 0;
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
  }
  vt::Restore(before);
  std::string tags;
  if (pawn) tags += 'p';
  if (taken) tags += 'x';
  if (taken && own == 1 && changed == 3) tags += 'e';  // the victim was beside the target
  if (own > 1 && changed > 3) tags += 'c';
  return tags.empty() ? "-" : tags;
}

uint64_t PerftByD(int depth, const std::string &letters, bool ends) {
  if (ends && EndedAtOnce(Side)) return 0;
  const std::vector<std::string> moves = vt::LegalMoves(letters);
  if (depth <= 1) return moves.size();
  uint64_t total = 0;
  for (const std::string &m : moves) {
    const vt::State before = vt::Save();
    R = 0;  // the game phase only steers extensions and null moves, not D's verdict
    vt::Play(m);
    total += PerftByD(depth - 1, letters, ends);
    vt::Restore(before);
  }
  return total;
}

// Answers one of the probe's own questions; false for a line of the protocol.
bool Question() {
  const bool legal = std::strcmp(command, "legal") == 0, kinds = std::strcmp(command, "kinds") == 0;
  if (legal || kinds) {
    std::printf("%s", command);
    if (ByD) {
      for (const std::string &m : vt::LegalMoves(PromotionLetters()))
        std::printf(kinds ? " %s:%s" : " %s", m.c_str(), kinds ? KindsByD(m).c_str() : "");
    } else {
      for (const auto &[name, tags] : Legal())
        std::printf(kinds ? " %s:%s" : " %s", name.c_str(), tags.c_str());
    }
    std::printf("\n");
    return true;
  }
  const bool perft = std::strcmp(command, "perft") == 0, endperft = std::strcmp(command, "endperft") == 0;
  if (perft || endperft) {
    const int depth = std::atoi(line + std::strlen(command));
    const vt::State here = vt::Save();
    const uint64_t count = ByD ? PerftByD(depth, PromotionLetters(), endperft)
                               : Perft(Side, O, LL, depth, PromotionLetters(), endperft);
    vt::Restore(here);
    std::printf("%s %d %llu\n", command, depth, static_cast<unsigned long long>(count));
    return true;
  }
  if (std::strcmp(command, "divide") == 0) {
    const int depth = std::atoi(line + std::strlen(command));
    const std::string letters = PromotionLetters();
    std::printf("divide %d", depth);
    const vt::State here = vt::Save();
    // the child's count, and whether the mover could now take a royal piece
    const auto child = [&](const std::string &name, int side, const Move &m) {
      bool check = false;
      for (const Move &r : vt::PseudoMoves(side, S, 0))
        if (r.v && w[r.v & TypeMask] < 0) check = true;
      const uint64_t count = depth <= 1 ? 1 : Perft(BlackBit - side, m.skip, m.to, depth - 1, letters, false);
      std::printf(" %s:%llu:%d", name.c_str(), static_cast<unsigned long long>(count), check ? 1 : 0);
    };
    ForEachLegal(Side, O, LL, [&](const Move &m) {
      const std::string name = vt::MoveName(m.from, m.to);
      if (!IsPromotion(m)) {
        child(name, Side, m);
        return;
      }
      for (char letter : letters) {
        b[m.to] = static_cast<signed char>((m.u & ~TypeMask) | piecetype[letter & 31] | MovedBit);
        child(name + letter, Side, m);
      }
      b[m.to] = static_cast<signed char>(m.u | MovedBit);
    });
    vt::Restore(here);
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
  if (std::strcmp(command, "judge") == 0) {
    ByD = std::strstr(line, " d") != nullptr;
    std::printf("judge %s\n", ByD ? "d" : "reply");
    return true;
  }
  if (std::strcmp(command, "about") == 0) {
    std::printf("about %d %d %s\n", BW, BH, PromotionLetters().c_str());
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
