"""The rules referee: fairy-stockfish, a rules-complete engine, asked over UCI.

Positions are given as a start (the variant's start position or a FEN) plus a list of
moves in coordinate notation. The referee answers the legal moves, the FEN, whether the
side to move is in check, and whether the game is over by mate or stalemate.
"""
import os
import subprocess

from output_reader import OutputEnded, OutputReader
from program_process import installed_program

REFEREE_CANDIDATES = ("/usr/games/fairy-stockfish", "fairy-stockfish")
SKIP = 77  # exit code that CTest reports as a skipped test


def find_referee():
    return installed_program(REFEREE_CANDIDATES)


class RefereeError(RuntimeError):
    pass


class Referee:
    def __init__(self, variant="chess", timeout=30.0, variant_path=None):
        path = find_referee()
        if path is None:
            raise RefereeError("fairy-stockfish not found (Debian package fairy-stockfish)")
        self.timeout = timeout
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.output = OutputReader(self.proc.stdout)
        self._send("uci")
        self._wait_for(lambda l: l == "uciok")
        self.variant = variant
        if variant_path:  # a variants file of the tests' own, read before the variant is chosen
            self._send("setoption name VariantPath value " + variant_path)
        self._send("setoption name UCI_Variant value " + variant)
        self._sync()

    # -- plumbing ---------------------------------------------------------------
    def _send(self, text):
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()

    def _wait_for(self, done):
        seen = []
        while True:
            try:
                line = self.output.get(self.timeout)
            except OutputEnded:
                raise RefereeError("referee ended; saw: %r" % seen[-5:])
            if line is None:
                raise RefereeError("referee timed out; saw: %r" % seen[-5:])
            seen.append(line)
            if done(line):
                return seen

    def _sync(self):
        self._send("isready")
        self._wait_for(lambda l: l == "readyok")

    def _position(self, moves, fen):
        start = "fen " + fen if fen else "startpos"
        cmd = "position " + start
        if moves:
            cmd += " moves " + " ".join(moves)
        self._send(cmd)

    # -- questions --------------------------------------------------------------
    def legal_moves(self, moves=(), fen=None):
        """All legal moves of the position, in the referee's coordinate notation."""
        self._check_line(moves, fen)
        return self._perft1(moves, fen)

    def _perft1(self, moves, fen):
        self._position(moves, fen)
        self._send("go perft 1")
        # readyok can overtake the perft lines: wait for the closing count instead.
        seen = self._wait_for(lambda l: l.startswith("Nodes searched:"))
        result = []
        for line in seen:
            if ":" in line and not line.startswith("Nodes"):
                move, count = line.split(":", 1)
                if count.strip().isdigit():
                    result.append(move.strip())
        return result

    def perft(self, depth, moves=(), fen=None):
        self._position(list(moves), fen)
        self._send("go perft %d" % depth)
        seen = self._wait_for(lambda l: l.startswith("Nodes searched:"))
        return int(seen[-1].split(":")[1])

    def display(self, moves=(), fen=None):
        """The referee's own description: a dict with 'fen' and 'checkers'."""
        self._position(list(moves), fen)
        self._send("d")
        seen = self._wait_for(lambda l: l.startswith("Checkers:"))
        info = {}
        for line in seen:
            if line.startswith("Fen:"):
                info["fen"] = line[4:].strip()
            if line.startswith("Checkers:"):
                info["checkers"] = line[9:].split()
        return info

    def fen(self, moves=(), fen=None):
        return self.display(moves, fen)["fen"]

    def in_check(self, moves=(), fen=None):
        return bool(self.display(moves, fen)["checkers"])

    def status(self, moves=(), fen=None):
        """'checkmate', 'stalemate' or 'ongoing' (draw rules are not judged here)."""
        if self.legal_moves(moves, fen):
            return "ongoing"
        return "checkmate" if self.in_check(moves, fen) else "stalemate"

    def _check_line(self, moves, fen):
        # The referee silently stops at the first illegal move of a line: make sure the
        # last move of the line really was played, so that no answer is about another
        # position than the one asked for.
        moves = list(moves)
        if not moves:
            return
        before = self._perft1(moves[:-1], fen)
        if moves[-1] not in before:
            raise RefereeError("move %s is not legal after %s" % (moves[-1], " ".join(moves[:-1])))

    def close(self):
        if self.proc.poll() is None:
            try:
                self._send("quit")
            except (BrokenPipeError, OSError):
                pass
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def referee_or_skip(variant="chess"):
    """A referee, or exit with the skip code when the package is not installed."""
    try:
        return Referee(variant)
    except RefereeError as e:
        if os.environ.get("CI"):
            # CI installs the referee: its absence there is a fault, not a reason to skip.
            print("FAIL:", e)
            raise SystemExit(1)
        print("SKIP:", e)
        raise SystemExit(SKIP)
