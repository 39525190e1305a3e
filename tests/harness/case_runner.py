"""The case runner of the end-to-end test scripts: each case runs, is reported on a line of
its own with its time (a failing one with the reason and the trace), and the script fails
when any case failed."""
import argparse
import sys
import time
import traceback


def program_arguments(doc, argv=None):
    """The arguments every such script takes: --program NAME [--only PART]."""
    parser = argparse.ArgumentParser(description=doc)
    parser.add_argument("--program", required=True, help="program name, e.g. xbortho-a")
    parser.add_argument("--only", default=None, help="run only the cases whose name contains this")
    return parser.parse_args(argv)


def run_cases(cases, only=None, width=28):
    """Runs every (name, case) of `cases` whose name contains `only` (all without it), each
    after the other whatever the others did; returns (cases run, cases failed)."""
    chosen = [(name, case) for name, case in cases if not only or only in name]
    width = max([width] + [len(name) for name, _ in chosen])
    failed = 0
    for name, case in chosen:
        started = time.monotonic()
        try:
            case()
            print("ok   %-*s %.1f s" % (width, name, time.monotonic() - started))
        except Exception as e:  # report every case, then fail
            failed += 1
            print("FAIL %-*s %s: %s" % (width, name, type(e).__name__, e))
            traceback.print_exc(file=sys.stdout)
        sys.stdout.flush()
    return len(chosen), failed
