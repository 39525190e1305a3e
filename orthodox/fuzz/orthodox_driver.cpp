// Fuzz target: the protocol driver of one orthodox edition runs the input as its command
// lines, from a fresh state each time, until quit or the end of the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "board.h"
#include "driver.h"

namespace {
char Name[] = "xbortho";
char TableExponent[] = "12";  // a small table: 2^12 entries
char *Args[] = {Name, TableExponent, nullptr};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The engine's answers are of no interest here; the sanitizers report on stderr.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) return 0;  // fmemopen refuses an empty buffer; end of input at once
  std::FILE *in = fmemopen(const_cast<std::uint8_t *>(data), size, "r");
  if (!in) return 0;
  RunDriverFrom(in, 2, Args);
  std::fclose(in);
  std::free(A);
  A = nullptr;
  return 0;
}
