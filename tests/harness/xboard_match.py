"""A short match between two protocol engines under the real xboard interface, headless.

xboard runs under `xvfb-run -a` with both engines always named on its command line
(-fcp/-scp with -fd/-sd), plays N games at a fast time control, saves the PGN and its
engine traffic, and this script then checks that every game ended by the rules: a result
for every game, no illegal-move claims by xboard or the engines, no time forfeits, no
false claims, no crashed engine.

Usage:
  xboard_match.py --first CMD --second CMD [--first-dir D] [--second-dir D]
                  [--first-protocol 1|2] [--second-protocol 1|2] [--variant NAME]
                  [--games N] [--tc 0:10] [--inc 0] [--mps N] [--out DIR] [--name NAME]
                  [--sanitized-games N] [--sanitized-tc T] [--sanitized-inc S]
                  [-- extra xboard arguments]
The engine commands may carry arguments (xboard splits them). Exit status 0 when every
game ended by the rules, 1 on a fault, 77 (skipped) when xboard or xvfb-run is missing
outside CI.
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

from program_process import installed_program

SKIP = 77
XBOARD_CANDIDATES = ("/usr/games/xboard", "xboard")

# Endings that mean a game was not finished by the rules of the game.
BAD_ENDING = re.compile(r"illegal|on time|time forfeit|forfeit|false|crash|disconnect|abort|stall|"
                        r"unfinished|exited|terminated|killed", re.IGNORECASE)
# Engine-traffic lines that show a fault: xboard refusing an engine move, or an engine
# refusing a move xboard sent it.
BAD_TRAFFIC = re.compile(r"^\d+ <(first|second)\s*: Illegal move|Illegal move \(|illegal move|"
                         r"makes false claim|False .* claim|flag fell|wins on time|loses on time",
                         re.IGNORECASE)


def skip_or_fail(text):
    if os.environ.get("CI"):
        print("FAIL:", text)
        sys.exit(1)
    print("SKIP:", text)
    sys.exit(SKIP)


def read_games(pgn_text):
    """[(tags dict, movetext)] of a PGN file."""
    games = []
    tags, moves = {}, []
    for line in pgn_text.splitlines():
        m = re.match(r'^\[(\w+) "(.*)"\]$', line)
        if m:
            if moves:
                games.append((tags, " ".join(moves)))
                tags, moves = {}, []
            tags[m.group(1)] = m.group(2)
        elif line.strip():
            moves.append(line.strip())
    if tags or moves:
        games.append((tags, " ".join(moves)))
    return games


def check_games(games, expected):
    """Faults found in the PGN games."""
    faults = []
    if len(games) != expected:
        faults.append("%d games in the PGN, expected %d" % (len(games), expected))
    for n, (tags, movetext) in enumerate(games, 1):
        result = tags.get("Result", "*")
        if result not in ("1-0", "0-1", "1/2-1/2"):
            faults.append("game %d: no result (%s)" % (n, result))
        # The last comment before the result names how the game ended.
        comments = re.findall(r"\{([^}]*)\}", movetext)
        ending = comments[-1] if comments else ""
        if BAD_ENDING.search(ending) or BAD_ENDING.search(tags.get("Termination", "")):
            faults.append("game %d (%s - %s): ended by %r %s" % (n, tags.get("White"), tags.get("Black"),
                                                                 ending, result))
    return faults


def main(argv=None):
    argv = list(sys.argv[1:] if argv is None else argv)
    extra = []
    if "--" in argv:
        extra = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--first", required=True, help="first engine's command line")
    parser.add_argument("--second", required=True, help="second engine's command line")
    parser.add_argument("--first-dir", default=None, help="first engine's folder (default: its program's)")
    parser.add_argument("--second-dir", default=None)
    parser.add_argument("--first-protocol", type=int, default=2, choices=(1, 2))
    parser.add_argument("--second-protocol", type=int, default=2, choices=(1, 2))
    parser.add_argument("--variant", default=None, help="xboard -variant name (default: normal chess)")
    parser.add_argument("--games", type=int, default=2)
    parser.add_argument("--sanitized-games", type=int, default=None,
                        help="games in the sanitizer build (env CHESS_SANITIZED)")
    parser.add_argument("--tc", default="0:10", help="xboard -tc: time per game or period (min:sec)")
    parser.add_argument("--inc", default="0", help="xboard -inc in seconds; 'none' for classical periods")
    parser.add_argument("--mps", type=int, default=None, help="moves per period (classical time control)")
    parser.add_argument("--sanitized-tc", default=None,
                        help="-tc in the sanitizer build, whose engines run several times slower")
    parser.add_argument("--sanitized-inc", default=None, help="-inc in the sanitizer build")
    parser.add_argument("--out", default=None, help="folder for the PGN and the engine traffic")
    parser.add_argument("--name", default="match")
    parser.add_argument("--timeout", type=float, default=900.0)
    args = parser.parse_args(argv)

    xboard = installed_program(XBOARD_CANDIDATES)
    xvfb = installed_program(("xvfb-run",))
    if not xboard or not xvfb:
        skip_or_fail("xboard or xvfb-run not installed (Debian packages xboard, xvfb, xauth)")

    games = args.games
    if os.environ.get("CHESS_SANITIZED"):
        # The same checks at a clock that suits the slower sanitized engines.
        if args.sanitized_games is not None:
            games = args.sanitized_games
        if args.sanitized_tc is not None:
            args.tc = args.sanitized_tc
        if args.sanitized_inc is not None:
            args.inc = args.sanitized_inc
    out = args.out or tempfile.mkdtemp(prefix="xboard-match-")
    os.makedirs(out, exist_ok=True)
    pgn = os.path.join(out, args.name + ".pgn")
    debug = os.path.join(out, args.name + ".debug.txt")
    for path in (pgn, debug):
        if os.path.exists(path):
            os.remove(path)

    def folder(cmd, given):
        if given:
            return given
        prog = shlex.split(cmd)[0]
        return os.path.dirname(os.path.abspath(prog)) or "."

    # A private home keeps xboard from reading or writing the user's settings file.
    home = tempfile.mkdtemp(prefix="xboard-home-")
    cmd = [xvfb, "-a", xboard,
           "-fcp", args.first, "-fd", folder(args.first, args.first_dir),
           "-scp", args.second, "-sd", folder(args.second, args.second_dir),
           "-firstProtocolVersion", str(args.first_protocol),
           "-secondProtocolVersion", str(args.second_protocol),
           "-matchMode", "true", "-matchGames", str(games),
           "-tc", args.tc,
           "-sgf", pgn, "-xexit",
           "-debug", "-nameOfDebugFile", debug,
           "-testClaims", "true", "-checkMates", "true", "-autoCallFlag", "true",
           "-saveSettingsOnExit", "false", "-soundProgram", "",
           # Move animation and flashing hold up xboard's reading of the engines, and the
           # engine on move pays for it on its clock: off.
           "-animateMoving", "false", "-flashCount", "0"]
    if args.inc.lower() != "none":
        cmd += ["-inc", args.inc]
    if args.mps is not None:
        cmd += ["-mps", str(args.mps)]
    if args.variant:
        cmd += ["-variant", args.variant]
    cmd += extra
    env = dict(os.environ, HOME=home)
    print("running:", " ".join(shlex.quote(c) for c in cmd))
    sys.stdout.flush()
    try:
        proc = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, timeout=args.timeout)
    except subprocess.TimeoutExpired:
        print("FAIL: xboard did not finish the match within %.0f s" % args.timeout)
        return 1
    finally:
        shutil.rmtree(home, ignore_errors=True)
    summary = [l for l in proc.stdout.splitlines() if "aplay" not in l]
    print("\n".join(summary[-5:]))

    faults = []
    if proc.returncode != 0:
        faults.append("xboard exit status %d" % proc.returncode)
    if not os.path.exists(pgn):
        faults.append("no PGN written")
        games_found = []
    else:
        with open(pgn, encoding="latin-1") as f:
            games_found = read_games(f.read())
        faults += check_games(games_found, games)
    if os.path.exists(debug):
        with open(debug, encoding="latin-1") as f:
            for line in f:
                if BAD_TRAFFIC.search(line):
                    faults.append("traffic: " + line.strip())
    for n, (tags, movetext) in enumerate(games_found, 1):
        comments = re.findall(r"\{([^}]*)\}", movetext)
        plies = len(re.findall(r"\{[^}]*\}", movetext)) - 1
        print("game %d: %s - %s %s after %d plies: %s" % (n, tags.get("White"), tags.get("Black"),
                                                         tags.get("Result"), max(plies, 0),
                                                         comments[-1] if comments else "?"))
    print("PGN:", pgn, " traffic:", debug)
    if faults:
        for fault in faults[:20]:
            print("FAIL:", fault)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
