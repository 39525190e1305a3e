"""Referee games for the console engines.

The harness plays one side with random legal moves (seeded, so a failure can be replayed),
the engine the other; now and then the engine is asked to move for the harness's side too.
Before each of its own moves the harness types a few well-formed illegal moves, which must
leave the board as it was. Every typed legal move must change the printed board exactly as
the referee says, and every engine move, read off the change of the board, must be one of
the referee's legal moves.
"""
import argparse
import os
import random
import sys

import known_differences as kd
import pseudo_legal
from console_driver import ConsoleProgram, board_from_fen, program_path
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


def play_referee_game(path, seed, plies, spaced=False, edition="a", engine_share=0.5,
                      illegal_per_move=2, log=None):
    rng = random.Random(seed)
    prog = ConsoleProgram(path, spaced=spaced)
    ref = Referee("chess")
    moves = []
    stats = {"plies": 0, "engine": 0, "typed": 0, "illegal": 0, "shaped_illegal": 0, "end": "plies"}

    def fault(text):
        raise GameFault("seed %d, after %s: %s" % (seed, " ".join(moves) or "(start)", text))

    try:
        if prog.board != board_from_fen(ref.fen([])):
            fault("start position printed as %r" % prog.board)
        harness_side = rng.choice("wb")
        for _ in range(plies):
            legal = ref.legal_moves(moves)
            before = prog.board
            if not legal:
                stats["end"] = ref.status(moves)
                if prog.send("") != before:
                    fault("engine moved in a %s" % stats["end"])
                break
            to_move = "w" if len(moves) % 2 == 0 else "b"
            if to_move != harness_side or rng.random() < engine_share * 0.2:
                after = prog.send("")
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
                move = rng.choice(typeable)
                after = prog.send(kd.console_typed_move(edition, move))
                expected = board_from_fen(ref.fen(moves + [move]))
                if after != expected:
                    fault("typed %s: board %r, referee %r" % (move, after, expected))
                stats["typed"] += 1
            moves.append(move)
            stats["plies"] += 1
        if log:
            log.write("seed %d: %s\n" % (seed, " ".join(moves)))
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
    parser.add_argument("--program", required=True, help="program name, e.g. ttychess-a")
    parser.add_argument("--games", type=int, default=2)
    parser.add_argument("--plies", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--engine-share", type=float, default=0.5)
    parser.add_argument("--sanitized-games", type=int, default=None,
                        help="games to play in the sanitizer build (default: same)")
    args = parser.parse_args(argv)
    edition = args.program.rsplit("-", 1)[-1]
    games = args.games
    if os.environ.get("CHESS_SANITIZED") and args.sanitized_games is not None:
        games = args.sanitized_games
    referee_or_skip().close()
    total = 0
    for g in range(games):
        stats = play_referee_game(program_path(args.program), args.seed + g, args.plies,
                                  spaced=SPACED.get(edition, True), edition=edition,
                                  engine_share=args.engine_share, log=sys.stdout)
        total += stats["plies"]
        print("game %d: %d plies (%d engine, %d typed, %d illegal tried), ended by %s"
              % (g, stats["plies"], stats["engine"], stats["typed"], stats["illegal"], stats["end"]))
    print("%d plies in %d games" % (total, games))
    return 0


if __name__ == "__main__":
    sys.exit(main())
