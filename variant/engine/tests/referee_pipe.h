// The rules referee (fairy-stockfish) driven over UCI through pipes, for legal-move lists and
// perft counts of orthodox chess positions given as move lists from the start position.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace vt {

class Referee {
 public:
  // Starts the referee for `variant` (a fairy-stockfish variant name, built in or defined in
  // the variants file `variantPath`); ok() is false when it is not installed.
  explicit Referee(const std::string &variant = "chess", const std::string &variantPath = "");
  ~Referee();
  bool ok() const { return ok_; }
  // Sorted UCI moves / perft count after `moves`, from the start position or from `fen`.
  std::vector<std::string> Legal(const std::string &moves, const std::string &fen = "");
  uint64_t Perft(const std::string &moves, int depth, const std::string &fen = "");
  // Whether the side to move is in check after `moves`.
  bool InCheck(const std::string &moves, const std::string &fen = "");
  // Whether the game has ended after `moves`, as the referee's search finds at the root:
  // "" when it goes on, else "decisive" (a mate score) or "draw".
  std::string Ending(const std::string &moves, const std::string &fen = "");

 private:
  void Send(const std::string &line);
  void Position(const std::string &moves, const std::string &fen);
  bool ReadLine(std::string &line);
  int in_ = -1, out_ = -1, pid_ = -1;
  bool ok_ = false;
  std::string buffer_;
};

}  // namespace vt

// In a GoogleTest body: skip the test when the referee is not installed, except under CI,
// which installs it, so that its absence there fails instead of passing unseen.
#define REFEREE_OR_SKIP(ref)                                                       \
  do {                                                                             \
    if (!(ref).ok()) {                                                             \
      if (std::getenv("CI")) FAIL() << "fairy-stockfish missing (CI installs it)"; \
      GTEST_SKIP() << "fairy-stockfish not installed";                             \
    }                                                                              \
  } while (0)
