"""vornix plays every variant of its shipped vrnx.ini under the real xboard, headless: short
self-play games per variant at a fixed search depth, checked from the PGN and the engine
traffic (xboard_match.py: a result by the rules or xboard's long-game adjudication, no illegal
move, no forfeit, no false claim). Several games run at once; the depth limit keeps the
clocks out of it. Each variant is played several times (--runs): the games differ from run to
run, and one lucky game proves nothing.

Every variant is started as a person starts it, with -variant NAME and nothing else, and xboard
tests legality. For a name xboard does not know, vornix answers variant with a setup line and
piece lines, so xboard sets up the board and judges the moves by the engine's rules. Where
xboard cannot be told a rule, the game is played with xboard's legality test off and the
reason is printed (UNTOLD):

    python3 library_xboard.py [--jobs N] [--runs N] [--out DIR] [--screenshot VARIANT] [VARIANT ...]

With --screenshot it also saves a picture of xboard's window showing vornix in that variant
(a game on the clock, photographed a few seconds in) as OUT/VARIANT.png (ImageMagick's import).
"""
import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from vornix_session import SHIPPED_INI, VORNIX, vornix_or_skip

HERE = os.path.dirname(os.path.abspath(__file__))
MATCH = os.path.join(os.path.dirname(HERE), "..", "..", "tests", "harness", "xboard_match.py")
# Variants whose rules xboard 4.9.1 cannot be told: it judges them wrongly with legality
# testing on, and the engine is then the judge (measured; docs/vornix.md).
UNTOLD = {
    "cylinder": "xboard cannot be told the wrap across the a/h edge: by its own cylinder rules it "
                "forfeits legal moves, and the o modifier needs a king line with castling (oKO2), "
                "with which xboard misjudges mates",
    "kingofthehill": "xboard cannot be told goal squares: it takes the engine's win by a king on a centre "
                     "square for a false claim",
    "5check": "xboard counts checks only in its own 3check: it takes the engine's win by the fifth check for "
              "a false claim",
    "antichess": "xboard's king is always royal: it forfeits the engine's king moves into attack and knows "
                 "no forced capture under this name",
    "extinction": "xboard's king is always royal: it forfeits the engine's king moves into attack and knows "
                  "no extinction",
    "kinglet": "xboard's king is always royal: it forfeits the engine's king moves into attack and knows no "
               "loss by the last pawn",
    "threekings": "xboard's king is always royal and single: it cannot be told three ordinary kings",
    "horde": "xboard cannot be told a side without a king: with legality testing on it forfeits every "
             "move of White's pawns",
    "racingkings": "xboard cannot be told the goal rank or a forbidden check: it knows no racing kings and "
                   "plays the engine's setup line as a fairy variant",
    "maharaja": "xboard cannot be told a royal piece other than its king: with legality testing on it "
                "forfeits the maharaja's moves",
    "diagonal_chess": "xboard 4.9.1 takes a pawn's diagonal step onto an empty square from the fifth rank "
                      "(Black: the fourth) for an e.p. capture and removes the piece beside the pawn's start "
                      "on the target file, whatever piece line it is told (Sjaak II's own too): then it "
                      "forfeits that piece's next move",
    "diamond_chess": "xboard 4.9.1's e.p. removal after a pawn's diagonal step from the fifth (fourth) rank, as "
                     "in diagonal_chess: seen after b4c3 (the black pawn on c4 gone) and g5f6 (f5 gone)",
    "legan": "the pawn of diamond_chess, which xboard 4.9.1's e.p. removal spoils there",
}
# Variants xboard knows by name with another start position than the referees' (and the
# engine's): xboard 4.9.1's courier has all pawns on the second rank and the ferz on g1. The game
# starts from the referees' position, loaded as a position file, which xboard sends with setboard.
OWN_START = {
    "courier": "rnebmk1wbenr/1ppppp1pppp1/6f5/p5p4p/P5P4P/6F5/1PPPPP1PPPP1/RNEBMK1WBENR w - - 0 1",
}
LONG_GAME_MOVES = 30


def sections(path):
    """The section names of a piece-description file, in file order."""
    with open(path) as f:
        return [line.split()[1] for line in f if line.startswith("Game:") and len(line.split()) > 1]


def xboard_line(name):
    """The xboard arguments that play the variant `name`."""
    if name in UNTOLD:
        return ["-variant", name, "-testLegality", "false"]
    if name in OWN_START:
        fd, path = tempfile.mkstemp(prefix=name + "-", suffix=".fen")
        with os.fdopen(fd, "w") as f:
            f.write(OWN_START[name] + "\n")
        return ["-variant", name, "-loadPositionFile", path, "-loadPositionIndex", "1"]
    return ["-variant", name]


WINDOW = "376x382+0+0"  # xboard's window on a ten-file board, at the display's corner
SCREENSHOT_AFTER = 8  # seconds into a game on a one-minute clock: a few moves played


def screenshot(name, out):
    """Play `name` under xboard on a virtual display and photograph the display; the path of
    the picture, or None when a program is missing."""
    xboard, xvfb, grab = (shutil.which(p, path=os.environ.get("PATH", "") + ":/usr/games")
                          for p in ("xboard", "xvfb-run", "import"))
    if not (xboard and xvfb and grab):
        return None
    picture = os.path.join(out, name + ".png")
    engine = VORNIX + " 18"
    folder = os.path.dirname(VORNIX)
    home = tempfile.mkdtemp(prefix="xboard-home-")
    args = [xboard, "-fcp", engine, "-fd", folder, "-scp", engine, "-sd", folder, "-matchMode", "true",
            "-matchGames", "1", "-tc", "1", "-inc", "0", "-saveSettingsOnExit", "false",
            "-soundProgram", "", "-xexit"] + xboard_line(name)
    script = ("%s & x=$!; sleep %d; %s -display \"$DISPLAY\" -window root -crop %s +repage %s; kill $x; wait $x"
              % (" ".join(shlex.quote(a) for a in args), SCREENSHOT_AFTER, shlex.quote(grab), WINDOW, shlex.quote(picture)))
    try:
        subprocess.run([xvfb, "-a", "-s", "-screen 0 1024x768x24", "sh", "-c", script], env=dict(os.environ, HOME=home),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    return picture if os.path.exists(picture) and os.path.getsize(picture) > 0 else False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--out", default=None)
    parser.add_argument("--depth", type=int, default=2)
    parser.add_argument("--runs", type=int, default=3, help="games per variant, in one match (1 when sanitized)")
    parser.add_argument("--screenshot", default=None, help="a variant to photograph under xboard")
    parser.add_argument("variants", nargs="*")
    args = parser.parse_args()
    vornix_or_skip()
    if os.environ.get("CHESS_SANITIZED"):
        args.depth = 1  # the slower engines: the shallowest search, same checks
        args.runs = 1
    out = args.out or os.path.join(os.getcwd(), "library-xboard")
    os.makedirs(out, exist_ok=True)
    library = sections(SHIPPED_INI)
    names = args.variants or library
    engine = VORNIX + " 18"
    for name in names:
        if name in UNTOLD:
            print("%-13s legality test off: %s" % (name, UNTOLD[name]))

    def play(name):
        # the games of one match differ: the engine's opening moves have a random term
        extra = xboard_line(name)
        cmd = [sys.executable, MATCH, "--first", engine, "--second", engine, "--games", str(args.runs),
               "--tc", "5", "--inc", "0", "--out", out, "--name", name, "--timeout", "600", "--",
               "-searchDepth", str(args.depth), "-adjudicateDrawMoves", str(LONG_GAME_MOVES),
               "-matchPause", "200"] + extra
        done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return name, done.returncode, done.stdout

    failed = []
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for name, status, text in pool.map(play, names):
            lines = [l for l in text.splitlines() if l.startswith(("game ", "FAIL", "SKIP"))]
            print("%-15s %s" % (name, " | ".join(lines) or text[-300:]))
            if status == 77:
                return 77
            if status != 0:
                failed.append(name)
    if args.screenshot:
        picture = screenshot(args.screenshot, out)
        if picture is None:
            print("%s: xboard, xvfb-run or import (Debian package imagemagick) missing" %
                  ("FAIL" if os.environ.get("CI") else "no screenshot"))
            if os.environ.get("CI"):
                failed.append("screenshot")
        elif picture is False:
            print("FAIL: no screenshot written")
            failed.append("screenshot")
        else:
            print("screenshot:", picture)
    if failed:
        print("FAIL:", " ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
