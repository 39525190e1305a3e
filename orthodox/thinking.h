// The thinking output of the engine's search: one line for every completed iteration, as
// XBoard reads it, or as a UCI info line in a UCI session.
#pragma once

// A UCI session runs (uci.cpp sets it): its engine prints info lines and no tellics.
extern bool UciMode;

// Edition c's thinking line of a completed iteration, and with the prefix "tellics " the
// closing line of a thinking call.
void PrintThinkingC(const char *prefix, int iteration, int best, int bestFrom, int bestTo);
// The thinking output of a completed iteration as a UCI info line.
void UciInfo(int depth, int score, int from, int to);
