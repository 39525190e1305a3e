"""setboard through the program's real standard input and output: the legal moves of the
position it sets up (fairy-stockfish decides them), the positions it refuses, and take-back
from a set-up position.

    python3 setboard_test.py [group ...]
"""
import sys

from referee import Referee, find_referee
from vornix_session import Session, run_groups
from xboard_game import board_width

SKIP = 77
FILES = "abcdefghijkl"

# (vornix variant, referee variant, FEN): castling rights, e.p. squares, promotions, counters.
POSITIONS = [
    ("normal", "chess", "rnbqkb1r/1pp1pppp/p4n2/3pP3/8/5N2/PPPP1PPP/RNBQKB1R w KQkq d6 0 4"),
    ("normal", "chess", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"),
    ("normal", "chess", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 3 20"),
    ("normal", "chess", "8/2P1k3/8/8/2Pp4/8/5p2/K7 b - c3 0 50"),
    ("capablanca", "capablanca", "rnabqkbc1r/1pp1pppppp/p6n2/3pP5/10/7N2/PPPP1PPPPP/RNABQKBC1R w KQkq d6 0 4"),
    ("capablanca", "capablanca", "r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w KQkq - 0 1"),
    ("capablanca", "capablanca", "r4k3r/ppp1pppppp/10/10/2Pp6/10/PP1PPPPPPP/R4K3R b Kk c3 0 9"),
    ("gothic", "gothic", "rnbqckab1r/1pp1pppppp/p6n2/3pP5/10/7N2/PPPP1PPPPP/RNBQCKAB1R w KQkq d6 0 4"),
    # boards of other heights and start positions of their own
    ("gardner", "gardner", "r1bqk/pP1pp/5/P1PPP/RNBQK w - - 0 1"),
    ("losalamos", "losalamos", "r1qk1r/pPpppp/6/6/P1PPPP/RNQKNR b - - 0 1"),
    ("makruk", "makruk", "rns1ksnr/8/1ppppp1p/p5P1/5m2/PPPPPP1P/8/RNSK1SNR w - - 0 6"),
    ("horde", "horde", "4k3/8/8/8/8/8/P7/PPPPPPPP w - - 0 1"),
    # a double step from the first rank leaves no e.p. square: the black pawn on b3 takes nothing
    ("horde", "horde", "4k3/8/8/8/8/1p6/8/PPPPPPPP w - - 0 1", ("a1a3",)),
]


def square_names(width, height=8):
    return [f + str(r) for r in range(1, height + 1) for f in FILES[:width]]


def engine_moves(s, fen, width, moves=()):
    """The from-to pairs the program plays from `fen` after `moves`: every pair from a square of
    the side to move is tried, and take-back restores the position after each one it accepts."""
    reply = s.ask("setboard " + fen)
    assert reply == [], "setboard %s: %r" % (fen, reply)
    for m in moves:
        reply = s.ask(m)
        assert reply == [], "%s after setboard %s: %r" % (m, fen, reply)
    height = fen.split()[0].count("/") + 1
    board = s.board(height)
    white = (fen.split()[1] == "w") == (len(moves) % 2 == 0)
    froms = []
    for sq in square_names(width, height):
        c = FILES.index(sq[0])
        letter = board[height - int(sq[1])][c]
        # the board print: White's pawn '*', Black's '+', other letters by case
        if letter == "." :
            continue
        mine = letter == "*" or (letter.isupper() if letter != "+" else False)
        if mine == white:
            froms.append(sq)
    tried = [f + t for f in froms for t in square_names(width, height) if t != f]
    lines = []
    for m in tried:
        # after moves a refused move's undo would take back the last of them: set up anew instead
        lines += ["setboard " + fen, *moves, m] if moves else [m, "undo"]
    out = s.ask(*lines, timeout=120)
    refused = {l[len("Illegal move:"):] for l in out if l.startswith("Illegal move:")}
    others = [l for l in out if l and not l.startswith("Illegal move:")]
    assert not others, "unexpected lines %r" % others[:5]
    return {m for m in tried if m not in refused}


def legal_moves():
    failures = 0
    for variant, ref_name, fen, *after in POSITIONS:
        moves = after[0] if after else ()
        width = board_width(fen)
        with Session(args=("18",)) as s, Referee(ref_name) as ref:
            s.ask("new", "force", "variant " + variant) if variant != "normal" else s.ask("new", "force")
            got = engine_moves(s, fen, width, moves)
            want = {m[:4] for m in ref.legal_moves(moves=list(moves), fen=fen)}
            if got != want:
                failures += 1
                print("%s %s: engine only %s, referee only %s" % (variant, fen, sorted(got - want), sorted(want - got)))
            else:
                print("%s %s: %d moves agree" % (variant, fen, len(got)))
    assert failures == 0, "%d positions differ" % failures


# FENs the program refuses, each with the variant it is given to.
REFUSED = [
    ("normal", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "no side to move"),
    ("normal", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1", "a rank of 7 files"),
    ("normal", "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "a rank of 9 files"),
    ("normal", "rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "7 ranks"),
    ("normal", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1", "9 ranks"),
    ("normal", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKANR w KQkq - 0 1", "a letter the variant lacks"),
    ("normal", "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", "no black king"),
    ("normal", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w - - 0 1", "two white kings"),
    ("normal", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNQQKBNR w - - 0 1", "a second queen and all pawns"),
    ("normal", "rnbqkbnr/pppppppp/8/8/8/P7/PPPPPPPP/RNBQKBNR w - - 0 1", "nine pawns"),
    ("normal", "4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1", "White to move can take the king"),
    ("normal", "4k3/8/8/8/8/8/8/4K2R w Q - 0 1", "a right without its rook"),
    ("normal", "4k3/8/8/8/8/8/4K3/7R w K - 0 1", "a right with the king off the back row"),
    ("normal", "4k3/8/8/8/8/8/8/4K2R w C - 0 1", "a file letter that is no corner"),
    ("normal", "4k3/8/8/8/4P3/8/8/4K3 b - d3 0 1", "an e.p. square without a double step"),
    ("normal", "4k3/8/8/8/8/8/8/4K3 w - e9 0 1", "an e.p. square off the board"),
    ("normal", "4k2P/8/8/8/8/8/8/4K3 w - - 0 1", "a pawn on the last rank"),
    ("normal", "4k3/8/8/8/8/8/8/4K3 x - - 0 1", "side x"),
    ("normal", "4k3/8/8/8/8/8/8/4K3 w - - x 1", "a counter that is no number"),
    ("normal", "", "nothing"),
    ("capablanca", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "8 files on a board of 10"),
    ("capablanca", "rnabqkbcnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNABQKBCNRR w KQkq - 0 1", "11 files"),
    ("capablanca", "rnabqkbcnr/pppppppppp/01/10/10/10/PPPPPPPPPP/RNABQKBCNR w KQkq - 0 1", "a run 01"),
]


def refusals():
    for variant, fen, what in REFUSED:
        with Session(args=("18",)) as s:
            s.ask("new", "force") if variant == "normal" else s.ask("new", "force", "variant " + variant)
            s.ask("e2e4")
            before = s.board()
            reply = s.ask("setboard " + fen)
            assert reply == ["tellusererror Illegal position"], "%s: %r" % (what, reply)
            assert s.board() == before, "%s: the board changed" % what
            # the game goes on: the move played before is still there to take back
            s.ask("undo")
            after_undo = s.board()
            assert after_undo != before, "%s: the game record was lost" % what


def start(s, variant, fen, moves):
    s.ask("new", "force") if variant == "normal" else s.ask("new", "force", "variant " + variant)
    assert s.ask("setboard " + fen) == []
    for m in moves:
        assert s.ask(m) == [], "move %s refused" % m


def take_back():
    """After setboard and moves, undo and remove rebuild from the set-up position: the board
    equals the one the program sets up from the referee's FEN of the same game. The set-up
    position's move counter stays: the fifty-move rule counts on from it."""
    cases = [
        ("normal", "chess", "r3k2r/ppp2ppp/8/3pP3/8/8/PPP2PPP/R3K2R w KQkq d6 0 12", ["e5d6", "e8c8", "e1g1"], "a1b1"),
        ("capablanca", "capablanca", "r4k3r/ppp1pppppp/10/10/2Pp6/10/PP1PPPPPPP/R4K3R b Kk c3 0 9",
         ["d4c3", "f1i1", "c3b2"], "a8b8"),
    ]
    for variant, ref_name, fen, moves, quiet in cases:
        with Session(args=("18",)) as s, Referee(ref_name) as ref:
            for command, left in (("undo", len(moves) - 1), ("remove", len(moves) - 2)):
                start(s, variant, fen, moves)
                s.ask(command)
                got = s.board()
                start(s, variant, ref.fen(moves=moves[:left], fen=fen), [])
                assert s.board() == got, "%s after %s: %r, not %r" % (variant, command, got, s.board())
            start(s, variant, fen.replace(" 0 ", " 99 ", 1), [])
            out = s.ask(quiet)
            assert out == ["1/2-1/2 {Draw by fifty move rule}"], "counter: %r" % out
            start(s, variant, fen.replace(" 0 ", " 98 ", 1), [])
            assert s.ask(quiet) == [], "counter: one ply too early"


def short_fens():
    """Fields left out: only the board and the side, and the castling or e.p. field missing
    before the counters, as xboard writes the shuffled start of its variant nocastle."""
    with Session(args=("18",)) as s:
        s.ask("new", "force", "variant nocastle")
        for fen in ("rqrbbnkn/pppppppp/8/8/8/8/PPPPPPPP/RQRBBNKN w - 0 1",
                    "rqrbbnkn/pppppppp/8/8/8/8/PPPPPPPP/RQRBBNKN w",
                    "rqrbbnkn/pppppppp/8/8/8/8/PPPPPPPP/RQRBBNKN w - - 0 1"):
            assert s.ask("setboard " + fen) == [], fen
            assert s.board()[7] == "RQRBBNKN", "%s: %r" % (fen, s.board())
            assert s.ask("f1e3") == [], "%s: the knight's move" % fen
        assert s.ask("setboard rqrbbnkn/pppppppp/8/8/8/8/PPPPPPPP/RQRBBNKN w - 0 1 x") == \
            ["tellusererror Illegal position"], "a word after the counters"


def twelve_files():
    """On 12 files (no referee knows this section): the start position written as a FEN sets up
    the board that variant twelve starts with, runs of 12 and 10 empty squares included, with
    the corner rooks' castling rights by KQkq and by file letters alike; a FEN of 11 files is
    refused."""
    start = "rnbacqkgabnr/pppppppppppp/12/12/12/12/PPPPPPPPPPPP/RNBACQKGABNR w %s - 0 1"
    with Session(args=("18",)) as s:
        s.ask("new", "force", "variant twelve")
        board = s.board()
        for rights in ("KQkq", "LAla"):
            assert s.ask("setboard " + start % rights) == [], rights
            assert s.board() == board, "%s: %r" % (rights, s.board())
        assert s.ask("setboard rnbacqkgabnr/pppppppppppp/12/12/5P6/12/PPPPP1PPPPPP/RNBACQKGABNR b - f3 0 1") == []
        assert s.ask("e7e5") == [], "a move after a 12-file FEN"
        assert s.ask("setboard rnbacqkgabn/ppppppppppp/11/11/11/11/PPPPPPPPPPP/RNBACQKGABN w - - 0 1") == \
            ["tellusererror Illegal position"], "11 files on a board of 12"


def shuffled():
    """fischerandom: setboard with Shredder-FEN and X-FEN castling rights, the legal moves of
    the position (castlings named king takes rook, as fairy-stockfish's fischerandom has them);
    xboard's O-O and O-O-O play the castling the referee plays for king-takes-rook; and the start
    drawn at the variant command is the same for the same seed (VORNIX_SHUFFLE_SEED), another
    for another seed, and always one of Fischer random's (the referee takes it)."""
    cases = [
        ("r5kr/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1", "O-O-O", "b1a1"),
        ("r5kr/pppppppp/8/8/8/8/PPPPPPPP/RK5R b KQkq - 0 1", "O-O", "g8h8"),
        ("4k3/8/8/8/8/8/8/1R3KR1 w GB - 0 1", "O-O", "f1g1"),
    ]
    with Referee("fischerandom") as ref:
        for fen, name, move in cases:
            with Session(args=("18",)) as s:
                s.ask("new", "force", "variant fischerandom")
                got = engine_moves(s, fen, 8)
                want = set(ref.legal_moves(fen=fen))
                assert got == want, "%s: engine only %s, referee only %s" % (fen, sorted(got - want), sorted(want - got))
                assert move in got, fen
                assert s.ask("setboard " + fen) == []
                assert s.ask(name) == [], "%s refused" % name
                after = s.board()
                start(s, "fischerandom", ref.fen(moves=[move], fen=fen), [])
                assert s.board() == after, "%s: %r, not %r" % (name, after, s.board())
        starts = {}
        for seed in ("5", "5", "6"):
            with Session(args=("18",), wrapper=("env", "VORNIX_SHUFFLE_SEED=" + seed)) as s:
                s.ask("new", "force", "variant fischerandom")
                board = s.board()
                starts.setdefault(seed, []).append(board)
                back = board[7].upper()
                assert board[0].upper() == back, board
                fen = board[0].lower() + "/pppppppp/8/8/8/8/PPPPPPPP/" + back + " w KQkq - 0 1"
                assert len(ref.legal_moves(fen=fen)) >= 18, fen
                assert back.index("R") < back.index("K") < back.rindex("R"), back
                bishops = [c for c, piece in enumerate(back) if piece == "B"]
                assert (bishops[0] + bishops[1]) % 2 == 1, back
        # a partner off the corner holds its castling right for the repetition test: the rook
        # that went to a1 and came back has lost it, so the set-up position does not recur
        # after ply 8
        # (xboard 4.9.1 took the engine's claim after such a walk for a false one)
        with Session(args=("18",)) as s:
            start(s, "fischerandom", "4k3/8/8/8/8/8/8/1R1K3R w HB - 0 1", [])
            walk = ["b1a1", "e8f8", "a1b1", "f8e8"]
            assert s.ask(*(walk * 2)) == [], "no draw after ply 8"
            # the rook on a1 after plies 1, 5 and 9: the third occurrence
            assert s.ask(walk[0]) == ["1/2-1/2 {Draw by repetition}"], "repetition after ply 9"
        assert starts["5"][0] == starts["5"][1], "the same seed, another start"
        assert starts["5"][0] != starts["6"][0], "another seed, the same start"


GROUPS = {"shuffled": shuffled, "legal_moves": legal_moves, "refusals": refusals, "take_back": take_back,
          "short_fens": short_fens, "twelve_files": twelve_files}

if __name__ == "__main__":
    if find_referee() is None:
        print("SKIP: no fairy-stockfish")
        sys.exit(SKIP)
    sys.exit(run_groups(GROUPS, sys.argv))
