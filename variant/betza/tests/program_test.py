"""vrnx-betza through its standard output and error: the step lines of a piece with the comment
line first, a section of the shipped file in Betza, and refusals on standard error."""
import os
import subprocess
import sys
import tempfile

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
    rc, out, err = run("--help")
    check(rc == 0 and out.startswith("usage: vrnx-betza") and err == "", f"--help: rc {rc} out {out!r} err {err!r}")
    rc, out, err = run("--version")
    check(rc == 0 and out.startswith("vrnx-betza ") and err == "", f"--version: rc {rc} out {out!r} err {err!r}")

    # A description the engine's reader refuses: its words on standard error, status 1,
    # nothing on standard output, for the start-up description and for a named section.
    head = "8x8\n6 4 5 7 3 5 4 6\n6 4 5 7 3 5 4 6\nP:100\n" + "-16,6\n" * 300
    with tempfile.TemporaryDirectory() as d:
        startup = os.path.join(d, "startup.ini")
        with open(startup, "w") as f:
            f.write("version 4.8(w)\n" + head)
        named = os.path.join(d, "named.ini")
        with open(named, "w") as f:
            f.write("version 4.8(w)\n" + head.replace("-16,6\n" * 300, "-16,6\n")
                    + "Game: huge\n" + head)
        for args in (["--describe", startup], ["--describe", named, "huge"]):
            rc, out, err = run(*args)
            check(rc == 1 and out == "" and "too many piece and step lines, more than 256" in err
                  and "telluser" not in err, f"{args[2:]}: rc {rc} out {out!r} err {err!r}")

        # A modified and a plain run of one atom (fmW, then the four W steps) are described
        # so that the text converts back to the same step lines, not to a rider.
        mixed = os.path.join(d, "mixed.ini")
        w_lines = ["-16,6", "-16,7", "16,7", "1,7", "-1,7"]
        with open(mixed, "w") as f:
            f.write("version 4.8(w)\n8x8\n6 4 5 7 3 5 4 6\n6 4 5 7 3 5 4 6\n"
                    "P:100\n-16,6\nP:100\n16,6\nK:-1\n" + "\n".join(w_lines) + "\n")
        rc, out, err = run("--describe", mixed)
        king = [l for l in out.splitlines() if l.startswith("K:-1")]
        check(rc == 0 and len(king) == 1, f"mixed king described: {out!r} {err!r}")
        if king:
            text = king[0].split()[1]
            rc, out, err = run(text)
            check(rc == 0 and sorted(out.splitlines()[1:]) == sorted(w_lines),
                  f"{text} converts back to {out.splitlines()[1:]}, not {w_lines}")

    # The same atom a thousand times is one piece: its step lines once each.
    rc, out, err = run("W" * 1000)
    check(rc == 0 and sorted(out.splitlines()[1:]) == sorted(["-16,3", "16,3", "1,3", "-1,3"]),
          f"W x 1000: rc {rc}, {len(out.splitlines()) - 1} step lines")
    # More distinct step lines than a description has slots: refused.
    many = "".join(m + a for a in "NCZ" for m in ("", "m", "c"))
    many += "".join(m + a + a for a in "NCZ" for m in ("", "m", "c", "p", "pm", "pc", "g", "gm", "gc"))
    rc, out, err = run(many)
    check(rc == 1 and out == "" and "step lines, more than the 255" in err, f"{many}: rc {rc} err {err!r}")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
