"""Replays the inputs that once made a fuzz target fail through the real program: each input
of the folder is the program's whole standard input, and must run to its end (or quit) with
exit status 0 and nothing on standard error, which is where the sanitizer build reports."""
import argparse
import os
import subprocess

from program_process import program_path

TIMEOUT = 120  # seconds per input; each runs in well under one


def replay(folder, program, prepare=None):
    """Runs `program` (a built program's name) on every input of `folder`, each changed by
    `prepare(data)` first when given; prints a line an input and returns the exit status of
    the test script (1 when any failed)."""
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    failed = 0
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        if prepare:
            data = prepare(data)
        try:
            run = subprocess.run([program_path(program)], input=data, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, timeout=TIMEOUT)
            ok = run.returncode == 0 and not run.stderr
            detail = "exit status %d, stderr %r" % (run.returncode, run.stderr[-400:])
        except subprocess.TimeoutExpired:
            ok, detail = False, "no end within %d s" % TIMEOUT
        print("%s %s%s" % ("ok  " if ok else "FAIL", name, "" if ok else ": " + detail))
        failed += not ok
    print("%d inputs replayed, %d failed" % (len(names), failed))
    return 1 if failed else 0


def program_argument(doc, argv=None):
    """The program name of --program."""
    parser = argparse.ArgumentParser(description=doc)
    parser.add_argument("--program", required=True)
    return parser.parse_args(argv).program
