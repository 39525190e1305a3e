"""Replays the inputs that once made the fuzz target of a console edition fail (kept in
console/fuzz/regressions/console_driver_<edition>/) through the real program, with the
same change the target makes (no line feed that would make a line empty, so the engine
never thinks): each must run to the end of its input with exit status 0 and nothing on
standard error, which is where the sanitizer build reports.
Usage: fuzz_regressions.py --program ttychess-a."""
import os
import sys

import fuzz_replay

HERE = os.path.dirname(os.path.abspath(__file__))


def without_empty_lines(data, edition):
    """The bytes the fuzz target hands the driver."""
    out = bytearray()
    line_start = True
    for c in data:
        if line_start and c == 10:
            continue
        out.append(c)
        line_start = c <= 10 or (edition == "e" and c >= 128)
    return bytes(out)


def main(argv=None):
    program = fuzz_replay.program_argument(__doc__, argv)
    edition = program.rsplit("-", 1)[-1]
    folder = os.path.join(HERE, "..", "fuzz", "regressions", "console_driver_" + edition)
    return fuzz_replay.replay(folder, program, lambda data: without_empty_lines(data, edition))


if __name__ == "__main__":
    sys.exit(main())
