"""The opening book of tools/match: every line of every variant's book is legal, move by move,
by fairy-stockfish, so that xboard loads each opening the match starts from.

    python3 match_book_test.py
"""
import os
import sys

from referee import SKIP, find_referee, Referee

HERE = os.path.dirname(os.path.abspath(__file__))
BOOK = os.path.join(HERE, "..", "..", "..", "tools", "match-book")
REFEREE_NAMES = {"normal": "chess", "capablanca": "capablanca", "shatranj": "shatranj", "3check": "3check",
                 "giveaway": "giveaway"}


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
        with Referee(REFEREE_NAMES[variant]) as ref:
            for moves in lines:
                for i, move in enumerate(moves):
                    legal = [m[:4] for m in ref.legal_moves(moves[:i])]
                    assert move in legal, "%s: %s: %s is illegal" % (variant, " ".join(moves), move)
        print("%s: %d openings legal" % (variant, len(lines)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
