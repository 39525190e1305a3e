// Fuzz target: the console driver of one edition reads the input as typed lines, from a
// fresh game each time, until the end of the input.
//
// An empty line makes the engine think for seconds (ttychess-b for ten million nodes), which
// would leave the fuzzer a handful of runs a minute; the search is not what this target is
// about. So the target drops every line feed that would make a line empty: every other byte
// reaches the driver as it is, moves are still judged by the search.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board.h"
#include "driver.h"

namespace {
// A byte that ends a line in this edition (ttychess-e also ends one at 128 and above).
bool EndsLine(std::uint8_t c) {
  constexpr int LastTerminator = 10;
  return EdE ? static_cast<signed char>(c) <= LastTerminator : c <= LastTerminator;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The boards printed are of no interest here; the sanitizers report on stderr.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::vector<std::uint8_t> lines;
  bool lineStart = true;
  for (std::size_t i = 0; i < size; ++i) {
    if (lineStart && data[i] == '\n') continue;
    lines.push_back(data[i]);
    lineStart = EndsLine(data[i]);
  }
  if (lines.empty()) return 0;  // fmemopen refuses an empty buffer; end of input at once
  std::FILE *in = fmemopen(lines.data(), lines.size(), "r");
  if (!in) return 0;
  // A fresh game: an empty table; the driver starts from the start state itself.
  ResetTable();
  RunConsoleFrom(in);
  std::fclose(in);
  return 0;
}
