"""Protocol transcripts of an orthodox engine through its real standard input and output:
the commands and failures of its XBoard protocol (version 1) and what sets each edition
apart. Usage: transcripts.py --program xbortho-a [--only NAME]."""
import os
import re
import shlex
import signal
import sys
import time

import pseudo_legal
from orthodox_common import MOVE_LINE, answer, edit_lines, program, run_cases, start
from xboard_driver import XBoardProgram

THINKING = re.compile(r"^(tellics )?[ -]?\d+ +M?-?\d+ +\d+ +\d+ [a-h][1-8][a-h][1-8]$")


class Transcripts:
    def __init__(self, edition, ref):
        self.e = edition
        self.ref = ref

    # -- helpers ----------------------------------------------------------------
    def engine(self, *lines):
        eng = start(self.e)
        for line in lines:
            eng.send(line)
        return eng

    def engine_move(self, eng, moves, timeout=60):
        """The engine's next move line; the move must be legal after `moves`."""
        m, _ = eng.expect(r"^move ", timeout)
        move = MOVE_LINE.match(m.string)
        assert move, "bad move line %r" % m.string
        move = move.group(1)
        legal = self.ref.legal_moves(moves)
        assert move in legal or move + "q" in legal, "engine move %s not legal after %s" % (move, moves)
        return move if move in legal else move + "q"

    @staticmethod
    def silent(eng):
        """Nothing but thinking lines in answer to the lines sent so far (a fence marks
        the end of the answer)."""
        lines = [l for l in answer(eng) if l.strip() and not THINKING.match(l)]
        assert not lines, "expected no answer, got %r" % lines

    @staticmethod
    def illegal(eng, move):
        line = eng.read_line(10)
        assert line == "Illegal move:" + move, "expected the illegal-move line for %s, got %r" % (move, line)
        line = eng.read_line(10)
        assert line == "", "the echoed line keeps its line feed: expected an empty line, got %r" % line

    def thinking(self, lines):
        """Parsed thinking lines [(iteration, score text, centiseconds, nodes, move)]; every
        line must be printed in the edition's exact format."""
        parsed = []
        for line in lines:
            prefix = "tellics " if line.startswith("tellics ") else ""
            m = re.match(r"^(-?\d+)\s+(M?-?\d+)\s+(\d+)\s+(\d+) ([a-h][1-8][a-h][1-8])$", line[len(prefix):].strip())
            if not m:
                continue
            it, score, cs, nodes, move = m.groups()
            if self.e == "c":
                assert not score.startswith("M"), "edition c prints plain scores: %r" % line
                rebuilt = "%s%2d %6d %8d %10d %s" % (prefix, int(it), int(score), int(cs), int(nodes), move)
            else:
                if score.startswith("M"):
                    n = int(score[1:])
                    text = ("    M%d" if n > 0 else "   M%d") % n
                else:
                    text = "%6d" % int(score)
                rebuilt = "%2d%s%8d %10d %s" % (int(it), text, int(cs), int(nodes), move)
            assert rebuilt == line, "thinking line %r, expected the format %r" % (line, rebuilt)
            parsed.append((prefix, int(it), score, int(cs), int(nodes), move))
        return parsed

    def check_time_limit(self, lines, tlim, what, waited_ms=None):
        """The deepening stopped at the first iteration that ended past the limit: the
        next-to-last iteration ended before it, the last one after it. An iteration cut
        short at the hard deadline prints no line; then the last line may end before the
        limit, but the move came no earlier than the limit (waited_ms: from go to move)."""
        think = [t for t in self.thinking(lines) if not t[0]]
        tell = [t for t in self.thinking(lines) if t[0]]
        always = {"a": 3, "b": 2, "c": 2}[self.e]
        assert len(think) >= 1, "%s: no thinking lines" % what
        slack = 200  # milliseconds between printing a line and reading the clock again (a busy machine)
        last_ms = think[-1][3] * 10 + 9
        if tell:
            last_ms = max(last_ms, tell[-1][3] * 10 + 9 + slack)
        cut = waited_ms is not None and waited_ms >= tlim
        assert cut or last_ms + slack >= tlim, "%s: stopped after %d ms, limit %d" % (what, last_ms, tlim)
        if len(think) > always:
            prev_ms = think[-2][3] * 10
            assert prev_ms <= tlim, "%s: went on after %d ms, limit %d" % (what, prev_ms, tlim)
        return think

    # -- the cases ----------------------------------------------------------------
    def test_new_then_go(self):
        eng = self.engine("new", "go")
        self.engine_move(eng, [])
        assert eng.close() == 0

    def test_new_then_e2e4(self):
        eng = self.engine("new", "e2e4")
        self.engine_move(eng, ["e2e4"])
        eng.send("quit")
        assert eng.close() == 0

    def test_illegal_and_unknown(self):
        eng = self.engine("new", "force", "e2e5")
        self.illegal(eng, "e2e5")
        eng.send("hello")
        assert eng.read_line(10) == "Error (unknown command): hello"
        # White space alone does nothing; it does not repeat the last command.
        eng.send("   \t ")
        eng.send("")
        eng.send("z9")
        assert eng.read_line(10) == "Error (unknown command): z9"
        eng.send("e2e4")
        eng.send("  ")
        self.silent(eng)
        eng.send("e7e5")
        eng.send("e2e4")
        self.illegal(eng, "e2e4")
        # An over-long line is cut at 255 characters; the rest is not read as a command.
        eng.send("i" * 300)
        assert eng.read_line(10) == "Error (unknown command): " + "i" * 255
        self.silent(eng)
        assert eng.close() == 0

    def clock_case(self, setup, expected, replies=0):
        # post after the setup: the moves typed there print no thinking lines of their own.
        eng = self.engine("new", *setup, "post")
        eng.send("go")
        asked = time.monotonic()
        moves = []
        for n in range(replies + 1):
            lines = eng.lines_until(r"^move ", 60)
            waited_ms = (time.monotonic() - asked) * 1000
            self.check_time_limit(lines, expected, " ".join(setup) + " (move %d)" % (n + 1), waited_ms)
            moves.append(MOVE_LINE.match(lines[-1]).group(1))
            if n < replies:
                reply = [m for m in self.ref.legal_moves(moves) if len(m) == 4][0]
                moves.append(reply)
                eng.send(reply)
                asked = time.monotonic()
        eng.send("quit")
        eng.close()

    def test_clock(self):
        # (commands, time limit of editions a and b, of edition c) in milliseconds.
        cases = [
            (["st 1"], 120, 116, 1),                  # 1 s a move: every move gets the same budget
            (["level 400 5 0"], 445, 261, 0),         # 5 minutes for 400 moves
            (["level 0 0:05 1"], 600, 366, 0),        # 5 seconds plus 1 second a move
            (["level 40 5 0", "time 200"], 27, 16, 0),   # 2 seconds left on the clock
            (["level 0 0:10 1", "time 300"], 360, 350, 0),  # a, b: capped at a fifth of the time left
            # 3 moves in 3 s, White to move after two moves each: one move left in the period.
            (["level 3 0:03 0", "force", "e2e4", "e7e5", "g1f3", "b8c6"], 360, 350, 0),
        ]
        for setup, ab, c, replies in cases:
            self.clock_case(setup, c if self.e == "c" else ab, replies)

    def test_out_of_time(self):
        # No time left (or less than none): the iterations that always run, then the move.
        always = {"a": 3, "b": 2, "c": 2}[self.e]
        for setup in (["time 0"], ["level 40 5 0", "time -500"]):
            eng = self.engine("new", "post", *setup, "go")
            lines = eng.lines_until(r"^move ", 60)
            think = [t for t in self.thinking(lines) if not t[0]]
            assert [t[1] for t in think] == list(range(always)), "%s: iterations %r" % (setup, think)
            assert MOVE_LINE.match(lines[-1]).group(1) in self.ref.legal_moves([])
            eng.send("quit")
            eng.close()

    def test_node_count_continues(self):
        # The node counter starts afresh only when the engine's turn begins: the lines
        # printed while the opponent's move is checked go on counting.
        if self.e == "c":
            return  # edition c prints no thinking lines while it checks a move
        eng = self.engine("new", "post", "sd 2", "go")
        lines = eng.lines_until(r"^move ", 60)
        first = self.thinking(lines)
        move = MOVE_LINE.match(lines[-1]).group(1)
        reply = [m for m in self.ref.legal_moves([move]) if len(m) == 4][0]
        eng.send(reply)
        lines = eng.lines_until(r"^move ", 60)
        checking = self.thinking(lines)
        assert checking[0][4] > first[-1][4], "counting restarted: %r after %r" % (checking[0], first[-1])
        assert checking[0][1] == 0
        # The check of a typed move runs the play call's iterations up to the one that finds
        # the move, which prints no line: a (three iterations) prints two, b (two) one.
        until_turn = [t[1] for t in checking[:[i for i, t in enumerate(checking) if t[4] <= 2][0]]]
        assert until_turn == {"a": [0, 1], "b": [0]}[self.e], "lines while checking: %r" % checking
        restarted = [t for t in checking[1:] if t[1] == 0]
        assert restarted and restarted[0][4] <= 2, "the engine's turn counts afresh: %r" % checking
        eng.send("quit")
        eng.close()

    def test_depth_limit(self):
        eng = self.engine("new", "post", "st 100", "sd 3", "go")
        lines = eng.lines_until(r"^move ", 60)
        think = self.thinking(lines)
        top = max(t[1] for t in think if not t[0])
        expected = {"a": 4, "b": 2, "c": 2}[self.e]
        assert top == expected, "sd 3: last iteration printed %d, expected %d" % (top, expected)
        if self.e == "c":
            tell = [t for t in think if t[0]]
            assert tell and tell[-1][1] == top + 1, "the final tellics line counts one more: %r" % tell
            last = [t for t in think if not t[0]][-1]
            assert (tell[-1][2], tell[-1][5]) == (last[2], last[5]), "tellics repeats score and move"
            assert lines.index(next(l for l in lines if l.startswith("tellics "))) == len(lines) - 2
        eng.send("quit")
        eng.close()

    def test_extreme_numbers(self):
        """Clock and depth figures at the ends of the int range: the engine still moves (the
        sanitizer build checks that no figure overflows)."""
        cases = [
            # sd adds two iterations in edition a.
            (["new", "sd 2147483647", "st 1", "go"], 1),
            # The period's time is added to the time left when a period of two moves ends.
            (["level 2 35791 0", "new", "sd 1", "go"], 2),
            # A period of minus 2^31 moves counts down from there.
            (["level -2147483648 5 0", "new", "sd 1", "e2e4"], 1),
        ]
        for lines, engine_moves in cases:
            eng = self.engine(*lines)
            moves = ["e2e4"] if "e2e4" in lines else []
            for n in range(engine_moves):
                moves.append(self.engine_move(eng, moves))
                if n + 1 < engine_moves:
                    reply = [m for m in self.ref.legal_moves(moves) if len(m) == 4][0]
                    eng.send(reply)
                    moves.append(reply)
            eng.send("quit")
            assert eng.close() == 0, lines

    def test_undo_and_remove(self):
        eng = self.engine("new", "force", "undo", "remove", "e2e4", "remove")
        self.silent(eng)
        eng.send("e2e4")  # remove after one move did nothing: the pawn is on e4
        self.illegal(eng, "e2e4")
        eng.send("e7e5")
        eng.send("undo")
        eng.send("e7e5")  # black to move again
        eng.send("g1f3")
        eng.send("remove")  # back to the position after e2e4, Black to move
        eng.send("g1f3")
        self.illegal(eng, "g1f3")
        eng.send("e7e5")
        self.silent(eng)
        eng.send("quit")
        eng.close()

    def test_replay_after_take_back(self):
        """A random game taken back move by move: after each take-back the engine accepts
        a move the referee allows in the position reached, and refuses one it does not."""
        import random
        rng = random.Random(7)
        moves = []
        eng = self.engine("new", "force")
        for _ in range(60):
            legal = [m for m in self.ref.legal_moves(moves) if len(m) == 4 or m[4] == "q"]
            if not legal:
                break
            # Prefer captures, castling and double steps, which the replay must redo right.
            fen = self.ref.fen(moves)
            board = fen.split()[0]
            special = [m for m in legal if m[:2] in ("e1", "e8") and m[2] in "cg" or
                       abs(int(m[1]) - int(m[3])) == 2 and m[0] == m[2] or fen.split()[3] == m[2:4]]
            move = rng.choice(special) if special and rng.random() < 0.5 else rng.choice(legal)
            eng.send(move)
            moves.append(move)
        while len(moves) >= 2:
            n = rng.choice((1, 2))
            eng.send("undo" if n == 1 else "remove")
            del moves[-n:]
            legal = self.ref.legal_moves(moves)
            probe = rng.choice(legal)
            eng.send(probe)
            eng.send("undo")
            # A move of the side not to move is refused.
            other = self.ref.legal_moves(moves[:-1]) if moves else []
            wrong = [m for m in other if m[:4] not in {l[:4] for l in legal} and len(m) == 4]
            if wrong:
                eng.send(wrong[0])
                line = eng.expect(r"^(Illegal move:|move |1-0|0-1|1/2)", 10)[0].string
                assert line == "Illegal move:" + wrong[0], "after take-back to %s: %r" % (moves, line)
        eng.send("quit")
        eng.close()

    def test_edit_position(self):
        # Kings and rooks on their start squares castle; a pawn put on its start row may
        # double-step.
        fen = "r3k2r/pp4pp/8/8/8/8/PPP2PPP/R3K2R w KQkq - 0 1"
        moves = []
        eng = self.engine("new", "force", *edit_lines(fen))
        for move in ("e1g1", "e8c8", "a2a4", "h7h5"):
            assert move in self.ref.legal_moves(moves, fen=fen)
            eng.send(move)
            moves.append(move)
        self.silent(eng)
        eng.send("go")
        m, _ = eng.expect(r"^move ", 60)
        move = MOVE_LINE.match(m.string).group(1)
        legal = self.ref.legal_moves(moves, fen=fen)
        assert move in legal, "engine move %s not legal after edit and %s" % (move, moves)
        eng.send("quit")
        eng.close()
        # A king or rook away from its start square does not castle; a pawn put off its
        # start row steps one square only.
        fen = "4k3/8/8/8/8/4P3/8/4K1R1 w - - 0 1"
        for move in ("e1c1", "e1g1", "e3e5"):
            assert move not in self.ref.legal_moves([], fen=fen)
        eng = self.engine("new", "force", *edit_lines(fen), "e1c1", "e1g1", "e3e5")
        self.illegal(eng, "e1c1")
        self.illegal(eng, "e1g1")
        self.illegal(eng, "e3e5")
        eng.send("e3e4")
        self.silent(eng)
        eng.close()

    def test_node_counts_after_set_up(self):
        # edit, white and black check whether the side to move can capture the king; that
        # check is no part of the thinking: the thinking lines that follow count the nodes of
        # the thinking search alone, as in the same position reached without the set-up.
        start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
        think = ["st 100", "sd 2", "post"]
        cases = (
            ("white", ["new", *think, "white", "go"], ["new", *think, "go"]),
            ("black", ["new", "force", "e2e4", *think, "black", "go"], ["new", "force", "e2e4", *think, "go"]),
            ("edit", ["new", "force", *edit_lines(start_fen), *think, "go"], ["new", "force", *think, "go"]),
        )
        for what, set_up, plain in cases:
            runs = []
            for lines in (set_up, plain):
                eng = self.engine(*lines)
                out = eng.lines_until(r"^move ", 60)
                eng.send("quit")
                eng.close()
                runs.append([(t[0], t[1], t[2], t[4], t[5]) for t in self.thinking(out)] + [out[-1]])
            assert runs[0] == runs[1], "%s: %r, without the set-up %r" % (what, runs[0], runs[1])
            assert runs[0][0][3] == 1, "%s: the first iteration counts one node: %r" % (what, runs[0][0])

    def test_search_after_edit(self):
        # Results of searches in an earlier position must not decide the move in a position
        # set up by edit: after a hint, and after a new game the engine opened as white.
        cases = (
            (("new", "force", "e2e4", "sd 4", "hint"), "4k3/8/8/8/8/8/8/R3K3 b - - 0 1"),
            (("new", "go", "new", "force"), "4k3/8/3p4/8/8/8/8/3K3R w - - 0 1"),
        )
        for before, fen in cases:
            eng = self.engine(*before[:2])
            if before[1] == "go":
                self.engine_move(eng, [])
            for line in before[2:] + tuple(edit_lines(fen)) + ("go",):
                eng.send(line)
            m, _ = eng.expect(r"^(move |resign|1-0|0-1|1/2)", 60)
            move = MOVE_LINE.match(m.string)
            assert move, "after %s and edit: %r instead of a move" % (" ".join(before), m.string)
            legal = self.ref.legal_moves([], fen=fen)
            assert move.group(1) in legal, "engine move %s not legal after edit" % move.group(1)
            eng.send("quit")
            eng.close()

    def test_repetition(self):
        dance = ["g1f3", "g8f6", "f3g1", "f6g8"] * 3
        eng = self.engine("new", "force")
        for n, move in enumerate(dance[:10], 1):
            eng.send(move)
            if n < 10:
                self.silent(eng)
        assert eng.read_line(10) == "1/2-1/2 {Draw by repetition}"
        eng.close()

    def quiet_game(self, seed):
        """Pawn moves, then 100 half-moves without capture, pawn move or a repeated
        position (None when the random walk gets stuck)."""
        import random
        rng = random.Random(seed)
        moves = ["e2e4", "e7e5", "d2d4", "d7d6", "g2g3", "b7b6"]
        seen = set()
        for _ in range(100):
            board = pseudo_legal.parse_fen(self.ref.fen(moves))[0]

            def at(sq):
                return board[8 - int(sq[1])]["abcdefgh".index(sq[0])]

            options = [m for m in self.ref.legal_moves(moves) if at(m[:2]).upper() != "P" and at(m[2:4]) == "."]
            rng.shuffle(options)
            for move in options:
                key = " ".join(self.ref.fen(moves + [move]).split()[:4])
                if key not in seen:
                    break
            else:
                return None
            moves.append(move)
            seen.add(key)
        return moves

    def test_fifty_moves(self):
        """100 half-moves without capture or pawn move and without a repeated position:
        the fifty-move draw follows the 100th, not earlier."""
        moves = None
        for seed in range(3, 30):
            moves = self.quiet_game(seed)
            if moves:
                break
        assert moves, "no quiet game found"
        assert self.ref.fen(moves).split()[4] == "100"
        eng = self.engine("new", "force")
        for move in moves:
            eng.send(move)
        # Nothing is printed before the 100th quiet half-move, then the claim, once.
        eng.expect(r"^1/2-1/2 ", 30)
        lines = [l[1] for l in eng.transcript if l[0] == ">" and l[1].strip()] + \
            [l for l in answer(eng) if l.strip()]
        assert lines == ["1/2-1/2 {Draw by fifty move rule}"], lines
        eng.send("quit")
        assert eng.close() == 0

    def test_engine_mates(self):
        eng = self.engine("new", "force", "f2f3", "e7e5", "g2g4", "post", "go")
        lines = eng.lines_until(r"^move ", 60)
        assert lines[-1] == "move d8h4", "the engine misses the mate: %r" % lines[-1]
        if self.e != "c":
            assert any(re.search(r" M1 ", l) for l in lines), "the mate is announced as M1: %r" % lines
        self.thinking(lines)
        assert eng.read_line(10) == "0-1 {Black mates}"
        # After the end, editions a and b stop playing; edition c plays on when a take-back
        # gives it the move again.
        eng.send("undo")
        if self.e == "c":
            assert eng.expect(r"^move ", 60)[0].string == "move d8h4"
        else:
            self.silent(eng)
        eng.close()

    def test_engine_sees_its_loss(self):
        # The only move Ka1-b1 runs into Rh2-h1 mate: a and b show the loss as M-1, c the
        # plain score of a mate one point better than -4000.
        fen = "8/8/8/8/8/1k6/7r/K7 w - - 0 1"
        assert self.ref.legal_moves([], fen=fen) == ["a1b1"]
        assert self.ref.status(["a1b1", "h2h1"], fen=fen) == "checkmate"
        eng = self.engine("new", "force", *edit_lines(fen), "post", "st 1", "go")
        lines = eng.lines_until(r"^move ", 60)
        assert lines[-1] == "move a1b1", lines
        scores = [t[2] for t in self.thinking(lines) if not t[0]]
        expected = "-3999" if self.e == "c" else "M-1"
        assert scores[-1] == expected, "last thinking score %r, expected %r: %r" % (scores[-1], expected, lines)
        eng.close()

    def test_engine_is_mated(self):
        eng = self.engine("new", "force", "e2e4", "f7f6", "d2d4", "g7g5", "white", "d1h5")
        assert eng.read_line(10) == "1-0 {White mates}"
        self.silent(eng)
        eng.close()

    def test_mate_with_every_table_size(self):
        # In a table of 1024 entries or fewer the slot's side term is masked off, and a null
        # move's child (the same board, the other side to move) shares its parent's slot; only
        # the lock tells them apart. Scholar's mate typed in force mode, then a stalemate.
        # Every exponent from 1 (two entries) to 12, and the fool's mate by Black as well.
        mates = ((["e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"], "1-0 {White mates}"),
                 (["f2f3", "e7e5", "g2g4", "d8h4"], "0-1 {Black mates}"))
        for exponent in range(1, 13):
            for mate, result in mates:
                eng = start(self.e, exponent)
                for line in ["new", "force"] + mate:
                    eng.send(line)
                got = [l for l in answer(eng) if l.strip()]
                assert got == [result], "table of 2^%d entries: %r" % (exponent, got)
                eng.close()
            eng = start(self.e, exponent)
            for line in ["new", "force", *edit_lines("K7/8/1q6/8/8/8/8/7k w - - 0 1"), "go"]:
                eng.send(line)
            got = [l for l in answer(eng) if l.strip() and not THINKING.match(l)]
            assert got == ["1/2-1/2 {Stalemate}"], "table of 2^%d entries: %r" % (exponent, got)
            eng.close()

    def test_no_move_after_edit(self):
        # An engine without a move in a position set up by edit names the result; it
        # claims no repetition from the empty history.
        cases = [
            ("7K/5kq1/8/8/8/8/8/8 w - - 0 1", "0-1 {Black mates}"),
            ("K7/8/1q6/8/8/8/8/7k w - - 0 1", "1/2-1/2 {Stalemate}"),
        ]
        for fen, result in cases:
            eng = self.engine("new", "force", *edit_lines(fen), "go")
            line = eng.read_line(30)
            assert line == result, "%s: expected %r, got %r" % (fen, result, line)
            self.silent(eng)
            eng.close()
        # A stalemated engine a pawn ahead still announces the stalemate.
        eng = self.engine("new", "force", "e2e4", "d7d5", "e4d5", "g8f6",
                          *edit_lines("K7/8/1q6/8/8/8/8/7k w - - 0 1"), "go")
        line = eng.read_line(30)
        assert line == "1/2-1/2 {Stalemate}", "stalemate with the engine ahead: %r" % line
        eng.close()

    def test_under_promotion(self):
        msg = "tellics kibitz promotion" if self.e == "a" else "tellics promotion"
        # The engine does not take the knight (a queen on its board): it resigns.
        fen = "8/P7/8/7k/8/8/8/4K3 w - - 0 1"
        eng = self.engine("new", "force", *edit_lines(fen), "white", "a7a8n")
        assert eng.read_line(10) == msg
        assert eng.read_line(60) == "tellics I hate under-promotions!"
        assert eng.read_line(10) == "resign"
        self.silent(eng)
        eng.close()
        # It takes the promoted piece: the game goes on.
        fen = "7r/P7/8/7k/8/8/8/4K3 w - - 0 1"
        eng = self.engine("new", "force", *edit_lines(fen), "white", "a7a8n")
        assert eng.read_line(10) == msg
        line = eng.read_line(60)
        assert line == "move h8a8", "expected the capture of the promoted piece, got %r" % line
        eng.close()
        # A position set up anew after the knight promotion: the engine plays on in it.
        eng = self.engine("new", "force", *edit_lines("8/P7/8/7k/8/8/8/4K3 w - - 0 1"), "a7a8n")
        assert eng.read_line(10) == msg
        fen = "7k/8/8/8/8/8/1P6/4K3 b - - 0 1"
        for line in edit_lines(fen):
            eng.send(line)
        eng.send("go")
        line = eng.read_line(60)
        assert line.startswith("move ") and line.split()[1] in self.ref.legal_moves([], fen=fen), \
            "after edit, expected a move, got %r" % line
        eng.close()

    def test_take_back_keeps_promotions(self):
        # Take-back replays every move with the promotion letter it was played with: a
        # queen stays a queen when the last move promoted to a knight, and a knight (which the
        # board holds as a queen) is remembered again when the last move named no piece.
        fen = "8/P7/8/8/2K2k2/8/7p/8 w - - 0 1"
        cases = (
            (["a7a8q", "h2h1n", "undo", "h2h1q"], ["a7a8q", "h2h1q"], r"^move "),
            (["a7a8n", "h2h1", "undo"], ["a7a8n"], r"^tellics I hate under-promotions!$"),
        )
        for lines, moves, answer_line in cases:
            eng = self.engine("new", "force", *edit_lines(fen), *lines, "go")
            out = eng.lines_until(r"^(move |tellics I hate|resign)", 60)
            assert re.match(answer_line, out[-1]), "%s, go: %r" % (" ".join(lines), out)
            if out[-1].startswith("move "):
                move = MOVE_LINE.match(out[-1]).group(1)
                legal = self.ref.legal_moves(moves, fen=fen)
                assert move in legal or move + "q" in legal, "move %s after %s" % (move, moves)
            else:
                assert eng.read_line(10) == "resign"
            eng.send("quit")
            eng.close()
        # The engine's capture of the knight is replayed as its turn played it: the knight is
        # forgotten again.
        fen = "7r/P7/8/8/2K2k2/8/8/8 w - - 0 1"
        eng = self.engine("new", "force", *edit_lines(fen), "a7a8n", "go")
        out = eng.lines_until(r"^(move |resign)", 60)
        assert out[-1] == "move h8a8", "expected the capture of the knight: %r" % out
        for line in ("force", "c4d4", "a8a1", "remove", "c4d4", "go"):
            eng.send(line)
        out = eng.lines_until(r"^(move |tellics I hate|resign)", 60)
        assert out[-1].startswith("move "), "after the take-back: %r" % out
        eng.send("quit")
        eng.close()

    def test_hint(self):
        eng = self.engine("new", "force", "sd 3", "e2e4", "post", "hint")
        lines = eng.lines_until(r"^Hint: ", 60)
        hint = lines[-1].split()[1]
        assert re.match(r"^[a-h][1-8][a-h][1-8]$", hint) and hint in self.ref.legal_moves(["e2e4"]), lines[-1]
        # The hint's search of a and b is a report call and prints nothing; edition c's is
        # a thinking call.
        think = self.thinking(lines[:-1])
        if self.e == "c":
            assert [t[1] for t in think if not t[0]] == [0, 1, 2], "sd 3: %r" % lines
            assert think[-1][0] and think[-1][1] == 3 and think[-1][5] == hint, "final tellics line: %r" % lines
        else:
            assert not think, "hint prints no lines: %r" % lines
        eng.close()

    def test_hint_after_long_game(self):
        # A crowded position after a long game (276 random half-moves, 25 men left): the
        # hint's six iterations are given up at their deadline (2 s for a hint of 1 s), so
        # the hint comes well within ten times its budget even on a slow machine. Edition b
        # is the one whose hint searched longest there; a replays the game slowly, and c's
        # hint thinks for 10 s by design.
        if self.e != "b":
            return
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "long_game.txt")) as f:
            moves = f.read().split()
        eng = self.engine("new", "force", *moves)
        refused = [l for l in answer(eng) if l.startswith("Illegal")]
        assert not refused, refused
        started = time.monotonic()
        eng.send("hint")
        line = eng.read_line(60)
        took = time.monotonic() - started
        print("hint after %d half-moves: %.2f s (%s)" % (len(moves), took, line))
        assert line.startswith("Hint: ") and line[6:] in self.ref.legal_moves(moves), line
        assert took < 10.0, "hint took %.1f s" % took
        eng.send("quit")
        eng.close()

    def test_interrupt_ignored(self):
        eng = self.engine("new", "force")
        os.kill(eng.proc.pid, signal.SIGINT)
        eng.send("go")
        self.engine_move(eng, [])
        eng.send("quit")
        assert eng.close() == 0

    def test_table_size_argument(self):
        # 2^n entries from the first argument; a word that is no number leaves the default.
        for arg in ("12", "0", "big"):
            eng = XBoardProgram([program(self.e), arg])
            assert eng.read_line(10) == ""
            eng.send("new")
            eng.send("go")
            self.engine_move(eng, [])
            eng.send("quit")
            assert eng.close() == 0, arg
        if os.environ.get("CHESS_SANITIZED"):
            return  # the sanitizers reserve address space of their own, and need more
        # The default table: 2^23 entries of 12 bytes in a, 2^22 in b, 2^22 + 8 in c; with
        # argument 12, 2^12 entries. Seen in the process's address space.
        mib = 1 << 20
        for args, low, high in (((), 96 * mib, 192 * mib) if self.e == "a" else ((), 48 * mib, 96 * mib),
                                (("12",), 0, 40 * mib)):
            eng = start(self.e, *args)
            with open("/proc/%d/status" % eng.proc.pid) as f:
                size = [int(l.split()[1]) * 1024 for l in f if l.startswith("VmSize:")][0]
            assert low <= size < high, "table %r: address space %d bytes, expected %d to %d" % (args, size, low, high)
            eng.send("quit")
            assert eng.close() == 0
        # A table larger than the memory allowed is halved until it fits.
        eng = XBoardProgram(["/bin/sh", "-c", "ulimit -v 300000; exec %s 27" % shlex.quote(program(self.e))])
        assert eng.read_line(10) == "", "no greeting under a memory limit"
        eng.send("new")
        eng.send("go")
        self.engine_move(eng, [])
        eng.send("quit")
        assert eng.close() == 0

    def test_long_game(self):
        """Past the 1024 entries of the game record moves are still played; take-back is
        then refused, the position stays right."""
        dance = ["g1f3", "g8f6", "f3g1", "f6g8"]
        eng = self.engine("new", "force")
        for n in range(1026):
            eng.send(dance[n % 4])
        eng.send("undo")
        eng.send("remove")
        # 1026 half-moves: the knights stand on f3 and f6, White to move.
        eng.send("f3g1")
        eng.send("f6g8")
        eng.send("f6g8")
        deadline = time.monotonic() + 120
        while True:
            line = eng.read_line(max(1, deadline - time.monotonic()))
            assert line is not None, "no answer to the probes after a long game"
            if line.startswith("Illegal move:"):
                break
            assert line in ("", "1/2-1/2 {Draw by repetition}"), "unexpected %r" % line
        assert line == "Illegal move:f6g8", "the position after the long game is wrong: %r" % line
        eng.close()


def main(argv=None):
    return run_cases(__doc__, Transcripts, argv)


if __name__ == "__main__":
    sys.exit(main())
