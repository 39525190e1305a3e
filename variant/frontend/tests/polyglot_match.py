"""A match under the real xboard with vornix as a UCI engine: xboard starts it the way a
person sets up a UCI engine (-fUCI), through Debian's UCI-to-XBoard adapter polyglot. The
arguments are those of tests/harness/xboard_match.py; the check is the same (every game ended
by the rules: no forfeit, no time loss, no false claim)."""
import sys

import xboard_match
from program_process import installed_program

POLYGLOT_CANDIDATES = ("/usr/games/polyglot", "polyglot")


def main():
    polyglot = installed_program(POLYGLOT_CANDIDATES)
    if polyglot is None:
        xboard_match.skip_or_fail("polyglot not found (Debian package polyglot)")
    argv = sys.argv[1:]
    # xboard's own adapter line, with the program's full path: /usr/games is not always on PATH
    extra = ["-fUCI", "-adapterCommand", polyglot + ' -noini -ec "%fcp" -ed "%fd"']
    argv = argv + extra if "--" in argv else argv + ["--"] + extra
    return xboard_match.main(argv)


if __name__ == "__main__":
    sys.exit(main())
