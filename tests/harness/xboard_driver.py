"""Drives a protocol engine (XBoard protocol) through its real standard input and output."""
import queue
import re
import subprocess
import threading
import time

import program_process


class EngineEnded(RuntimeError):
    pass


class XBoardProgram:
    def __init__(self, argv, cwd=None, stderr=subprocess.DEVNULL):
        self.argv = list(argv)
        self.proc = subprocess.Popen(self.argv, cwd=cwd, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=stderr, text=True,
                                     encoding="latin-1", bufsize=1)
        self.lines = queue.Queue()
        self.transcript = []  # ("<", line) sent, (">", line) received
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\r\n"))
        self.lines.put(None)

    def send(self, line):
        self.transcript.append(("<", line))
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def read_line(self, timeout=10.0):
        """The next line the engine prints, or None at a time-out. Raises at end of output."""
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            return None
        if line is None:
            self.lines.put(None)  # keep reporting the end
            raise EngineEnded("engine output ended")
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

    def quiet_lines(self, wait=0.5):
        """Every line printed within `wait` seconds of silence."""
        seen = []
        while True:
            line = self.read_line(wait)
            if line is None:
                return seen
            seen.append(line)

    def close(self, timeout=30.0):
        """Close standard input (end of input) and return the exit status."""
        return program_process.end_input_and_wait(self.proc, timeout)

    def kill(self):
        program_process.kill(self.proc)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()
