"""Drives a console engine through its real standard input and output.

A console engine prints the board after every line it reads: eight rows, rank 8 first,
one letter a square ("." empty, "*" white pawn, "+" black pawn, "NBRQK" white pieces,
"nbrqk" black ones), each row ended by a line feed. The spaced editions put a space before
every letter and before every line feed.
"""
import subprocess

import program_process
from output_reader import OutputEnded, OutputReader

ROWS = 8
END_WAIT = 30.0  # seconds for the output of a program whose input has ended to end too


def board_from_fen(fen):
    """The board part of a FEN in the console engines' letters, rank 8 first."""
    rows = []
    for rank in fen.split()[0].split("/"):
        row = ""
        for ch in rank:
            if ch.isdigit():
                row += "." * int(ch)
            elif ch == "P":
                row += "*"
            elif ch == "p":
                row += "+"
            else:
                row += ch
        rows.append(row)
    return rows


class ProgramEnded(RuntimeError):
    pass


class ConsoleProgram:
    def __init__(self, path, spaced=False, timeout=120.0):
        """Starts the program at `path` (or the command line of a list) and reads its start
        board."""
        self.spaced = spaced
        self.timeout = timeout
        argv = [path] if isinstance(path, str) else list(path)
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
        self.output = OutputReader(self.proc.stdout, strip=False)
        self.pending = b""
        self.raw = b""
        self.board = self.next_board()

    def next_board(self):
        """Wait for the next complete board print and return its rows."""
        while self.pending.count(b"\n") < ROWS:
            try:
                data = self.output.get(self.timeout)
            except OutputEnded:
                raise ProgramEnded("program ended; output left: %r" % self.pending)
            if data is None:
                raise ProgramEnded("no board within %.0f s; have %r" % (self.timeout, self.pending))
            self.pending += data
        lines = self.pending.split(b"\n")
        raw_rows, rest = lines[:ROWS], lines[ROWS:]
        self.pending = b"\n".join(rest)
        self.raw = b"\n".join(raw_rows) + b"\n"
        rows = [self._parse_row(r) for r in raw_rows]
        self.board = rows
        return rows

    def _parse_row(self, raw):
        text = raw.decode("latin-1")
        if self.spaced:
            if len(text) != 17 or any(text[i] != " " for i in range(0, 17, 2)):
                raise AssertionError("malformed spaced row %r" % text)
            return text[1::2]
        if len(text) != 8:
            raise AssertionError("malformed row %r" % text)
        return text

    def send(self, line):
        """Type one line (a line feed is added) and return the board printed after it."""
        return self.send_raw(line.encode("latin-1") + b"\n")[-1]

    def send_raw(self, data, boards=1):
        """Write raw bytes; return the next `boards` board prints."""
        self.proc.stdin.write(data)
        self.proc.stdin.flush()
        return [self.next_board() for _ in range(boards)]

    def close(self, timeout=30.0):
        """Close standard input (end of input) and return the exit status."""
        return program_process.end_input_and_wait(self.proc, timeout)

    def kill(self):
        program_process.kill(self.proc)

    def extra_output(self, timeout=END_WAIT):
        """Everything printed after the last complete board, up to the end of the output
        (should be nothing): for a program whose input has ended (after close), so that the
        end of its output, not a quiet spell, says that nothing more comes."""
        while not self.output.ended:
            try:
                data = self.output.get(timeout)
            except OutputEnded:
                break
            if data is None:
                raise ProgramEnded("output still open %.0f s after the end of input" % timeout)
            self.pending += data
        return self.pending
