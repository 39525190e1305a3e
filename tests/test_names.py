"""The names CTest knows the tests by are the same in every build, so that a failure can be
found again and rerun with ctest -R: no name carries the bytes of an object (a parameter
printed by value, pointers and all), a blank, a quote or a comment. Lists the names of the
build tree given as the argument, as ctest itself lists them."""
import re
import subprocess
import sys

NAME = re.compile(r"^[A-Za-z0-9_.+:/-]+$")
# a printed object (<D5-04 8F-BB ...>), a hexadecimal pointer, or GoogleTest's comment
OBJECT_BYTES = re.compile(r"([0-9A-F]{2}-){3}|0x[0-9a-fA-F]{6,}|GetParam|TypeParam|byte object")


def names(ctest, build):
    out = subprocess.run([ctest, "--test-dir", build, "-N"], capture_output=True, text=True,
                         timeout=120, check=True).stdout
    found = []
    for line in out.splitlines():
        m = re.match(r"^\s*Test\s+#\d+: (.*)$", line)
        if m:
            found.append(m.group(1))
    return found


def main():
    ctest, build = sys.argv[1], sys.argv[2]
    listed = names(ctest, build)
    bad = [n for n in listed if not NAME.match(n) or OBJECT_BYTES.search(n)]
    again = names(ctest, build)
    if not listed:
        print("FAIL: ctest lists no test")
        return 1
    if again != listed:
        print("FAIL: two listings of the same tree differ")
        return 1
    for n in bad[:20]:
        print("FAIL: unstable or unusable test name:", n)
    if bad:
        print(f"{len(bad)} of {len(listed)} names")
        return 1
    print(f"{len(listed)} test names, all plain")
    return 0


if __name__ == "__main__":
    sys.exit(main())
