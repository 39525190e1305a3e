"""vrnx-betza through its standard output and error: the step lines of a piece with the comment
line first, a section of the shipped file in Betza, and refusals on standard error."""
import os
import subprocess
import sys

from program_process import program_path

BIN = program_path("vrnx-betza")
INI = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "frontend", "vrnx.ini")


def run(*args):
    p = subprocess.run([BIN, *args], capture_output=True, text=True, timeout=30)
    return p.returncode, p.stdout, p.stderr


def main():
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)

    rc, out, err = run("mRcB")
    lines = out.splitlines()
    check(rc == 0 and err == "", f"mRcB: rc {rc}, stderr {err!r}")
    check(lines[0].startswith("# mRcB: "), f"comment line first: {lines[:1]}")
    check(sorted(lines[1:]) == sorted(["-16,2", "16,2", "1,2", "-1,2", "-15,1", "15,1", "-17,1", "17,1"]),
          f"mRcB step lines: {lines[1:]}")

    rc, out, err = run("--black", "fmWfcFifmnD")
    check(rc == 0 and sorted(out.splitlines()[1:]) == sorted(["16,6", "16,24", "15,5", "17,5"]),
          f"Black's pawn: {out!r}")

    rc, out, err = run("--describe", INI, "normal")
    rows = [l for l in out.splitlines() if not l.startswith("#")]
    check(rc == 0 and len(rows) == 7, f"normal described: {out!r} {err!r}")
    check(rows and rows[2].split()[:2] == ["K:-1", "KO2"], f"the king: {rows[2:3]}")
    check(any(r.split()[:2] == ["n:300", "N"] for r in rows), f"the knight: {rows}")

    # Refusals: nothing on standard output, the reason on standard error, status 1.
    for args, words in ((["jN"], "modifier 'j'"), (["R4"], "range limit '4'"),
                        (["--describe", INI, "nosuchvariant"], "no section nosuchvariant"),
                        (["--describe", "/nonexistent/vrnx.ini"], "cannot open")):
        rc, out, err = run(*args)
        check(rc == 1 and out == "" and words in err, f"{args}: rc {rc} out {out!r} err {err!r}")
    rc, out, err = run()
    check(rc == 2 and "usage" in err, f"no arguments: rc {rc} err {err!r}")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
