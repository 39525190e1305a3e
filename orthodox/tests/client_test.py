"""An orthodox engine as the chess libraries' clients drive it, through its real standard input
and output: the XBoard protocol version 2 (the feature handshake python-chess requires, ping,
setboard, a game on a clock with time/otim, "?") and UCI (the handshake, isready during a
search, position fen with moves, a game on wtime/btime with increments, stop, bad positions,
and go depth giving the same search as sd under XBoard). Chess rules are the referee's.
Usage: client_test.py --program xbortho-a [--only NAME]."""
import random
import re
import sys

import pseudo_legal
from orthodox_common import program, run_cases
from protocol_client import RESULT_LINE, UciClient, XBoardClient

START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
# Positions set up with setboard / position fen, each with what sets it apart.
POSITIONS = (
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 3 8",    # a middlegame
    "r3k2r/pppq1ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPPQ1PPP/R3K2R b KQkq - 6 8",  # both may castle
    "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1",                                    # one right each
    "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2",                                     # e.p. capture
    "4k3/1P6/8/8/8/8/6p1/4K3 b - - 0 1",                                     # promotions
    "4k3/8/8/8/8/8/8/r3K2R w K - 0 1",                                       # castling through check
    "8/8/8/8/8/5k2/4q3/7K w - - 0 1",                                        # few moves, in check? no
)
# FEN lines no game reaches, each refused.
BAD_FENS = (
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",        # seven files
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq - 0 1",      # nine files
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",                # seven ranks
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1",       # unknown letter
    "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1",          # no black king
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKKNR w KQkq - 0 1",       # two white kings
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNQQKBNR w KQkq - 0 1",       # a second queen, no pawn gone
    "4k3/8/8/8/8/8/8/4K2P w - - 0 1",                                 # a pawn on the first rank
    "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",                                # white to move takes the king
    "4k3/8/8/8/8/8/8/4K3 x - - 0 1",                                  # no side to move
    "4k3/8/8/8/8/8/8/4K3 w KX - 0 1",                                 # unknown castling letter
)
UCI_MOVE = re.compile(r"^[a-h][1-8][a-h][1-8][qrbn]?$")


def castling_tries(fen):
    """Castling moves of the side to move whose king stands on its start square, whatever
    the rights say: a right the FEN does not give must be refused."""
    board, side, _, _ = pseudo_legal.parse_fen(fen)
    rank = "1" if side == "w" else "8"
    king = "K" if side == "w" else "k"
    r = 7 if side == "w" else 0
    return ["e%sg%s" % (rank, rank), "e%sc%s" % (rank, rank)] if board[r][4] == king else []


class Clients:
    def __init__(self, edition, ref):
        self.e = edition
        self.ref = ref

    def xboard(self):
        c = XBoardClient([program(self.e)])
        c.features = {}
        c.handshake()
        return c

    def uci(self):
        u = UciClient([program(self.e)])
        ident, options = u.handshake()
        return u, ident, options

    def legal(self, fen, moves=()):
        return self.ref.legal_moves(list(moves), fen=fen)

    # -- XBoard protocol version 2 ---------------------------------------------------------
    def test_xboard_handshake(self):
        c = XBoardClient([program(self.e)])
        features = c.handshake()
        wanted = {"myname": "xbortho-" + self.e, "ping": 1, "setboard": 1, "usermove": 0, "sigint": 0,
                  "sigterm": 0, "done": 1, "colors": 0, "time": 1, "draw": 0, "analyze": 0,
                  "variants": "normal", "reuse": 1, "san": 0, "playother": 0}
        for name, value in wanted.items():
            assert features.get(name) == value, "feature %s=%r, expected %r" % (name, features.get(name), value)
        # The interface's answers to the features, and the commands of a version-2 game that
        # the engine has nothing to do for, are taken silently.
        for line in ("accepted ping", "accepted setboard", "rejected usermove", "random", "easy", "hard",
                     "computer", "new"):
            c.send(line)
        lines = c.ping()
        assert lines == [], "answers to the handshake's lines: %r" % lines
        assert c.quit() == 0

    def engine_moves(self, c, fen, tries):
        """The moves of `tries` that the engine takes in the position setboard `fen` sets up
        (each taken one is taken back with undo, which replays from that position)."""
        c.send("force")
        c.send("setboard " + fen)
        for move in tries:
            c.send(move)
            c.send("undo")
        refused = {l[len("Illegal move:"):].strip() for l in c.ping() if l.startswith("Illegal move:")}
        return {m[:4] for m in tries if m not in refused}

    def test_setboard_legal_moves(self):
        c = self.xboard()
        c.send("new")
        for fen in POSITIONS:
            legal = self.legal(fen)
            tries = sorted(set(pseudo_legal.shape_moves(fen)) | set(castling_tries(fen)) | set(legal))
            tries = [m if len(m) == 5 or m + "q" not in legal else m + "q" for m in tries]
            took = self.engine_moves(c, fen, tries)
            assert took == {m[:4] for m in legal}, "after setboard %s: engine takes %s, referee %s" % (
                fen, sorted(took - {m[:4] for m in legal}), sorted({m[:4] for m in legal} - took))
        assert c.quit() == 0

    def test_setboard_refusals(self):
        c = self.xboard()
        fen = POSITIONS[0]
        c.send("new")
        c.send("force")
        c.send("setboard " + fen)
        for bad in BAD_FENS:
            c.send("setboard " + bad)
            lines = c.ping()
            assert lines == ["tellusererror Illegal position"], "setboard %s: %r" % (bad, lines)
        # Nothing changed: the position is still the one set up before.
        c.send("sd 2")
        c.send("go")
        move, lines = c.wait_move(60)
        assert move in {m[:4] for m in self.legal(fen)}, "move %s after refused setboards" % move
        assert c.quit() == 0

    def test_take_back_after_setboard(self):
        c = self.xboard()
        fen = POSITIONS[1]
        first, second = "e8g8", "e1c1"
        assert first in self.legal(fen) and second in self.legal(fen, [first])
        for line in ("new", "force", "setboard " + fen, first, second, "remove"):
            c.send(line)
        # Back in the set-up position: castling on the other side is still allowed, and no
        # move further back than the set-up position can be taken back.
        c.send("undo")
        for line in ("e8c8", "e1g1", "remove", "remove", "remove", "e8g8"):
            c.send(line)
        lines = c.ping()
        assert lines == [], "take-back after setboard: %r" % lines
        assert c.quit() == 0

    def test_game_on_the_clock(self):
        # A game as python-chess plays one: level, then before every engine move time and otim,
        # go, the move, and a ping; "?" (move now) while the engine thinks.
        rng = random.Random(7)
        c = self.xboard()
        c.send("new")
        c.send("level 0 1 0")
        c.send("post")
        moves = []
        mine, theirs = 2000, 2000  # centiseconds
        for turn in range(14):
            c.send("force")
            if turn:
                legal = self.legal(START, moves)
                if not legal:
                    break
                reply = rng.choice(legal)
                c.send(reply)
                moves.append(reply)
            c.send("time %d" % mine)
            c.send("otim %d" % theirs)
            c.send("go")
            if turn % 3 == 1:
                c.send("?")
            move, lines = c.wait_move(60)
            bad = [l for l in lines if l.startswith(("Error", "Illegal"))]
            assert not bad, "turn %d: %r" % (turn, bad)
            if move is None:
                assert RESULT_LINE.match(lines[-1]), lines[-1]
                break
            legal = self.legal(START, moves)
            full = move if move in legal else move + "q"
            assert full in legal, "engine move %s not legal after %s" % (move, moves)
            moves.append(full)
            lines = c.ping()
            bad = [l for l in lines if not RESULT_LINE.match(l)]
            assert not bad, "after the engine's move %s: %r" % (move, bad)
            if lines:
                break
            mine -= 100
        assert c.quit() == 0

    # -- UCI --------------------------------------------------------------------------------
    def test_uci_handshake(self):
        u, ident, options = self.uci()
        assert ident["name"].startswith("xbortho-" + self.e), ident
        assert ident.get("author"), ident
        assert re.match(r"^option name Hash type spin default \d+ min 1 max \d+$", options.get("Hash", "")), options
        assert u.isready() == []
        # Unknown lines are ignored; the table shrinks or grows on setoption.
        for line in ("debug on", "nonsense words", "setoption name Hash value 1", "setoption name Hash value 3",
                     "ucinewgame", "position startpos moves e2e4"):
            u.send(line)
        assert u.isready() == []
        best, infos = u.go("go depth 2", 60)
        assert best in self.legal(START, ["e2e4"]), best
        assert u.quit() == 0

    def test_isready_and_stop_during_search(self):
        u, _, _ = self.uci()
        u.send("position fen " + POSITIONS[0])
        u.send("go infinite")
        u.lines_until(r"^info depth [3-9]", 60)  # thinking
        before = u.isready(30)
        assert not any(l.startswith("bestmove") for l in before), "bestmove before stop: %r" % before
        u.send("stop")
        lines = u.lines_until(r"^bestmove ", 30)
        best = lines[-1].split()[1]
        assert best in self.legal(POSITIONS[0]), "bestmove %s after stop" % best
        assert u.isready() == []
        assert u.quit() == 0

    def test_next_position_ends_a_search(self):
        # A client that sends its next position while the engine thinks has moved on: the
        # search ends with its bestmove, and the position and go after it are carried out.
        u, _, _ = self.uci()
        u.send("position startpos")
        u.send("go infinite")
        u.lines_until(r"^info depth [3-9]", 60)
        u.send("position startpos moves e2e4")
        best, _ = u.go("go depth 2", 60)
        assert best in self.legal(START), "bestmove %s of the first search" % best
        best = u.lines_until(r"^bestmove ", 60)[-1].split()[1]
        assert best in self.legal(START, ["e2e4"]), "bestmove %s after e2e4" % best
        assert u.quit() == 0

    def test_mate_scores(self):
        # Mates as UCI counts them, in moves, positive for the side to move: the engine mates
        # in 2 (Kg6, then Rb8) and is mated in 1 (Kg8 only, then Ra8). Edition c's thinking
        # lines print a plain score, and so do its info lines.
        u, _, _ = self.uci()
        for fen, mate, best in (("7k/8/5K2/8/8/8/8/1R6 w - - 0 1", 2, "f6g6"),
                                ("7k/8/6K1/8/8/8/8/R7 b - - 0 1", -1, "h8g8")):
            u.send("position fen " + fen)
            move, infos = u.go("go depth 5", 60)
            assert move == best, "%s: bestmove %s" % (fen, move)
            last = re.search(r"score (cp|mate) (-?\d+)", infos[-1])
            if self.e == "c":
                assert last.group(1) == "cp" and abs(int(last.group(2))) > 2000, infos[-1]
            else:
                assert last.groups() == ("mate", str(mate)), "%s: %s" % (fen, infos[-1])
        assert u.quit() == 0

    def test_position_fen_and_moves(self):
        u, _, _ = self.uci()
        cases = [(START, ["e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"])]
        cases += [(fen, []) for fen in POSITIONS]
        cases += [(POSITIONS[1], ["e8g8", "e1c1"]), (POSITIONS[3], ["e5d6"]), (POSITIONS[4], ["g2g1q", "e1d2"])]
        for fen, moves in cases:
            for m in moves:
                assert m in self.legal(fen, moves[:moves.index(m)]), m
            where = "startpos" if fen == START else "fen " + fen
            u.send("position %s%s" % (where, " moves " + " ".join(moves) if moves else ""))
            best, infos = u.go("go depth 2", 60)
            assert best in self.legal(fen, moves), "bestmove %s after %s %s" % (best, fen, moves)
            assert all(re.match(r"^info depth \d+ score (cp|mate) -?\d+ nodes \d+ time \d+ nps \d+( pv \S+)?$", l)
                       for l in infos), infos
        assert u.quit() == 0

    def test_bad_positions(self):
        u, _, _ = self.uci()
        fen = POSITIONS[3]
        u.send("position fen " + fen)
        bad = ["position fen " + f for f in BAD_FENS]
        bad += ["position startpos moves e2e4 e7e5 e1e3", "position fen %s moves e5d6 e8e9" % fen,
                "position startpos moves e2e5", "position sideways", "position fen %s moves e5f6" % fen]
        for line in bad:
            u.send(line)
            lines = u.isready()
            assert len(lines) == 1 and lines[0].startswith("info string "), "%s: %r" % (line, lines)
        # The position before the bad ones stays: only the e.p. position's moves are played.
        best, _ = u.go("go depth 2", 60)
        assert best in self.legal(fen), "bestmove %s after the refused positions" % best
        assert u.quit() == 0

    def test_game_on_wtime_btime(self):
        rng = random.Random(11)
        u, _, _ = self.uci()
        u.send("ucinewgame")
        moves = []
        clock = {"w": 3000, "b": 3000}
        for ply in range(24):
            legal = self.legal(START, moves)
            if not legal:
                break
            side = "w" if ply % 2 == 0 else "b"
            u.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
            if side == "w":
                best, infos = u.go("go wtime %d btime %d winc 100 binc 100" % (clock["w"], clock["b"]), 60)
                assert UCI_MOVE.match(best) and best in legal, "bestmove %s not legal after %s" % (best, moves)
                moves.append(best)
                clock["w"] -= 50
            else:
                moves.append(rng.choice(legal))
        assert u.quit() == 0

    def test_depth_equals_sd(self):
        # go depth D searches exactly what sd D and go search under XBoard: the same
        # iterations with the same node counts and the same move.
        depth = {"a": 3, "b": 4, "c": 4}[self.e]
        for fen in (START, POSITIONS[0], POSITIONS[4]):
            c = self.xboard()
            c.send("new")
            c.send("force")
            if fen != START:
                c.send("setboard " + fen)
            for line in ("level 0 100 0", "sd %d" % depth, "post", "go"):
                c.send(line)
            move, lines = c.wait_move(120)
            xb = []
            for l in lines:
                m = re.match(r"^ *(-?\d+) +(M?-?\d+) +\d+ +(\d+) ([a-h][1-8][a-h][1-8])$", l)
                if m:
                    xb.append((int(m.group(1)), int(m.group(3))))
            c.quit()
            u, _, _ = self.uci()
            u.send("position startpos" if fen == START else "position fen " + fen)
            best, infos = u.go("go depth %d" % depth, 120)
            ours = [(int(re.search(r"depth (\d+)", l).group(1)), int(re.search(r"nodes (\d+)", l).group(1)))
                    for l in infos]
            u.quit()
            assert xb and ours == xb, "%s: UCI %r, XBoard %r" % (fen, ours, xb)
            assert best[:4] == move, "%s: UCI %s, XBoard %s" % (fen, best, move)


if __name__ == "__main__":
    sys.exit(run_cases(__doc__, Clients, sys.argv[1:]))
