"""The drivers see the whole answer of a program that answers late: a fence ends an answer
however long the program takes to print it, and the output of a console program is read up
to its end, not up to a quiet spell. The programs here are small stand-ins written in Python
that print their answers after a delay longer than the quiet spells the drivers once waited
(a wait of 0.4 s for silence sees none of the late line)."""
import sys

from console_driver import ConsoleProgram
from output_reader import OutputEnded
from protocol_client import ClientError, XBoardClient
from xboard_driver import EngineEnded, XBoardProgram

DELAY = 1.0  # seconds a stand-in waits before a late answer

# A protocol engine that answers "late" after the delay, "ping N" with "pong N", and every
# other word with the orthodox engines' error line.
PROTOCOL = r"""
import sys, time
for line in sys.stdin:
    word = line.split()[0] if line.split() else ""
    if word == "late":
        time.sleep(%r)
        print("late answer", flush=True)
    elif word == "ping":
        print("pong " + line.split()[1], flush=True)
    elif word == "quit":
        break
    else:
        print("Error (unknown command): " + word, flush=True)
""" % DELAY

# A console program: a board after every line, and at the end of input, after the delay, a
# last line without a line feed.
CONSOLE = r"""
import sys, time
board = "........\n" * 8
sys.stdout.write(board); sys.stdout.flush()
for line in sys.stdin:
    sys.stdout.write(board); sys.stdout.flush()
time.sleep(%r)
sys.stdout.write("tail"); sys.stdout.flush()
""" % DELAY


# Protocol-2 stand-ins for the library client's handshake: features sent in one go, features
# held back by done=0 for longer than the library's first wait, and a list without setboard.
FEATURES = r"""
import sys, time
lines = %r
for line in sys.stdin:
    if line.startswith("protover"):
        for l in lines:
            if l == "sleep":
                time.sleep(%r)
            else:
                print(l, flush=True)
    elif line.startswith("quit"):
        break
"""
HANDSHAKES = [
    (["feature ping=1 setboard=1 myname=\"Stand In\" done=1"], {"ping": 1, "setboard": 1, "myname": "Stand In"}),
    (["feature done=0", "sleep", "feature ping=1 setboard=1", "feature done=1"], {"ping": 1, "setboard": 1}),
    (["feature ping=1 setboard=0 done=1"], "xboard engine did not declare required feature: setboard"),
    (["Error (unknown command): protover"], "engine refused the handshake: Error (unknown command): protover"),
]


def check_handshakes():
    for lines, expected in HANDSHAKES:
        client = XBoardClient([sys.executable, "-c", FEATURES % (lines, FEATURE_DELAY)])
        try:
            got = client.handshake()
        except ClientError as e:
            got = str(e)
        client.quit()
        if isinstance(expected, dict):
            check(isinstance(got, dict) and all(got.get(k) == v for k, v in expected.items()),
                  "handshake %r: %r" % (lines, got))
        else:
            check(got == expected, "handshake %r refused as %r" % (lines, got))


FEATURE_DELAY = 2.5  # longer than the library's wait for the first feature


def check(cond, what):
    if not cond:
        raise AssertionError(what)


def main():
    with XBoardProgram([sys.executable, "-c", PROTOCOL]) as eng:
        eng.send("late")
        got = eng.fenced("zzsync", "Error (unknown command): zzsync")
        check(got == ["late answer"], "the late line before the unknown-word fence: %r" % got)
        eng.send("late")
        check(eng.pinged() == ["late answer"], "the late line before the ping fence")
        check(eng.pinged() == [], "an empty answer: %r" % eng.transcript[-3:])
        check([t for t in eng.transcript if t[0] == "<"][-1] == ("<", "ping 2"), "each ping its own number")
        eng.send("quit")
        check(eng.close() == 0, "exit status")
        try:
            eng.read_line(5)
            raise AssertionError("a line after the end of the output")
        except EngineEnded:
            pass
        try:
            eng.read_line(5)  # the end is reported again
            raise AssertionError("a line after the end of the output")
        except OutputEnded:
            pass
    prog = ConsoleProgram([sys.executable, "-c", CONSOLE], timeout=30)
    check(prog.send("x") == ["........"] * 8, "a board after a line")
    check(prog.close() == 0, "exit status")
    check(prog.extra_output() == b"tail", "the late last line: %r" % prog.pending)
    check_handshakes()
    print("driver self-test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
