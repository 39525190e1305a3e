"""Long referee games for the console engines in which the harness types most moves.

The console engines think for a fixed amount of work (ttychess-b: ten million nodes), so
games in which the engine plays one whole side are slow. Here the harness plays random
legal moves (seeded) for both sides and asks the engine to move every few plies; every
check of the harness's referee games applies: well-formed illegal moves leave the board
as it was, each typed legal move changes it exactly as the referee says, and each engine
move, read off the board, is legal. The random player prefers promotions (ttychess-e
types the under-promotions) and pawn moves, so that games reach the last rank.

Usage: console_mixed_game.py --program ttychess-b --games 2 --plies 150 --engine-every 25
"""
import argparse
import os
import random
import sys
import time

import known_differences as kd
from console_driver import ConsoleProgram, board_from_fen, program_path
from console_game import SPACED, GameFault, illegal_samples, infer_engine_move
from referee import Referee, referee_or_skip


def piece_on(board, square):
    return board[8 - int(square[1])]["abcdefgh".index(square[0])]


def pick_typed_move(rng, legal, edition, pawn_share, board):
    typeable = [m for m in legal if kd.console_typed_move(edition, m) is not None]
    promotions = [m for m in typeable if len(m) == 5]
    if promotions and rng.random() < 0.9:
        return rng.choice(promotions)
    # Pawn moves, the farthest advanced first, now and then.
    pawn_moves = [m for m in typeable if piece_on(board, m[:2]) in "*+"]
    if pawn_moves and rng.random() < pawn_share:
        advance = lambda m: int(m[3]) if piece_on(board, m[:2]) == "*" else 9 - int(m[3])
        best = max(advance(m) for m in pawn_moves)
        return rng.choice([m for m in pawn_moves if advance(m) == best])
    return rng.choice(typeable)


def play_mixed_game(path, seed, plies, edition, engine_every, illegal_per_move=2, pawn_share=0.3):
    rng = random.Random(seed)
    prog = ConsoleProgram(path, spaced=SPACED[edition])
    ref = Referee("chess")
    moves = []
    stats = {"plies": 0, "engine": 0, "typed": 0, "illegal": 0, "promotions": 0, "under": 0,
             "end": "plies"}

    def fault(text):
        raise GameFault("seed %d, after %s: %s" % (seed, " ".join(moves) or "(start)", text))

    try:
        if prog.board != board_from_fen(ref.fen([])):
            fault("start position printed as %r" % prog.board)
        for ply in range(plies):
            legal = ref.legal_moves(moves)
            before = prog.board
            if not legal:
                stats["end"] = ref.status(moves)
                if prog.send("") != before:
                    fault("engine moved in a %s" % stats["end"])
                break
            if ply % engine_every == engine_every - 1:
                started = time.monotonic()
                after = prog.send("")
                stats.setdefault("seconds", []).append(round(time.monotonic() - started, 1))
                move = infer_engine_move(ref, moves, before, after, edition)
                if move is None:
                    fault("engine move is not legal: board %r -> %r" % (before, after))
                stats["engine"] += 1
            else:
                samples, _ = illegal_samples(ref, moves, legal, rng, illegal_per_move)
                for bad in samples:
                    if prog.send(bad) != before:
                        fault("illegal move %s changed the board to %r" % (bad, prog.board))
                stats["illegal"] += len(samples)
                move = pick_typed_move(rng, legal, edition, pawn_share, before)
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
        status = prog.close()
        if status != 0:
            fault("exit status %d at end of input" % status)
    finally:
        prog.kill()
        ref.close()
    stats["moves"] = moves
    return stats


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--games", type=int, default=2)
    parser.add_argument("--plies", type=int, default=150)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--engine-every", type=int, default=10)
    parser.add_argument("--sanitized-games", type=int, default=None)
    parser.add_argument("--sanitized-plies", type=int, default=None)
    parser.add_argument("--pawn-share", type=float, default=0.3,
                        help="how often the random player moves a pawn when it can")
    parser.add_argument("--min-underpromotions", type=int, default=0,
                        help="fail unless the games together under-promote this often")
    args = parser.parse_args(argv)
    edition = args.program.rsplit("-", 1)[-1]
    games, plies = args.games, args.plies
    if os.environ.get("CHESS_SANITIZED"):
        games = args.sanitized_games if args.sanitized_games is not None else games
        plies = args.sanitized_plies if args.sanitized_plies is not None else plies
    referee_or_skip().close()
    total = under = 0
    for g in range(games):
        stats = play_mixed_game(program_path(args.program), args.seed + g, plies, edition,
                                args.engine_every, pawn_share=args.pawn_share)
        total += stats["plies"]
        under += stats["under"]
        print("game %d (seed %d): %d plies (%d engine, %d typed, %d illegal tried, %d promotions,"
              " %d under), ended by %s" % (g, args.seed + g, stats["plies"], stats["engine"],
                                           stats["typed"], stats["illegal"], stats["promotions"],
                                           stats["under"], stats["end"]))
        print("  engine move times (s): %s" % stats.get("seconds", []))
        print("  " + " ".join(stats["moves"]))
    print("%d plies in %d games, %d under-promotions" % (total, games, under))
    if under < args.min_underpromotions:
        print("FAIL: only %d under-promotions, wanted %d" % (under, args.min_underpromotions))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
