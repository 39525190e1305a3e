"""Finding, ending and waiting for a program under test: what every driver does alike."""
import os
import shutil
import subprocess


def program_path(name, folder=None):
    """The built program `name`: in `folder` when one is given (a --bin argument), else in
    the folder CTest names in CHESS_BIN."""
    folder = folder or os.environ.get("CHESS_BIN")
    if not folder:
        raise RuntimeError("CHESS_BIN is not set: run through ctest, or set it to build/<preset>/bin")
    return os.path.join(folder, name)


def installed_program(candidates):
    """The first of `candidates` (absolute paths, or names looked up in PATH) that is an
    executable program, or None."""
    for name in candidates:
        path = name if os.path.isabs(name) else shutil.which(name)
        if path and os.access(path, os.X_OK):
            return path
    return None


def end_input_and_wait(proc, timeout=30.0):
    """Close the program's standard input (end of input) and return its exit status; a
    program that does not end within `timeout` seconds is killed and the wait re-raised."""
    try:
        proc.stdin.close()
    except (BrokenPipeError, OSError):
        pass
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        raise


def kill(proc):
    """Stop the program if it still runs."""
    if proc.poll() is None:
        proc.kill()
        proc.wait()
