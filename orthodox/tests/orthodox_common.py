"""Shared pieces of the orthodox engines' end-to-end tests."""
import re
import sys

import case_runner
from program_process import program_path
from referee import referee_or_skip
from xboard_driver import XBoardProgram

EDITIONS = ("a", "b", "c")
MOVE_LINE = re.compile(r"^move ([a-h][1-8][a-h][1-8])$")
# The fence: a word that is neither a command nor a move. Every edition answers it with its
# error line once it has read it, after it has answered every line sent before it.
FENCE = "zzsync"
FENCE_ANSWER = "Error (unknown command): " + FENCE
ANSWER_WAIT = 60.0  # seconds for an answer; the fenced ones here come in well under one


def program(edition):
    return program_path("xbortho-" + edition)


def start(edition, *args):
    """The engine running, its greeting (one empty line) read."""
    eng = XBoardProgram([program(edition)] + [str(a) for a in args])
    greeting = eng.read_line(10)
    if greeting != "":
        raise AssertionError("greeting %r, expected an empty line" % greeting)
    return eng


def answer(eng, timeout=ANSWER_WAIT, after=None):
    """Every line the engine prints in answer to the lines sent so far, up to the answer of
    the fence sent now (empty lines kept). `after` names the last line sent, for the
    message when no answer comes."""
    try:
        return eng.fenced(FENCE, FENCE_ANSWER, timeout)
    except TimeoutError as e:
        raise AssertionError("no answer within %.0f s%s: %s" % (
            timeout, " after " + after if after else "", e))


def run_cases(doc, make_cases, argv=None):
    """The case runner of a test script: --program xbortho-X [--only NAME]. Every method
    test_* of the object make_cases(edition, referee) is a case; exit status 1 when any
    failed."""
    args = case_runner.program_arguments(doc, argv)
    ref = referee_or_skip()
    cases = make_cases(args.program.rsplit("-", 1)[-1], ref)
    try:
        ran, failed = case_runner.run_cases(
            [(n, getattr(cases, n)) for n in dir(cases) if n.startswith("test_")], args.only)
    finally:
        ref.close()
    print("%d cases, %d failed" % (ran, failed))
    return 1 if failed else 0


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
