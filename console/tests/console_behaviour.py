"""End-to-end behaviour of a console engine, through its real standard input and output.

Every check starts the program afresh, types lines and compares the printed boards with
the rules referee's positions. Usage: console_behaviour.py --program ttychess-a
"""
import sys

import known_differences as kd
from console_common import Run, expect, run_checks, start
from console_driver import board_from_fen
from console_game import SPACED, infer_engine_move

START_ROWS = ["rnbqkbnr", "++++++++", "........", "........", "........", "........",
              "********", "RNBQKBNR"]


def referee_board(moves):
    return board_from_fen(Run.ref.fen(moves))


def play_line(prog, moves):
    """Types legal moves (checked with the referee) and checks each board."""
    done = []
    for move in moves:
        expect(move in Run.ref.legal_moves(done), "test line: %s not legal after %s" % (move, done))
        typed = kd.console_typed_move(Run.edition, move)
        board = prog.send(typed)
        done.append(move)
        expect(board == referee_board(done), "after %s the board is %r" % (" ".join(done), board))
    return done


def try_move(moves, move):
    """From a new program, plays `moves`, types `move` and checks the result: played as
    the referee plays it when legal, board unchanged when not."""
    prog = start()
    try:
        done = play_line(prog, moves)
        before = prog.board
        legal = move in Run.ref.legal_moves(done)
        after = prog.send(move)
        if legal:
            expect(after == referee_board(done + [move]), "%s after %s: board %r" % (move, done, after))
        else:
            expect(after == before, "illegal %s after %s changed the board to %r" % (move, done, after))
        return legal
    finally:
        prog.kill()


# -- checks -------------------------------------------------------------------------

def check_start_position_print():
    prog = start()
    expect(prog.board == START_ROWS, "start position %r" % prog.board)
    if SPACED[Run.edition]:
        raw = b"".join(b" " + b" ".join(bytes([c]) for c in row.encode()) + b" \n" for row in START_ROWS)
    else:
        raw = b"".join(row.encode() + b"\n" for row in START_ROWS)
    expect(prog.raw == raw, "start print bytes %r" % prog.raw)
    expect(prog.close() == 0, "exit status")


def check_e2e4_and_e2e5():
    prog = start()
    board = prog.send("e2e5")
    expect(board == START_ROWS, "e2e5 changed the board")
    play_line(prog, ["e2e4"])
    expect(prog.board[4] == "....*..." and prog.board[6] == "****.***", "e2e4 board %r" % prog.board)
    prog.kill()


def check_engine_moves_for_each_side():
    if Run.edition == "b":
        return  # ten million nodes a move: the mate checks below ask it to move instead
    prog = start()
    moves = []
    for _ in range(2):
        before = prog.board
        after = prog.send("")
        move = infer_engine_move(Run.ref, moves, before, after, Run.edition)
        expect(move is not None, "engine move %r -> %r not legal" % (before, after))
        moves.append(move)
    # White moved first, then black.
    expect(moves[0][1] in "12" and moves[1][1] in "78", "engine moves %s" % moves)
    prog.kill()


def check_engine_finds_mate_in_one_for_each_side():
    for line in ("e2e4 e7e5 f1c4 b8c6 d1h5 g8f6", "f2f3 e7e5 g2g4"):
        moves = line.split()
        prog = start()
        play_line(prog, moves)
        before = prog.board
        after = prog.send("")
        move = infer_engine_move(Run.ref, moves, before, after, Run.edition)
        expect(move is not None, "engine move %r -> %r not legal" % (before, after))
        expect(Run.ref.status(moves + [move]) == "checkmate", "after %s the engine played %s" % (line, move))
        prog.kill()


CASTLING = [
    # (moves before, move, legal?)
    ("e2e4 e7e5 g1f3 b8c6 f1c4 g8f6", "e1g1", True),
    ("d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7", "e1c1", True),
    ("e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 b1c3", "e8g8", True),
    ("d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 a2a3", "e8c8", True),
    # Out of check: the bishop on b4 gives check.
    ("e2e3 e7e5 f1e2 a7a6 g1f3 a6a5 d2d4 f8b4", "e1g1", False),
    # Through check: the bishop on a6 watches f1.
    ("e2e4 b7b6 g1f3 c8a6 g2g3 e7e6 f1h3 d7d6", "e1g1", False),
    # Into check: the bishop on c5 watches g1.
    ("e2e4 e7e5 f2f4 f8c5 g1f3 d7d6 f1c4 a7a6", "e1g1", False),
]


def check_castling():
    for before, move, legal in CASTLING:
        moves = before.split()
        got = try_move(moves, move)
        expect(got == legal, "castling %s after %s: referee says legal=%s" % (move, before, got))


def check_en_passant_only_in_the_next_reply():
    expect(try_move("e2e4 a7a6 e4e5 d7d5".split(), "e5d6"), "e.p. not legal at once?")
    expect(not try_move("e2e4 a7a6 e4e5 d7d5 a2a3 a6a5".split(), "e5d6"), "e.p. one move later")


def check_promotion():
    white = "a2a4 b7b5 a4b5 a7a6 b5a6 b8c6 a6a7 a8b8".split()
    prog = start()
    play_line(prog, white + ["a7a8q"])
    expect(prog.board[0][0] == "Q", "promotion gives %r" % prog.board[0])
    prog.kill()
    black = "a2a3 h7h5 g2g4 h5g4 h2h3 g4h3 g1f3 h3h2 h1g1".split()
    prog = start()
    play_line(prog, black + ["h2h1q"])
    expect(prog.board[7][7] == "q", "black promotion gives %r" % prog.board[7])
    prog.kill()
    if Run.edition == "e":
        # The fifth character picks the piece by its low two bits.
        for typed, piece in (("a7a8", "Q"), ("a7a80", "Q"), ("a7a81", "R"), ("a7a82", "B"),
                             ("a7a83", "N"), ("a7a8q", "R"), ("a7a8n", "B"),
                             # a carriage return (13) before the line feed is a fifth character
                             ("a7a8\r", "R"), ("a7a80\r", "Q")):
            prog = start()
            play_line(prog, white)
            board = prog.send(typed)
            expect(board[0][0] == piece, "%s gives %r, expected %s" % (typed, board[0], piece))
            prog.kill()
    else:
        # The fifth character is ignored: always a queen.
        prog = start()
        play_line(prog, white)
        board = prog.send("a7a8n")
        expect(board[0][0] == "Q", "a7a8n gives %r" % board[0])
        prog.kill()


def check_pinned_piece():
    moves = "e2e4 e7e5 d2d3 f8b4 b1d2 a7a6".split()
    expect(not try_move(moves, "d2f3"), "referee: the pinned knight may move?")


def check_mate_and_stalemate():
    for line, status in (("f2f3 e7e5 g2g4 d8h4", "checkmate"),
                         ("e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 "
                          "d8d3 b7b8 d3h7 b8c8 f7g6 c8e6", "stalemate")):
        moves = line.split()
        expect(Run.ref.status(moves) == status, "test line is not %s" % status)
        prog = start()
        play_line(prog, moves)
        before = prog.board
        after = prog.send("")
        expect(after == before, "engine moved in %s: %r" % (status, after))
        expect(prog.send("") == before, "second try moved")
        prog.kill()


def check_tab_ends_a_line():
    prog = start()
    boards = prog.send_raw(b"e2e4\te7e5\n", boards=2)
    expect(boards[0] == referee_board(["e2e4"]), "tab did not end the first line")
    expect(boards[1] == referee_board(["e2e4", "e7e5"]), "line after the tab not read")
    boards = prog.send_raw(b"\t", boards=1)
    expect(boards[0] == referee_board(["e2e4", "e7e5"]), "a lone tab is no move")
    prog.kill()


def check_end_of_input():
    prog = start()
    prog.send("e2e4")
    expect(prog.close() == 0, "exit status at end of input")
    expect(prog.extra_output() == b"", "output after end of input")
    # An unfinished last line is carried out like any other line (end of input ends it),
    # its board printed, and then the program ends.
    prog = start()
    prog.proc.stdin.write(b"e2e4")
    prog.proc.stdin.close()
    board = prog.next_board()
    expect(board == referee_board(["e2e4"]), "unfinished last line not played: %r" % board)
    expect(prog.close() == 0, "exit status with an unfinished line")
    expect(prog.extra_output() == b"", "output after an unfinished line: %r" % prog.pending)


def check_long_and_short_lines():
    prog = start()
    boards = prog.send_raw(b"e2e4" + b"x" * 200 + b"\n", boards=1)
    expect(boards[0] == referee_board(["e2e4"]), "long line: first four characters not played")
    boards = prog.send_raw(b"e7e5yyyyyyyyyyyy\tg1f3\n", boards=2)
    expect(boards[1] == referee_board(["e2e4", "e7e5", "g1f3"]), "tab in the dropped part of a line")
    before = prog.board
    for short in (b"g8\n", b"g8f\n", b"b\n", b"\x01", b"g8f\t"):
        boards = prog.send_raw(short, boards=1)
        expect(boards[0] == before, "short line %r changed the board" % short)
    boards = prog.send_raw(b"z" * 300 + b"\n", boards=1)
    expect(boards[0] == before, "long garbage line changed the board")
    # A byte of 128 or more: ttychess-e ends its line there (two short lines), the others
    # read one line that names no square.
    count = 2 if Run.edition == "e" else 1
    boards = prog.send_raw(b"g8\xe9f6\n", boards=count)
    expect(all(bd == before for bd in boards), "line with a high byte changed the board")
    expect(prog.close() == 0, "exit status")
    expect(prog.extra_output() == b"", "extra boards: %r" % prog.pending)


# Lines whose characters are not a file letter and a rank digit, though the move formula
# turns them into the codes of real squares: a file 16 codes higher with a rank one higher
# gives the same square ("u3" is e2), and the to-square wraps in its signed byte ("eD" is
# e4). Each would play e2e4 at the start if it were taken for a move.
ALIASED_LINES = [b"u3e4\n", b"e2u5\n", b"e2eD\n", b"u3u5\n", b"e\xf2e4\n"]


def check_malformed_squares_are_no_move():
    prog = start()
    before = prog.board
    for line in ALIASED_LINES:
        # ttychess-e also ends a line at a byte of 128 or more.
        count = 1 + (Run.edition == "e" and any(c >= 128 for c in line))
        boards = prog.send_raw(line, boards=count)
        expect(all(bd == before for bd in boards), "malformed %r played a move: %r" % (line, boards))
    # A carriage return before the line feed is a fifth character: the move is played.
    boards = prog.send_raw(b"e2e4\r\n", boards=1)
    expect(boards[0] == referee_board(["e2e4"]), "e2e4 ended by CR LF not played: %r" % boards[0])
    expect(prog.close() == 0, "exit status")


CHECKS = [
    check_start_position_print,
    check_e2e4_and_e2e5,
    check_engine_moves_for_each_side,
    check_engine_finds_mate_in_one_for_each_side,
    check_castling,
    check_en_passant_only_in_the_next_reply,
    check_promotion,
    check_pinned_piece,
    check_mate_and_stalemate,
    check_tab_ends_a_line,
    check_end_of_input,
    check_long_and_short_lines,
    check_malformed_squares_are_no_move,
]


def main(argv=None):
    return run_checks(__doc__, CHECKS, argv)


if __name__ == "__main__":
    sys.exit(main())
