"""Shared pieces of the console engines' end-to-end tests: the program and referee of the
run, a fresh program, the check helper and the runner of a script's checks."""
import case_runner
from console_driver import ConsoleProgram
from console_game import SPACED
from program_process import program_path
from referee import referee_or_skip


class Run:
    """The program under test (e.g. ttychess-a), its edition letter and the referee."""
    program = None
    edition = "a"
    ref = None


def start():
    """The program of the run, freshly started, its start board read."""
    return ConsoleProgram(program_path(Run.program), spaced=SPACED[Run.edition])


def expect(cond, text):
    if not cond:
        raise AssertionError(text)


def run_checks(doc, checks, argv=None):
    """The runner of a script: --program ttychess-X [--only NAME]; every function of
    `checks` is a check; exit status 1 when any failed."""
    args = case_runner.program_arguments(doc, argv)
    Run.program = args.program
    Run.edition = args.program.rsplit("-", 1)[-1]
    Run.ref = referee_or_skip()
    try:
        _, failed = case_runner.run_cases([(c.__name__, c) for c in checks], args.only, width=36)
    finally:
        Run.ref.close()
    return 1 if failed else 0
