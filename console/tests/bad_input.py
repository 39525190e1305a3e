"""Bad input to a console engine, through its real standard input and output: NUL, control
and non-ASCII bytes, CR LF, over-long lines, a last line without a line feed and a game far
past 1024 half-moves. Each case types raw bytes into a fresh program and checks every board
printed; afterwards the position must be the referee's, with the right side to move (one
illegal and one legal move of the side to move are tried, and one of the other side).
Usage: bad_input.py --program ttychess-a [--only NAME]."""
import os
import sys

import pseudo_legal
from console_common import Run, expect, run_checks, start
from console_driver import board_from_fen
from console_game import infer_engine_move


def probe(prog, moves):
    """The program stands at the referee's position after `moves`, the right side to move."""
    fen = Run.ref.fen(moves)
    board = board_from_fen(fen)
    expect(prog.board == board, "board %r, the referee's %r" % (prog.board, board))
    legal = Run.ref.legal_moves(moves)
    other = fen.replace(" w ", " B ").replace(" b ", " w ").replace(" B ", " b ")
    wrong = [m[:4] for m in pseudo_legal.shape_moves(other)][:1]
    shaped = [m[:4] for m in pseudo_legal.shape_moves(fen) if m not in legal and m[:4] + "q" not in legal][:1]
    for m in wrong + shaped:
        after = prog.send(m)
        expect(after == board, "%s (not a legal move) changed the board to %r" % (m, after))
    move = legal[0]
    after = prog.send(move[:4])
    expect(after == board_from_fen(Run.ref.fen(moves + [move])), "%s not played: %r" % (move, after))


# (name, {edition or "*": (bytes typed, boards printed, moves played)}). The moves are the
# referee's moves the bytes must have played; an empty line is never typed, so the engine
# never moves here.
CASES = [
    ("NUL ends a line", {"*": (b"e2\x00e4\ne2e4\x00e7e5\n", 4, ["e2e4", "e7e5"])}),
    ("control bytes are line ends", {"*": (b"\x01\x02\x03e2e4\x08", 4, ["e2e4"])}),
    ("CR LF", {"*": (b"e2e4\r\ne7e5\r\n\r\n", 3, ["e2e4", "e7e5"])}),
    ("a byte above 127 after a move", {"*": (b"e2e4\xe9x\n", 1, ["e2e4"]),
                                       "e": (b"e2e4\xe9x\n", 2, ["e2e4"])}),
    ("bytes above 127 before a move", {"*": (b"\xe9\xe8e2e4\n", 1, []),
                                       "e": (b"\xe9\xe8e2e4\n", 3, ["e2e4"])}),
    ("a line of 10000 characters", {"*": (b"e2e4" + b"x" * 10000 + b"\n" + b"y" * 10000 + b"e7e5\n", 2, ["e2e4"])}),
    ("letters and digits out of range", {"*": (b"i2i4\ne0e4\ne9e4\nA2A4\n0000\n\xff\xff\xff\xff\t", 6, []),
                                         "e": (b"i2i4\ne0e4\ne9e4\nA2A4\n0000\n\xff\xff\xff\xff\t", 10, [])}),
]


def check_table():
    failed = []
    for name, by_edition in CASES:
        data, boards, moves = by_edition.get(Run.edition, by_edition["*"])
        prog = start()
        try:
            printed = prog.send_raw(data, boards=boards)
            # Every board printed along the way is a position of the line: none is corrupt.
            seen = [board_from_fen(Run.ref.fen(moves[:n])) for n in range(len(moves) + 1)]
            expect(all(b in seen for b in printed), "a board that is no position of %s: %r" % (moves, printed))
            probe(prog, moves)
            expect(prog.close() == 0, "exit status")
            expect(prog.extra_output() == b"", "output after the last board: %r" % prog.pending)
        except Exception as e:
            failed.append("%s: %s" % (name, e))
            prog.kill()
    expect(not failed, "; ".join(failed))


def check_last_line_without_line_feed():
    """The last line is carried out although no line feed ends it, then the program ends."""
    for data, moves in ((b"e2e4", ["e2e4"]), (b"e2e4\ne7e5", ["e2e4", "e7e5"]), (b"e2e4\ne7", ["e2e4"]),
                        (b"e2e4\n" + b"x" * 300, ["e2e4"])):
        prog = start()
        prog.proc.stdin.write(data)
        prog.proc.stdin.close()
        boards = [prog.next_board() for _ in range(data.count(b"\n") + 1)]
        expect(boards[-1] == board_from_fen(Run.ref.fen(moves)), "%r: board %r" % (data, boards[-1]))
        expect(prog.close() == 0, "exit status")
        expect(prog.extra_output() == b"", "%r: output after the last board: %r" % (data, prog.pending))


def check_game_past_1024_half_moves():
    """1030 half-moves typed (knights out and back: the console engines judge no draws),
    then the engine moves for the side to move and the position is still the referee's."""
    dance = ["g1f3", "g8f6", "f3g1", "f6g8"]
    # ttychess-b clears its whole table (200 MB) for every move, 20 ms a line: it types fewer.
    # No console edition keeps a game record, so the length only matters to the others'
    # shared driver code, which is the same.
    if Run.edition == "b":
        plies = 100 if os.environ.get("CHESS_SANITIZED") else 300
    else:
        plies = 1030
    moves = [dance[n % 4] for n in range(plies)]
    prog = start()
    boards = prog.send_raw(b"".join(m.encode() + b"\n" for m in moves), boards=len(moves))
    expect(boards[-1] == board_from_fen(Run.ref.fen(moves)), "after %d half-moves: %r" % (plies, boards[-1]))
    before = prog.board
    after = prog.send("")
    move = infer_engine_move(Run.ref, moves, before, after, Run.edition)
    expect(move is not None, "the engine's move after %d half-moves is not legal: %r" % (plies, after))
    probe(prog, moves + [move])
    expect(prog.close() == 0, "exit status")


CHECKS = [check_table, check_last_line_without_line_feed, check_game_past_1024_half_moves]


def main(argv=None):
    return run_checks(__doc__, CHECKS, argv)


if __name__ == "__main__":
    sys.exit(main())
