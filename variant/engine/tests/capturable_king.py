"""vornix in a set-up position where the side to move can take the opposing king, driven
through its real standard input and output: every move given is refused and the board stays,
the engine plays nothing (it resigns, refusing its own move), the hint names the capture, and
a normal game goes on afterwards."""
import os
import shutil
import sys
import tempfile

from program_process import program_path
from xboard_driver import XBoardProgram

BIN = os.environ.get("CHESS_BIN", "")
VORNIX = program_path("vornix")
SKIP = 77


class Session:
    def __init__(self, folder):
        self.eng = XBoardProgram([VORNIX, "16"], cwd=folder)
        for _ in range(4):  # the greeting
            assert self.eng.read_line(30) is not None, "no greeting"

    def ask(self, *lines, timeout=60):
        """Everything printed in answer to `lines`, up to the pong of a ping sent after them."""
        for line in lines:
            self.eng.send(line)
        return self.eng.pinged(timeout)

    def board(self):
        rows = self.ask("p")
        assert len(rows) == 8, "board print %r" % rows
        return rows


def check(cond, what, transcript):
    if not cond:
        raise AssertionError("%s\ntranscript:\n%s" % (
            what, "\n".join("%s %s" % t for t in transcript[-40:])))


def main():
    if not os.access(VORNIX, os.X_OK) or not os.path.exists(program_path("vrnx.ini")):
        print("SKIP: no vornix or vrnx.ini in CHESS_BIN=%r" % BIN)
        return SKIP
    folder = tempfile.mkdtemp(prefix="vornix-king-")
    shutil.copy(program_path("vrnx.ini"), folder)
    s = Session(folder)
    t = s.eng.transcript
    try:
        s.ask("xboard", "protover 2")
        # White to move; the queen on e2 attacks the black king on e8.
        s.ask("new", "force", "edit", "#", "Ke1", "Qe2", "c", "Ke8", ".")
        start = s.board()
        for move in ("e1d1", "e2e3", "e2e8"):
            got = s.ask(move)
            check(got == ["Illegal move:%s" % move, ""], "%s: answer %r" % (move, got), t)
            check(s.board() == start, "%s changed the board" % move, t)
        got = s.ask("hint")
        check(got == ["Hint: e2e8"], "hint: %r" % got, t)
        # The engine to move: it plays nothing and says so.
        got = s.ask("go")
        check(not any(l.startswith("move ") for l in got), "engine moved: %r" % got, t)
        check(got == ["resign { refuses own move }"], "go: %r" % got, t)
        check(s.board() == start, "go changed the board", t)
        # Black to move in the same position is an ordinary game: the king steps out of check.
        s.ask("force", "black", "force")
        got = s.ask("e8d8")
        check(got == [], "e8d8 refused: %r" % got, t)
        check(s.board() != start, "e8d8 not played", t)
        # And a fresh game plays normally.
        got = s.ask("new", "st 1", "e2e4", timeout=30)
        check(any(l.startswith("move ") for l in got), "no engine reply after new: %r" % got, t)
        s.eng.send("quit")
        status = s.eng.close()
        check(status == 0, "exit status %r" % status, t)
    finally:
        try:
            s.eng.proc.kill()
        except OSError:
            pass
        shutil.rmtree(folder, ignore_errors=True)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
