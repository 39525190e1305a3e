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
    """The most squares in one board row of the screenshot: runs of at least 15 pixels of the
    two square colours (light, dark) along a pixel row, the thin grid lines between them
    ignored; an empty rank gives the board's width in files."""
    text = subprocess.run(["convert", png, "-depth", "8", "txt:-"], stdout=subprocess.PIPE, text=True).stdout
    rows = {}
    for line in text.splitlines()[1:]:
        place, _, rest = line.partition(":")
        x, y = (int(v) for v in place.split(","))
        r, g, b = (int(v) for v in rest.split("(")[1].split(")")[0].split(",")[:3])
        kind = "L" if (r > 200 and g > 170 and b > 120 and r - b > 30) else ("D" if (r > 150 and 80 < g < 160 and b < 110) else ".")
        rows.setdefault(y, []).append(kind)
    best = 0
    for kinds in rows.values():
        runs, last, length = 0, None, 0
        for k in kinds + ["."]:
            if k == last:
                length += 1
                continue
            if last in ("L", "D") and length >= 15:
                runs += 1
            last, length = k, 1
        best = max(best, runs)
    return best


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
