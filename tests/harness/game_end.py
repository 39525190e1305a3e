"""How the harness's referee games end, for every driver alike: a result line the engine
prints is judged by the referee, and at the end the programs are closed, the engine's exit
status checked."""
import contextlib

# The result lines of the protocol engines and the ending each claims.
RESULT_LINES = {
    "1-0 {White mates}": "checkmate",
    "0-1 {Black mates}": "checkmate",
    "1/2-1/2 {Stalemate}": "stalemate",
    "1/2-1/2 {Draw by repetition}": "repetition",
    "1/2-1/2 {Draw by fifty move rule}": "fifty",
    # vornix's sections where stalemate loses and a bare king ends the game: the referee has
    # no move left in both (a bare king's end shows there as a position without moves)
    "0-1 {Black wins by stalemate}": "stalemate",
    "1-0 {White wins by stalemate}": "stalemate",
    "1-0 {White wins by bare king}": "bare king",
    "0-1 {Black wins by bare king}": "bare king",
    "1/2-1/2 {Bare king}": "bare king",
    # vornix's sections that end when a side has lost its last piece of a kind (horde: White's
    # last piece): the referee has no move left for the loser
    "0-1 {Black wins by extinction}": "extinction",
    "1-0 {White wins by extinction}": "extinction",
}
# The referee's names of the sections where a bare king loses: when the engine takes the last
# piece of the other side and keeps two or more, it waits for the bare side's reply before it
# announces its win (xboard calls a win claimed before that reply false).
BARE_KING_LOSES = {"shatranj", "courier"}
REPETITIONS = 3  # occurrences of a position that make a draw
FIFTY_MOVES = 100  # half-moves without capture or pawn move that make a draw


def position_key(fen):
    """Pieces, side to move and castling rights: what makes two positions the same."""
    return " ".join(fen.split()[:3])


def judge_result_line(line, ref, moves, fen, occurrences, fault):
    """The ending that `line` claims after `moves` (see RESULT_LINES), once the referee has
    found the claim true: mate or stalemate on the board (a mate credited to the side that
    gave it), a position seen `occurrences` >= 3 times, or a half-move clock (in `fen`, the
    position now) of 100. Calls fault(text), which raises, on an unknown line or a false
    claim."""
    kind = RESULT_LINES.get(line)
    if kind is None:
        fault("unexpected answer %r" % line)
    if kind in ("checkmate", "stalemate"):
        status = ref.status(moves)
        if status != kind:
            fault("claims %r but the referee says %s" % (line, status))
        mover_white = len(moves) % 2 == 1  # the side that just moved
        if kind == "checkmate" and line.startswith("1-0") != mover_white:
            fault("mate credited to the wrong side: %r" % line)
        if kind == "stalemate" and "wins" in line and line.startswith("1-0") != mover_white:
            fault("stalemate credited to the wrong side: %r" % line)
    elif kind == "bare king":
        # the side that moved last has its king alone: the referee has no move for the other,
        # which it reports as a mate when the bare king also stands in check
        status = ref.status(moves)
        if status not in ("stalemate", "checkmate"):
            fault("claims %r but the referee says %s" % (line, status))
        placement = fen.split()[0]
        white_bare = not any(c.isupper() and c != "K" for c in placement)
        black_bare = not any(c.islower() and c != "k" for c in placement)
        if white_bare == black_bare:
            fault("claims %r but neither king alone: %s" % (line, placement))
        if "wins" in line and line.startswith("1-0") != black_bare:
            fault("bare king credited to the wrong side: %r" % line)
    elif kind == "extinction":
        status = ref.status(moves)
        if status == "ongoing":
            fault("claims %r but the referee plays on" % line)
        mover_white = len(moves) % 2 == 1
        if line.startswith("1-0") != mover_white:
            fault("extinction credited to the wrong side: %r" % line)
    elif kind == "repetition" and occurrences < REPETITIONS:
        fault("claims a repetition, position seen %d times" % occurrences)
    elif kind == "fifty" and int(fen.split()[4]) < FIFTY_MOVES:
        fault("claims the fifty-move rule at half-move clock %s" % fen.split()[4])
    return kind


def bare_before_reply(variant, fen, engine_white):
    """Whether the engine, White when engine_white, has just bared the other king in a section
    where that loses, keeping two pieces or more: it then owes no result line until the bare
    side has replied."""
    if variant not in BARE_KING_LOSES:
        return False
    placement = fen.split()[0]
    white = sum(c.isalpha() and c.isupper() and c != "K" for c in placement)
    black = sum(c.isalpha() and c.islower() and c != "k" for c in placement)
    mine, theirs = (white, black) if engine_white else (black, white)
    return theirs == 0 and mine >= 2


@contextlib.contextmanager
def game_programs(prog, ref):
    """The engine and the referee of one game, both stopped when the game is left, however
    it is left."""
    try:
        yield prog, ref
    finally:
        prog.kill()
        ref.close()


def close_game(prog, fault, quit_line=None):
    """The game's regular end: `quit_line` is sent when given (else the end of input ends
    the program), and the program must exit with status 0; fault(text) otherwise."""
    if quit_line:
        prog.send(quit_line)
    status = prog.close()
    if status != 0:
        fault("exit status %d %s" % (status, "after " + quit_line if quit_line else "at end of input"))
