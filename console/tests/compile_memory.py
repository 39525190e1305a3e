#!/usr/bin/env python3
"""The console sources compile within a modest address space under clang, the compiler of
the fuzz build: two such jobs at a time must fit a small CI machine. The check is a memory
limit, not a clock: each edition's board.cpp (the unit that defines the table) is compiled
with clang's front end under a 1 GB limit on the compiler's address space. Skipped (77)
without clang++.

  compile_memory.py SOURCE_DIR
"""
import resource
import shutil
import subprocess
import sys

LIMIT = 1 << 30  # bytes of address space for one compiler run
EDITIONS = "abcde"


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT, LIMIT))


def main():
    source = sys.argv[1]
    clang = shutil.which("clang++")
    if not clang:
        print("compile_memory: clang++ not found; skipped")
        return 77
    failed = 0
    for ed in EDITIONS:
        argv = [clang, "-std=c++20", "-fsyntax-only", "-fno-crash-diagnostics", "-DTTY_EDITION='%s'" % ed,
                "-I", source + "/console", "-I", source + "/platform", source + "/console/board.cpp"]
        run = subprocess.run(argv, preexec_fn=limit_memory, capture_output=True, text=True)
        ok = run.returncode == 0
        print("%s edition %s: board.cpp under a %d MB limit (status %d)"
              % ("ok  " if ok else "FAIL", ed, LIMIT >> 20, run.returncode))
        if not ok:
            print(run.stderr[-2000:])
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
