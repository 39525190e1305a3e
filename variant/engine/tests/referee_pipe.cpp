/*
 * Runs the rules engine as a child process and turns its text output into move lists, counts and
 * verdicts. The constructor joins two pipes to it and completes the UCI handshake; a query then
 * sets a position, sends one command and reads up to the line that settles the answer. Queries
 * share the pipes and one line buffer, so they must run one at a time, and output left unread is
 * met by the next one.
 */
#include "referee_pipe.h"

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace vt {

namespace {
const char *const RefereePath = "/usr/games/fairy-stockfish";
}

Referee::Referee(const std::string &variant, const std::string &variantPath) {
  if (access(RefereePath, X_OK) != 0) return;
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
  // Process-wide: a write to a dead child then fails in Send instead of killing the test program.
  std::signal(SIGPIPE, SIG_IGN);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    close(toChild[1]);
    close(fromChild[0]);
    execl(RefereePath, RefereePath, static_cast<char *>(nullptr));
    // Reached only if execl fails; the parent then reads end of file and ok_ stays false.
    _exit(127);
  }
  close(toChild[0]);
  // While the parent held this write end, read would never report end of file after the child
  // exits.
  close(fromChild[1]);
  in_ = toChild[1];
  out_ = fromChild[0];
  Send("uci");
  std::string line;
  while (ReadLine(line))
    if (line == "uciok") {
      ok_ = true;
      break;
    }
  // The file goes first, since it may define the variant selected next.
  if (ok_ && !variantPath.empty()) Send("setoption name VariantPath value " + variantPath);
  if (ok_ && variant != "chess") Send("setoption name UCI_Variant value " + variant);
}

Referee::~Referee() {
  if (pid_ > 0) {
    Send("quit");
    close(in_);
    close(out_);
    waitpid(pid_, nullptr, 0);
  }
}

void Referee::Send(const std::string &line) {
  std::string s = line + "\n";
  size_t done = 0;
  while (done < s.size()) {
    ssize_t k = write(in_, s.data() + done, s.size() - done);
    if (k <= 0) return;
    done += static_cast<size_t>(k);
  }
}

bool Referee::ReadLine(std::string &line) {
  for (;;) {
    size_t nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return true;
    }
    char chunk[4096];
    ssize_t k = read(out_, chunk, sizeof chunk);
    if (k <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(k));
  }
}

void Referee::Position(const std::string &moves, const std::string &fen) {
  Send((fen.empty() ? std::string("position startpos") : "position fen " + fen) +
       (moves.empty() ? std::string() : " moves " + moves));
}

std::vector<std::string> Referee::Legal(const std::string &moves, const std::string &fen) {
  Position(moves, fen);
  Send("go perft 1");
  std::vector<std::string> out;
  std::string line;
  while (ReadLine(line)) {
    if (line.rfind("Nodes searched", 0) == 0) break;
    size_t colon = line.find(':');
    // Keeps lines like "e2e4: 1" (colon at 4) or "e7e8q: 1" (colon at 5); text with an earlier
    // space is dropped.
    if (colon != std::string::npos && colon >= 4 && colon <= 7 && line.find(' ') == colon + 1)
      out.push_back(line.substr(0, colon));
  }
  std::sort(out.begin(), out.end());
  return out;
}

uint64_t Referee::Perft(const std::string &moves, int depth, const std::string &fen) {
  Position(moves, fen);
  Send("go perft " + std::to_string(depth));
  std::string line;
  while (ReadLine(line))
    if (line.rfind("Nodes searched:", 0) == 0) return std::stoull(line.substr(15));
  return 0;
}

}  // namespace vt

namespace vt {

bool Referee::InCheck(const std::string &moves, const std::string &fen) {
  Position(moves, fen);
  Send("d");
  std::string line;
  // The prefix is 9 characters long; anything but blanks after it names a checking piece.
  while (ReadLine(line))
    if (line.rfind("Checkers:", 0) == 0) return line.find_first_not_of(' ', 9) != std::string::npos;
  return false;
}

}  // namespace vt

namespace vt {

std::string Referee::Ending(const std::string &moves, const std::string &fen) {
  Position(moves, fen);
  Send("go depth 1");
  std::string line, score;
  while (ReadLine(line)) {
    const size_t at = line.find(" score ");
    if (line.rfind("info", 0) == 0 && at != std::string::npos) score = line.substr(at + 7);
    if (line.rfind("bestmove", 0) == 0) {
      if (line.find("(none)") == std::string::npos) return "";
      // With no move left, the last score decides: "mate 0" gives "decisive", "cp 0" gives "draw".
      return score.rfind("mate", 0) == 0 ? "decisive" : "draw";
    }
  }
  return "";
}

}  // namespace vt
