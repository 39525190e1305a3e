"""vornix plays every variant of its shipped vrnx.ini under the real xboard, headless: one short
self-play game per variant at a fixed search depth, checked from the PGN and the engine
traffic (xboard_match.py: a result by the rules or xboard's long-game adjudication, no illegal
move, no forfeit). Several games run at once; the depth limit keeps the clocks out of it.

Variants xboard knows by name are played with -variant NAME. For the others xboard gets the
variant name (which it passes on to the first engine), the board width, a piece table that
holds the variant's letters, the start position, no legality test of its own, and an init
string that names the variant for the second engine (xboard 4.9 sends that one an empty
variant name, which vornix refuses, keeping the variant it has):

    python3 library_xboard.py [--jobs N] [--out DIR] [--screenshot VARIANT] [VARIANT ...]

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
XBOARD_NAMES = {"normal", "nocastle", "capablanca", "gothic", "janus", "knightmate", "shatranj",
                "berolina", "cylinder"}
# Names xboard knows whose rules it gets wrong (xboard 4.9.1 forfeits legal Berolina pawn moves
# and legal moves across the cylinder's a/h edge): the engine judges legality there.
XBOARD_WRONG_RULES = {"berolina", "cylinder"}
# Any table with every letter of the library: xboard tests no legality here, it only has to
# know the letters to set up the position and relay the moves.
PIECE_TABLE = "PNBRQACJMEHDG.......Kpnbrqacjmehdg.......k"
LONG_GAME_MOVES = 30


def sections(path):
    """{name: (width, white rank letters, black rank letters)} of a piece-description file."""
    out, name, items = {}, None, []

    def close():
        if name is None or not items:
            return
        width = int(items[0].split("x")[0])
        ranks = [int(x) for x in items[1:1 + 2 * width]]
        letters, types = {}, 0
        for item in items[1 + 2 * width:]:
            if len(item) > 2 and item[1] == ":":
                types += 1
                letters[types] = item[0].upper()
            elif "=" in item:
                continue  # a rule line (promotion=q, castling=cg, ...)
            elif "," not in item:
                break
        out[name] = (width, "".join(letters[t] for t in ranks[:width]),
                     "".join(letters[t] for t in ranks[width:]))

    with open(path) as f:
        for line in f:
            if line.startswith("Game:"):
                close()
                name, items = line.split()[1], []
            elif name is not None:
                items += line.split()
    close()
    return out


def start_fen(width, white, black):
    empty = str(width)
    return "%s/%s/%s/%s/%s/%s/%s/%s w KQkq - 0 1" % (black.lower(), "p" * width, empty, empty, empty,
                                                    empty, "P" * width, white)


def xboard_line(name, width, white, black, fen_file):
    """The xboard arguments that play the variant `name`."""
    if name in XBOARD_WRONG_RULES:
        return ["-variant", name, "-testLegality", "false"]
    if name in XBOARD_NAMES:
        return ["-variant", name]
    with open(fen_file, "w") as f:
        f.write(start_fen(width, white, black) + "\n")
    return ["-variant", name, "-testLegality", "false", "-boardWidth", str(width),
            "-pieceToCharTable", PIECE_TABLE, "-lpf", fen_file,
            "-secondInitString", "new\\nvariant %s\\n" % name]


WINDOW = "376x382+0+0"  # xboard's window on a ten-file board, at the display's corner
SCREENSHOT_AFTER = 8  # seconds into a game on a one-minute clock: a few moves played


def screenshot(name, library, out):
    """Play `name` under xboard on a virtual display and photograph the display; the path of
    the picture, or None when a program is missing."""
    xboard, xvfb, grab = (shutil.which(p, path=os.environ.get("PATH", "") + ":/usr/games")
                          for p in ("xboard", "xvfb-run", "import"))
    if not (xboard and xvfb and grab):
        return None
    width, white, black = library[name]
    picture = os.path.join(out, name + ".png")
    engine = VORNIX + " 18"
    folder = os.path.dirname(VORNIX)
    home = tempfile.mkdtemp(prefix="xboard-home-")
    args = [xboard, "-fcp", engine, "-fd", folder, "-scp", engine, "-sd", folder, "-matchMode", "true",
            "-matchGames", "1", "-tc", "1", "-inc", "0", "-saveSettingsOnExit", "false",
            "-soundProgram", "", "-xexit"] + xboard_line(name, width, white, black, os.path.join(out, name + ".fen"))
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
    parser.add_argument("--screenshot", default=None, help="a variant to photograph under xboard")
    parser.add_argument("variants", nargs="*")
    args = parser.parse_args()
    vornix_or_skip()
    if os.environ.get("CHESS_SANITIZED"):
        args.depth = 1  # the slower engines: the shallowest search, same checks
    out = args.out or os.path.join(os.getcwd(), "library-xboard")
    os.makedirs(out, exist_ok=True)
    library = sections(SHIPPED_INI)
    names = args.variants or list(library)
    engine = VORNIX + " 18"

    def play(name):
        width, white, black = library[name]
        extra = xboard_line(name, width, white, black, os.path.join(out, name + ".fen"))
        cmd = [sys.executable, MATCH, "--first", engine, "--second", engine, "--games", "1",
               "--tc", "5", "--inc", "0", "--out", out, "--name", name, "--timeout", "600", "--",
               "-searchDepth", str(args.depth), "-adjudicateDrawMoves", str(LONG_GAME_MOVES)] + extra
        done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return name, done.returncode, done.stdout

    failed = []
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for name, status, text in pool.map(play, names):
            lines = [l for l in text.splitlines() if l.startswith(("game ", "FAIL", "SKIP"))]
            print("%-13s %s" % (name, " | ".join(lines) or text[-300:]))
            if status == 77:
                return 77
            if status != 0:
                failed.append(name)
    if args.screenshot:
        picture = screenshot(args.screenshot, library, out)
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
