"""Bad input to an orthodox engine, through its real standard input and output: over-long
lines, NUL and non-ASCII bytes, CR LF, malformed and out-of-range numbers, edit with garbage
and with impossible positions, take-back storms and games past the 1024 entries of the game
record. Each case gets the protocol's answer (or a refusal) and must leave the game as the
referee says it stands; the position is probed with every move shape of both sides, each of
which the engine must accept exactly when the referee does.
Usage: bad_input.py --program xbortho-a [--only NAME]."""
import random
import sys

import orthodox_common
import pseudo_legal
from game_end import RESULT_LINES
from orthodox_common import MOVE_LINE, castling_rights, edit_lines, run_cases, start

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"


def answer(eng, timeout=orthodox_common.ANSWER_WAIT):
    """Everything the engine prints in answer to the lines sent so far (up to the fence's
    answer), without empty lines and result lines."""
    return [l for l in orthodox_common.answer(eng, timeout)
            if l.strip() and l not in RESULT_LINES and not l.startswith("tellics ")]


def flipped(fen):
    parts = fen.split()
    parts[1] = "b" if parts[1] == "w" else "w"
    parts[3] = "-"
    return " ".join(parts)


class Position:
    """The game as the referee sees it: a start FEN and the moves played since."""
    def __init__(self, fen=START_FEN, moves=()):
        self.fen = fen
        self.moves = list(moves)

    def now(self, ref):
        return ref.fen(self.moves, fen=self.fen)


def probe(eng, ref, pos, undo=True):
    """Every move shape of the side to move and of the other side: the engine accepts
    exactly the referee's legal moves (each accepted one is taken back again)."""
    fen = pos.now(ref)
    legal = ref.legal_moves(pos.moves, fen=pos.fen)
    candidates = []
    for m in (pseudo_legal.shape_moves(fen) + pseudo_legal.shape_moves(flipped(fen)) +
              pseudo_legal.own_captures(fen)[:6] + pseudo_legal.blocked_pushes(fen)):
        if m[:4] not in candidates:
            candidates.append(m[:4])
    if not undo:
        # Without take-back only one legal move can be tried, and it is played.
        refused = [m for m in candidates if m not in legal and m + "q" not in legal]
        candidates = refused[:12] + [legal[0][:4]]
    for m in candidates:
        eng.send(m)
        if undo and (m in legal or m + "q" in legal):
            eng.send("undo")
    got = answer(eng)
    refused = {l[len("Illegal move:"):] for l in got if l.startswith("Illegal move:")}
    other = [l for l in got if not l.startswith("Illegal move:")]
    assert not other, "probe answered %r" % other
    for m in candidates:
        ok = m in legal or m + "q" in legal
        assert ok == (m not in refused), "%s: engine %s it, the referee %s it (position %s)" % (
            m, "accepts" if m not in refused else "refuses", "allows" if ok else "forbids", fen)
    if not undo:
        pos.moves.append(legal[0])


def engine_move(eng, ref, pos, answers):
    """The engine's move among `answers` must be legal; it is added to the position."""
    moves = [MOVE_LINE.match(l) for l in answers]
    moves = [m.group(1) for m in moves if m]
    assert len(moves) == 1, "expected one engine move, got %r" % answers
    legal = ref.legal_moves(pos.moves, fen=pos.fen)
    move = moves[0]
    assert move in legal or move + "q" in legal, "engine move %s not legal in %s" % (move, pos.now(ref))
    pos.moves.append(move if move in legal else move + "q")


def edited(fen):
    """An edit-mode position: the lines that set it up and the referee's view of it."""
    rights = castling_rights(fen)
    return edit_lines(fen), Position("%s w %s - 0 1" % (fen.split()[0], rights))


# -- the table ----------------------------------------------------------------------------
# (name, lines sent after "new" and "force", exact answer, moves from the start position
# that the referee plays to reach the position the lines must leave). Moves of the lines
# themselves count only when they are listed.
LONG = "x" * 300
LINE_CASES = [
    ("over-long word", [LONG + "e2e4"], ["Error (unknown command): " + "x" * 255], []),
    ("tail of an over-long move line", ["e2e4" + "x" * 251 + "e7e5", "g8f6"], [], ["e2e4", "g8f6"]),
    ("over-long line ending in quit", ["x" * 255 + "quit"], ["Error (unknown command): " + "x" * 255], []),
    ("NUL in a move", ["e2\0e4", "zz1", "zz2"],
     ["Error (unknown command): e2", "Error (unknown command): zz1", "Error (unknown command): zz2"], []),
    ("NUL after a move", ["e2e4\0e7e5", "\0", "\0\0g8f6"], [], ["e2e4"]),
    ("NUL in a command word", ["force\0new", "e2e4"], [], ["e2e4"]),
    ("non-ASCII word", ["\xe9\xe8\xff"], ["Error (unknown command): \xe9\xe8\xff"], []),
    ("non-ASCII after a move", ["e2e4\xe9", "\x80\x81e7e5"], ["Error (unknown command): \x80\x81e7e5"], ["e2e4"]),
    ("CR LF", ["e2e4\r", "e7e5\r", "force\r", "undo\r", "g8f6\r"], [], ["e2e4", "g8f6"]),
    ("control bytes", ["\x01\x02", "\te2e4", " e2e4"],
     ["Error (unknown command): \x01\x02", "Error (unknown command): e2e4", "Error (unknown command): e2e4"], []),
    ("malformed numbers", ["st abc", "st", "sd abc", "sd", "time abc", "time", "level", "level 40",
                           "level 40 5", "level 40 5:", "level a b c", "otim abc"], [], []),
    ("numbers out of range", ["st 99999999999", "sd 99999999999", "time -99999999999",
                              "level 99999999999 99999999999 99999999999", "sd -2147483649",
                              "level -1 -1:-1 -1", "e2e4"], [], ["e2e4"]),
    ("undo and remove at the start", ["undo"] * 20 + ["remove"] * 20, [], []),
    ("remove storm", ["e2e4", "e7e5", "g1f3", "remove", "remove", "remove", "undo", "undo",
                      "remove", "d2d4"], [], ["d2d4"]),
]

# Malformed clock lines after a short clock: the engine must still answer at once (a
# malformed number that changed the clock would make it think for minutes).
CLOCK_CASES = [
    ("st without a number", ["st 1", "st abc"]),
    ("time without a number", ["st 1", "time 4"] + ["time abc"] * 5),
    ("sd without a number", ["st 1000", "sd 1"] + ["sd abc"] * 12),
    ("level with fields missing", ["st 1", "level 1 999999", "level 1 99999:", "new"]),
]

EDIT_GARBAGE = (["edit", "#", "Ke1", "Kz9", "Qe", "X", "\xe9e4", "Pe4\0junk", "P", "Ri9", "\r",
                 "c", "Ke8", "Rh8\r", "Bh", "cc", "."],
                "4k2r/8/8/8/4P3/8/8/4K3")


class Cases:
    def __init__(self, edition, ref):
        self.e = edition
        self.ref = ref

    def fresh(self):
        eng = start(self.e)
        eng.send("new")
        eng.send("force")
        return eng

    def run_line_case(self, eng, lines, expected, moves):
        for line in lines:
            eng.send(line)
        got = answer(eng)
        assert got == expected, "answered %r, expected %r" % (got, expected)
        probe(eng, self.ref, Position(moves=moves))

    def test_lines(self):
        for name, lines, expected, moves in LINE_CASES:
            eng = self.fresh()
            try:
                self.run_line_case(eng, lines, expected, moves)
            except AssertionError as e:
                raise AssertionError("%s: %s" % (name, e))
            assert eng.close() == 0, name

    def test_malformed_clock(self):
        failed = []
        for name, lines in CLOCK_CASES:
            eng = start(self.e)
            for line in ["new"] + lines + ["go"]:
                eng.send(line)
            try:
                engine_move(eng, self.ref, Position(), answer(eng, timeout=30))
                eng.send("quit")
                assert eng.close() == 0, "exit status"
            except AssertionError as e:
                failed.append("%s: %s" % (name, e))
                eng.kill()
        assert not failed, "; ".join(failed)

    def test_edit_garbage(self):
        lines, fen = EDIT_GARBAGE
        eng = self.fresh()
        for line in lines:
            eng.send(line)
        assert answer(eng) == []
        probe(eng, self.ref, edited(fen)[1])
        eng.send("quit")
        eng.close()

    def test_take_back_after_edit(self):
        """Take-back replays the game from the edited position, and goes no further back."""
        lines, pos = edited("7k/8/8/R7/8/8/8/1K6")
        eng = self.fresh()
        for line in lines + ["a5a6", "undo"]:
            eng.send(line)
        probe(eng, self.ref, pos)
        for m in ("a5a7", "h8g8", "b1c2", "g8h8"):
            eng.send(m)
        for line in ["remove", "undo", "remove", "remove", "undo"] * 3:
            eng.send(line)
        probe(eng, self.ref, pos)
        # Moves made before the edit are not taken back either: e2e4 leaves Black to move
        # in the edited position.
        eng.send("new")
        eng.send("force")
        eng.send("e2e4")
        lines, pos = edited("7k/8/8/R7/8/8/8/1K6")
        for line in lines + ["h8g8", "remove", "undo", "undo", "remove"]:
            eng.send(line)
        probe(eng, self.ref, Position(pos.fen.replace(" w ", " b ")))
        eng.send("quit")
        eng.close()

    def test_capturable_king(self):
        """The side to move can capture the king: every move is refused and go resigns;
        a new game then plays normally."""
        lines, _ = edited("7k/1P6/8/8/3Q4/8/P7/3K3r")
        eng = self.fresh()
        for line in lines:
            eng.send(line)
        for m in ("a2a3", "d4h8", "d1e2", "b7b8q", "d4d5"):
            eng.send(m)
        got = answer(eng)
        assert got == ["Illegal move:" + m for m in ("a2a3", "d4h8", "d1e2", "b7b8q", "d4d5")], got
        eng.send("go")
        got = answer(eng)
        assert got == ["resign"], "go in a position with a capturable king: %r" % got
        eng.send("new")
        eng.send("force")
        probe(eng, self.ref, Position())
        eng.send("quit")
        eng.close()

    def test_capturable_king_after_side_switch(self):
        """white right after White's check: White to move could capture Black's king, so
        moves are refused and go resigns; black then gives a normal position back."""
        eng = self.fresh()
        for m in ("e2e4", "f7f6", "d1h5"):
            eng.send(m)
        eng.send("white")
        for m in ("h5e8", "a2a3"):
            eng.send(m)
        eng.send("go")
        got = answer(eng)
        assert got == ["Illegal move:h5e8", "Illegal move:a2a3", "resign"], "White to move, Black in check: %r" % got
        eng.send("black")
        eng.send("force")
        probe(eng, self.ref, Position(moves=["e2e4", "f7f6", "d1h5"]))
        eng.send("quit")
        eng.close()

    def test_impossible_edits(self):
        """No king, two kings, pawns on the last ranks: the engine answers go with a move
        of a piece's shape, a result or a resignation, and then plays a new game."""
        for fen in ("8/7P/8/8/8/8/P7/4K3", "3kk3/8/8/8/8/8/P7/3KK3", "P3k3/8/8/8/8/8/8/4K2p",
                    "4k3/8/8/8/8/8/8/8", "8/8/8/8/8/8/8/8"):
            lines, pos = edited(fen)
            eng = self.fresh()
            for line in lines + ["sd 2", "go"]:
                eng.send(line)
            seen = [l for l in orthodox_common.answer(eng, 30, after="go in " + fen) if l.strip()]
            shapes = {m[:4] for m in pseudo_legal.shape_moves(pos.fen)}
            for line in seen:
                m = MOVE_LINE.match(line)
                ok = (m and m.group(1) in shapes) or line == "resign" or line in RESULT_LINES or \
                    line.startswith("tellics ")
                assert ok, "%s: answered %r" % (fen, seen)
            eng.send("new")
            eng.send("force")
            probe(eng, self.ref, Position())
            eng.send("quit")
            assert eng.close() == 0, fen

    def test_random_take_back_storm(self):
        rng = random.Random(12)
        eng = self.fresh()
        played = []
        for _ in range(120):
            r = rng.random()
            if r < 0.25:
                n = rng.choice((1, 2))
                eng.send("undo" if n == 1 else "remove")
                if len(played) >= n:
                    del played[len(played) - n:]
            else:
                legal = self.ref.legal_moves(played)
                if not legal:
                    eng.send("undo")
                    played.pop()
                    continue
                m = rng.choice(legal)
                eng.send(m)
                played.append(m if len(m) == 4 or m[4] == "q" else m[:4] + "q")
        answer(eng)
        probe(eng, self.ref, Position(moves=played))
        eng.send("quit")
        eng.close()

    def test_past_the_game_record(self):
        """1030 half-moves: the engine still plays a legal move; take-back is refused."""
        dance = ["g1f3", "g8f6", "f3g1", "f6g8"]
        eng = self.fresh()
        moves = [dance[n % 4] for n in range(1030)]
        for m in moves:
            eng.send(m)
        for line in ("undo", "remove", "undo"):
            eng.send(line)
        answer(eng, timeout=300)
        pos = Position(moves=moves)
        probe(eng, self.ref, pos, undo=False)
        eng.send("sd 2")
        eng.send("go")
        engine_move(eng, self.ref, pos, answer(eng))
        eng.send("quit")
        eng.close()


def main(argv=None):
    return run_cases(__doc__, Cases, argv)


if __name__ == "__main__":
    sys.exit(main())
