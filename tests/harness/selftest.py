"""The referee answers the questions the harness asks of it as the tests expect."""
import sys

import pseudo_legal
from console_driver import board_from_fen
from referee import RefereeError, referee_or_skip


def main():
    with referee_or_skip() as ref:
        # Published perft figures of the start position.
        assert [ref.perft(d) for d in (1, 2, 3)] == [20, 400, 8902]
        assert len(ref.legal_moves([])) == 20
        assert "e2e4" in ref.legal_moves([])
        # Fool's mate, and a known stalemate.
        mate = ["f2f3", "e7e5", "g2g4", "d8h4"]
        assert ref.status(mate) == "checkmate"
        assert ref.in_check(mate)
        assert ref.status([], fen="7k/5Q2/6K1/8/8/8/8/8 b - - 0 1") == "stalemate"
        # Castling is written as the king's two-square move; promotions carry a letter.
        castle = ref.legal_moves([], fen="r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1")
        assert {"e1g1", "e1c1"} <= set(castle)
        promo = ref.legal_moves([], fen="8/4P3/8/8/8/8/k7/7K w - - 0 1")
        assert {"e7e8q", "e7e8r", "e7e8b", "e7e8n"} <= set(promo)
        # An illegal move in a line is refused, not silently dropped.
        try:
            ref.legal_moves(["e2e5"])
            raise AssertionError("e2e5 accepted")
        except RefereeError:
            pass
        assert board_from_fen(ref.fen(["e2e4"]))[4] == "....*..."
        # The shape generator knows every legal move (it only adds illegal ones).
        for line in ([], ["e2e4", "e7e5", "d2d3", "f8b4"], mate[:3]):
            shaped = {m[:4] for m in pseudo_legal.shape_moves(ref.fen(line))}
            assert {m[:4] for m in ref.legal_moves(line)} <= shaped, line
    print("referee self-test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
