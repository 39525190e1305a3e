"""Ending a program under test: what both drivers, console and protocol, do alike."""
import subprocess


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
