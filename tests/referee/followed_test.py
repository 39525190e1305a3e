#!/usr/bin/env python3
"""tools/referee compares only positions its referees have reached:

- Sjaak II refuses a block of a nightrider's check and stays in the position before it; the
  tool sees the refusal (not a count of the position before), knows it for that fault (the
  side to move in check, the move no capture and not the king's) and reports any other refusal;
- a shuffled section (fischerandom) starts every referee from the start of
  tests/referee/sections.txt, and racingkings (no move may give check) is judged by D: the
  tool's short sample of the two shows no difference.
"""
import os
import subprocess
import sys
import types

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(ROOT, "tools", "referee")
INI = os.path.join(ROOT, "variant", "frontend", "vrnx.ini")

# The nightrider on a5 checks the king on c1 through b3; b2b3 blocks it (Sjaak II refuses it).
BLOCKED = ("d2d4 f7f6 c1g5 h7h5 e2e3 e7e6 c2c3 d7d6 g2g3 f6f5 d1h5 g7g6 b1f3 e6e5 e1c1 a7a6 a2a3 "
           "g6h5 g5e7 d8e7 a3a4 e7d8 e3e4 d8d7 h2h3 c7c6 g3g4 c6c5 g4f5 c5d4 f1d3 g8a5 b2b3").split()


def load_tool():
    # the tool is a script without a .py name: its source runs in a module of its own
    module = types.ModuleType("referee_tool")
    module.__file__ = TOOL
    with open(TOOL, encoding="utf-8") as f:
        exec(compile(f.read(), TOOL, "exec"), module.__dict__)
    return module


def main():
    probe = sys.argv[1]
    tool = load_tool()
    if not tool.have(tool.SJAAK) or not tool.have(tool.FAIRY):
        print("sjaakii or fairy-stockfish not installed")
        return 1 if os.environ.get("CI") else 77
    failures = []
    engine = tool.Engine(probe, INI)
    try:
        try:
            tool.sjaak_perft("nightrider", BLOCKED + ["c1b1"], 1)
            failures.append("Sjaak II's refusal of b2b3 not seen")
        except tool.SjaakRefuses as e:
            if e.index != len(BLOCKED) - 1:
                failures.append("refusal seen at move %d, not %d" % (e.index, len(BLOCKED) - 1))
            elif not tool.known_block("nightrider", engine, "nightrider", BLOCKED, e.index):
                failures.append("the block b2b3 not known for Sjaak II's fault")
        # a king's move that Sjaak II refused would be no block of a check: a difference
        if tool.known_block("nightrider", engine, "nightrider", BLOCKED[:-1] + ["c1b1"], len(BLOCKED) - 1):
            failures.append("the king's move c1b1 taken for a block")
        report = tool.Report(False)
        tool.refused(tool.SjaakRefuses(BLOCKED, len(BLOCKED) - 1), "nightrider", engine, "nightrider",
                     BLOCKED, "nightrider_block", report)
        if report.diffs or report.counts.get("Sjaak II's nightrider blocks") != 1:
            failures.append("the block not counted as the known fault: %r %r" % (report.diffs, report.counts))
    finally:
        engine.close()
    out = subprocess.run([sys.executable, TOOL, "--sample", "--sections", "racingkings,fischerandom",
                          "--probe", probe], capture_output=True, text=True, timeout=600)
    print(out.stdout)
    if out.returncode != 0 or out.stdout.count("differences 0") != 2:
        failures.append("the sample of racingkings and fischerandom: exit %d" % out.returncode)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
