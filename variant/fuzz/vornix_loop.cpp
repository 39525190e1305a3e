// fuzz_vornix_loop: the vornix command loop fed the input as a sequence of protocol lines.
//
// Some lines are tamed before the loop sees them, since what they do is the machine's business
// rather than the engine's: memory asks for 1 to 16 megabytes (a request of gigabytes would
// only test the allocator, and memory 0 leaves a table of one entry, with which a search of a
// few plies takes seconds in this build), option Ini File names only files of the data folder (a device such
// as a terminal would wait for ever), and an input gets at most 16 hints (each is a search of
// fixed depth 6, which takes some 80 ms in this build: a few hundred would make a slow input,
// not a fault).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "session.h"

namespace {

constexpr int MaxMegabytes = 16;
constexpr int MaxHints = 16;

// The input with its memory and Ini File lines tamed.
std::string Tamed(const uint8_t *data, size_t size) {
  std::string in(reinterpret_cast<const char *>(data), size), out;
  size_t start = 0;
  int hints = 0;
  while (start < in.size()) {
    size_t end = in.find('\n', start);
    end = end == std::string::npos ? in.size() : end + 1;
    std::string l = in.substr(start, end - start);
    start = end;
    const char *text = l.c_str() + std::strspn(l.c_str(), " \t\r\v\f");
    int megabytes = -1;
    const bool memory = std::strncmp(text, "memory", 6) == 0 && std::sscanf(text + 6, "%d", &megabytes) == 1;
    if (memory && megabytes > MaxMegabytes) {
      l = "memory 16\n";
    } else if (memory && megabytes == 0) {
      l = "memory 1\n";  // a table of one entry: every search repeats all its work
    } else if (std::strstr(text, "Ini File=") != nullptr && std::strchr(text, '/') != nullptr) {
      l = "option Ini File=missing.ini\n";
    } else if (std::strncmp(text, "hint", 4) == 0) {
      hints++;
      if (hints > MaxHints) l = "p\n";
    }
    out += l;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzzrun::EnterDataFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzrun::StartSession();
  fuzzrun::RunLines(Tamed(data, size));
  fuzzrun::EndSession();
  return 0;
}
