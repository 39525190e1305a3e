"""Replays the inputs that once made the fuzz target of an orthodox edition fail (kept in
orthodox/fuzz/regressions/orthodox_driver_<edition>/) through the real program: each must
run to its end (or quit) with exit status 0 and nothing on standard error, which is where
the sanitizer build reports. Usage: fuzz_regressions.py --program xbortho-a."""
import argparse
import os
import subprocess
import sys

from orthodox_common import program

HERE = os.path.dirname(os.path.abspath(__file__))
TIMEOUT = 120  # seconds per input; each runs in well under one


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    args = parser.parse_args(argv)
    edition = args.program.rsplit("-", 1)[-1]
    folder = os.path.join(HERE, "..", "fuzz", "regressions", "orthodox_driver_" + edition)
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    failed = 0
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        try:
            run = subprocess.run([program(edition)], input=data, stdout=subprocess.DEVNULL,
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
