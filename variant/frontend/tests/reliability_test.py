"""Hostile input to vornix through its real standard input and output: piece-description files
the engine must refuse or survive, commands after which the game must go on unchanged, and
the inputs a fuzzer found (kept in fuzz/regressions).

    python3 reliability_test.py [group ...]
"""
import os
import sys

from referee import find_referee, Referee
from vornix_session import GREETING, ORTHODOX, PIECES, VERSION, WIDE10, Session, run_groups, run_to_end

HERE = os.path.dirname(os.path.abspath(__file__))
REGRESSIONS = os.path.join(HERE, "..", "fuzz", "regressions")
START = ["rnbqkbnr", "++++++++", "........", "........", "........", "........", "********",
         "RNBQKBNR"]
AFTER_E4 = START[:4] + ["....*..."] + START[5:6] + ["****.***"] + START[7:]


def expect(got, want, what):
    assert got == want, "%s:\n  got  %r\n  want %r" % (what, got, want)


def said(session, *lines):
    """The non-empty lines printed in answer (a refused move's line keeps the line end it was
    given, which prints an empty line after it)."""
    return [l for l in session.ask(*lines) if l]


def with_piece(pieces, letter_line, steps):
    """PIECES with the step lines of the piece whose line is `letter_line` replaced."""
    head, rest = pieces.split(letter_line + "\n", 1)
    tail = rest[rest.index(":") - 1:] if ":" in rest else ""
    return head + letter_line + "\n" + "".join(s + "\n" for s in steps) + tail


# ---- descriptions the reader refuses, at start-up and after it ------------------------------

REFUSED = [
    # (what, description, telluser line)
    ("huge step", "8x8\n6 4 5 7 3 5 4 6\n6 4 5 7 3 5 4 6\n" + with_piece(PIECES, "R:500", ["2147483647,3"]),
     "telluser step 2147483647 cannot be a move, not -127 to 127"),
    ("step past the board", "8x8\n6 4 5 7 3 5 4 6\n6 4 5 7 3 5 4 6\n" + with_piece(PIECES, "n:300", ["-128,7"]),
     "telluser step -128 cannot be a move, not -127 to 127"),
    ("huge value", ORTHODOX.replace("Q:950", "Q:2147483647"), "telluser piece value 2147483647, not -30000 to 30000"),
    ("low value", ORTHODOX.replace("n:300", "n:-30001"), "telluser piece value -30001, not -30000 to 30000"),
    ("13 files", "13x8\n" + ORTHODOX.split("\n", 1)[1], "telluser unsupported board size 13x8"),
    ("width only", "9x\nP:100\n", "telluser unsupported board size 9x8"),
]
# Values and steps at the bounds are usable.
ACCEPTED = [
    ("widest step", "8x8\n6 4 5 7 3 5 4 6\n6 4 5 7 3 5 4 6\n" + with_piece(PIECES, "n:300", ["14,7", "127,7", "-127,7"])),
    ("largest values", ORTHODOX.replace("Q:950", "Q:30000").replace("b:300", "b:-30000")),
]


def refused_files():
    for what, text, message in REFUSED:
        # at start-up the program ends after the line
        status, lines = run_to_end(files={"vrnx.ini": VERSION + text}, stdin="ping 1\n")
        expect((status, lines), (0, GREETING + [message]), "%s at start-up" % what)
        # later the loaded variant and the game being played stay
        ini = VERSION + WIDE10 + "Game: normal\n" + WIDE10 + "Game: bad\n" + text
        with Session(files={"vrnx.ini": ini}) as s:
            s.ask("force", "e2e4")
            expect(s.ask("variant bad"), [message], "%s: variant" % what)
            s.ask("option Ini File=bad.ini")
            board = s.board()
            expect((board[0], board[4][4]), ("rnbqnkbnbr", "*"), "%s: game kept" % what)
            expect(s.ask("e7e5"), [], "%s: the game goes on" % what)
    for what, text in ACCEPTED:
        with Session(files={"vrnx.ini": VERSION + text}) as s:
            expect(s.ask("sd 2", "go")[-1][:5], "move ", "%s: the engine plays" % what)
    # a missing file or a folder named with the option after start-up is refused: the game stays
    with Session(files={"vrnx.ini": None}) as s:
        s.ask("force", "e2e4")
        for name, message in [("none.ini", "telluser piece-desription file 'none.ini'  not found"),
                              ("/", "telluser incompatible vrnx.ini file")]:
            s.ask("option Ini File=" + name)
            expect(s.ask("new"), [message], "new with %s" % name)
            expect(s.board(), AFTER_E4, "game kept after new with %s" % name)
        expect(s.close(), 0, "exit status")


# ---- pieces that make the move loop leave the board or never end ----------------------------

NARROW = (VERSION + "1x8\n3\n6\n" + "P:100\n-16,6\nP:100\n16,6\nK:-1\n16,7\n-16,7\nn:300\n14,7\n"
          "b:300\n15,3\nR:500\n-16,3\n16,24\nQ:950\n1,3\n")
# A hopper on a cylinder without a stop: its ray goes round the row for ever unless bounded.
ROUND = VERSION + ORTHODOX.replace("n:300\n14,7\n-14,7\n18,7\n-18,7\n31,7\n-31,7\n33,7\n-33,7\n", "n:300\n1,10a\n")
# A step that switches back and forth between one column right and one left.
ZIGZAG = VERSION + ORTHODOX.replace("n:300\n14,7\n-14,7\n18,7\n-18,7\n31,7\n-31,7\n33,7\n-33,7\n",
                                    "n:300\n1,ffffe00a\n")


def move_loop_bounds():
    # a castling step of a one-file board: the partner's destination lies off the board
    with Session(files={"vrnx.ini": NARROW}) as s:
        s.ask("force", "black", "force", "edit", "#", "Ka1", "c", "Ra8", "Ka4", ".")
        before = s.board()
        expect(said(s, "a8a6"), ["Illegal move:a8a6"], "castling on a one-file board")
        expect(s.board(), before, "board after the refused castling")
        expect(said(s, "a8a7")[0], "Illegal move:a8a7", "the pass square is no move")
    # rays that would never end: the engine moves, and the move is one the board allows
    for what, ini in [("cylinder hopper", ROUND), ("zigzag", ZIGZAG)]:
        with Session(files={"vrnx.ini": ini}) as s:
            answer = s.ask("sd 3", "go", timeout=30)
            expect(answer[-1][:5], "move ", "%s: the engine moves" % what)
            expect(s.close(), 0, "%s: exit status" % what)


# ---- side switches, thinking-line time -------------------------------------------------------

def side_switch():
    castled = ["e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1"]
    referee = find_referee()
    if referee is None:
        raise AssertionError("fairy-stockfish not found")
    with Referee() as ref:
        # white to move after White's castling: the referee's legal moves of that position
        fen = ref.fen(castled).split()
        fen[1] = "w"
        fen[3] = "-"
        white_fen = " ".join(fen)
        legal = ref.legal_moves(fen=white_fen)
    with Session() as s:
        s.ask("force", *castled)
        s.ask("white", "force")
        expect(s.ask("b2b3"), [], "a White move after white")
    # every move the referee allows is accepted, and a few it does not are refused
    for move in legal[:: max(1, len(legal) // 8)] + ["e1g1", "b2b5"]:
        with Session() as s:
            s.ask("force", *castled)
            s.ask("white", "force")
            want = [] if move in legal else ["Illegal move:" + move]
            expect(said(s, move), want, "move %s after white" % move)
    # black given after a black double step: the same for Black
    with Session() as s:
        s.ask("force", "e2e4", "e7e5", "black", "force")
        expect(s.ask("d7d5"), [], "a Black move after black")
    # the side to move stays: the double step's skip square stays with it
    with Session() as s:
        s.ask("force", "e2e4", "d7d5", "e4e5", "f7f5", "white", "force")
        expect(s.ask("e5f6"), [], "en passant after white with White to move")


def thinking_time():
    with Session() as s:
        s.ask("post", "force")
        lines = s.ask("e2e4", "e7e5", "undo")
        rows = [l.split() for l in lines if len(l.split()) == 5 and l.split()[0].isdigit()]
        assert rows, "no thinking lines in %r" % lines
        for row in rows:
            assert 0 <= int(row[2]) <= 500, "time column %r of %r" % (row[2], row)


# ---- inputs the fuzzers found --------------------------------------------------------------

def kept(folder):
    """The kept inputs of a folder (its placeholder file aside)."""
    return sorted(n for n in os.listdir(folder) if not n.startswith(".")) if os.path.isdir(folder) else []


def fuzz_regressions():
    """Each kept input is replayed through the program: the lines of a vornix_loop case as
    standard input, a vornix_ini case as the piece-description file of a session."""
    ran = 0
    loop_dir = os.path.join(REGRESSIONS, "vornix_loop")
    for name in kept(loop_dir):
        with open(os.path.join(loop_dir, name), "rb") as f:
            data = f.read().decode("latin-1")
        status, _ = run_to_end(args=("12",), stdin="sd 3\n" + data.replace("\0", ""), timeout=120)
        expect(status, 0, "loop case %s" % name)
        ran += 1
    ini_dir = os.path.join(REGRESSIONS, "vornix_ini")
    for name in kept(ini_dir):
        with open(os.path.join(ini_dir, name), "rb") as f:
            data = f.read().decode("latin-1")
        sections = [l.split()[1] for l in data.split("\n") if l.startswith("Game:") and len(l.split()) > 1]
        stdin = "option Ini File=case.ini\n" + "".join("variant %s\nsd 2\nforce\ngo\ngo\nundo\n" % n
                                                     for n in sections[:4]) + "quit\n"
        status, _ = run_to_end(args=("12",), files={"vrnx.ini": None, "case.ini": data}, stdin=stdin,
                               timeout=120)
        expect(status, 0, "ini case %s" % name)
        ran += 1
    print("replayed %d fuzz regression cases" % ran)


GROUPS = {
    "refused_files": refused_files,
    "move_loop_bounds": move_loop_bounds,
    "side_switch": side_switch,
    "thinking_time": thinking_time,
    "fuzz_regressions": fuzz_regressions,
}

if __name__ == "__main__":
    sys.exit(run_groups(GROUPS, sys.argv))
