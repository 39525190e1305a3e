"""Reading a program's output while the test goes on.

A thread moves every line the program prints into a queue as soon as it is printed; the test
takes the lines from the queue, waiting for each at most as long as it says. The end of the
output is seen as such, not as a line."""
import queue
import threading


class OutputEnded(RuntimeError):
    """The program closed its output: no line will come."""


class OutputReader:
    def __init__(self, stream, strip=True):
        """Reads `stream` (text or bytes) from now on. With `strip` each line loses its line
        end (LF, CR LF); without, a line keeps it, and a last line without one is given as
        it is when the output ends."""
        self._lines = queue.Queue()
        self._ended = False
        threading.Thread(target=self._read, args=(stream, strip), daemon=True).start()

    def _read(self, stream, strip):
        for line in stream:
            if strip:
                line = line.rstrip("\r\n" if isinstance(line, str) else b"\r\n")
            self._lines.put(line)
        self._lines.put(None)

    @property
    def ended(self):
        return self._ended

    def get(self, timeout):
        """The next line, or None when none comes within `timeout` seconds. Raises
        OutputEnded once the output has ended, at this call and at every later one."""
        if self._ended:
            raise OutputEnded("output ended")
        try:
            line = self._lines.get(timeout=max(0.0, timeout))
        except queue.Empty:
            return None
        if line is None:
            self._ended = True
            raise OutputEnded("output ended")
        return line
