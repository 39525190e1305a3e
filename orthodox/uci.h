// The UCI front end of the orthodox engines: the session that follows a first line "uci".
#pragma once

#include <cstdio>

// The UCI session, reading its lines from `in` until quit or the end of input.
void RunUci(std::FILE *in);
// The session's state as a fresh process has it: no session, no line read, the start
// position as the last one set up, no limit and no stop (ResetDriver runs it).
void ResetUciSession();
