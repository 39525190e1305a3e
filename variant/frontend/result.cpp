// The result lines: the engine's game-end test names the rule that ended the game, and the
// front end announces it in the protocol's result format.
#include <cstdio>

#include "frontend.h"

namespace {
int Announce(int side, int result) {
  switch (result) {
    case DrawByRepetition: std::printf("1/2-1/2 {Draw by repetition}\n"); break;
    case Stalemate: std::printf("1/2-1/2 {Stalemate}\n"); break;
    case Checkmate:
      // the side to move is the mated one
      std::printf(side == 0 ? "0-1 {Black mates}\n" : "1-0 {White mates}\n");
      break;
    case DrawByFiftyMoves: std::printf("1/2-1/2 {Draw by fifty move rule}\n"); break;
    case StalemateLoses:
      // the side to move is stalemated and has lost
      std::printf(side == 0 ? "0-1 {Black wins by stalemate}\n" : "1-0 {White wins by stalemate}\n");
      break;
    case BareKingWin:
      // the side whose king is alone has lost
      std::printf(BareKingWinner(side) == 0 ? "1-0 {White wins by bare king}\n"
                                            : "0-1 {Black wins by bare king}\n");
      break;
    case BareKingDraw: std::printf("1/2-1/2 {Bare king}\n"); break;
    case StalemateWins:
      // the side to move is stalemated and has won
      std::printf(side == 0 ? "1-0 {White wins by stalemate}\n" : "0-1 {Black wins by stalemate}\n");
      break;
    case GoalReached:
      std::printf(RuleWinner(side) == 0 ? "1-0 {White wins by reaching the goal}\n"
                                        : "0-1 {Black wins by reaching the goal}\n");
      break;
    case GoalDraw: std::printf("1/2-1/2 {Both kings reached the goal}\n"); break;
    case ChecksWin:
      std::printf(RuleWinner(side) == 0 ? "1-0 {White wins by checks}\n" : "0-1 {Black wins by checks}\n");
      break;
    case ExtinctionWin:
      std::printf(RuleWinner(side) == 0 ? "1-0 {White wins by extinction}\n"
                                        : "0-1 {Black wins by extinction}\n");
      break;
    default: break;  // the game goes on: nothing is sent
  }
  return result;
}
}  // namespace

int PrintResult(int side) { return Announce(side, GameEnd(side)); }

// The engine has just bared the other king and keeps two pieces or more: by the rule the game
// is over (the bare side cannot bare back), but xboard gives the bare side its reply first and
// calls a win claimed before it false. The engine waits for that reply (or for the other side
// to own its loss) and announces the win then, in the game-end test after the reply. Every
// other result is announced at once.
int PrintResultAfterOwnMove(int side) {
  const int result = GameEnd(side);
  if (result == BareKingWin && BareKingWinner(side) != side) return GameGoesOn;
  return Announce(side, result);
}
