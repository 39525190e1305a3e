// fuzz_vornix_ini: the piece-description reader fed the input as the file, and the start
// position of every variant the reader accepted from it set up and printed.
//
// The session starts with the shipped vrnx.ini, names the input's file with the option Ini
// File and asks for each of its first sections by name; a refused description leaves the
// shipped variant in place, as the program does after its start-up. Each loaded variant is
// set up and printed; no search runs here: with odd pieces one search of a few plies, even
// the legality test of one move, can take minutes in this build, which makes a slow input,
// not a faulty one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "frontend.h"
#include "session.h"

namespace {

constexpr int MaxSections = 4;  // sections of one input that are played
constexpr int NameLength = 79;

char FilePath[] = "/tmp/fuzz_vornix_ini_XXXXXX";

// The names of the input's first section lines, "Game: NAME" in the first column.
std::vector<std::string> SectionNames(const std::string &text) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at < text.size() && names.size() < MaxSections) {
    char name[NameLength + 1];
    if (std::sscanf(text.c_str() + at, "Game: %79s", name) == 1) names.push_back(name);
    size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzzrun::EnterDataFolder();
  int fd = mkstemp(FilePath);
  if (fd < 0) std::abort();
  close(fd);
  std::atexit([] { unlink(FilePath); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  FILE *f = std::fopen(FilePath, "wb");
  if (f == nullptr) std::abort();
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  fuzzrun::StartSession();
  fuzzrun::RunLines(std::string("option Ini File=") + FilePath + "\n");
  for (const std::string &name : SectionNames(text)) { fuzzrun::RunLines("variant " + name + "\np\n"); }
  fuzzrun::RunLines("new\nquit\n");
  fuzzrun::EndSession();
  return 0;
}
