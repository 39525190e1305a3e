"""Runs a match under xboard with the shared match script (same arguments, same checks) and
then prints, for each engine, how close its clock came to running out: the longest move
against the clock it had, and the least time left after a move. The figures come from
xboard's engine traffic: the "time" line sent before each move and the times at which
xboard sent the opponent's move and read the engine's answer.

    python3 xboard_match_clocks.py <xboard_match.py arguments>
"""
import os
import sys

import xboard_clock_matches
import xboard_match


def clock_figures(debug_path):
    """{engine: (moves, (longest move ms, clock ms before it), least ms left after a move)}."""
    figures = xboard_clock_matches.clock_figures(debug_path, {"first": "first", "second": "second"}, 0, 0, 0)
    return {slot: (f["moves"], f["worst"], f["least"]) for slot, f in figures.items()}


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
