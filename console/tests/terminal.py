"""A console engine at a real terminal (a pseudo-terminal) and through pipes.

At a terminal (standard input and output both terminals) the program says, on lines of
their own, what to type (once, before the first board), "My move: e7e5" for its own move,
"Illegal move" for a line it refuses, and "White mates", "Black mates" or "Stalemate" once
the game is over (again after every later line). The referee says which moves are legal
and how the game ended. Through pipes the output is byte for byte the stored transcript of
the same lines (console/tests/transcripts), and the boards at a terminal are exactly the
boards printed through pipes: the game-end test leaves no trace in the game.
Usage: terminal.py --program ttychess-a [--only NAME]."""
import os
import select
import subprocess
import sys
import termios

from console_common import Run, expect, run_checks
from console_driver import board_from_fen
from program_process import program_path

HERE = os.path.dirname(os.path.abspath(__file__))
TRANSCRIPTS = os.path.join(HERE, "transcripts")
WAIT = 300.0  # seconds for one answer, far beyond any engine move (not a clock on speed)
ROWS = 8
HINT = "Type a move as e2e4"

# Lines typed in the sessions: a mate the engine finds at once, with refused lines and lines
# after the end; a session of two engine moves that think in full (not ttychess-b, whose
# ten million nodes a move take tens of seconds; its table is emptied before every search).
MATE = ["f2f3", "e2e5", "xyz", "e7e5", "g2g4", "", "", "a2a3"]
THINK = ["e2e4", "", "d2d4", ""]
# Sam Loyd's stalemate in ten moves, typed.
STALEMATE = ("e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 d8d3 b7b8 d3h7 "
             "b8c8 f7g6 c8e6").split()


def think_session():
    """Under the sanitizers one engine move of THINK, in full it takes minutes."""
    return THINK[:2] if os.environ.get("CHESS_SANITIZED") else THINK


class Terminal:
    """The program with its standard input and output on a pseudo-terminal whose echo and
    output processing are off, so that the bytes read are the program's own."""

    def __init__(self, stdin_tty=True, stdout_tty=True):
        self.master, slave = os.openpty()
        attrs = termios.tcgetattr(slave)
        attrs[1] &= ~termios.OPOST  # no CR before LF
        attrs[3] &= ~termios.ECHO  # the typed lines are not printed back
        termios.tcsetattr(slave, termios.TCSANOW, attrs)
        self.proc = subprocess.Popen([program_path(Run.program)],
                                     stdin=slave if stdin_tty else subprocess.PIPE,
                                     stdout=slave if stdout_tty else subprocess.PIPE,
                                     stderr=subprocess.PIPE)
        os.close(slave)
        self.piped_out = not stdout_tty
        self.pending = b""
        self.raw = b""

    def _more(self):
        if self.piped_out:
            data = self.proc.stdout.read1(65536)
        else:
            ready, _, _ = select.select([self.master], [], [], WAIT)
            expect(ready, "no output within %.0f s; have %r" % (WAIT, self.pending))
            try:
                data = os.read(self.master, 65536)
            except OSError:  # the terminal's other end closed
                data = b""
        expect(data, "output ended; have %r" % self.pending)
        self.pending += data
        self.raw += data

    def answer(self):
        """The lines printed up to and including the next board: (messages, board rows)."""
        lines = []
        while True:
            while b"\n" not in self.pending:
                self._more()
            line, self.pending = self.pending.split(b"\n", 1)
            lines.append(line.decode("latin-1"))
            rows = [self.row(x) for x in lines[-ROWS:]]
            if len(lines) >= ROWS and all(r is not None for r in rows):
                return lines[:-ROWS], rows

    def row(self, text):
        """The row of a board print, or None for a line of another kind."""
        if Run.edition != "a":
            if len(text) != 17 or any(text[i] != " " for i in range(0, 17, 2)):
                return None
            text = text[1::2]
        ok = len(text) == ROWS and all(c in ".+*nbrqkNBRQK" for c in text)
        return text if ok else None

    def type(self, line):
        os.write(self.master, line.encode("latin-1") + b"\n")
        return self.answer()

    def close(self):
        """Ends the input (Ctrl-D at a line start); the exit status and standard error."""
        os.write(self.master, b"\x04")
        try:
            status = self.proc.wait(timeout=60)
        finally:
            err = self.proc.stderr.read()
            os.close(self.master)
        return status, err


class Pipes(Terminal):
    """The program through pipes alone."""

    def __init__(self):
        self.proc = subprocess.Popen([program_path(Run.program)], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.piped_out = True
        self.pending = b""
        self.raw = b""

    def type(self, line):
        self.proc.stdin.write(line.encode("latin-1") + b"\n")
        self.proc.stdin.flush()
        return self.answer()

    def close(self):
        self.proc.stdin.close()
        status = self.proc.wait(timeout=60)
        return status, self.proc.stderr.read()


def expect_board(rows, moves):
    want = board_from_fen(Run.ref.fen(moves))
    expect(rows == want, "board %r after %s, the referee's %r" % (rows, moves, want))


def end_line(moves):
    """The line that names the end of the game after `moves`, per the referee, or None."""
    status = Run.ref.status(moves)
    if status == "checkmate":
        return "Black mates" if Run.ref.fen(moves).split()[1] == "w" else "White mates"
    return "Stalemate" if status == "stalemate" else None


def engine_move(before, after, moves):
    """The referee's legal move that turns board `before` into `after`."""
    for m in Run.ref.legal_moves(moves):
        if board_from_fen(Run.ref.fen(moves + [m])) == after:
            return m
    raise AssertionError("no legal move after %s gives %r" % (moves, after))


def play_at_terminal(lines):
    """Types `lines` at a terminal and checks every answer against the referee; returns
    the boards printed and the moves played."""
    term = Terminal()
    try:
        hint, board = term.answer()
        expect(len(hint) in (1, 2) and hint[0].startswith(HINT), "start: %r" % hint)
        expect_board(board, [])
        boards, moves, over = [board], [], None
        for line in lines:
            said, rows = term.type(line)
            want = []
            if line == "":
                if not over:
                    m = engine_move(boards[-1], rows, moves)
                    want.append("My move: " + m[:4])
                    moves.append(m)
            elif line in Run.ref.legal_moves(moves) and not over:
                moves.append(line)
            else:
                want.append("Illegal move")
            # Once the game is over, every line is answered with its end.
            over = over or end_line(moves)
            if over:
                want.append(over)
            expect(said == want, "after %r (moves %s): said %r, not %r" % (line, moves, said, want))
            expect_board(rows, moves)
            boards.append(rows)
        status, err = term.close()
        expect(status == 0 and err == b"", "status %d, stderr %r" % (status, err))
        return boards, moves, over
    finally:
        if term.proc.poll() is None:
            term.proc.kill()


def through_pipes(lines, program=Pipes):
    """Types `lines` through pipes; returns the boards and every byte printed."""
    prog = program()
    try:
        said, board = prog.answer()
        expect(said == [], "printed %r before the first board" % said)
        boards = [board]
        for line in lines:
            said, rows = prog.type(line)
            expect(said == [], "after %r printed %r" % (line, said))
            boards.append(rows)
        status, err = prog.close()
        expect(status == 0 and err == b"", "status %d, stderr %r" % (status, err))
        return boards, prog.raw
    finally:
        if prog.proc.poll() is None:
            prog.proc.kill()


def transcript(name, lines):
    """The stored pipe output of session `name`, cut to the boards of `lines`."""
    with open(os.path.join(TRANSCRIPTS, "%s.%s.out" % (name, Run.program)), "rb") as f:
        text = f.read()
    keep = (len(lines) + 1) * ROWS
    return b"".join(text.splitlines(keepends=True)[:keep])


def check_session(name, lines):
    boards, _, _ = play_at_terminal(lines)
    piped, raw = through_pipes(lines)
    expect(raw == transcript(name, lines), "pipe output differs from transcripts/%s.%s.out" % (name, Run.program))
    expect(boards == piped, "the boards at a terminal differ from those through pipes")


def check_mate_session():
    """The engine mates (the referee judges it), refused lines before, lines after the end."""
    check_session("mate", MATE)


def check_think_session():
    """Engine moves that think in full: the same game at a terminal as through pipes."""
    if Run.edition == "b":
        print("(ttychess-b: its table is emptied before every search; a move takes 10M nodes)")
        return
    check_session("think", think_session())


def check_typed_mate():
    _, _, over = play_at_terminal(["f2f3", "e7e5", "g2g4", "d8h4", "h2h3", ""])
    expect(over == "Black mates", over)


def check_stalemate():
    _, _, over = play_at_terminal(STALEMATE + ["", "a2a3"])
    expect(over == "Stalemate", over)


def check_half_terminal():
    """Input from a terminal and output to a pipe, or the other way round: no talk."""
    _, raw = through_pipes(MATE, lambda: Terminal(stdin_tty=True, stdout_tty=False))
    expect(raw == transcript("mate", MATE), "input at a terminal: output differs from the transcript")
    raw = through_pipes_to_terminal(MATE)
    expect(raw == transcript("mate", MATE), "output at a terminal: output differs from the transcript")


def through_pipes_to_terminal(lines):
    """Input through a pipe, output to a terminal: every byte printed."""
    term = Terminal(stdin_tty=False, stdout_tty=True)
    try:
        term.proc.stdin.write("".join(l + "\n" for l in lines).encode())
        term.proc.stdin.close()
        want = (len(lines) + 1) * ROWS
        while term.raw.count(b"\n") < want:
            term._more()
        status = term.proc.wait(timeout=60)
        err = term.proc.stderr.read()
        expect(status == 0 and err == b"", "status %d, stderr %r" % (status, err))
        return term.raw
    finally:
        if term.proc.poll() is None:
            term.proc.kill()
        os.close(term.master)


if __name__ == "__main__":
    sys.exit(run_checks(__doc__, [check_mate_session, check_think_session, check_typed_mate,
                                  check_stalemate, check_half_terminal]))
