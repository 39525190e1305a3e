// fuzz_vornix_loop: the vornix command loop fed the input as a sequence of protocol lines.
//
// Two kinds of line are tamed before the loop sees them, since what they do is the machine's
// business rather than the engine's: memory asks for at most 16 megabytes (a request of
// gigabytes would only test the allocator), and option Ini File names only files of the data
// folder (a device such as a terminal would wait for ever).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "session.h"

namespace {

constexpr int MaxMegabytes = 16;

// The input with its memory and Ini File lines tamed.
std::string Tamed(const uint8_t *data, size_t size) {
  std::string in(reinterpret_cast<const char *>(data), size), out;
  size_t start = 0;
  while (start < in.size()) {
    size_t end = in.find('\n', start);
    end = end == std::string::npos ? in.size() : end + 1;
    std::string l = in.substr(start, end - start);
    start = end;
    const char *text = l.c_str() + std::strspn(l.c_str(), " \t\r\v\f");
    int megabytes;
    if (std::strncmp(text, "memory", 6) == 0 && std::sscanf(text + 6, "%d", &megabytes) == 1 &&
        megabytes > MaxMegabytes) {
      l = "memory 16\n";
    } else if (std::strstr(text, "Ini File=") != nullptr && std::strchr(text, '/') != nullptr) {
      l = "option Ini File=missing.ini\n";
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
