"""Runs a match under xboard with the shared match script (same arguments, same checks) and
then prints, for each engine, how close its clock came to running out: the longest move
against the clock it had, and the least time left after a move. The figures come from
xboard's engine traffic: the "time" line sent before each move and the times at which
xboard sent the opponent's move and read the engine's answer.

    python3 xboard_match_clocks.py <xboard_match.py arguments>
"""
import os
import re
import sys

import xboard_match

TIME = re.compile(r"^(\d+) >(first|second)\s*: time (-?\d+)")
TO_ENGINE = re.compile(r"^(\d+) >(first|second)\s*: (?:usermove )?(?:[a-l]\d+[a-l]\d+[a-z]?|go)\s*$")
ANSWER = re.compile(r"^(\d+) <(first|second)\s*: move \S+")


def clock_figures(debug_path):
    """{engine: (moves, (longest move ms, clock ms before it), least ms left after a move)}."""
    figures = {}
    with open(debug_path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    for engine in ("first", "second"):
        clock = start = None
        moves, worst, least = 0, (0, 0), None
        for line in lines:
            m = TIME.match(line)
            if m and m.group(2) == engine:
                clock = int(m.group(3)) * 10  # centiseconds
                continue
            m = TO_ENGINE.match(line)
            if m and m.group(2) == engine:
                start = int(m.group(1))
                continue
            m = ANSWER.match(line)
            if m and m.group(2) == engine and start is not None and clock:
                used = int(m.group(1)) - start
                moves += 1
                if used * worst[1] >= worst[0] * clock:  # the larger share of the clock
                    worst = (used, clock)
                least = clock - used if least is None else min(least, clock - used)
                start = None
        figures[engine] = (moves, worst, least)
    return figures


def main(argv):
    status = xboard_match.main(argv)
    args = argv[:argv.index("--")] if "--" in argv else argv
    out = args[args.index("--out") + 1] if "--out" in args else None
    name = args[args.index("--name") + 1] if "--name" in args else "match"
    debug = os.path.join(out, name + ".debug.txt") if out else None
    if debug and os.path.exists(debug):
        for engine, (moves, (used, clock), least) in clock_figures(debug).items():
            if moves:
                print("clock, %s engine: %d timed moves; longest %d ms with %d ms on the clock; "
                      "least left after a move %d ms" % (engine, moves, used, clock, least))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
