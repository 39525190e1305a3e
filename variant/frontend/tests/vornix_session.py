"""Runs vornix in a folder of its own, with the piece-description files a test gives it, and
exchanges protocol lines with it through its real standard input and output."""
import os
import shutil
import subprocess
import tempfile

from program_process import program_path
from xboard_driver import XBoardProgram

BIN = os.environ.get("CHESS_BIN", "")
VORNIX = program_path("vornix")
SHIPPED_INI = program_path("vrnx.ini")
SKIP = 77

GREETING = [
    "tellics say     Vornix 4.8L",
    "tellics say     by Kelvaren",
    "tellics say Gothic Chess is protected by U.S. patent #6,481,716 by Vantrel.",
    "tellics say Falcon Chess is protected by U.S. patent #5,690,334 by Quorran",
]

VERSION = "version 4.8(w)\n"

# Descriptions for fixture files: orthodox chess as shipped, and the same pieces on wider
# boards (the back ranks are type numbers: 6 rook, 4 knight, 5 bishop, 7 queen, 3 king).
PIECES = ("P:100\n-16,6\n-16,24\n-15,5\n-17,5\n"
          "P:100\n16,6\n16,24\n15,5\n17,5\n"
          "K:-1\n1,7\n-1,7\n16,7\n-16,7\n15,7\n-15,7\n17,7\n-17,7\n1,24\n-1,24\n"
          "n:300\n14,7\n-14,7\n18,7\n-18,7\n31,7\n-31,7\n33,7\n-33,7\n"
          "b:300\n15,3\n-15,3\n17,3\n-17,3\n"
          "R:500\n1,3\n-1,3\n16,3\n-16,3\n"
          "Q:950\n1,3\n-1,3\n16,3\n-16,3\n15,3\n-15,3\n17,3\n-17,3\n")
ORTHODOX = "8x8\n6 4 5 7 3 5 4 6\n6 4 5 7 3 5 4 6\n" + PIECES
WIDE10 = "10x8\n6 4 5 7 4 3 5 4 5 6\n6 4 5 7 4 3 5 4 5 6\n" + PIECES
WIDE12 = "12x8\n6 4 5 7 4 5 3 5 4 7 4 6\n6 4 5 7 4 5 3 5 4 7 4 6\n" + PIECES


def vornix_or_skip():
    if not os.access(VORNIX, os.X_OK):
        print("SKIP: no vornix in CHESS_BIN=%r" % BIN)
        raise SystemExit(SKIP)


def handshake(eng):
    """The protocol version 2 opening of a game driver: xboard, protover 2, the features."""
    eng.send("xboard")
    eng.send("protover 2")
    eng.lines_until(r"^feature done=1$", 30)


def make_folder(files):
    """A fresh folder holding `files` (name -> text, or None for a copy of the shipped
    vrnx.ini)."""
    folder = tempfile.mkdtemp(prefix="vornix-test-")
    for name, text in files.items():
        if text is None:
            shutil.copy(SHIPPED_INI, os.path.join(folder, name))
        else:
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
    return folder


def run_to_end(args=("16",), files=None, stdin="", timeout=60):
    """Runs vornix with all of `stdin` at once; (exit status, output lines)."""
    folder = make_folder({"vrnx.ini": None} if files is None else files)
    try:
        done = subprocess.run([VORNIX, *args], cwd=folder, input=stdin, capture_output=True,
                              text=True, encoding="latin-1", timeout=timeout)
        return done.returncode, done.stdout.split("\n")[:-1] if done.stdout.endswith("\n") else done.stdout.split("\n")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


class Session:
    """One running vornix; `ask` sends lines and returns what it printed in answer."""

    def __init__(self, args=("16",), files=None, greet=True, cwd=None, wrapper=()):
        """Runs in a fresh folder holding `files`, or in the existing folder `cwd`; `wrapper`
        is a command line put in front of the program's (e.g. one that limits its memory)."""
        self.folder = None if cwd else make_folder({"vrnx.ini": None} if files is None else files)
        self.eng = XBoardProgram([*wrapper, VORNIX, *args], cwd=cwd or self.folder)
        if greet:
            got = [self.eng.read_line(30) for _ in GREETING]
            assert got == GREETING, "greeting %r" % got

    def send(self, *lines):
        for line in lines:
            self.eng.send(line)

    def ask(self, *lines, timeout=60):
        """Lines printed in answer to `lines`: everything up to the pong of a ping sent after
        them (the program answers in order, so the pong marks the end)."""
        self.send(*lines)
        return self.eng.pinged(timeout)

    def board(self, ranks=8):
        """The board as printed by p: `ranks` strings of the piece letters, the top rank first."""
        rows = self.ask("p")
        assert len(rows) == ranks, "board print %r" % rows
        return [r.replace(" ", "") for r in rows]

    def close(self):
        self.send("quit")
        status = self.eng.close()
        self._remove_folder()
        return status

    def kill(self):
        self.eng.kill()
        self._remove_folder()

    def _remove_folder(self):
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()


def run_groups(groups, argv):
    """Runs the named test groups (all when none is named); exit status 0 or 1."""
    vornix_or_skip()
    names = argv[1:] or list(groups)
    failed = 0
    for name in names:
        try:
            groups[name]()
            print("ok", name)
        except Exception as e:  # report every group, then fail
            import traceback
            traceback.print_exc()
            print("FAIL", name, e)
            failed += 1
    return 1 if failed else 0
