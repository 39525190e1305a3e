"""Clients that speak to an engine the way the common chess libraries do (python-chess's
XBoard and UCI engine classes, which cannot be installed here): the same handshake, the same
required features and the same order of commands. A test that passes through these clients
shows that such a library starts the engine and plays with it.

    c = XBoardClient(argv)          u = UciClient(argv)
    features = c.handshake()        ident, options = u.handshake()
    c.send("new"); c.ping()         u.isready(); u.send("position startpos")
    move, lines = c.wait_move(10)   best, infos = u.go("go depth 3")
    c.quit()                        u.quit()
"""
import re
import shlex
import time

from xboard_driver import EngineEnded, XBoardProgram

# Seconds the library waits for the first feature line after "protover 2"; a "done=0"
# feature lifts the limit until "done=1" comes.
FEATURE_WAIT = 2.0
# The features without which the library refuses an XBoard engine.
REQUIRED_FEATURES = ("ping", "setboard")
# Lines that end the engine's turn in a played game.
RESULT_LINE = re.compile(r"^(1-0|0-1|1/2-1/2|\*) \{.*\}$|^resign\b")


class ClientError(RuntimeError):
    """The engine did not answer as the library requires; the library would refuse it."""


def parse_features(text):
    """{name: value} of the words after "feature " (values quoted as the protocol quotes them;
    numbers as ints). Options are collected under "option" as a list."""
    out = {}
    for word in shlex.split(text, posix=True):
        if "=" not in word:
            continue
        key, value = word.split("=", 1)
        if key == "option":
            out.setdefault("option", []).append(value)
        else:
            out[key] = int(value) if re.fullmatch(r"-?\d+", value) else value
    return out


class XBoardClient(XBoardProgram):
    """XBoard protocol version 2, as python-chess's XBoard engine speaks it."""

    def __init__(self, argv, cwd=None):
        super().__init__(argv, cwd=cwd)
        self.features = {}
        self.options = []

    def handshake(self):
        """"xboard", "protover 2", then the feature lines up to done=1 (or the wait ends);
        raises ClientError as the library refuses an engine."""
        self.send("xboard")
        self.send("protover 2")
        deadline = time.monotonic() + FEATURE_WAIT
        waiting = True
        while True:
            left = deadline - time.monotonic()
            if waiting and left <= 0:
                break
            try:
                line = self.read_line(left if waiting else 60.0)
            except EngineEnded:
                raise ClientError("engine ended during the handshake")
            if line is None:
                if not waiting:
                    raise ClientError("no done=1 within 60 s after done=0")
                continue
            if line.startswith("Error"):
                raise ClientError("engine refused the handshake: %s" % line)
            if not line.startswith("feature "):
                continue
            found = parse_features(line[len("feature "):])
            self.options += found.pop("option", [])
            self.features.update(found)
            if found.get("done") == 0:
                waiting = False
            elif found.get("done") == 1:
                break
        for name in REQUIRED_FEATURES:
            if not self.features.get(name):
                raise ClientError("xboard engine did not declare required feature: %s" % name)
        if self.features.get("reuse", 1) == 0:
            raise ClientError("xboard engine does not support reuse")
        return dict(self.features)

    def move_line(self, move):
        """A move as the library sends it: with "usermove " when the engine asked for it."""
        return ("usermove " + move) if self.features.get("usermove") else move

    def ping(self, timeout=60.0):
        return self.pinged(timeout)

    def read_until(self, predicate, timeout=10.0):
        """Lines up to and including the first for which `predicate` holds."""
        deadline = time.monotonic() + timeout
        seen = []
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no awaited line within %.1f s; saw %r" % (timeout, seen[-8:]))
            line = self.read_line(left)
            if line is None:
                continue
            seen.append(line)
            if predicate(line):
                return seen

    def wait_move(self, timeout=30.0):
        """(move, lines): the engine's "move X" (None when its turn ended with a result or a
        resignation instead), and every line read up to it."""
        lines = self.read_until(lambda l: l.startswith("move ") or RESULT_LINE.match(l), timeout)
        last = lines[-1]
        return (last.split()[1] if last.startswith("move ") else None), lines

    def quit(self, timeout=30.0):
        self.send("quit")
        return self.close(timeout)


class UciClient(XBoardProgram):
    """The UCI protocol, as python-chess's UCI engine speaks it."""

    def handshake(self, timeout=10.0):
        """"uci" up to "uciok": ({"name": ..., "author": ...}, {option name: option line})."""
        self.send("uci")
        ident, options = {}, {}
        for line in self.lines_until(r"^uciok$", timeout)[:-1]:
            m = re.match(r"^id (name|author) (.*)$", line)
            if m:
                ident[m.group(1)] = m.group(2)
            m = re.match(r"^option name (.*?) type ", line)
            if m:
                options[m.group(1)] = line
        if "name" not in ident:
            raise ClientError("no id name before uciok")
        return ident, options

    def isready(self, timeout=30.0):
        """Every line printed before the "readyok" of an "isready" sent now."""
        return self.fenced("isready", "readyok", timeout)

    def go(self, command="go", timeout=60.0):
        """(best move, info lines) of a search started with `command`."""
        self.send(command)
        lines = self.lines_until(r"^bestmove ", timeout)
        return lines[-1].split()[1], [l for l in lines[:-1] if l.startswith("info ")]

    def quit(self, timeout=30.0):
        self.send("quit")
        return self.close(timeout)
