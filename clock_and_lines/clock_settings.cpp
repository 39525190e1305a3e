// The clock settings of an XBoard front end.
#include "clock_settings.h"

int ControlMoves;
int ControlTime = StartControlMs;
int Increment;
int MovesLeft;
int TimeLeft;
bool DepthLimitGiven;

void ResetClockSettings(int timeLeft) {
  ControlMoves = 0;
  ControlTime = StartControlMs;
  Increment = 0;
  MovesLeft = 0;
  TimeLeft = timeLeft;
  DepthLimitGiven = false;
}
