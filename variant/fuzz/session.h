// A vornix run inside a fuzz target: the program's globals as a fresh process has them, the
// start-up with a small hash table, and the command loop fed lines from memory instead of the
// standard input. The loop's passes are the program's own; only the search depth is held low
// and the run is cut after a number of passes, so that one input costs milliseconds.
#pragma once

#include <cstddef>
#include <string>

namespace fuzzrun {

// Folder of the shipped vrnx.ini; the targets run in it, as the program runs in its folder.
void EnterDataFolder();

// Globals back to a fresh process's values, then the program's start-up (greeting, key
// table, the start-up description of vrnx.ini, start position).
void StartSession();

// Runs the command loop on `text` as its input, until quit, the end of the text or the
// pass limit.
void RunLines(const std::string &text);

// The session's hash table given back.
void EndSession();

}  // namespace fuzzrun
