// The UCI front end of the orthodox engines: the session that follows a first line "uci".
#pragma once

#include <cstdio>

// The UCI session, reading its lines from `in` until quit or the end of input.
void RunUci(std::FILE *in);
// A line waiting on the input while the engine thinks: isready is answered, stop (and quit,
// and the end of input) end the search. Called with the deadline's clock test.
void PollUci();
// The thinking output of a completed iteration as an info line.
void UciInfo(int depth, int score, int from, int to);
