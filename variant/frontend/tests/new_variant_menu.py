"""File > New Variant under the real xboard, as a person uses it: xboard starts with vornix as
its engine and nothing else on its command line; xdotool opens the File menu, picks New
Variant... and clicks a ten-file section that xboard does not know (embassy). vornix answers
with its setup line, and xboard must then show a ten-file board: the screenshot (ImageMagick's
import) of the window is measured, the squares of one empty rank are counted before and after.

    python3 new_variant_menu.py [--out DIR]

Exit 77 (skipped) outside CI when xboard, xvfb-run, xdotool or import is missing.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from vornix_session import VORNIX, vornix_or_skip

SKIP = 77
# Where xboard 4.9.1 draws the menu entry and the dialog's button on a 1024x768 display, with
# the window at the display's corner (the dialog lists the engine's variants in a column of
# their own, embassy first).
NEW_VARIANT = (78, 81)
EMBASSY = (751, 16)
# The part of the display that holds xboard's main window, on eight to twelve files.
WINDOW = "640x600+0+0"

SCRIPT = r"""
%(xboard)s -fcp "%(engine)s" -fd "%(folder)s" -saveSettingsOnExit false -soundProgram "" >/dev/null 2>&1 & x=$!
sleep 4
import -window root "%(before)s"
w=$(xdotool search --onlyvisible --name xboard | head -1)
xdotool key --window $w alt+f; sleep 1
xdotool mousemove %(nv)s click 1; sleep 2
import -window root "%(dialog)s"
xdotool mousemove %(emb)s click 1; sleep 4
import -window root "%(after)s"
kill $x; wait $x
"""


def files_shown(png):
    """The board's width in files in a screenshot. xboard draws a black line around every
    square; along a pixel row through an empty rank, between the window's first and last lit
    pixel, there is one line more than there are files. Rows through pieces, text and buttons
    give other counts, so the count that most rows give wins."""
    text = subprocess.run(["convert", png, "-crop", WINDOW, "+repage", "-depth", "8", "txt:-"], stdout=subprocess.PIPE, text=True).stdout
    rows = {}
    for line in text.splitlines()[1:]:
        place, _, rest = line.partition(":")
        x, y = (int(v) for v in place.split(","))
        r, g, b = (int(v) for v in rest.split("(")[1].split(")")[0].split(",")[:3])
        rows.setdefault(y, []).append(r + g + b < 60)
    counts = {}
    for dark in rows.values():
        lit = [x for x, d in enumerate(dark) if not d]
        if not lit:
            continue
        inside = dark[lit[0]:lit[-1] + 1]
        lines = sum(1 for i, d in enumerate(inside) if d and (i == 0 or not inside[i - 1]))
        if lines:
            counts[lines] = counts.get(lines, 0) + 1
    return max(counts, key=counts.get) - 1 if counts else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=None)
    args = parser.parse_args()
    vornix_or_skip()
    path = os.environ.get("PATH", "") + ":/usr/games"
    tools = {p: shutil.which(p, path=path) for p in ("xboard", "xvfb-run", "xdotool", "import", "convert")}
    missing = [p for p, found in tools.items() if not found]
    if missing:
        print(("FAIL: " if os.environ.get("CI") else "SKIP: ") + "missing " + " ".join(missing))
        return 1 if os.environ.get("CI") else SKIP
    out = args.out or tempfile.mkdtemp(prefix="new-variant-")
    os.makedirs(out, exist_ok=True)
    shots = {k: os.path.join(out, k + ".png") for k in ("before", "dialog", "after")}
    script = SCRIPT % dict(xboard=tools["xboard"], engine=VORNIX + " 18", folder=os.path.dirname(VORNIX),
                           nv="%d %d" % NEW_VARIANT, emb="%d %d" % EMBASSY, **shots)
    home = tempfile.mkdtemp(prefix="xboard-home-")
    try:
        subprocess.run([tools["xvfb-run"], "-a", "-s", "-screen 0 1024x768x24", "sh", "-c", script],
                       env=dict(os.environ, HOME=home), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=90)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    if not all(os.path.exists(p) for p in shots.values()):
        print("FAIL: screenshots missing in", out)
        return 1
    before, after = files_shown(shots["before"]), files_shown(shots["after"])
    print("board %d files wide at start, %d after File > New Variant > embassy" % (before, after))
    print("screenshots:", " ".join(shots.values()))
    if before != 8 or after != 10:
        print("FAIL: xboard does not show a ten-file board after choosing embassy")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
