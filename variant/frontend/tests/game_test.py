"""Protocol transcripts of vornix that play moves: user moves and their refusal, promotion
letters, the engine's turn (new, white, black, go), hint, the thinking output and the depth
limit, take-back with undo and remove, the ends of games, the full game record and the
resign rule. Every move the engine sends is checked against the rules referee.

    python3 game_test.py [group ...]
"""
import re
import sys

from referee import referee_or_skip
from vornix_session import VERSION, WIDE10, WIDE12, Session, run_groups

START = ["rnbqkbnr", "++++++++", "........", "........", "........", "........", "********",
         "RNBQKBNR"]
MOVE = re.compile(r"^move ([a-l][1-8][a-l][1-8][a-z]?)$")
THINKING = re.compile(r"^\s*(-?\d+)\s+(-?\d+)\s+(\d+)\s+(\d+) ([a-l][1-8][a-l][1-8])$")


def expect(got, want, what):
    assert got == want, "%s:\n  got  %r\n  want %r" % (what, got, want)


def engine_move(lines, what):
    """The move of the one "move" line among `lines`."""
    moves = [MOVE.match(l).group(1) for l in lines if MOVE.match(l)]
    assert len(moves) == 1, "%s: expected one engine move in %r" % (what, lines)
    return moves[0]


def user_moves():
    with Session() as s:
        expect(s.ask("e2e5"), ["Illegal move:e2e5", ""], "illegal pawn step")
        expect(s.board(), START, "position after the refusal")
        expect(s.ask("e7e5"), ["Illegal move:e7e5", ""], "white is to move")
        expect(s.ask("e2e4", "e7e5", "g1f3"), [], "legal moves answer nothing")
        expect(s.ask("e1e3", "f3f3", "a1a1"), ["Illegal move:e1e3", "", "Illegal move:f3f3", "",
                                                "Illegal move:a1a1", ""], "more refusals")
        board = s.board()
        expect(board[3], "....+...", "black pawn on e5")
        expect(board[4], "....*...", "white pawn on e4")
        expect(board[5], ".....N..", "knight on f3")
        expect(s.ask("g8f6 "), [], "a blank after the move is no promotion letter")
    with Session(files={"vrnx.ini": VERSION + WIDE10}) as s:
        expect(s.ask("i2i4"), [], "ninth file of a 10-file board")
        expect(s.ask("k7k5"), ["Error (unknown command): k7k5"], "no eleventh file")
        expect(s.board()[4], "........*.", "pawn on i4")


def promotion():
    position = ["edit", "#", "Ka1", "Pe7", "Pb7", "c", "Kh3", "Rc8", "."]
    for move, piece in [("e7e8", "Q"), ("e7e8q", "Q"), ("e7e8Q", "Q"), ("e7e8n", "N"), ("e7e8N", "N"),
                        ("e7e8r", "R"), ("e7e8b", "B"), ("b7c8n", "N"), ("b7c8r", "R")]:
        with Session() as s:
            s.ask(*position)
            expect(s.ask(move), [], move)
            target = 4 if move[2] == "e" else 2
            expect(s.board()[0][target], piece, "piece after %s" % move)
            # the engine's own promotion is always to the type-7 piece
    # a pawn becomes no king, no pawn and no piece the variant lacks: the move is refused and
    # the pawn stays where it was
    for move in ["e7e8k", "e7e8K", "e7e8p", "e7e8x", "b7c8k", "e7e8="]:
        with Session() as s:
            s.ask(*position)
            expect(s.ask(move), ["Illegal move:" + move, ""], move)
            expect(s.board()[1][4], "*", "pawn still on e7 after %s" % move)
    with Session() as s:
        # the reproducer of the second king: the promotion is refused, a knight is not
        moves = ["new", "force", "a2a4", "b7b5", "a4b5", "a7a6", "b5b6", "a6a5", "b6b7", "a5a4"]
        s.ask(*moves)
        expect(s.ask("b7a8k"), ["Illegal move:b7a8k", ""], "second king")
        expect(s.ask("b7a8p"), ["Illegal move:b7a8p", ""], "pawn of the other colour")
        expect(s.ask("b7a8n"), [], "knight")
        expect(s.board()[0][0], "N", "knight on a8")
    with Session() as s:
        # makruk as xboard 4.9.1 sends its promotion to the met: a full stop for the letter
        s.ask("new", "variant makruk", "force", "setboard 4k3/8/8/4P3/8/8/8/3K4 w - - 0 1")
        expect(s.ask("e5e6."), [], "makruk e5e6.")
        expect(s.board()[2][4], "Q", "the met (type 7, printed Q) on e6")
    with Session() as s:
        # shatranj: the ferz only
        s.ask("new", "variant shatranj", "force", "edit", "#", "Kh1", "Pe7", "c", "Ka1", ".")
        for move in ["e7e8n", "e7e8r", "e7e8b"]:
            expect(s.ask(move), ["Illegal move:" + move, ""], "shatranj " + move)
        expect(s.ask("e7e8q"), [], "shatranj ferz")
    with Session() as s:
        s.ask("black", "edit", "#", "Ka1", "c", "Kh3", "Pd2", ".")
        # one ply: further on the pawn queens anyway, and a king move first scores as well
        lines = s.ask("sd 1", "st 100", "go", timeout=60)
        expect(engine_move(lines, "promotion"), "d2d1", "engine promotes")
        expect(s.board()[7][3], "q", "engine promotes to a queen")
    with Session() as s:
        # where pawns promote in a zone (makruk: rank 6), the engine's move names the piece, which
        # xboard 4.9.1 needs: a promotion without a letter it keeps as a pawn
        s.ask("new", "variant makruk", "force", "setboard 4k3/8/8/4P3/8/8/8/3K4 w - - 0 1")
        lines = s.ask("sd 3", "go", timeout=60)
        expect(engine_move(lines, "makruk promotion"), "e5e6m", "makruk: the engine names the met")
        expect(s.board()[2][4], "Q", "the met on e6")


def engine_turns(ref):
    with Session() as s:
        s.ask("new", "st 1")
        lines = s.ask("e2e4")
        reply = engine_move(lines, "reply to e2e4")
        assert reply in ref.legal_moves(["e2e4"]), "illegal reply %s" % reply
        s.ask("force")
        expect(s.ask("d2d4"), [], "force: the engine does not reply")
        s.ask("white")  # white to move, the engine black: it waits for white's move
        expect(s.ask("ping 99"), ["pong 99"], "white: the engine waits")
        s.ask("black")  # black to move, the engine white: again it waits
        expect(s.ask("ping 98"), ["pong 98"], "black: the engine waits")
        lines = s.ask("go")  # black to move: the engine plays black at once
        move = engine_move(lines, "go as black")
        assert move in ref.legal_moves(["e2e4", reply, "d2d4"]), "illegal move %s after go" % move
    with Session() as s:
        s.ask("new", "sd 2")
        lines = s.ask("go")  # white to move: the engine plays white
        move = engine_move(lines, "go as white")
        assert move in ref.legal_moves([]), move
        reply = engine_move(s.ask("e7e5"), "the engine keeps white")
        assert reply in ref.legal_moves([move, "e7e5"]), reply


def hint(ref):
    with Session() as s:
        lines = s.ask("hint")
        assert len(lines) == 1 and lines[0].startswith("Hint: "), lines
        assert lines[0][6:] in ref.legal_moves([]), lines
        expect(s.board(), START, "hint plays nothing")
    # on a 12-file board a move to the eleventh file is written with the letter k
    position = ["edit", "#", "Ka1", "Rk1", "c", "Kl8", "Qk5", "Pa7", "."]
    with Session(files={"vrnx.ini": VERSION + WIDE12}) as s:
        s.ask(*position)
        expect(s.ask("hint"), ["Hint: k1k5"], "hint names file k")
        lines = s.ask("sd 3", "go")
        expect(engine_move(lines, "12 files"), "k1k5", "engine move names file k")
    # a stalemated side has no hint
    with Session() as s:
        s.ask("edit", "#", "Kh1", "c", "Kf2", "Qg3", ".")
        expect(s.ask("hint"), [], "no hint when there is no move")
    # nor has a mated side (the report leaves a king-losing move behind, which must not be sent)
    with Session() as s:
        fools_mate = ["f2f3", "e7e5", "g2g4", "d8h4"]
        assert ref.status(fools_mate) == "checkmate"
        expect(s.ask("force", *fools_mate), ["0-1 {Black mates}"], "mate announced")
        expect(s.ask("hint"), [], "no hint for a mated side")


def thinking():
    with Session() as s:
        lines = s.ask("sd 3", "st 100", "post", "go")
        thought = [l for l in lines if THINKING.match(l)]
        assert thought, "no thinking output in %r" % lines
        depths = [int(THINKING.match(l).group(1)) for l in thought]
        expect(max(depths), 3, "deepest iteration under sd 3")
        engine_move(lines, "sd 3")
        lines = s.ask("nopost", "e7e5")
        expect([l for l in lines if THINKING.match(l)], [], "nopost: no thinking lines")
        engine_move(lines, "nopost")


def take_back():
    with Session() as s:
        s.ask("new", "sd 2")
        expect(s.ask("undo", "remove"), [], "undo right after new")
        expect(s.board(), START, "nothing taken back")
        engine_move(s.ask("e2e4"), "reply")
        expect(s.ask("remove"), [], "remove")
        expect(s.board(), START, "start position after remove")
        engine_move(s.ask("d2d4"), "white to move again after remove")
        s.ask("force")
        expect(s.ask("undo"), [], "undo")
        board = s.board()
        expect(board[4], "...*....", "white's move stays after one undo")
        expect(s.ask("d7d5"), [], "black to move after the undo")
        s.ask("undo", "undo")
        expect(s.board(), START, "two undos")
    with Session() as s:
        s.ask("force", "e2e4")
        expect(s.ask("remove"), [], "remove after a single move does nothing")
        expect(s.board()[4], "....*...", "the move stays")
    # after an edited position and two moves, undo replays the first from the edited position
    with Session() as s:
        s.ask("edit", "#", "Ke1", "Ra1", "Pe2", "c", "Ke8", "Pd7", ".")
        s.ask("e2e4", "d7d5")
        expect(s.ask("undo"), [], "undo after edit")
        board = s.board()
        expect(board, ["....k...", "...+....", "........", "........", "....*...", "........",
                       "........", "R...K..."], "edited position with the first move replayed")
        expect(s.ask("a1a2"), ["Illegal move:a1a2", ""], "black is to move")
        expect(s.ask("d7d5", "e1c1"), [], "the king and rook kept their castling rights")
        expect(s.board()[7], "..KR....", "castled")
    # the replay promotes each pawn to the piece it was promoted to, whatever the last move chose
    position = ["edit", "#", "Ka1", "Pe7", "Pb7", "c", "Kh3", "."]
    with Session() as s:
        s.ask(*position)
        expect(s.ask("e7e8n", "h3g3", "b7b8r", "g3h3"), [], "two under-promotions")
        expect(s.ask("undo"), [], "undo")
        expect(s.board()[0], ".R..N...", "knight and rook after undo")
        expect(s.ask("remove"), [], "remove")
        expect(s.board()[0:2], ["....N...", ".*......"], "knight after remove")
        expect(s.ask("h3g3", "b7b8b", "remove"), [], "a bishop, then remove")
        expect(s.board()[0:2], ["....N...", ".*......"], "knight after the bishop's take-back")
    # the engine's own promotion is replayed as the queen it was, after a knight of the user's
    with Session() as s:
        s.ask("edit", "#", "Ka5", "Pe7", "Pb7", "c", "Kh3", "Pd2", ".", "force")
        expect(s.ask("e7e8", "sd 1", "st 100"), [], "a queen for white")
        engine_move(s.ask("go"), "black promotes")
        expect(s.board()[7][3], "q", "the engine's queen")
        expect(s.ask("force", "b7b8n", "undo"), [], "a knight, then undo")
        board = s.board()
        expect((board[0], board[1], board[7]), ("....Q...", ".*......", "...q...."), "queens after undo")


def game_ends(ref):
    with Session() as s:
        lines = s.ask("f2f3", "e7e5", "g2g4", "d8h4")
        expect(lines, ["0-1 {Black mates}"], "fool's mate by the user")
        expect(s.ask("go"), ["0-1 {Black mates}"], "a mated engine does not move or resign")
    with Session() as s:
        s.ask("sd 3", "st 100", "f2f3", "e7e5", "g2g4")
        lines = s.ask("go")
        expect(lines, ["move d8h4", "0-1 {Black mates}"], "the engine mates")
        expect(s.ask("ping 5"), ["pong 5"], "the game is over: the engine stays put")
    # Mate and stalemate with every table size: in a small table the side term of the slot is
    # masked off, and the mated side's null-move child (the same board, White to move) shares
    # the slot; only the lock tells the two positions apart. In a table of two or four entries
    # the search of the move played also stores its own positions in the root's slot, which the
    # game mark must not take over (a king's flight then scored as a repetition: no stalemate).
    for exponent in map(str, range(1, 13)):
        with Session(args=(exponent,)) as s:
            lines = s.ask("e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7")
            expect(lines, ["1-0 {White mates}"], "scholar's mate, table of 2^%s entries" % exponent)
        with Session(args=(exponent,)) as s:
            lines = s.ask("f2f3", "e7e5", "g2g4", "d8h4")
            expect(lines, ["0-1 {Black mates}"], "fool's mate, table of 2^%s entries" % exponent)
        with Session(args=(exponent,)) as s:
            s.ask("black", "force", "edit", "#", "Kh1", "c", "Kf2", "Qe3", "Ra2", ".")
            expect(s.ask("e3g3"), ["1/2-1/2 {Stalemate}"], "stalemate, table of 2^%s entries" % exponent)
    with Session() as s:
        s.ask("black", "force", "edit", "#", "Kh1", "c", "Kf2", "Qe3", "Ra2", ".")
        lines = s.ask("e3g3")
        expect(lines, ["1/2-1/2 {Stalemate}"], "stalemate")
    # The result lines of a section's own rules, against the same position in orthodox chess.
    # Stalemate: White's ferz (Q) moves to b6.
    for variant, line in [("normal", "1/2-1/2 {Stalemate}"), ("shatranj", "1-0 {White wins by stalemate}"),
                          ("chaturanga", "1-0 {White wins by stalemate}")]:
        with Session() as s:
            s.ask("new", "variant " + variant, "force", "edit", "#", "Kc7", "Qc5", "Ph6", "c", "Ka8", "Ph7", ".")
            expect(s.ask("c5b6"), [line], variant + " stalemate")
    # Bare king: against two rooks the verdict falls at once, against one after the reply.
    for variant, line in [("normal", None), ("shatranj", "1-0 {White wins by bare king}"),
                          ("chaturanga", "1/2-1/2 {Bare king}")]:
        with Session() as s:
            s.ask("new", "variant " + variant, "force", "edit", "#", "Ke1", "Rh1", "Rb2", "c", "Ka8", "Nh8", ".")
            expect(s.ask("h1h8"), [line] if line else [], variant + " bare king against two rooks")
        with Session() as s:
            s.ask("new", "variant " + variant, "force", "edit", "#", "Ke1", "Rh1", "c", "Ka8", "Nh8", ".")
            expect(s.ask("h1h8"), [], variant + " bare king, its reply to come")
            expect(s.ask("a8a7"), [line] if line else [], variant + " bare king after its reply")
        with Session() as s:
            # the bare king takes the last piece: both kings are bare and play goes on
            s.ask("new", "variant " + variant, "force", "edit", "#", "Ke1", "Rb1", "c", "Ka8", "Nb7", ".")
            expect(s.ask("b1b7"), [], variant + " bare king, the last piece within reach")
            expect(s.ask("a8b7"), [], variant + " both kings bare")
    with Session() as s:
        # knights that went out and came back leave the start position as it was (no rule reads
        # their moved bits): it occurs for the third time after ply 8
        cycle = ["g1f3", "g8f6", "f3g1", "f6g8"]
        expect(s.ask(*(cycle + cycle[:3])), [], "seven plies")
        expect(s.ask(cycle[3]), ["1/2-1/2 {Draw by repetition}"], "repetition after ply 8")
    with Session() as s:
        # kings that went out and came back have lost their castling: the position after ply 2
        # is not the one after ply 6; the one after ply 4 (both kings out) recurs after plies 8
        # and 12
        s.ask("e2e4", "e7e5")
        walk = ["e1e2", "e8e7", "e2e1", "e7e8"]
        expect(s.ask(*(walk * 2)), [], "two walks")
        expect(s.ask(walk[0]), [], "no draw before the third occurrence")
        expect(s.ask(walk[1]), ["1/2-1/2 {Draw by repetition}"], "kings out: repetition after ply 12")


def bare_king_claims():
    # The engine takes the last piece and keeps two or more: by the referee the game is over at
    # once (it lists no move after the taking), but xboard gives the bare side its reply and
    # calls a win claimed before it false. The engine sends its move alone and announces the win
    # after the reply.
    for variant, fen, taking, reply, line in [
            ("shatranj", "4k3/8/8/8/3n4/8/8/R2RK3 w - - 0 1", "d1d4", "e8e7", "1-0 {White wins by bare king}"),
            ("shatranj", "r2rk3/8/8/8/3N4/8/8/4K3 b - - 0 1", "d8d4", "e1e2", "0-1 {Black wins by bare king}"),
            ("courier", "5k6/12/12/12/5n6/12/12/R4RK5 w - - 0 1", "f1f4", "f8e8",
             "1-0 {White wins by bare king}")]:
        with referee_or_skip(variant) as ref:
            assert taking in ref.legal_moves([], fen=fen), "%s: %s is illegal" % (fen, taking)
            expect(ref.legal_moves([taking], fen=fen), [], "%s %s: the referee's game end" % (variant, fen))
        with Session() as s:
            s.ask("new", "variant " + variant, "force", "setboard " + fen, "sd 1")
            lines = s.ask("go")
            expect(lines, ["move " + taking], "%s %s: the move that bares, no claim yet" % (variant, fen))
            expect(s.ask(reply), [line], "%s %s: the win after the reply" % (variant, fen))


def record_full():
    with Session() as s:
        cycle = ["b1c3", "b8c6", "c3b1", "c6b8"]
        s.send("force")
        for _ in range(256):
            s.send(*cycle)
        lines = s.ask(timeout=120)
        # from ply 8 on every position is a third occurrence (the start position counts); after
        # ply 1024 the ring has wrapped to slot 0, so that ply finds no earlier snapshot and the
        # fifty-move rule speaks
        expect(lines, ["1/2-1/2 {Draw by repetition}"] * 1016 + ["1/2-1/2 {Draw by fifty move rule}"],
               "draws along the way")
        expect(s.ask("b1c3"), ["Illegal move (game record full):b1c3", ""], "1025th move")
        expect(s.ask("go"), ["telluser game record full (1024 half-moves)"], "engine's turn")
        expect(s.board(), START, "position after 1024 moves")
        s.ask("undo")
        expect(s.board()[0], "r.bqkbnr", "undo replays 1023 moves")
        # the move lands in ring slot 0 again: no earlier snapshot counts
        expect(s.ask("c6b8"), ["1/2-1/2 {Draw by fifty move rule}"], "the record has room again")


def resign_rule():
    # black has given its queen away; with a fixed depth and after six moves (no random
    # opening term) the engine's score is the same in every run
    moves = ["e2e4", "e7e5", "g1f3", "b8c6", "b1c3", "d8h4", "f3h4"]

    def engine_score(*settings):
        with Session() as s:
            lines = s.ask("force", *moves, "sd 3", "st 1000", "post", *settings, "go")
            engine_move(lines, "black's move")
            scores = [int(THINKING.match(l).group(2)) for l in lines if THINKING.match(l)]
            return scores[-1], lines

    score, lines = engine_score()
    assert score <= -800, "queen down, score %d" % score
    expect([l for l in lines if l.startswith("resign")], [], "Resign off")
    _, lines = engine_score("option Resign=1")
    expect(lines[-1], "resign", "default threshold 800")
    _, lines = engine_score("option Resign=1", "option Resign Threshold=%d" % -score)
    expect(lines[-1], "resign", "score at the threshold")
    _, lines = engine_score("option Resign=1", "option Resign Threshold=%d" % (-score + 1))
    expect([l for l in lines if l.startswith("resign")], [], "score one above the threshold")


def with_referee(test):
    def run():
        with referee_or_skip() as ref:
            test(ref)
    return run


GROUPS = {
    "user_moves": user_moves,
    "promotion": promotion,
    "engine_turns": with_referee(engine_turns),
    "hint": with_referee(hint),
    "thinking": thinking,
    "take_back": take_back,
    "game_ends": with_referee(game_ends),
    "bare_king_claims": bare_king_claims,
    "record_full": record_full,
    "resign_rule": resign_rule,
}

if __name__ == "__main__":
    sys.exit(run_groups(GROUPS, sys.argv))
