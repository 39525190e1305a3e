"""Drives a protocol engine (XBoard protocol) through its real standard input and output."""
import re
import subprocess
import time

import program_process
from output_reader import OutputEnded, OutputReader


class EngineEnded(OutputEnded):
    pass


class XBoardProgram:
    def __init__(self, argv, cwd=None, stderr=subprocess.DEVNULL):
        self.argv = list(argv)
        self.proc = subprocess.Popen(self.argv, cwd=cwd, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=stderr, text=True,
                                     encoding="latin-1", bufsize=1)
        self.output = OutputReader(self.proc.stdout)
        self.transcript = []  # ("<", line) sent, (">", line) received
        self.pings = 0

    def send(self, line):
        self.transcript.append(("<", line))
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def read_line(self, timeout=10.0):
        """The next line the engine prints, or None at a time-out. Raises at end of output."""
        try:
            line = self.output.get(timeout)
        except OutputEnded:
            raise EngineEnded("engine output ended")
        if line is not None:
            self.transcript.append((">", line))
        return line

    def lines_until(self, pattern, timeout=30.0):
        """Lines up to and including the first that matches `pattern` (a regex searched in
        the line); raises on time-out or end of output."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        seen = []
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no line matching %r within %.1f s; saw %r" % (pattern, timeout, seen[-8:]))
            line = self.read_line(left)
            if line is None:
                continue
            seen.append(line)
            if regex.search(line):
                return seen

    def expect(self, pattern, timeout=30.0):
        """(match, lines before it) for the first line matching `pattern`."""
        seen = self.lines_until(pattern, timeout)
        return re.search(pattern, seen[-1]), seen[:-1]

    def fenced(self, fence, answer, timeout=60.0):
        """Every line the engine prints before it answers `fence`: the line `fence` is sent,
        and the lines up to its answer, the whole line `answer`, are returned without it. The
        engine reads and answers its lines in order, so these are its whole answer to the
        lines sent before the fence: nothing is waited out, and no late line is missed."""
        self.send(fence)
        return self.lines_until("^%s$" % re.escape(answer), timeout)[:-1]

    def pinged(self, timeout=60.0):
        """The fence of an engine that knows ping (protocol version 2): every line printed
        before the pong of a ping sent now, each ping with a number of its own."""
        self.pings += 1
        return self.fenced("ping %d" % self.pings, "pong %d" % self.pings, timeout)

    def close(self, timeout=30.0):
        """Close standard input (end of input) and return the exit status."""
        return program_process.end_input_and_wait(self.proc, timeout)

    def kill(self):
        program_process.kill(self.proc)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()
