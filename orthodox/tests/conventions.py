"""The command-line conventions of an orthodox engine: --help prints its usage and --version
its name and version, each with exit status 0 and without starting the engine (no greeting,
no input read). Usage: conventions.py --program xbortho-a [--only NAME]."""
import re
import subprocess
import sys

import case_runner
from orthodox_common import program


class Conventions:
    def __init__(self, edition):
        self.e = edition

    def run(self, *args):
        # stdin stays open and empty: an engine that started would wait on it, not end
        proc = subprocess.run([program(self.e)] + list(args), stdin=subprocess.PIPE,
                              capture_output=True, text=True, timeout=10)
        return proc.returncode, proc.stdout

    def test_help(self):
        status, out = self.run("--help")
        assert status == 0, "--help: exit status %d" % status
        assert out.startswith("Usage: xbortho-%s [N]\n" % self.e), "--help printed %r" % out[:80]
        assert "--version" in out and "uci" in out.lower(), "--help does not name --version and UCI: %r" % out

    def test_version(self):
        status, out = self.run("--version")
        assert status == 0, "--version: exit status %d" % status
        assert re.fullmatch(r"xbortho-%s \d+\.\d+\.\d+\n" % self.e, out), "--version printed %r" % out

    def test_exponent_still_starts_the_engine(self):
        proc = subprocess.run([program(self.e), "16"], input="quit\n", capture_output=True, text=True,
                              timeout=30)
        assert proc.returncode == 0 and proc.stdout == "\n", "xbortho-%s 16: %r" % (self.e, proc.stdout)


def main(argv=None):
    args = case_runner.program_arguments(__doc__, argv)
    cases = Conventions(args.program.rsplit("-", 1)[-1])
    ran, failed = case_runner.run_cases(
        [(n, getattr(cases, n)) for n in dir(cases) if n.startswith("test_")], args.only)
    print("%d cases, %d failed" % (ran, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
