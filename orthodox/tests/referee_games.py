"""Referee games of an orthodox engine: the harness plays random legal moves (seeded) for
one side, tries well-formed illegal moves first (each must be answered "Illegal move:"),
and checks every engine move and every result line with the referee. Self-play games (the
engine moves for both sides, one "go" per move, after a few random opening moves) reach the
engine's own castlings, e.p. captures and promotions.
Usage: referee_games.py --program xbortho-a --games N --plies P --seed S [--self-play N]."""
import argparse
import os
import random
import sys

import orthodox_common
import pseudo_legal
from game_end import close_game, game_programs, judge_result_line, position_key
from orthodox_common import MOVE_LINE, program, start
from referee import Referee, referee_or_skip
from xboard_game import ANSWER, play_xboard_game

# A depth limit keeps the games quick and the engine's moves reproducible from the seed:
# two full plies in each edition (sd counts iterations, and edition a adds two).
DEPTH = {"a": 2, "b": 3, "c": 3}


def self_play(edition, seed, plies, opening=4):
    """One game of the engine against itself; returns figures, raises AssertionError."""
    rng = random.Random(seed)
    ref = Referee()
    eng = start(edition)
    moves, seen = [], {}
    figures = {"castling": 0, "ep": 0, "promotion": 0, "end": "plies"}

    def fault(text):
        raise AssertionError("self-play seed %d after %s: %s" % (seed, " ".join(moves), text))

    def claim_ok(line):
        fen = ref.fen(moves)
        return judge_result_line(line, ref, moves, fen, seen.get(position_key(fen), 0), fault)

    def note():
        key = position_key(ref.fen(moves))
        seen[key] = seen.get(key, 0) + 1

    with game_programs(eng, ref):
        for line in ("xboard", "new", "force", "st 100", "sd %d" % DEPTH[edition]):
            eng.send(line)
        for _ in range(opening):
            move = rng.choice(ref.legal_moves(moves))
            eng.send(move)
            moves.append(move)
            note()
        while len(moves) < plies:
            legal = ref.legal_moves(moves)
            if not legal:
                break
            fen = ref.fen(moves)
            eng.send("go")
            line = eng.lines_until(ANSWER, 120)[-1]
            if not line.startswith("move "):
                figures["end"] = claim_ok(line)
                break
            m = MOVE_LINE.match(line)
            move = m.group(1) if m else None
            if move not in legal:
                if move and move + "q" in legal:
                    move += "q"
                    figures["promotion"] += 1
                else:
                    fault("engine move %r not legal" % line)
            board = pseudo_legal.parse_fen(fen)[0]
            mover = board[8 - int(move[1])]["abcdefgh".index(move[0])]
            if mover in "Kk" and abs(ord(move[0]) - ord(move[2])) == 2:
                figures["castling"] += 1
            if fen.split()[3] == move[2:4]:
                figures["ep"] += 1
            moves.append(move)
            note()
            if ref.status(moves) != "ongoing":
                figures["end"] = claim_ok(eng.lines_until(ANSWER, 60)[-1])
                break
        close_game(eng, fault, "quit")
    figures["plies"] = len(moves)
    figures["moves"] = moves
    return figures


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--games", type=int, default=4)
    parser.add_argument("--plies", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--sanitized-games", type=int, default=None)
    parser.add_argument("--self-play", type=int, default=0, help="self-play games after the others")
    args = parser.parse_args(argv)
    edition = args.program.rsplit("-", 1)[-1]
    games = args.games
    if os.environ.get("CHESS_SANITIZED") and args.sanitized_games is not None:
        games = args.sanitized_games
    referee_or_skip().close()
    total = 0
    ends = {}
    for g in range(games):
        seed = args.seed + g
        stats = play_xboard_game([program(edition)], seed, args.plies,
                                 setup=("st 100", "sd %d" % DEPTH[edition]), illegal_per_move=2,
                                 fence=orthodox_common.answer)
        total += stats["plies"]
        ends[stats["end"]] = ends.get(stats["end"], 0) + 1
        print("seed %d: %d plies (%d engine, %d typed, %d illegal tried), ended by %s"
              % (seed, stats["plies"], stats["engine"], stats["typed"], stats["illegal"], stats["end"]))
        print("  " + " ".join(stats["moves"]))
    selfplay = args.self_play
    if os.environ.get("CHESS_SANITIZED") and args.sanitized_games is not None:
        selfplay = min(selfplay, args.sanitized_games)
    special = {"castling": 0, "ep": 0, "promotion": 0}
    for g in range(selfplay):
        seed = args.seed + 1000 + g
        fig = self_play(edition, seed, args.plies)
        total += fig["plies"]
        ends[fig["end"]] = ends.get(fig["end"], 0) + 1
        for k in special:
            special[k] += fig[k]
        print("self-play seed %d: %d plies, castling %d, e.p. %d, promotions %d, ended by %s"
              % (seed, fig["plies"], fig["castling"], fig["ep"], fig["promotion"], fig["end"]))
        print("  " + " ".join(fig["moves"]))
    print("%d plies in %d games; ends: %s; engine castlings, e.p. captures, promotions in "
          "self-play: %s" % (total, games + selfplay, ends, special))
    return 0


if __name__ == "__main__":
    sys.exit(main())
