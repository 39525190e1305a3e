"""Referee games for the console engines.

The harness plays one side with random legal moves (seeded, so a failure can be replayed),
the engine the other; now and then the engine is asked to move for the harness's side too.
Before each of its own moves the harness types a few well-formed illegal moves, which must
leave the board as it was. Every typed legal move must change the printed board exactly as
the referee says, and every engine move, read off the change of the board, must be one of
the referee's legal moves.

Mixed games (--engine-every N): the harness types the moves of both sides and asks the
engine to move every N plies, so that long games stay affordable for engines that think a
fixed amount per move. With --pawn-share the random player prefers promotions (edition e
types its under-promotions) and now and then pushes its most advanced pawn, so that games
reach the last rank; --min-underpromotions fails the run unless the games under-promote
that often. The engine's move times are reported.

Usage: console_game.py --program ttychess-a --games 2 --plies 100 --seed 1
       console_game.py --program ttychess-e --plies 120 --engine-every 8 --pawn-share 0.3
"""
import argparse
import os
import random
import sys
import time

import known_differences as kd
import pseudo_legal
from console_driver import ConsoleProgram, board_from_fen
from game_end import close_game, game_programs
from program_process import program_path
from referee import Referee, referee_or_skip

SPACED = {"a": False, "b": True, "c": True, "d": True, "e": True}


def changed_squares(before, after):
    files = "abcdefgh"
    return {files[c] + str(8 - r) for r in range(8) for c in range(8) if before[r][c] != after[r][c]}


def infer_engine_move(ref, moves, before, after, edition):
    """The legal move that turns `before` into `after`, or None."""
    changed = changed_squares(before, after)
    promotions = kd.console_engine_promotions(edition)
    for move in ref.legal_moves(moves):
        if move[:2] in changed and move[2:4] in changed:
            if len(move) == 5 and move[4] not in promotions:
                continue
            if board_from_fen(ref.fen(moves + [move])) == after:
                return move
    return None


def illegal_samples(ref, moves, legal, rng, count):
    """Well-formed moves the referee does not allow here: pieces that are pinned or a king
    that would stand in check (moves of the right shape), castling out of or through check,
    captures of one's own pieces and pawn pushes onto occupied squares."""
    fen = ref.fen(moves)
    legal_from_to = {m[:4] for m in legal}
    shaped = [m for m in pseudo_legal.shape_moves(fen) if m[:4] not in legal_from_to]
    others = [m for m in pseudo_legal.own_captures(fen) + pseudo_legal.blocked_pushes(fen)
              if m[:4] not in legal_from_to]
    picks = rng.sample(shaped, min(len(shaped), count))
    if others:
        picks.append(rng.choice(others))
    return [m[:4] for m in picks], bool(shaped)


class GameFault(AssertionError):
    pass


# How often a pawn-pushing player takes a promotion when one is legal.
PROMOTION_SHARE = 0.9


def piece_on(board, square):
    """The printed letter on `square` (e.g. "e2") of a board of 8 rows, rank 8 first."""
    return board[8 - int(square[1])]["abcdefgh".index(square[0])]


def pick_typed_move(rng, typeable, pawn_share, board):
    """The random player's move among the moves it can type. Without a pawn share every
    move is as likely; with one it takes a promotion when it can (most of the time) and,
    with that share, moves one of its most advanced pawns."""
    if pawn_share is None:
        return rng.choice(typeable)
    promotions = [m for m in typeable if len(m) == 5]
    if promotions and rng.random() < PROMOTION_SHARE:
        return rng.choice(promotions)
    pawn_moves = [m for m in typeable if piece_on(board, m[:2]) in "*+"]
    if pawn_moves and rng.random() < pawn_share:
        def advance(m):
            return int(m[3]) if piece_on(board, m[:2]) == "*" else 9 - int(m[3])
        best = max(advance(m) for m in pawn_moves)
        return rng.choice([m for m in pawn_moves if advance(m) == best])
    return rng.choice(typeable)


def play_referee_game(path, seed, plies, spaced=False, edition="a", engine_share=0.5,
                      illegal_per_move=2, log=None, engine_every=None, pawn_share=None):
    """One referee game; returns its summary (plies, engine, typed, illegal, promotions,
    under, seconds, end, moves) or raises GameFault.

    By default the engine plays one side (chosen at random) and, now and then, the
    harness's side too. With `engine_every` = N the harness types both sides' moves and
    the engine makes every N-th ply instead. `pawn_share` (None: off) makes the random
    player promote and push pawns (see pick_typed_move)."""
    rng = random.Random(seed)
    prog = ConsoleProgram(path, spaced=spaced)
    ref = Referee("chess")
    moves = []
    stats = {"plies": 0, "engine": 0, "typed": 0, "illegal": 0, "shaped_illegal": 0,
             "promotions": 0, "under": 0, "seconds": [], "end": "plies"}

    def fault(text):
        raise GameFault("seed %d, after %s: %s" % (seed, " ".join(moves) or "(start)", text))

    def engine_to_move(ply, to_move):
        if engine_every:
            return ply % engine_every == engine_every - 1
        return to_move != harness_side or rng.random() < engine_share * 0.2

    with game_programs(prog, ref):
        if prog.board != board_from_fen(ref.fen([])):
            fault("start position printed as %r" % prog.board)
        harness_side = None if engine_every else rng.choice("wb")
        for ply in range(plies):
            legal = ref.legal_moves(moves)
            before = prog.board
            if not legal:
                stats["end"] = ref.status(moves)
                if prog.send("") != before:
                    fault("engine moved in a %s" % stats["end"])
                break
            to_move = "w" if len(moves) % 2 == 0 else "b"
            if engine_to_move(ply, to_move):
                started = time.monotonic()
                after = prog.send("")
                stats["seconds"].append(round(time.monotonic() - started, 1))
                move = infer_engine_move(ref, moves, before, after, edition)
                if move is None:
                    fault("engine move is not legal: board %r -> %r" % (before, after))
                stats["engine"] += 1
            else:
                samples, shaped = illegal_samples(ref, moves, legal, rng, illegal_per_move)
                for bad in samples:
                    if prog.send(bad) != before:
                        fault("illegal move %s changed the board to %r" % (bad, prog.board))
                stats["illegal"] += len(samples)
                stats["shaped_illegal"] += int(shaped)
                typeable = [m for m in legal if kd.console_typed_move(edition, m) is not None]
                move = pick_typed_move(rng, typeable, pawn_share, before)
                after = prog.send(kd.console_typed_move(edition, move))
                expected = board_from_fen(ref.fen(moves + [move]))
                if after != expected:
                    fault("typed %s: board %r, referee %r" % (move, after, expected))
                stats["typed"] += 1
            if len(move) == 5:
                stats["promotions"] += 1
                stats["under"] += move[4] != "q"
            moves.append(move)
            stats["plies"] += 1
        if log:
            log.write("seed %d: %s\n" % (seed, " ".join(moves)))
        close_game(prog, fault)
    stats["moves"] = moves
    return stats


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="program name, e.g. ttychess-a")
    parser.add_argument("--games", type=int, default=2)
    parser.add_argument("--plies", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--engine-share", type=float, default=0.5)
    parser.add_argument("--engine-every", type=int, default=None,
                        help="the harness types both sides; the engine makes every N-th ply")
    parser.add_argument("--pawn-share", type=float, default=None,
                        help="the random player promotes when it can and pushes its most "
                             "advanced pawn this often (default: every move as likely)")
    parser.add_argument("--min-underpromotions", type=int, default=0,
                        help="fail unless the games together under-promote this often")
    parser.add_argument("--sanitized-games", type=int, default=None,
                        help="games to play in the sanitizer build (default: same)")
    parser.add_argument("--sanitized-plies", type=int, default=None,
                        help="plies per game in the sanitizer build (default: same)")
    args = parser.parse_args(argv)
    edition = args.program.rsplit("-", 1)[-1]
    games, plies = args.games, args.plies
    if os.environ.get("CHESS_SANITIZED"):
        if args.sanitized_games is not None:
            games = args.sanitized_games
        if args.sanitized_plies is not None:
            plies = args.sanitized_plies
    referee_or_skip().close()
    total = under = 0
    for g in range(games):
        stats = play_referee_game(program_path(args.program), args.seed + g, plies,
                                  spaced=SPACED.get(edition, True), edition=edition,
                                  engine_share=args.engine_share, log=sys.stdout,
                                  engine_every=args.engine_every, pawn_share=args.pawn_share)
        total += stats["plies"]
        under += stats["under"]
        print("game %d (seed %d): %d plies (%d engine, %d typed, %d illegal tried, %d promotions,"
              " %d under), ended by %s" % (g, args.seed + g, stats["plies"], stats["engine"],
                                           stats["typed"], stats["illegal"], stats["promotions"],
                                           stats["under"], stats["end"]))
        print("  engine move times (s): %s" % stats["seconds"])
    print("%d plies in %d games, %d under-promotions" % (total, games, under))
    if under < args.min_underpromotions:
        print("FAIL: only %d under-promotions, wanted %d" % (under, args.min_underpromotions))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
