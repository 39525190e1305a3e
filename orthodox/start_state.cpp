// The one owner of the orthodox engines' start state.
#include <cstring>

#include "board.h"
#include "deadline.h"
#include "game.h"
#include "search.h"
#include "timecontrol.h"
#include "uci.h"

void ResetDriver() {
  // The game record, and the position take-back replays from. At the first run of a process
  // the record is still the zeros it starts with, and its 70 KB are not written again.
  static bool firstRun = true;
  if (!firstRun) {
    std::memset(GameHistory, 0, sizeof GameHistory);
    std::memset(GamePromotion, 0, sizeof GamePromotion);
    std::memset(HistoryBoards, 0, sizeof HistoryBoards);
  }
  firstRun = false;
  GamePtr = HistPtr = 0;
  Start = Base{};
  Unchecked = false;
  // The loop: no side played by the engine, protocol version 1, no line source yet.
  EngineSide = 0;
  ProtocolVersion = 1;
  In = nullptr;
  SearchNr = 0;
  // The clock: no move count or increment until the first level or st, nothing on it before
  // new, no sd.
  ResetClockSettings(0);
  Ticks = 0;
  tlim = 0;
  // The deadline: none, no depth limit given; no UCI session.
  Deadline = NoDeadline;
  Armed = Stopped = false;
  PollInput = nullptr;
  ResetUciSession();
  // The generator, for the key bytes InitEngine draws.
  RestartGenerator();
  // What the driver hands the search.
  MaxDepth = 97;
  U = DefaultU;
  K = 0;
  L = 0;
  N = 0;
  PromPiece = 0;
  Post = 0;
}
