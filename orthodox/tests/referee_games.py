"""Referee games of an orthodox engine: the harness plays random legal moves (seeded) for
one side, tries well-formed illegal moves first (each must be answered "Illegal move:"),
and checks every engine move and every result line with the referee.
Usage: referee_games.py --program xbortho-a --games N --plies P --seed S [--sd D]."""
import argparse
import os
import sys

from orthodox_common import program
from referee import referee_or_skip
from xboard_game import play_xboard_game

# A depth limit keeps the games quick and the engine's moves reproducible from the seed:
# two full plies in each edition (sd counts iterations, and edition a adds two).
DEPTH = {"a": 2, "b": 3, "c": 3}


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--games", type=int, default=4)
    parser.add_argument("--plies", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--sanitized-games", type=int, default=None)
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
                                 setup=("st 100", "sd %d" % DEPTH[edition]), illegal_per_move=2)
        total += stats["plies"]
        ends[stats["end"]] = ends.get(stats["end"], 0) + 1
        print("seed %d: %d plies (%d engine, %d typed, %d illegal tried), ended by %s"
              % (seed, stats["plies"], stats["engine"], stats["typed"], stats["illegal"], stats["end"]))
        print("  " + " ".join(stats["moves"]))
    print("%d plies in %d games; ends: %s" % (total, games, ends))
    return 0


if __name__ == "__main__":
    sys.exit(main())
