"""Matches under the real xboard, headless, at the time controls people play, several at once,
to show that our engines never lose on time.

Each --match NAME,FIRST,SECOND,CONTROL,GAMES plays GAMES games between two engines (FIRST and
SECOND are program names: vornix, xbortho-a/b/c, sjaakii) at CONTROL:
  40/1  40 moves in 1 minute (periods repeat)   1+0  one minute for the game
  2+1   2 minutes, 1 second more per move         st1  1 second per move (xboard -st 0:01)
  or MIN:SEC/MOVES, MIN:SEC+INC, stSEC for other clocks.
The matches run side by side (--parallel at most). A game that one of OUR engines (vornix,
xbortho-*) loses on time, or any other ending that is not by the rules, fails the run; a time
loss by another engine is only reported. For every engine of ours it prints the longest move
against the clock it had, the least time left after a move, and the largest overrun of a
move against the budget the engine gives itself (worked out here from the clock xboard sent).

    python3 xboard_clock_matches.py --bin DIR --out DIR --match ... [--match ...]
                                    [--sanitized-match ...] [--parallel N] [--draw-after MOVES]
Exit status 0 when no fault, 1 on a fault, 77 when xboard is missing outside CI.
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading

import xboard_match
from program_process import installed_program, program_path

OURS = ("vornix", "xbortho-a", "xbortho-b", "xbortho-c")
REFEREES = {"sjaakii": "/usr/games/sjaakii"}
# vornix takes its hash-table exponent on the command line: a smaller table starts faster.
ARGS = {"vornix": " 20"}

TIME = re.compile(r"^(\d+) >(first|second)\s*: time (-?\d+)")
TO_ENGINE = re.compile(r"^(\d+) >(first|second)\s*: (?:usermove )?(?:[a-l]\d+[a-l]\d+[a-z]?|go)\s*$")
ANSWER = re.compile(r"^(\d+) <(first|second)\s*: move \S+")
NEW = re.compile(r"^(\d+) >(first|second)\s*: new\s*$")
ON_TIME = re.compile(r"(White|Black) wins on time|(White|Black)'s flag fell|Both flags fell")


def parse_control(text):
    """(xboard arguments, moves per period or 0, increment ms, fixed ms per move or 0)."""
    m = re.fullmatch(r"st(\d+)", text)
    if m:
        return ["-st", "0:%02d" % int(m.group(1))], 0, 0, int(m.group(1)) * 1000
    m = re.fullmatch(r"(\d+(?::\d\d)?)/(\d+)", text)
    if m:  # minutes/moves written the way players say it: 40/1 is 40 moves in 1 minute
        moves, minutes = (m.group(1), m.group(2)) if ":" not in m.group(1) else (m.group(2), m.group(1))
        return ["-tc", minutes, "-mps", moves], int(moves), 0, 0
    m = re.fullmatch(r"(\d+(?::\d\d)?)\+(\d+(?:\.\d+)?)", text)
    if m:
        return ["-tc", m.group(1), "-inc", m.group(2)], 0, int(float(m.group(2)) * 1000), 0
    raise SystemExit("unknown control %r" % text)


def budget(engine, clock, moves_left, inc):
    """The engine's own time budget (tlim, ms) for a move with `clock` ms left."""
    m = moves_left if moves_left > 0 else 40
    t = (m - 1) * inc + clock
    if engine == "vornix":
        return min(int(0.6 * t / (m + 7)), clock // 15)
    if engine == "xbortho-c":
        return int(0.35 * t / (m + 2))
    limit = t // (m + 4)
    if limit * 5 > clock:
        limit = clock // 5
    return int(0.6 * limit)


def clock_figures(debug_path, names, mps, inc, fixed):
    """{engine name: dict of figures} from xboard's engine traffic."""
    with open(debug_path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    out = {}
    for slot in ("first", "second"):
        name = names[slot]
        clock = start = None
        count = moves = 0
        worst, least, over = (0, 0), None, (0, 0, 0)
        for line in lines:
            m = NEW.match(line)
            if m and m.group(2) == slot:
                count = 0
                continue
            m = TIME.match(line)
            if m and m.group(2) == slot:
                clock = int(m.group(3)) * 10
                continue
            m = TO_ENGINE.match(line)
            if m and m.group(2) == slot:
                start = int(m.group(1))
                continue
            m = ANSWER.match(line)
            if m and m.group(2) == slot and start is not None and clock:
                used = int(m.group(1)) - start
                moves += 1
                count += 1
                if used * worst[1] >= worst[0] * clock:
                    worst = (used, clock)
                least = clock - used if least is None else min(least, clock - used)
                if name in OURS:
                    left = 1 if fixed else (mps - (count - 1) % mps if mps else 0)
                    tl = budget(name, clock, left, inc)
                    if used - tl > over[0]:
                        over = (used - tl, tl, clock)
                start = None
        out[slot] = {"name": name, "moves": moves, "worst": worst, "least": least, "over": over}
    return out


def run_match(entry, args, results):
    name, first, second, control, games = entry
    xargs, mps, inc, fixed = parse_control(control)
    xboard = installed_program(xboard_match.XBOARD_CANDIDATES)
    xvfb = installed_program(("xvfb-run",))

    def command(engine):
        if engine in REFEREES:
            return REFEREES[engine], args.out
        return program_path(engine, args.bin) + ARGS.get(engine, ""), args.bin

    def protocol(engine):
        return "1" if engine.startswith("xbortho") else "2"

    pgn = os.path.join(args.out, name + ".pgn")
    debug = os.path.join(args.out, name + ".debug.txt")
    faults, notes = [], []
    if not args.report_only:
        for path in (pgn, debug):
            if os.path.exists(path):
                os.remove(path)
        home = tempfile.mkdtemp(prefix="xboard-home-")
        fcp, fd = command(first)
        scp, sd = command(second)
        cmd = [xvfb, "-a", xboard, "-fcp", fcp, "-fd", fd, "-scp", scp, "-sd", sd,
               "-firstProtocolVersion", protocol(first), "-secondProtocolVersion", protocol(second),
               "-matchMode", "true", "-matchGames", str(games), "-sgf", pgn, "-xexit",
               "-debug", "-nameOfDebugFile", debug,
               "-testClaims", "true", "-checkMates", "true", "-autoCallFlag", "true",
               "-saveSettingsOnExit", "false", "-soundProgram", "",
               "-animateMoving", "false", "-flashCount", "0"] + xargs
        if args.draw_after:
            cmd += ["-adjudicateDrawMoves", str(args.draw_after)]
        try:
            proc = subprocess.run(cmd, env=dict(os.environ, HOME=home), stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True, timeout=args.timeout)
            if proc.returncode != 0:
                faults.append("xboard exit status %d" % proc.returncode)
        except subprocess.TimeoutExpired:
            faults.append("xboard did not finish within %.0f s" % args.timeout)
        finally:
            shutil.rmtree(home, ignore_errors=True)
    found = []
    if os.path.exists(pgn):
        with open(pgn, encoding="latin-1") as f:
            found = xboard_match.read_games(f.read())
    if len(found) != games and not args.report_only:
        faults.append("%d games in the PGN, expected %d" % (len(found), games))
    losses = {}
    lines = []
    for n, (tags, movetext) in enumerate(found, 1):
        comments = re.findall(r"\{([^}]*)\}", movetext)
        ending = comments[-1] if comments else ""
        result = tags.get("Result", "*")
        plies = max(len(comments) - 1, 0)
        lines.append("  game %d: %s - %s %s after %d plies: %s" % (n, tags.get("White"), tags.get("Black"),
                                                                 result, plies, ending))
        t = ON_TIME.search(ending)
        if t:
            # The side that lost on time; both when both flags fell.
            if t.group(1):
                losers = ["Black" if t.group(1) == "White" else "White"]
            elif t.group(2):
                losers = [t.group(2)]
            else:
                losers = ["White", "Black"]
            for colour in losers:
                engine = first if (colour == "White") == (n % 2 == 1) else second
                losses[engine] = losses.get(engine, 0) + 1
                (faults if engine in OURS else notes).append(
                    "game %d: %s (%s) lost on time: %s" % (n, engine, colour, ending))
        elif result not in ("1-0", "0-1", "1/2-1/2") or xboard_match.BAD_ENDING.search(ending):
            faults.append("game %d: ended by %r %s" % (n, ending, result))
    figures = {}
    if os.path.exists(debug):
        with open(debug, encoding="latin-1") as f:
            for line in f:
                if re.search(r"Illegal move|illegal move|makes false claim|False .* claim", line):
                    faults.append("traffic: " + line.strip())
        figures = clock_figures(debug, {"first": first, "second": second}, mps, inc, fixed)
    results[name] = {"entry": entry, "faults": faults, "notes": notes, "lines": lines,
                     "figures": figures, "losses": losses, "games": len(found)}


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", required=True, help="folder of our programs")
    parser.add_argument("--out", required=True, help="folder for the PGN files and the engine traffic")
    parser.add_argument("--match", action="append", default=[], help="NAME,FIRST,SECOND,CONTROL,GAMES")
    parser.add_argument("--sanitized-match", action="append", default=None,
                        help="the matches of the sanitizer build (env CHESS_SANITIZED), in place of --match")
    parser.add_argument("--parallel", type=int, default=4)
    parser.add_argument("--timeout", type=float, default=1500.0)
    parser.add_argument("--report-only", action="store_true",
                        help="play nothing: report on the PGN files and traffic already in --out")
    parser.add_argument("--draw-after", type=int, default=None,
                        help="xboard adjudicates a draw after this many moves (keeps CI games short)")
    args = parser.parse_args(argv)
    if not installed_program(xboard_match.XBOARD_CANDIDATES) or not installed_program(("xvfb-run",)):
        xboard_match.skip_or_fail("xboard or xvfb-run not installed (Debian packages xboard, xvfb, xauth)")
    wanted = args.match
    if os.environ.get("CHESS_SANITIZED") and args.sanitized_match is not None:
        wanted = args.sanitized_match
    os.makedirs(args.out, exist_ok=True)
    parsed = []
    for text in wanted:
        name, first, second, control, games = text.split(",")
        parse_control(control)
        parsed.append((name, first, second, control, int(games)))
    results = {}
    gate = threading.Semaphore(max(1, args.parallel))

    def worker(entry):
        with gate:
            run_match(entry, args, results)

    threads = [threading.Thread(target=worker, args=(entry,)) for entry in parsed]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    failed = False
    for entry in parsed:
        r = results[entry[0]]
        name, first, second, control, games = entry
        print("%s: %s - %s at %s, %d of %d games" % (name, first, second, control, r["games"], games))
        print("\n".join(r["lines"]))
        for fig in r["figures"].values():
            if not fig["moves"]:
                continue
            text = ("  clock, %s: %d timed moves, %d lost on time; longest %d ms with %d ms on the clock; "
                    "least left after a move %d ms" % (fig["name"], fig["moves"], r["losses"].get(fig["name"], 0),
                                                       fig["worst"][0], fig["worst"][1], fig["least"]))
            if fig["name"] in OURS:
                over, tl, clock = fig["over"]
                text += "; largest overrun %d ms past a budget of %d ms (clock %d ms)" % (over, tl, clock)
            print(text)
        for note in r["notes"]:
            print("  note:", note)
        for fault in r["faults"]:
            print("  FAIL:", fault)
            failed = True
    print("PGN files and engine traffic in", args.out)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
