"""Referee games for the protocol engines (XBoard protocol, version 1 or 2).

The harness plays one side with random legal moves (seeded), the engine the other. Before
each of its moves the harness sends a few well-formed illegal moves and expects
"Illegal move:" for each; every engine move must be one of the referee's legal moves; when
the referee says the game is over by mate or stalemate the engine must print the right
result line, and every draw it claims must be a true one.
"""
import random

import pseudo_legal
from game_end import (RESULT_LINES, bare_before_reply, close_game, game_programs, judge_result_line,
                      position_key)
from referee import Referee
from xboard_driver import XBoardProgram

ANSWER = r"^(move \S+|Illegal move:|Error \(unknown command\)|resign|1-0 |0-1 |1/2-1/2 )"


class GameFault(AssertionError):
    pass


def board_width(fen):
    """Files of the board of a FEN (digits may run to 10 or 12)."""
    width, run = 0, ""
    for ch in fen.split()[0].split("/")[0] + "/":
        if ch.isdigit():
            run += ch
            continue
        width += int(run) if run else 0
        run = ""
        if ch != "/":
            width += 1
    return width


def wide_illegal(fen, legal_from_to, rng, count=4):
    """A few moves of the side to move's own pieces that the referee does not list, on a board
    of any width and height and with any pieces (the move-shape helper knows only orthodox chess)."""
    width = board_width(fen)
    height = fen.split()[0].count("/") + 1
    side_white = fen.split()[1] == "w"
    own = []
    for r, rank in enumerate(fen.split()[0].split("/")):
        c, run = 0, ""
        for ch in rank + "/":
            if ch.isdigit():
                run += ch
                continue
            c += int(run) if run else 0
            run = ""
            if ch == "/":
                break
            if ch.isalpha() and ch.isupper() == side_white:
                own.append("%s%d" % (chr(ord("a") + c), height - r))
            c += 1
    out = []
    for _ in range(40):
        if not own or len(out) >= count:
            break
        to = "%s%d" % (chr(ord("a") + rng.randrange(width)), rng.randrange(height) + 1)
        m = rng.choice(own) + to
        if m[:2] != m[2:] and m not in legal_from_to and m not in out:
            out.append(m)
    return out


def play_xboard_game(argv, seed, plies, *, prelude=("xboard",), setup=("st 1",), cwd=None,
                     variant="chess", illegal_per_move=1, promotion="q", move_timeout=60.0,
                     log=None, variant_path=None, fence):
    """Play one game; returns a dict of figures, raises GameFault on a fault.

    prelude: lines sent first (for a version-2 engine a callable taking the engine can do the
    handshake); setup: lines sent after "new" (clock or depth); fence: a callable taking the
    engine that returns every line the engine printed in answer to the lines sent so far
    (the answer to a ping, or to a word the engine does not know, marks their end). The
    engine plays the side the seed gives it: black after "new", or white after "go"."""
    rng = random.Random(seed)
    eng = XBoardProgram(argv, cwd=cwd)
    ref = Referee(variant, variant_path=variant_path)
    moves = []
    seen_positions = {}
    stats = {"plies": 0, "engine": 0, "typed": 0, "illegal": 0, "end": "plies"}

    def fault(text):
        tail = "\n".join("%s %s" % t for t in eng.transcript[-12:])
        raise GameFault("seed %d, after %s: %s\nlast lines:\n%s"
                        % (seed, " ".join(moves) or "(start)", text, tail))

    def note_position():
        fen = ref.fen(moves)
        key = position_key(fen)
        seen_positions[key] = seen_positions.get(key, 0) + 1
        return fen, key

    def draw_may_be_claimed(fen, key):
        return seen_positions.get(key, 0) >= 3 or int(fen.split()[4]) >= 100

    def check_claim(line, fen, key):
        return judge_result_line(line, ref, moves, fen, seen_positions.get(key, 0), fault)

    def expect_result_if_over(engine_moved):
        """After a move: when the referee says the game is over, the engine must say so (after
        its own move that bared the other king, it may wait for the bare side's reply)."""
        status = ref.status(moves)
        if status == "ongoing":
            return None
        if engine_moved and bare_before_reply(variant, note_position_cached[0], not harness_white):
            try:
                lines = [l for l in fence(eng) if l.strip()]
            except TimeoutError as e:
                fault(str(e))
            if not lines:
                return "bare king, the reply due"
            check_claim(lines[0], *note_position_cached)
            return status
        line = next_answer()
        check_claim(line, *note_position_cached)
        return status

    def next_answer():
        try:
            seen = eng.lines_until(ANSWER, move_timeout)
        except TimeoutError as e:
            fault(str(e))
        return seen[-1]

    with game_programs(eng, ref):
        if callable(prelude):
            prelude(eng)
        else:
            for line in prelude:
                eng.send(line)
        eng.send("new")
        for line in setup:
            eng.send(line)
        harness_white = rng.random() < 0.5
        if not harness_white:
            eng.send("go")
        note_position_cached = note_position()
        while stats["plies"] < plies:
            legal = ref.legal_moves(moves)
            if not legal:
                break
            white_to_move = len(moves) % 2 == 0
            engine_moved = white_to_move != harness_white
            if white_to_move == harness_white:
                fen = note_position_cached[0]
                legal_from_to = {l[:4] for l in legal}
                if board_width(fen) == 8 and set(fen.split()[0].lower()) <= set("pnbrqk/12345678"):
                    shaped = [m for m in pseudo_legal.shape_moves(fen) if m[:4] not in legal_from_to]
                    others = [m for m in pseudo_legal.own_captures(fen) + pseudo_legal.blocked_pushes(fen)
                              if m[:4] not in legal_from_to]
                else:  # other boards and pieces: moves of own pieces to squares they cannot reach
                    shaped, others = wide_illegal(fen, legal_from_to, rng), []
                bad = rng.sample(shaped, min(len(shaped), illegal_per_move))
                if others:
                    bad.append(rng.choice(others))
                claimed = None
                for m in bad:
                    eng.send(m[:4])
                    line = next_answer()
                    if line in RESULT_LINES:
                        # A draw claimed right after the engine's own last move.
                        claimed = check_claim(line, *note_position_cached)
                        break
                    if line != "Illegal move:" + m[:4]:
                        fault("illegal %s answered %r" % (m, line))
                    stats["illegal"] += 1
                if claimed:
                    stats["end"] = claimed
                    break
                choices = [m for m in legal if len(m) == 4 or m[4] == promotion]
                move = rng.choice(choices)
                eng.send(move)
                stats["typed"] += 1
            else:
                line = next_answer()
                if not line.startswith("move "):
                    if line == "resign":
                        fault("engine resigned with legal moves %s" % legal[:5])
                    kind = check_claim(line, *note_position_cached)
                    stats["end"] = kind
                    break
                move = line.split()[1]
                if move not in legal and move + promotion not in legal:
                    fault("engine move %s is not legal; legal: %s" % (move, " ".join(legal)))
                if move not in legal:
                    move += promotion
                stats["engine"] += 1
            moves.append(move)
            stats["plies"] += 1
            note_position_cached = note_position()
            over = expect_result_if_over(engine_moved)
            if over:
                stats["end"] = over
                break
            if engine_moved and draw_may_be_claimed(*note_position_cached):
                # The engine tests for the end of the game after it has sent its move: its
                # answer up to a fence holds any claim, before the next move makes another
                # position.
                try:
                    claims = [l for l in fence(eng) if l.strip()]
                except TimeoutError as e:
                    fault(str(e))
                if claims:
                    stats["end"] = check_claim(claims[0], *note_position_cached)
                    break
        if log:
            log.write("seed %d: %s\n" % (seed, " ".join(moves)))
        close_game(eng, fault, "quit")
    stats["moves"] = moves
    return stats
