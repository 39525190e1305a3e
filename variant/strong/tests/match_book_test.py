"""The opening book of tools/match: every line of every variant's book is legal, move by move,
by fairy-stockfish (by Sjaak II where fairy-stockfish lacks the variant), so that xboard loads
each opening the match starts from.

    python3 match_book_test.py
"""
import os
import subprocess
import sys

from referee import SKIP, find_referee, Referee

HERE = os.path.dirname(os.path.abspath(__file__))
BOOK = os.path.join(HERE, "..", "..", "..", "tools", "match-book")
REFEREE_NAMES = {"normal": "chess", "capablanca": "capablanca", "shatranj": "shatranj", "3check": "3check",
                 "giveaway": "giveaway", "gothic": "gothic", "courier": "courier"}
# Variants that fairy-stockfish 11.1 does not know, checked by Sjaak II under its own name.
SJAAK_NAMES = {"berolina": "berolina"}
SJAAK = "/usr/games/sjaakii"


def sjaak_refusals(variant, moves):
    """The lines with which Sjaak II refuses the moves of one opening, played in force mode."""
    text = "xboard\nprotover 2\nnew\nvariant %s\nforce\n%s\nping 7\n" % (variant, "\n".join(moves))
    proc = subprocess.Popen([SJAAK], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    proc.stdin.write(text)
    proc.stdin.flush()
    refused = []
    for line in proc.stdout:
        if line.startswith("pong 7"):
            break
        if "Illegal" in line or "Error" in line:
            refused.append(line.strip())
    proc.stdin.write("quit\n")
    proc.stdin.close()
    proc.wait(timeout=10)
    return refused


def main():
    if find_referee() is None:
        print("SKIP: fairy-stockfish not found")
        return 1 if os.environ.get("CI") else SKIP
    books = sorted(f[:-4] for f in os.listdir(BOOK) if f.endswith(".txt"))
    assert books, "no book in %s" % BOOK
    for variant in books:
        with open(os.path.join(BOOK, variant + ".txt")) as f:
            lines = [l.split() for l in f if l.strip() and not l.startswith("#")]
        assert len(lines) >= 8, "%s: %d openings" % (variant, len(lines))
        assert len(set(map(tuple, lines))) == len(lines), "%s: an opening twice" % variant
        if variant in SJAAK_NAMES:
            if not os.path.exists(SJAAK):
                print("SKIP: %s: sjaakii not found" % variant)
                continue
            # the referee refuses a move that is not legal there (checked once with one)
            assert sjaak_refusals(SJAAK_NAMES[variant], ["e2e4"]), "%s: Sjaak II refuses nothing" % variant
            for moves in lines:
                refused = sjaak_refusals(SJAAK_NAMES[variant], moves)
                assert not refused, "%s: %s: %s" % (variant, " ".join(moves), refused)
            print("%s: %d openings legal (Sjaak II)" % (variant, len(lines)))
            continue
        with Referee(REFEREE_NAMES[variant]) as ref:
            for moves in lines:
                for i, move in enumerate(moves):
                    legal = [m[:4] for m in ref.legal_moves(moves[:i])]
                    assert move in legal, "%s: %s: %s is illegal" % (variant, " ".join(moves), move)
        print("%s: %d openings legal" % (variant, len(lines)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
