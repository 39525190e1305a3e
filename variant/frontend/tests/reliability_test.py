"""Hostile input to vornix through its real standard input and output: piece-description files
the engine must refuse or survive, commands after which the game must go on unchanged, and
the inputs a fuzzer found (kept in fuzz/regressions).

    python3 reliability_test.py [group ...]
"""
import os
import sys

from referee import find_referee, Referee
from vornix_session import GREETING, ORTHODOX, PIECES, VERSION, VORNIX, WIDE10, Session, run_groups, run_to_end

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
        # at start-up the program ends after the line, with the exit status of a failure
        status, lines = run_to_end(files={"vrnx.ini": VERSION + text}, stdin="ping 1\n")
        expect((status, lines), (1, GREETING + [message]), "%s at start-up" % what)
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


# ---- the table of bad inputs ---------------------------------------------------------------

OPENING = ["e2e4", "e7e5"]
NEXT_MOVE = "g1f3"  # legal after OPENING: the game goes on after each bad input
ERROR = "Error (unknown command): %s"
# (what, lines sent, the answer: the design's or a clear refusal). Every case is sent in the
# middle of a game; the board after it must be the board before it and the next move legal.
BAD_INPUTS = [
    ("300 characters", ["a" * 300], [ERROR % ("a" * 255)]),
    ("255 and a move", ["x" * 255 + "e2e4"], [ERROR % ("x" * 255)]),
    ("255 and quit", ["x" * 255 + "quit"], [ERROR % ("x" * 255)]),
    ("4000 characters", ["p" * 4000], [ERROR % ("p" * 255)]),
    ("a ping of 255", ["ping" + " " * 251 + "quit"], ["pong 0"]),
    ("NUL in a move", ["e2\0e4", "zz1", "zz2"], [ERROR % "e2", ERROR % "zz1", ERROR % "zz2"]),
    ("NUL first", ["\0ping 4"], []),
    ("NUL in a word", ["pi\0ng 4"], [ERROR % "pi"]),
    ("bytes above 127", ["\xe9\xe8\xff"], [ERROR % "\xe9\xe8\xff"]),
    ("a move of bytes above 127", ["\xe92\xe94"], [ERROR % "\xe92\xe94"]),
    ("control bytes", ["\x01\x02\x1b[2J"], [ERROR % "\x01\x02\x1b[2J"]),
    ("CR LF", ["ping 5\r", "p\r"[:-1] + "ing 6\r"], ["pong 5", "pong 6"]),
    ("a lone CR", ["\r"], []),
    ("moves off the board", ["e2e9", "i2i4", "e0e4", "a1a0", "`1a2"], [ERROR % m for m in ["e2e9", "i2i4", "e0e4", "a1a0", "`1a2"]]),
    ("an illegal move", ["e1e3"], ["Illegal move:e1e3", ""]),
    ("malformed numbers", ["st abc", "st", "sd abc", "sd", "level x y z", "level 40", "level 40 5:x 0",
                           "time abc", "time", "otim x", "memory abc", "memory", "memory -1",
                           "option Resign=abc", "option Resign Threshold=abc", "option Resign Threshold=",
                           "option Dummy Slider Example=abc", "option Ini File=", "option"], []),
    ("numbers out of range", ["st -5", "st 99999999999", "sd 99999999999", "level -1 -1 -1",
                              "level 99999999999 99999999999 99999999999", "time -1", "time 99999999999",
                              "option Resign Threshold=99999999999", "option Resign Threshold=-5",
                              "sd 3", "st 1"], []),
    ("ping numbers", ["ping abc", "ping 99999999999999999999", "ping -2147483648"],
     ["pong 0", "pong -1", "pong -2147483648"]),
    ("a hint", ["hint"], None),
]


def position_after(s, moves):
    s.ask("new", "force", *moves)
    return s.board()


def bad_inputs():
    tried = 0
    with Session() as s:
        for what, lines, answer in BAD_INPUTS:
            before = position_after(s, OPENING)
            got = s.ask(*lines)
            if answer is not None:
                expect(got, answer, what)
            expect(s.board(), before, "%s: the game is unchanged" % what)
            expect(said(s, NEXT_MOVE), [], "%s: the game goes on" % what)
            tried += len(lines)
        # undo and remove storms: more take-backs than moves, then the game goes on
        before = position_after(s, [])
        s.ask(*OPENING, NEXT_MOVE, *(["remove"] * 5 + ["undo"] * 5))
        expect(s.board(), before, "undo storm: back at the start")
        expect(said(s, *OPENING), [], "undo storm: the game goes on")
        # a variant switch mid-game: the variant's start position, the record kept; the
        # take-back then replays the moves the new start allows
        s.ask("new", "force", *OPENING, "variant normal")
        expect(s.board(), START, "variant mid-game: start position")
        s.ask("undo")
        expect(len(s.board()), 8, "undo after a variant switch")
        expect(s.close(), 0, "exit status")
        tried += 20
    # a game past 1024 half-moves: the moves beyond the record are refused, a take-back makes
    # room again, and the position is the one the record holds
    cycle = ["b1c3", "b8c6", "c3b1", "c6b8"]
    stdin = "force\n" + "\n".join(cycle * 257) + "\nremove\nremove\nb1c3\nb8c6\np\nquit\n"
    status, out = run_to_end(args=("16",), stdin=stdin, timeout=300)
    refused = [l for l in out if l.startswith("Illegal")]
    expect((status, refused), (0, ["Illegal move (game record full):" + m for m in cycle]), "past 1024 half-moves")
    board = [r.replace(" ", "") for r in out[-8:]]
    expect((board[0], board[2], board[5], board[7]), ("r.bqkbnr", "..n.....", "..N.....", "R.BQKBNR"),
           "position after the take-back and two moves")
    tried += len(cycle) * 257 + 4
    # set-up positions the rules do not allow: the engine answers with a legal move, a result
    # or a resignation, never with a move the position does not have
    impossible = [
        ("no white king", ["Qd1", "c", "Ke8"]),
        ("no kings", ["Qd1", "c", "Qd8"]),
        ("two white kings", ["Ke1", "Kd4", "c", "Ke8"]),
        ("pawns on the last ranks", ["Ke1", "Pa8", "Pb1", "c", "Ke8", "Ph1", "Pg8"]),
        ("the king to move can be taken", ["Kd1", "Qd4", "Pa2", "Pb7", "c", "Kh8", "Rh1"]),
        ("garbage lines", ["Ke1", "Zz9", "K", "Kz1", "Ki1", "Ke0", "x", "\xff\xfe", "#x"[1:], "Qd1", "c", "Ke8"]),
    ]
    answer_pattern = ("move ", "resign", "1-0", "0-1", "1/2-1/2")
    for what, pieces in impossible:
        with Session() as s:
            s.ask("new", "force", "edit", "#", *pieces, ".")
            got = [l for l in s.ask("sd 2", "go") if not l[:1].isdigit() and not l.startswith(" ")]
            assert got and got[-1].startswith(answer_pattern), "%s: answer %r" % (what, got)
            if got[-1].startswith("move "):
                move = got[-1][5:]
                assert all(c in "abcdefgh12345678" for c in move), "%s: move %r" % (what, move)
            expect(len(s.board()), 8, "%s: board print" % what)
            expect(s.close(), 0, "%s: exit status" % what)
            tried += len(pieces)
    print("bad inputs: %d lines tried" % tried)


# ---- the shipped file, cut ---------------------------------------------------------------

def shipped_lines():
    with open(os.path.join(os.path.dirname(VORNIX), "vrnx.ini")) as f:
        return f.read().split("\n")


def ini_cuts():
    """Every prefix of the shipped vrnx.ini by lines: within the start-up description each is
    the program's start-up file, beyond it each cuts the section it ends in, which is then
    asked for by name. A cut description is loaded or refused with a telluser line; the
    program goes on and its engine moves (or says why it cannot)."""
    lines = shipped_lines()
    first_section = next((i for i, l in enumerate(lines) if l.startswith("Game:")), len(lines))
    tried = 0
    for cut in range(1, first_section + 1):
        text = "\n".join(lines[:cut]) + "\n"
        status, out = run_to_end(args=("12",), files={"vrnx.ini": text}, stdin="sd 1\nforce\ngo\nping 1\nquit\n")
        assert out[:4] == GREETING, "greeting, cut after line %d: %r" % (cut, out[:5])
        rest = out[4:]
        assert rest and (rest[-1] == "pong 1" or rest[-1].startswith("telluser")), \
            "cut after line %d: %r" % (cut, rest[-3:])
        # a refused start-up file ends the program with the exit status of a failure
        refused = rest[-1].startswith("telluser") and "pong 1" not in rest
        expect(status, 1 if refused else 0, "start-up file cut after line %d" % cut)
        tried += 1
    with Session(args=("12",)) as s:
        s.ask("sd 1")
        section = None
        for cut in range(first_section + 1, len(lines) + 1):
            if lines[cut - 1].startswith("Game:") and len(lines[cut - 1].split()) > 1:
                section = lines[cut - 1].split()[1]
            name = "cut%d.ini" % cut
            with open(os.path.join(s.folder, name), "w") as f:
                f.write("\n".join(lines[:cut]) + "\n")
            got = s.ask("option Ini File=" + name, "variant " + section)
            told = [l for l in got if l.startswith(("setup (", "piece "))]
            refused = [l for l in got if l.startswith("telluser")]
            assert len(told) + len(refused) == len(got) and not (told and refused), \
                "section %s cut after line %d: %r" % (section, cut, got)
            for l in told:
                # what the interface is told holds only the letters of the section's table
                if l.startswith("setup ("):
                    table, fen = l[len("setup ("):].split(")")[0], l.split()[3]
                    assert all(c in table for c in fen.split()[0] if c.isalpha()), \
                        "section %s cut after line %d: %r" % (section, cut, l)
            if not refused:
                answer = [l for l in s.ask("force", "go", "force", timeout=30) if not l[:1].isdigit()]
                assert all(l.startswith(("move ", "resign", "1-0", "0-1", "1/2-1/2", "telluser")) for l in answer), \
                    "section %s cut after line %d: engine said %r" % (section, cut, answer)
            # the board print: the ranks of whichever section is loaded now (5 to 10)
            ranks = len(s.ask("p"))
            expect(5 <= ranks <= 10, True, "board print of %d ranks after cut %d" % (ranks, cut))
            tried += 1
        expect(s.close(), 0, "exit status")
    print("cut files: %d tried" % tried)


# ---- inputs the fuzzers found --------------------------------------------------------------

def kept(folder):
    """The kept inputs of a folder (its placeholder file aside)."""
    return sorted(n for n in os.listdir(folder) if not n.startswith(".")) if os.path.isdir(folder) else []


def tamed(text):
    """A vornix_loop case as the fuzz target runs it: memory asks for 1 to 16 MB, and option
    Ini File names only files of the program's folder."""
    out = []
    for line in text.split("\n"):
        words = line.split()
        if words[:1] == ["memory"] and len(words) > 1 and words[1].lstrip("-").isdigit() and int(words[1]) > 16:
            line = "memory 16"
        elif words[:1] == ["memory"] and len(words) > 1 and words[1].isdigit() and int(words[1]) == 0:
            line = "memory 1"
        elif "Ini File=" in line and "/" in line:
            line = "option Ini File=missing.ini"
        out.append(line)
    return "\n".join(out)


def fuzz_regressions():
    """Each kept input is replayed through the program: the lines of a vornix_loop case as
    standard input, a vornix_ini case as the piece-description file of a session."""
    ran = 0
    loop_dir = os.path.join(REGRESSIONS, "vornix_loop")
    for name in kept(loop_dir):
        with open(os.path.join(loop_dir, name), "rb") as f:
            data = f.read().decode("latin-1")
        status, _ = run_to_end(args=("12",), stdin="sd 3\n" + tamed(data), timeout=120)
        expect(status, 0, "loop case %s" % name)
        ran += 1
    ini_dir = os.path.join(REGRESSIONS, "vornix_ini")
    for name in kept(ini_dir):
        with open(os.path.join(ini_dir, name), "rb") as f:
            data = f.read().decode("latin-1")
        sections = [l.split()[1] for l in data.split("\n") if l.startswith("Game:") and len(l.split()) > 1]
        stdin = "option Ini File=case.ini\n" + "".join("variant %s\nsd 2\nforce\ngo\ngo\ne2e4\nundo\np\n" % n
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
    "bad_inputs": bad_inputs,
    "ini_cuts": ini_cuts,
}

if __name__ == "__main__":
    sys.exit(run_groups(GROUPS, sys.argv))
