"""A console engine's start, through the real program: --help, --version, other arguments
(ignored, as ever) and a table that cannot be had.
Usage: startup.py --program ttychess-a [--only NAME]."""
import os
import re
import resource
import subprocess
import sys

import case_runner
from console_common import expect
from program_process import program_path

PROGRAM = None
# An address space in which the program fits but its 192 MB table does not.
SMALL_MEMORY = 100000 * 1024


def run(args=(), data=b"", memory=None):
    """The program run to its end on `data`, with `args`; (status, stdout, stderr)."""
    def limit():
        if memory:
            resource.setrlimit(resource.RLIMIT_AS, (memory, memory))
    proc = subprocess.run([program_path(PROGRAM)] + list(args), input=data, capture_output=True,
                          timeout=60, preexec_fn=limit)
    return proc.returncode, proc.stdout, proc.stderr


def check_no_table():
    """a to d cannot start without their table: a message and a failure status, no board,
    no signal. e has no table and plays as ever. The sanitizers' shadow memory needs far
    more address space than the limit leaves: not checked in the sanitizer build."""
    if os.environ.get("CHESS_SANITIZED"):
        print("(sanitizer build: no address-space limit)")
        return
    status, out, err = run(data=b"e2e4\n", memory=SMALL_MEMORY)
    if PROGRAM.endswith("-e"):
        expect(status == 0 and out.count(b"\n") == 16 and not err, "status %d, %r %r" % (status, out, err))
        return
    expect(status > 0, "status %d (a negative status is a signal), stderr %r" % (status, err))
    expect(out == b"", "standard output %r" % out)
    message = err.decode("latin-1")
    expect(message == "%s: not enough memory for the hash table (192 MB)\n" % PROGRAM, "stderr %r" % message)


def package_version():
    """The project's version (the Debian package's too), which --version names."""
    with open(os.path.join(os.path.dirname(__file__), "..", "..", "CMakeLists.txt")) as f:
        return re.search(r"project\(chessfamily VERSION ([0-9.]+) ", f.read()).group(1)


def check_help():
    """--help prints the usage and ends at once with status 0; the input is not read."""
    status, out, err = run(["--help"], data=b"e2e4\n")
    text = out.decode("latin-1")
    expect(status == 0 and not err, "status %d, stderr %r" % (status, err))
    expect(text.startswith("Usage: %s [--help | --version]\n" % PROGRAM), "usage %r" % text)
    expect("e2e4" in text and "Illegal move" in text, "usage %r" % text)
    expect(("rook, bishop or knight" in text) == PROGRAM.endswith("-e"), "promotion in the usage %r" % text)
    expect(not any(line.strip(" .+*rnbqkRNBQK") == "" and len(line) >= 8 for line in text.splitlines()),
           "a board in the usage %r" % text)


def check_version():
    status, out, err = run(["--version"])
    want = "%s %s\n" % (PROGRAM, package_version())
    expect(status == 0 and out.decode() == want and not err, "status %d, %r %r (want %r)" % (status, out, err, want))


def check_other_arguments():
    """Anything else on the command line is ignored: the program plays as without it."""
    plain = run(data=b"e2e4\n")
    expect(plain[0] == 0 and plain[1].count(b"\n") == 16, "without arguments: %r" % (plain,))
    expect(run(["--colour", "x"], data=b"e2e4\n") == plain, "with arguments the output differs")


CHECKS = [check_help, check_version, check_other_arguments, check_no_table]


def main():
    global PROGRAM
    args = case_runner.program_arguments(__doc__)
    PROGRAM = args.program
    _, failed = case_runner.run_cases([(c.__name__, c) for c in CHECKS], args.only, width=24)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
