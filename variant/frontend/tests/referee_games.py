"""Referee games of vornix in orthodox chess through the protocol: the harness plays random
legal moves for one side and tries well-formed illegal moves (which must be refused), the
engine plays the other; every engine move must be legal and every game end the engine
announces must be true (fairy-stockfish decides).

    python3 referee_games.py [--games N] [--plies P] [--seed S]
"""
import argparse
import os
import shutil
import sys

from referee import SKIP, find_referee
from vornix_session import VORNIX, handshake, make_folder, vornix_or_skip
from xboard_driver import XBoardProgram
from xboard_game import GameFault, play_xboard_game


def main():
    sanitized = bool(os.environ.get("CHESS_SANITIZED"))
    parser = argparse.ArgumentParser()
    parser.add_argument("--games", type=int, default=6)
    parser.add_argument("--plies", type=int, default=160)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--setup", default="st 1")
    args = parser.parse_args()
    if sanitized:  # the sanitizer build is slower: fewer and shorter games
        args.games = max(1, args.games // 3)
        args.plies = min(args.plies, 100)
    vornix_or_skip()
    if find_referee() is None:
        print("SKIP: fairy-stockfish not found")
        return 1 if os.environ.get("CI") else SKIP
    folder = make_folder({"vrnx.ini": None})
    ends = {}
    try:
        for seed in range(args.seed, args.seed + args.games):
            try:
                stats = play_xboard_game([VORNIX, "18"], seed, args.plies, prelude=handshake,
                                         setup=(args.setup,), cwd=folder, illegal_per_move=2,
                                         fence=XBoardProgram.pinged)
            except GameFault as e:
                print("FAIL", e)
                return 1
            ends[stats["end"]] = ends.get(stats["end"], 0) + 1
            print("seed %d: %d plies (%d by the engine, %d typed, %d illegal refused), end: %s"
                  % (seed, stats["plies"], stats["engine"], stats["typed"], stats["illegal"], stats["end"]))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("ends:", ends)
    return 0


if __name__ == "__main__":
    sys.exit(main())
