"""vornix as the common chess libraries and tools start and drive it, through its real
standard input and output: the XBoard protocol as python-chess speaks it, and UCI. Every move
the engine sends is checked against fairy-stockfish.

    python3 client_test.py [group ...]
"""
import os
import re
import shutil
import sys
import time

from protocol_client import UciClient, XBoardClient
from referee import Referee, find_referee
from vornix_session import SHIPPED_INI, VORNIX, Session, make_folder, run_groups

SKIP = 77
SANITIZED = bool(os.environ.get("CHESS_SANITIZED"))
ARGS = ("20",)  # a table of 2^20 entries (12 MB)


def expect(got, want, what):
    if got != want:
        raise AssertionError("%s: got %r, want %r" % (what, got, want))


def sections():
    """The section names of the shipped vrnx.ini, each once, in file order."""
    names = []
    with open(SHIPPED_INI) as f:
        for line in f:
            if line.startswith("Game:") and line.split()[1] not in names:
                names.append(line.split()[1])
    return names


class Folder:
    """A fresh working folder with the shipped vrnx.ini, removed afterwards."""

    def __enter__(self):
        self.path = make_folder({"vrnx.ini": None})
        return self.path

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)


def uci(folder):
    u = UciClient([VORNIX, *ARGS], cwd=folder)
    ident, options = u.handshake()
    return u, ident, options


# ---- XBoard, as python-chess drives it ---------------------------------------------------

def xboard(folder):
    c = XBoardClient([VORNIX, *ARGS], cwd=folder)
    features = c.handshake()  # raises ClientError as the library refuses an engine
    return c, features


def xb_handshake():
    with Folder() as folder:
        c, features = xboard(folder)
        expect((features.get("ping"), features.get("setboard"), features.get("done")), (1, 1, 1), "features")
        expect(features.get("myname"), "Vornix 4.8L", "myname")
        expect(features.get("variants", "").split(","), [n for n in sections()], "variants")
        expect(c.ping(), [], "ping after the handshake")
        expect(c.quit(), 0, "exit status")


SETBOARD = [
    ("normal", "chess", "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQK2R w KQ - 0 8"),
    ("normal", "chess", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1"),
    ("capablanca", "capablanca", "rnabqkbc1r/1pp1pppppp/p6n2/3pP5/10/7N2/PPPP1PPPPP/RNABQKBC1R w KQkq d6 0 4"),
    ("gothic", "gothic", "r1bqckab1r/pppp1ppppp/2n4n2/4p5/4P5/2N4N2/PPPP1PPPPP/R1BQCKAB1R b KQkq - 5 4"),
]


def xb_setboard():
    """new, variant, force, setboard FEN, go: the engine's move is legal in that position; a
    FEN of another board is refused and the position stays."""
    with Folder() as folder:
        c, _ = xboard(folder)
        for variant, ref_name, fen in SETBOARD:
            with Referee(ref_name) as ref:
                c.send("new")
                if variant != "normal":
                    c.send("variant " + variant)
                c.send("force")
                c.send("setboard " + fen)
                expect(c.ping(), [], "setboard %s" % fen)
                other = SETBOARD[0][2] if variant != "normal" else SETBOARD[2][2]
                c.send("setboard " + other)
                expect(c.ping(), ["tellusererror Illegal position"], "a FEN of another board")
                c.send("st 1")
                c.send("go")
                move, lines = c.wait_move(30)
                assert move in [m[:4] for m in ref.legal_moves(fen=fen)], "%s %s: move %s" % (variant, fen, move)
                c.ping()
        expect(c.quit(), 0, "exit status")


def xb_game():
    """A game as python-chess plays it: level 0 1 0, and for every engine move force, the
    opponent's move, time and otim, go; a "?" (move now) after go; ping after every move.
    Every engine move is legal (the referee decides) and none comes with an error."""
    plies = 16 if SANITIZED else 40
    clock = 1500  # centiseconds on either clock: the last quarter of the minute
    with Folder() as folder, Referee("chess") as ref:
        c, _ = xboard(folder)
        for line in ("new", "force", "level 0 1 0", "post", "easy"):
            c.send(line)
        expect(c.ping(), [], "game set-up")
        moves = []
        for ply in range(plies):
            legal = ref.legal_moves(moves)
            if not legal:
                break
            if ply % 2 == 0:
                moves.append(sorted(legal)[(ply * 5) % len(legal)])
                continue
            c.send("force")
            c.send(c.move_line(moves[-1]))
            c.send("time %d" % clock)
            c.send("otim %d" % clock)
            c.send("go")
            c.send("?")
            start = time.monotonic()
            move, lines = c.wait_move(60)
            clock -= int((time.monotonic() - start) * 100)
            errors = [l for l in lines if l.startswith(("Error", "Illegal", "tellusererror"))]
            assert not errors, "ply %d: %r" % (ply, errors)
            # the engine writes no promotion letter and promotes to its type 7, the queen
            if move not in legal and move + "q" in legal:
                move += "q"
            assert move in legal, "ply %d: move %s is illegal" % (ply, move)
            moves.append(move)
            rest = c.ping()
            assert not [l for l in rest if l.startswith(("Error", "Illegal"))], "ply %d: %r" % (ply, rest)
            assert clock > 0, "lost on time"
        print("%d plies; the engine's clock %d cs at the end" % (len(moves), clock))
        expect(c.quit(), 0, "exit status")


# ---- UCI ---------------------------------------------------------------------------------

def uci_handshake():
    with Folder() as folder:
        u, ident, options = uci(folder)
        expect((ident.get("name"), ident.get("author")), ("Vornix 4.8L", "Kelvaren"), "id lines")
        expect(options.get("Hash"), "option name Hash type spin default 12 min 1 max 2047", "Hash")
        expect(options.get("Clear Hash"), "option name Clear Hash type button", "Clear Hash")
        variant = options.get("UCI_Variant", "")
        m = re.match(r"^option name UCI_Variant type combo default normal((?: var \S+)+)$", variant)
        assert m, "UCI_Variant: %r" % variant
        expect(m.group(1).split()[1::2], sections(), "UCI_Variant values")
        u.isready()
        # a Hash the machine cannot give is halved until it fits; the engine goes on
        u.send("setoption name Hash value 1")
        u.send("setoption name hash value 24")
        u.isready()
        u.send("position startpos moves e2e4")
        best, infos = u.go("go depth 2")
        assert infos and re.fullmatch(r"[a-h][1-8][a-h][1-8]", best), (best, infos)
        expect(u.quit(), 0, "exit status after quit")


LIMIT_MEMORY = ("import os, resource, sys\n"
                "size = int(sys.argv[1]) << 20\n"
                "resource.setrlimit(resource.RLIMIT_AS, (size, size))\n"
                "os.execv(sys.argv[2], sys.argv[2:])\n")


def uci_hash():
    """setoption name Hash: a size the machine cannot give is halved until it fits (here in
    160 MiB of address space: 1000 MB asks for 768 MiB, then 384 and 192, and 96 MiB fit beside
    the old table); the next uci shows the size taken, and the engine plays on."""
    if SANITIZED:  # the address sanitizer reserves terabytes of address space up front
        print("uci_hash: not run under the sanitizer")
        return
    with Folder() as folder:
        u = UciClient([sys.executable, "-c", LIMIT_MEMORY, "160", VORNIX, *ARGS], cwd=folder)
        _, options = u.handshake()
        expect(options["Hash"], "option name Hash type spin default 12 min 1 max 2047", "Hash at start")
        for value, taken in (("1000", 96), ("1", 1), ("3", 3), ("24", 24)):
            u.send("setoption name Hash value " + value)
            _, options = u.handshake()
            expect(options["Hash"], "option name Hash type spin default %d min 1 max 2047" % taken,
                   "Hash after %s MB" % value)
            u.send("position startpos moves e2e4")
            best, _ = u.go("go depth 2")
            assert re.fullmatch(r"[a-h][1-8][a-h][1-8]", best), best
        expect(u.quit(), 0, "exit status")


def last_thinking(lines):
    """(nodes, move) of the last XBoard thinking line."""
    rows = [l.split() for l in lines if re.match(r"^\s*-?\d+\s+-?\d+\s+\d+\s+\d+\s+\S+$", l)]
    return int(rows[-1][3]), rows[-1][4]


def last_info(infos):
    words = infos[-1].split()
    return int(words[words.index("nodes") + 1]), words[words.index("pv") + 1]


# (variant, start (None: the start position, else a FEN), moves, depth). The random term of
# the opening varies the engine's first six moves of a game, so every case plays six first;
# and the table those moves were played with holds what that term made of their searches, so
# both protocols search from a fresh table (a new size: memory, setoption Hash).
SAME_SEARCH = [
    ("normal", None, "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6", 5),
    ("normal", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
     "e1g1 e8c8 a2a3 h8g8 a1b1 g8h8", 4),
    ("capablanca", "rnabqkbc1r/1pp1pppppp/p6n2/3pP5/10/7N2/PPPP1PPPPP/RNABQKBC1R w KQkq d6 0 4",
     "e5d6 e7d6 d2d4 b8c6 c1d3 h6g4", 4),
]


def uci_same_search():
    """go depth D gives the move and the node count of sd D and go under XBoard."""
    for variant, fen, moves, depth in SAME_SEARCH:
        with Folder() as folder:
            with Session(args=ARGS, cwd=folder) as s:
                s.ask("xboard", "protover 2", "new", "force")
                if variant != "normal":
                    s.ask("variant " + variant)
                if fen:
                    expect(s.ask("setboard " + fen), [], "setboard")
                for m in moves.split():
                    expect(s.ask(m), [], "move " + m)
                s.ask("memory 24", "level 0 100 0", "sd %d" % depth, "post")
                s.send("go")
                lines = s.eng.lines_until(r"^move ", 300)
                xboard = last_thinking(lines) + (lines[-1].split()[1],)
            u, _, _ = uci(folder)
            if variant != "normal":
                u.send("setoption name UCI_Variant value " + variant)
            u.send("ucinewgame")
            u.send("position %s moves %s" % ("fen " + fen if fen else "startpos", moves))
            u.send("setoption name Hash value 24")
            best, infos = u.go("go depth %d" % depth, timeout=300)
            u.quit()
            ucis = last_info(infos) + (best,)
            expect(ucis, xboard, "%s %s: UCI (nodes, move, bestmove) against XBoard" % (variant, moves))
            print("%s after %s: depth %d, %d nodes, %s under both" % (variant, moves, depth, ucis[0], best))


def uci_search_commands():
    """isready during a search, stop during go infinite, go movetime and go nodes; every
    bestmove legal."""
    with Folder() as folder, Referee("chess") as ref:
        u, _, _ = uci(folder)
        moves = "e2e4 e7e5 g1f3 b8c6".split()
        u.send("position startpos moves " + " ".join(moves))
        u.send("go infinite")
        time.sleep(0.5)
        before = u.isready()  # answered while the engine thinks
        assert not any(l.startswith("bestmove") for l in before), "bestmove before stop: %r" % before
        time.sleep(0.3)
        u.send("stop")
        best = u.lines_until(r"^bestmove ", 30)[-1].split()[1]
        assert best in ref.legal_moves(moves), "bestmove %s after stop" % best
        for command in ("go movetime 200", "go nodes 20000", "go depth 3", "go wtime 3000 btime 3000"):
            u.send("position startpos moves " + " ".join(moves))
            best, infos = u.go(command, timeout=60)
            assert best in ref.legal_moves(moves), "%s: bestmove %s" % (command, best)
            assert infos, "%s: no info line" % command
        # a promotion names its piece, in bestmove and in the pv (here it mates)
        u.send("position fen k7/2P5/1K6/8/8/8/8/8 w - - 0 1")
        best, infos = u.go("go depth 3")
        expect((best, infos[-1].split()[-1], infos[-1].split()[3:6]), ("c7c8q", "c7c8q", ["score", "mate", "1"]),
               "the engine's promotion")
        u.send("position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8n")
        best, _ = u.go("go depth 3")
        assert best in ref.legal_moves(fen="8/P6k/8/8/8/8/8/K7 w - - 0 1", moves=["a7a8n"]), best
        # no legal move: the null move
        u.send("position fen 7k/5KQ1/8/8/8/8/8/8 b - - 0 1")
        expect(u.go("go depth 3")[0], "0000", "bestmove when mated")
        expect(u.quit(), 0, "exit status")


BAD_FENS = [
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
    "4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1",
    "8/8/8/8/8/8/8/8 w - - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1",
]


def uci_position_errors():
    """A bad FEN or an illegal move in the list is reported with info string, and the position
    the interface gave before stays."""
    with Folder() as folder, Referee("chess") as ref:
        u, _, _ = uci(folder)
        before = ["e2e4", "e7e5", "g1f3"]  # Black to move
        cases = [("fen " + f, "bad FEN %s" % f) for f in BAD_FENS]
        cases += [("startpos moves e2e4 e7e5 g1f3 b8c6 e1g1", "castling through a piece"),
                  ("startpos moves e2e4 e7e5 g1f3 b8c6 f3e4", "a move onto an own piece"),
                  ("startpos moves e2e4 e7e5 z9z9", "no move"),
                  ("startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1e2 e8e7 e2e1 e7e8 e1e1", "a null move")]
        for position, what in cases:
            u.send("position startpos moves " + " ".join(before))
            u.send("position " + position)
            lines = u.isready()
            assert any(l.startswith("info string") for l in lines), "%s: %r" % (what, lines)
            best, _ = u.go("go depth 2")
            assert best in ref.legal_moves(before), "%s: bestmove %s is no move of the position before" % (what, best)
        # a promotion to a king or a pawn is no move
        for piece in "kp":
            u.send("position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1")
            u.send("position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8" + piece)
            lines = u.isready()
            expect(lines, ["info string illegal move a7a8%s: the previous position stays" % piece], "a7a8" + piece)
        expect(u.quit(), 0, "exit status")


def uci_game():
    """A game under wtime and btime with increments: the harness plays the referee's first
    legal move for White (varied by a seed), the engine Black; no move is late or illegal."""
    plies = 16 if SANITIZED else 40
    wtime = btime = 4000 if not SANITIZED else 20000
    inc = 100
    with Folder() as folder, Referee("chess") as ref:
        u, _, _ = uci(folder)
        u.send("ucinewgame")
        u.isready()
        moves = []
        for ply in range(plies):
            legal = ref.legal_moves(moves)
            if not legal:
                break
            if ply % 2 == 0:
                moves.append(sorted(legal)[(ply * 7) % len(legal)])
                wtime += inc
                continue
            u.send("position startpos moves " + " ".join(moves))
            start = time.monotonic()
            best, infos = u.go("go wtime %d btime %d winc %d binc %d" % (wtime, btime, inc, inc), timeout=60)
            used = int((time.monotonic() - start) * 1000)
            btime += inc - used
            assert best in legal, "ply %d: bestmove %s is illegal" % (ply, best)
            assert btime > 0, "ply %d: Black lost on time (%d ms used)" % (ply, used)
            moves.append(best)
        print("%d plies, Black's clock %d ms at the end" % (len(moves), btime))
        expect(u.quit(), 0, "exit status")


GROUPS = {
    "xb_handshake": xb_handshake,
    "xb_setboard": xb_setboard,
    "xb_game": xb_game,
    "uci_handshake": uci_handshake,
    "uci_hash": uci_hash,
    "uci_same_search": uci_same_search,
    "uci_search_commands": uci_search_commands,
    "uci_position_errors": uci_position_errors,
    "uci_game": uci_game,
}

if __name__ == "__main__":
    if find_referee() is None:
        print("SKIP: no fairy-stockfish")
        sys.exit(SKIP)
    sys.exit(run_groups(GROUPS, sys.argv))
