"""Drives a console engine through its real standard input and output.

A console engine prints the board after every line it reads: eight rows, rank 8 first,
one letter a square ("." empty, "*" white pawn, "+" black pawn, "NBRQK" white pieces,
"nbrqk" black ones), each row ended by a line feed. The spaced editions put a space before
every letter and before every line feed.
"""
import os
import queue
import subprocess
import threading

import program_process

ROWS = 8


def program_path(name):
    """The built program of that name, from the folder CTest names in CHESS_BIN."""
    folder = os.environ.get("CHESS_BIN")
    if not folder:
        raise RuntimeError("CHESS_BIN is not set: run through ctest, or set it to build/<preset>/bin")
    return os.path.join(folder, name)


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
        self.spaced = spaced
        self.timeout = timeout
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
        self.chunks = queue.Queue()
        self.pending = b""
        threading.Thread(target=self._read, daemon=True).start()
        self.raw = b""
        self.board = self._next_board()

    def _read(self):
        while True:
            data = self.proc.stdout.read1(65536)
            if not data:
                self.chunks.put(None)
                return
            self.chunks.put(data)

    def _next_board(self):
        """Wait for the next complete board print and return its rows."""
        while self.pending.count(b"\n") < ROWS:
            try:
                data = self.chunks.get(timeout=self.timeout)
            except queue.Empty:
                raise ProgramEnded("no board within %.0f s; have %r" % (self.timeout, self.pending))
            if data is None:
                raise ProgramEnded("program ended; output left: %r" % self.pending)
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
        return [self._next_board() for _ in range(boards)]

    def close(self, timeout=30.0):
        """Close standard input (end of input) and return the exit status."""
        return program_process.end_input_and_wait(self.proc, timeout)

    def kill(self):
        program_process.kill(self.proc)

    def extra_output(self):
        """Anything printed after the last complete board (should be nothing)."""
        while True:
            try:
                data = self.chunks.get(timeout=0.2)
            except queue.Empty:
                break
            if data is None:
                break
            self.pending += data
        return self.pending
