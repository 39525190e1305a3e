#!/usr/bin/env python3
"""tools/referee finds a difference where there is one: the shipped vrnx.ini with normal's
knight short of one of its eight leaps must make the tool report differences and exit with 1,
and the file unchanged makes it report none (the tool's short sample, on section normal)."""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(ROOT, "tools", "referee")
INI = os.path.join(ROOT, "variant", "frontend", "vrnx.ini")


def run(ini, sections, probe):
    out = subprocess.run([sys.executable, TOOL, "--sample", "--ini", ini, "--sections", sections,
                          "--probe", probe], capture_output=True, text=True, timeout=600)
    return out.returncode, out.stdout


def broken_knight(text):
    """The file with the first step line "31,7" of section normal's knight removed."""
    lines = text.split("\n")
    start = lines.index("Game: normal")
    knight = next(i for i in range(start, len(lines)) if lines[i].startswith("n:"))
    step = next(i for i in range(knight, len(lines)) if lines[i] == "31,7")
    return "\n".join(lines[:step] + lines[step + 1:])


def main():
    probe = sys.argv[1]
    code, out = run(INI, "normal", probe)
    if code == 77:
        print(out)
        return 77
    failures = []
    if code != 0 or "differences 0" not in out:
        failures.append("the shipped file: exit %d\n%s" % (code, out))
    with open(INI, encoding="latin-1") as f:
        text = f.read()
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "vrnx.ini")
        with open(path, "w", encoding="latin-1") as f:
            f.write(broken_knight(text))
        code, out = run(path, "normal", probe)
        found = re.search(r"; differences (\d+);", out)
        if code != 1 or not found or found.group(1) == "0":
            failures.append("a knight without one leap: exit %d\n%s" % (code, out))
        else:
            print("a knight without one leap: exit 1, %s differences; %s" % (found.group(1), out.split("\n")[1]))
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
