"""Replays the inputs that once made the fuzz target of a console edition fail (kept in
console/fuzz/regressions/console_driver_<edition>/) through the real program, with the
same change the target makes (no line feed that would make a line empty, so the engine
never thinks): each must run to the end of its input with exit status 0 and nothing on
standard error, which is where the sanitizer build reports.
Usage: fuzz_regressions.py --program ttychess-a."""
import argparse
import os
import subprocess
import sys

from program_process import program_path

HERE = os.path.dirname(os.path.abspath(__file__))
TIMEOUT = 120  # seconds per input


def without_empty_lines(data, edition):
    """The bytes the fuzz target hands the driver."""
    out = bytearray()
    line_start = True
    for c in data:
        if line_start and c == 10:
            continue
        out.append(c)
        line_start = c <= 10 or (edition == "e" and c >= 128)
    return bytes(out)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    args = parser.parse_args(argv)
    edition = args.program.rsplit("-", 1)[-1]
    folder = os.path.join(HERE, "..", "fuzz", "regressions", "console_driver_" + edition)
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    failed = 0
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            data = without_empty_lines(f.read(), edition)
        try:
            run = subprocess.run([program_path(args.program)], input=data, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, timeout=TIMEOUT)
            ok = run.returncode == 0 and not run.stderr
            detail = "exit status %d, stderr %r" % (run.returncode, run.stderr[-400:])
        except subprocess.TimeoutExpired:
            ok, detail = False, "no end within %d s" % TIMEOUT
        print("%s %s%s" % ("ok  " if ok else "FAIL", name, "" if ok else ": " + detail))
        failed += not ok
    print("%d inputs replayed, %d failed" % (len(names), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
