"""Replays the inputs that once made the fuzz target of an orthodox edition fail (kept in
orthodox/fuzz/regressions/orthodox_driver_<edition>/) through the real program: each must
run to its end (or quit) with exit status 0 and nothing on standard error, which is where
the sanitizer build reports. Usage: fuzz_regressions.py --program xbortho-a."""
import os
import sys

import fuzz_replay

HERE = os.path.dirname(os.path.abspath(__file__))


def main(argv=None):
    program = fuzz_replay.program_argument(__doc__, argv)
    edition = program.rsplit("-", 1)[-1]
    folder = os.path.join(HERE, "..", "fuzz", "regressions", "orthodox_driver_" + edition)
    return fuzz_replay.replay(folder, program)


if __name__ == "__main__":
    sys.exit(main())
