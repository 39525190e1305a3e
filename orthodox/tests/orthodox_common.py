"""Shared pieces of the orthodox engines' end-to-end tests."""
import os
import re
import sys

from xboard_driver import XBoardProgram

EDITIONS = ("a", "b", "c")
MOVE_LINE = re.compile(r"^move ([a-h][1-8][a-h][1-8])$")


def program(edition):
    return os.path.join(os.environ.get("CHESS_BIN", "."), "xbortho-" + edition)


def start(edition, *args):
    """The engine running, its greeting (one empty line) read."""
    eng = XBoardProgram([program(edition)] + [str(a) for a in args])
    greeting = eng.read_line(10)
    if greeting != "":
        raise AssertionError("greeting %r, expected an empty line" % greeting)
    return eng


def edition_of(argv):
    for i, arg in enumerate(argv):
        if arg == "--program" and i + 1 < len(argv):
            return argv[i + 1].rsplit("-", 1)[-1]
    sys.exit("usage: --program xbortho-a|b|c")


def edit_lines(fen):
    """The edit-mode lines that set up the pieces of `fen`: white first, then 'c', black."""
    rows = fen.split()[0].split("/")
    white, black = [], []
    for r, row in enumerate(rows):
        c = 0
        for ch in row:
            if ch.isdigit():
                c += int(ch)
                continue
            square = "abcdefgh"[c] + str(8 - r)
            (white if ch.isupper() else black).append(ch.upper() + square)
            c += 1
    return ["edit", "#"] + white + ["c"] + black + ["."]


def castling_rights(fen):
    """The castling rights an engine infers from edited pieces: king and rook on their
    start squares."""
    rows = fen.split()[0].split("/")
    board = {}
    for r, row in enumerate(rows):
        c = 0
        for ch in row:
            if ch.isdigit():
                c += int(ch)
            else:
                board["abcdefgh"[c] + str(8 - r)] = ch
                c += 1
    rights = ""
    if board.get("e1") == "K":
        rights += "K" if board.get("h1") == "R" else ""
        rights += "Q" if board.get("a1") == "R" else ""
    if board.get("e8") == "k":
        rights += "k" if board.get("h8") == "r" else ""
        rights += "q" if board.get("a8") == "r" else ""
    return rights or "-"
