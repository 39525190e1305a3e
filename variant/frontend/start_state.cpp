// The one owner of vornix's start state: every global of the engine and of the front end as a
// fresh process has it, before the start-up reads the command line and the description.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend.h"
#include "strong.h"

void ResetProgram() {
  // At the first start of a process the game records are still the zeros it starts with, and
  // their 130 KB are not written again.
  static bool firstStart = true;
  ResetVariantTables();
  ResetGameState(!firstStart);
  // The hash table: none until the start-up allocates it.
  std::free(A);
  A = nullptr;
  U = DefaultMask;
  // The loop: the engine plays no side and moves by itself only after go, white or black.
  EngineSide = -1;
  std::memset(line, 0, sizeof line);
  std::memset(command, 0, sizeof command);
  Input = stdin;
  Running = true;
  // The clock: one period of 10 s on it, as after new.
  ResetClockSettings(StartControlMs);
  // The options and the piece-description file.
  Resign = 0;
  Threshold = 800;
  strong::SearchChoice = strong::SearchDesign;
  strong::ForgetGame();
  inifile = "vrnx.ini";
  std::memset(IniFileName, 0, sizeof IniFileName);
  SectionLoaded = false;
  PromotionChoices = ~((1 << KingType) - 1);
  // How the game started, and its record's promotion choices.
  Setup = SetupQ = 0;
  SetupR = SetupLL = SetupFifty = 0;
  SetupO = S;
  std::memset(setupPosition, 0, sizeof setupPosition);
  if (!firstStart) std::memset(GamePromotion, 0, sizeof GamePromotion);
  firstStart = false;
}
