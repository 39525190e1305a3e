"""Protocol transcripts of vornix: every command and every failure line, through the
program's real standard input and output.

    python3 protocol_test.py [group ...]
"""
import os
import shutil
import subprocess
import sys

from vornix_session import (GREETING, ORTHODOX, SHIPPED_INI, VERSION, VORNIX, WIDE10, WIDE12, Session,
                            make_folder, run_groups, run_to_end)

SANITIZED = bool(os.environ.get("CHESS_SANITIZED"))

START = ["rnbqkbnr", "++++++++", "........", "........", "........", "........", "********",
         "RNBQKBNR"]

OPTIONS = [
    'feature option="Resign -check %d"',
    'feature option="Resign Threshold -spin %d 200 1200"',
    'feature option="Ini File -file %s"',
    'feature option="Playing Style ;-) -combo Brilliant /// *Brave /// Beautiful"',
    'feature option="Dummy Slider Example -slider 20 0 100"',
    'feature option="Dummy String Example -file happy birthday!"',
    'feature option="Dummy Path Example -path ."',
    'feature option="Clear Hash -button"',
    'feature option="Search -combo design /// strong"',
    "feature done=1",
]


def shipped_variants():
    """The section names of the shipped vrnx.ini in file order, as the variants feature lists them."""
    with open(SHIPPED_INI) as f:
        return ",".join(line.split()[1] for line in f if line.startswith("Game:"))


def feature_lines(variants, resign=0, threshold=800, ini="vrnx.ini"):
    options = list(OPTIONS)
    options[0] %= resign
    options[1] %= threshold
    options[2] %= ini
    return ['feature myname="Vornix 4.8L"', "feature memory=1", "feature setboard=1 ping=1 done=0",
            'feature variants="%s"' % variants] + options


def expect(got, want, what):
    assert got == want, "%s:\n  got  %r\n  want %r" % (what, got, want)


# ---- start-up, handshake and the commands that answer without the search ----------------

def handshake():
    # the default table size too: no exponent on the command line
    with Session(args=()) as s:
        expect(s.ask("xboard", "protover 2"), feature_lines(shipped_variants()), "protover answer")
        expect(s.ask("ping 7"), ["pong 7"], "ping 7")
        s.send("ping")
        expect(s.eng.read_line(10), "pong 0", "ping without a number")
        s.send("ping -12")
        expect(s.eng.read_line(10), "pong -12", "negative ping")
        # the option lines show the settings made since
        s.ask("option Resign=1", "option Resign Threshold=500", "option Ini File=variants.ini")
        expect(s.ask("protover 2"), feature_lines(shipped_variants(), 1, 500, "variants.ini"), "protover again")
        expect(s.close(), 0, "exit status after quit")
    # the variant list: every section line of vrnx.ini in file order, duplicates included
    ini = VERSION + ORTHODOX + "Game: normal\n" + ORTHODOX + "Game: shatranj\n" + ORTHODOX + \
        "some words\nGame: courier\n" + WIDE12 + "Game: normal\n" + ORTHODOX
    with Session(files={"vrnx.ini": ini}) as s:
        expect(s.ask("protover 2")[3], 'feature variants="normal,shatranj,courier,normal"', "variants")
    # another file on the command line: the list still comes from vrnx.ini, here absent
    with Session(args=("16", "other.ini"), files={"other.ini": ini}) as s:
        expect(s.ask("protover 2"), feature_lines("", ini="other.ini"), "variants without vrnx.ini")


def quiet_commands():
    with Session() as s:
        silent = ["xboard", "", "   ", "\t", "otim 1000", "accepted myname", "rejected ics", "random",
                  "easy", "hard", "post", "nopost", "force", "level 40 5 0", "st 5", "sd 4",
                  "time 1000", "otim", "option Playing Style=Beautiful", "option Dummy Slider Example=3",
                  "option Dummy String Example=x", "option Dummy Path Example=/tmp", "option Nonsense",
                  "option  Resign=1", "option Clear Hash", "memory 1", "memory -1", "memory", "memory x",
                  "undo", "remove", "?"]
        expect(s.ask(*silent), [], "commands that answer nothing")
        # a line of blanks after a ping must not ping again
        expect(s.ask("ping 33", "   ", "  \t "), ["pong 33"], "blank line repeats nothing")
        expect(s.board(), START, "board after the quiet commands")
        # two blanks after option: no setting is made
        expect(s.ask("protover 2")[4], 'feature option="Resign -check 0"', "option with two blanks")


def unknown_commands():
    with Session() as s:
        cases = [("computer", "computer"), ("result 1-0 {White mates}", "result"), (" e2e4", "e2e4"),
                 ("e2e9", "e2e9"), ("i2i4", "i2i4"), ("e2", "e2"), ("E2E4", "E2E4"), ("e0e1", "e0e1"),
                 ("Ping 3", "Ping"), ("xboard2", "xboard2"), ("pp", "pp")]
        for line, word in cases:
            expect(s.ask(line), ["Error (unknown command): %s" % word], "line %r" % line)
        # a line longer than 255 characters is carried out by its first 255; the rest is dropped
        expect(s.ask("a" * 300), ["Error (unknown command): " + "a" * 255], "long line")
        expect(s.ask("x" * 255 + "e2e4"), ["Error (unknown command): " + "x" * 255], "long line and a move")
        expect(s.ask("x" * 255 + "quit"), ["Error (unknown command): " + "x" * 255], "long line and quit")
        expect(s.ask("ping" + " " * 251 + "quit"), ["pong 0"], "long ping")
        expect(s.board(), START, "board after the errors")


def board_print():
    with Session() as s:
        rows = s.ask("p")
        expect(rows, [" " + " ".join(r) + " " for r in START], "p in the start position")
    with Session(files={"vrnx.ini": VERSION + WIDE12}) as s:
        rows = s.ask("p")
        expect(rows[0], " r n b q n b k b n q n r ", "12 files, rank 8")
        expect(rows[6], " * * * * * * * * * * * * ", "12 files, white pawns")


# ---- the piece-description file ------------------------------------------------------------

def start_up_files():
    too_many_types = VERSION + "8x8\n0 0 0 0 3 0 0 0\n0 0 0 0 3 0 0 0\n" + \
        "".join("%s:%d\n1,7\n" % (chr(ord("A") + t), 100) for t in range(16))
    too_many_lines = VERSION + "8x8\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\nP:100\n" + "-16,6\n" * 256
    cases = [
        ("no file", ("16",), {}, "telluser piece-desription file 'vrnx.ini'  not found"),
        ("named file missing", ("16", "nothere.ini"), None, "telluser piece-desription file 'nothere.ini'  not found"),
        ("version character", ("16",), {"vrnx.ini": "version 4.8(x)\n" + ORTHODOX}, "telluser incompatible vrnx.ini file"),
        ("blank first line", ("16",), {"vrnx.ini": "\n" + VERSION + ORTHODOX}, "telluser incompatible vrnx.ini file"),
        ("no version line", ("16",), {"vrnx.ini": ORTHODOX}, "telluser incompatible vrnx.ini file"),
        ("section first", ("16",), {"vrnx.ini": VERSION + "Game: normal\n" + ORTHODOX}, "telluser unsupported board size 8x8"),
        ("14 files", ("16",), {"vrnx.ini": VERSION + "14x8\n" + ORTHODOX}, "telluser unsupported board size 14x8"),
        ("11 ranks", ("16",), {"vrnx.ini": VERSION + "8x11\n" + ORTHODOX}, "telluser unsupported board size 8x11"),
        ("10 ranks of 11 files", ("16",), {"vrnx.ini": VERSION + "11x10\n" + ORTHODOX},
         "telluser unsupported board size 11x10"),
        ("castling on 10 ranks", ("16",), {"vrnx.ini": VERSION + "8x10\n" + ORTHODOX.split("\n", 1)[1]},
         "telluser board 8x10: castling is not played on more than 8 ranks"),
        ("no files", ("16",), {"vrnx.ini": VERSION + "0x8\n"}, "telluser unsupported board size 0x8"),
        ("width only", ("16",), {"vrnx.ini": VERSION + "9x\n"}, "telluser unsupported board size 9x8"),
        ("16 types", ("16",), {"vrnx.ini": too_many_types}, "telluser too many piece types, more than 15"),
        ("257 lines", ("16",), {"vrnx.ini": too_many_lines}, "telluser too many piece and step lines, more than 256"),
        ("type 16 on the board", ("16",), {"vrnx.ini": VERSION + "8x8\n0 0 0 0 3 0 0 16\n"},
         "telluser start position holds piece type 16, not 0 to 15"),
    ]
    for what, args, files, message in cases:
        status, lines = run_to_end(args, files, stdin="protover 2\nping 1\n")
        # a file the program cannot use is a failure, and its exit status says so
        expect((status, lines), (1, GREETING + [message]), what)


def variants():
    ini = VERSION + ORTHODOX + "Game: normal\n" + ORTHODOX + "Game: wide\n" + WIDE10 + \
        "Game: Normal\n" + WIDE12 + "Game: huge\n8x8\n0 0 0 0 3 0 0 0\n0 0 0 0 3 0 0 0\n" + \
        "".join("%s:100\n1,7\n" % chr(ord("A") + t) for t in range(16))
    with Session(files={"vrnx.ini": ini}) as s:
        # a name xboard does not know: the board, the piece table and the start position for the
        # interface, and the pieces whose moves differ from the interface's own (the king)
        expect(s.ask("variant wide"), ["setup (PNBRQ................Kpnbrq................k) 10x8+0_fairy "
                                       "rnbqnkbnbr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQNKBNBR w KQkq - 0 1",
                                       "piece K& KO2"], "variant wide")
        board = s.board()
        expect(board[0], "rnbqnkbnbr", "10 files")
        expect(s.ask("variant nothere"), ["telluser variant nothere not supported"], "missing variant")
        expect(s.board()[0], "rnbqnkbnbr", "the current variant stays")
        expect(s.ask("variant"), ["telluser variant variant not supported"], "variant without a name")
        expect(s.ask("variant huge"), ["telluser too many piece types, more than 15"], "16 types")
        expect(s.board()[0], "rnbqnkbnbr", "the current variant stays after a refusal")
        got = s.ask("variant Normal")
        expect([l.split()[0] for l in got], ["setup", "piece"], "a name differs in case: one xboard does not know")
        expect(s.board()[0], "rnbqnbkbnqnr", "Normal is another section")
        expect(s.ask("new"), [], "new")
        expect(s.board(), START, "new loads normal")
        expect(s.ask("variant normal"), [], "variant normal: xboard knows it, nothing more is sent")
        long_name = "x" * 200
        expect(s.ask("variant " + long_name), ["telluser variant %s not supported" % long_name], "long name")
    # new asks for normal: a file without it keeps the loaded variant
    with Session(files={"vrnx.ini": VERSION + WIDE10}) as s:
        expect(s.ask("new"), ["telluser variant normal not supported"], "new without normal")
        expect(s.board()[0], "rnbqnkbnbr", "start-up variant stays")


def ini_file_option():
    other = VERSION + WIDE12 + "Game: normal\n" + WIDE10
    files = {"vrnx.ini": None, "other.ini": other, "my": other}
    with Session(files=files) as s:
        s.ask("option Ini File=other.ini")
        expect(s.board(), START, "nothing is loaded by the option")
        s.ask("new")
        expect(s.board()[0], "rnbqnkbnbr", "new reads normal from other.ini")
        answer = s.ask("protover 2")
        expect(answer[3], 'feature variants="%s"' % shipped_variants(), "list from vrnx.ini")
        expect(answer[6], 'feature option="Ini File -file other.ini"', "Ini File shows the new name")
        s.ask("option Ini File=vrnx.ini", "new")
        expect(s.board(), START, "back to vrnx.ini")
        s.ask("option Ini File=my file.ini", "new")  # cut at the blank
        expect(s.board()[0], "rnbqnkbnbr", "name cut at the blank")
        s.ask("option Ini File=" + "z" * 80, "new")  # too long for the name buffer: not taken
        expect(s.board()[0], "rnbqnkbnbr", "80-character name not taken")
        # a file that is gone by the time new reads it, or a folder, is refused; the game goes on
        s.ask("force", "e2e4")
        for name, message in [("gone.ini", "telluser piece-desription file 'gone.ini'  not found"),
                              (".", "telluser incompatible vrnx.ini file")]:
            s.ask("option Ini File=" + name)
            expect(s.ask("new"), [message], "new with Ini File=%s" % name)
            expect(s.ask("variant normal"), [message], "variant with Ini File=%s" % name)
            board = s.board()
            expect((board[0], board[4][4], len(board[0])), ("rnbqnkbnbr", "*", 10), "game kept after %s" % name)
        expect(s.close(), 0, "exit status")


def command_line():
    files = {"vrnx.ini": None, "other.ini": VERSION + WIDE10}
    for args, first_rank in [(("other.ini",), "rnbqnkbnbr"), (("16", "other.ini"), "rnbqnkbnbr"),
                             (("16", "other.ini", "vrnx.ini"), "rnbqnkbnbr"), (("-3",), "rnbqkbnr"),
                             (("0",), "rnbqkbnr"), (("12abc",), "rnbqkbnr"), (("16", "vrnx.ini"), "rnbqkbnr")]:
        with Session(args=args, files=files) as s:
            expect(s.board()[0], first_rank, "arguments %r" % (args,))
            expect(s.close(), 0, "exit status")
    # started in the build's program folder, it finds the vrnx.ini the build put there
    with Session(cwd=os.path.dirname(VORNIX)) as s:
        expect(s.board(), START, "vrnx.ini next to the program")
        expect(s.close(), 0, "exit status")
    # end of input ends the program normally
    status, lines = run_to_end(("16",), None, stdin="ping 2\n")
    expect((status, lines), (0, GREETING + ["pong 2"]), "end of input")


def memory():
    with Session() as s:
        sizes = ["memory 1", "memory 0", "memory 96", "memory 2047", "memory 1", "memory -5"]
        if not SANITIZED:
            sizes += ["memory 4096", "memory 2"]  # 3 GiB of address space, never touched
        for cmd in sizes:
            expect(s.ask(cmd), [], cmd)
        expect(s.board(), START, "board after memory")
        # a table of one entry: every position shares it, and the engine still plays
        lines = s.ask("memory 0", "new", "sd 4", "e2e4", "g1f3")
        expect([l[:5] for l in lines], ["move ", "move "], "playing with one entry")


# Runs a program with its address space limited to the given number of MiB.
LIMIT_MEMORY = ("import os, resource, sys\n"
                "size = int(sys.argv[1]) << 20\n"
                "resource.setrlimit(resource.RLIMIT_AS, (size, size))\n"
                "os.execv(sys.argv[2], sys.argv[2:])\n")


def allocation():
    if SANITIZED:  # the address sanitizer reserves terabytes of address space up front
        print("allocation: not run under the sanitizer")
        return
    # 160 MiB of address space: 2^26 entries (768 MiB) and the halves down to 192 MiB cannot
    # be had; the program starts with 2^23 entries (96 MiB) and plays
    with Session(args=("26",), wrapper=(sys.executable, "-c", LIMIT_MEMORY, "160")) as s:
        expect(s.ask("new", "sd 3", "e2e4")[-1][:5], "move ", "playing with the halved table")
        # 1000 MiB cannot be had either: the old table stays and the game goes on
        expect(s.ask("memory 1000"), [], "memory 1000 refused by the machine")
        expect(s.ask("d2d4")[-1][:5], "move ", "playing on with the old table")
        # 48 MiB fits beside the old table: the new one is taken
        expect(s.ask("memory 64"), [], "memory 64")
        expect(s.ask("new", "e2e4")[-1][:5], "move ", "playing with the new table")
        expect(s.close(), 0, "exit status")


def edit():
    with Session() as s:
        s.ask("edit", "#", "Ke1", "Pe2", "xa1", "Zc3", "Ni1", "Na9", "c", "Ke8", "Qd8", "Pd7", "e4", ".")
        expect(s.board(), ["...qk...", "...+....", "........", "........", "........", "........",
                           "....*...", "....K..."], "edited position")
        s.ask("edit", "Rh1", ".")  # without # the board stays
        expect(s.board()[7], "....K..R", "placed on the kept board")
    # A king placed on its start square keeps its castling, also off the middle file: embassy's
    # king castles from e1 to h1 and b1 (xboard sends the start position of a variant it was
    # told with setup through edit).
    for castling in ("e1h1", "e1b1"):
        with Session() as s:
            s.ask("variant embassy", "force")
            s.ask("edit", "#", "Ke1", "Ra1", "Rj1", "Pa2", "c", "Ke8", "Ra8", "Rj8", "Pj7", ".")
            expect(s.ask(castling), [], "embassy castling %s after edit" % castling)


# What vornix tells the interface after variant NAME, with the shipped vrnx.ini: for a name
# xboard does not know the board, piece table and start position and the pieces whose moves
# differ from xboard's own (riders as N0, a double-stepping pawn's captures with e); for a
# known name nothing, but the berolina pawn. (xboard's own judgement of these lines:
# tests/library_xboard.py.)
INTERFACE_VARIANTS = [
    (["variant embassy"],
     ["setup (PNBRQ..AC............Kpnbrq..ac............k) 10x8+0_fairy "
      "rnbqkcabnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQKCABNR w KQkq - 0 1"]),
    (["variant nightrider"],
     ["setup (PNBRQ................Kpnbrq................k) 8x8+0_fairy "
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "piece N& N0"]),
    (["variant cannons"],
     ["setup (PNBRQ......C.........Kpnbrq......c.........k) 10x8+0_fairy "
      "rnbcqkcbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKCBNR w KQkq - 0 1"]),
    (["variant chaturanga"],
     ["setup (PNBRQ................Kpnbrq................k) 8x8+0_fairy "
      "rnbkqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",
      "piece P& fmWfcF", "piece K& K", "piece B& A", "piece Q& F"]),
    (["variant twelve", "variant almost"],
     ["setup (PNBR....C............Kpnbr....c............k) 8x8+0_fairy "
      "rnbckbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBCKBNR w KQkq - 0 1"]),
    (["variant berolina"], ["piece P& fmFifmnAfceW"]),
    (["variant cylinder"], []),
    (["variant capablanca"], []),
]


def interface_variant():
    for commands, want in INTERFACE_VARIANTS:
        with Session() as s:
            for c in commands[:-1]:
                s.ask(c)
            expect(s.ask(commands[-1]), want, " then ".join(commands))


def conventions():
    """--help and --version answer on standard output and exit 0; anything but a regular file
    named vrnx.ini (a FIFO, a folder) is refused at once as incompatible, with exit status 1."""
    for flag, first in (("--help", "Usage: vornix [EXPONENT] [FILE]"), ("--version", "vornix 1.0.0 (Vornix 4.8L)")):
        done = subprocess.run([VORNIX, flag], capture_output=True, text=True, timeout=10, stdin=subprocess.DEVNULL)
        expect((done.returncode, done.stdout.split("\n")[0], done.stderr), (0, first, ""), flag)
    for kind in ("fifo", "folder"):
        folder = make_folder({})
        try:
            path = os.path.join(folder, "vrnx.ini")
            os.mkfifo(path) if kind == "fifo" else os.mkdir(path)
            # a FIFO without a writer once blocked the program at start-up for ever
            done = subprocess.run([VORNIX, "16"], cwd=folder, input="protover 2\n", capture_output=True,
                                  text=True, timeout=10)
            expect((done.returncode, done.stdout.split("\n")[:-1]), (1, GREETING + ["telluser incompatible vrnx.ini file"]),
                   "vrnx.ini a " + kind)
            # another file named on the command line: the variant list from vrnx.ini is empty
            with open(os.path.join(folder, "other.ini"), "w") as f:
                f.write(VERSION + ORTHODOX)
            done = subprocess.run([VORNIX, "16", "other.ini"], cwd=folder, input="protover 2\nquit\n",
                                  capture_output=True, text=True, timeout=10)
            expect((done.returncode, 'feature variants=""' in done.stdout.split("\n")), (0, True),
                   "variant list beside a " + kind)
            done = subprocess.run([VORNIX, "16", "vrnx.ini"], cwd=folder, input="", capture_output=True,
                                  text=True, timeout=10)
            expect((done.returncode, done.stdout.split("\n")[-2]), (1, "telluser incompatible vrnx.ini file"),
                   "a %s named on the command line" % kind)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


GROUPS = {
    "handshake": handshake,
    "quiet_commands": quiet_commands,
    "unknown_commands": unknown_commands,
    "board_print": board_print,
    "start_up_files": start_up_files,
    "variants": variants,
    "ini_file_option": ini_file_option,
    "command_line": command_line,
    "memory": memory,
    "allocation": allocation,
    "edit": edit,
    "interface_variant": interface_variant,
    "conventions": conventions,
}

if __name__ == "__main__":
    sys.exit(run_groups(GROUPS, sys.argv))
