"""Referee games of vornix in the variants of its shipped vrnx.ini that fairy-stockfish
expresses: through the protocol the harness plays random legal moves for one side (and tries
illegal ones, which must be refused), the engine plays the other after "variant NAME"; every
engine move must be legal and every game end it announces true (fairy-stockfish decides).

    python3 library_games.py VARIANT [--games N] [--plies P] [--seed S]
"""
import argparse
import os
import shutil
import sys

from known_differences import VORNIX_LIBRARY_NO_REFEREE_GAMES
from referee import SKIP, find_referee
from vornix_session import VORNIX, handshake, make_folder, vornix_or_skip
from xboard_driver import XBoardProgram
from xboard_game import GameFault, play_xboard_game

HERE = os.path.dirname(os.path.abspath(__file__))
FAIRY_VARIANTS = os.path.join(HERE, "fairy_variants.ini")

# Section name: (the referee's variant name, from the tests' own variants file?, the promotion
# letter of the engine's type 7 in the referee's notation).
VARIANTS = {
    "normal": ("chess", False, "q"), "nocastle": ("nocastle", False, "q"),
    "capablanca": ("capablanca", False, "q"), "gothic": ("gothic", False, "q"),
    "janus": ("janus", False, "q"), "embassy": ("embassy", False, "q"),
    "centaur": ("centaur", False, "q"), "almost": ("almost", False, "c"),
    "amazon": ("amazon", False, "a"), "hoppelpoppel": ("hoppelpoppel", False, "q"),
    "newzealand": ("newzealand", False, "q"), "knightmate": ("knightmate", False, "q"),
    "chigorin": ("chigorin", False, "q"), "shatranj": ("shatranj", False, "q"),
    "chaturanga": ("chaturanga", True, "q"),
    "carrera": ("carrera", True, "q"), "bird": ("bird", True, "q"),
    "schoolbook": ("schoolbook", True, "q"), "cannons": ("cannons", True, "q"),
    "horses": ("horses", True, "q"), "elephant": ("elephant", True, "q"),
    "princess": ("princess", True, "a"), "dragons": ("dragons", True, "q"),
    "twelve": ("twelve", True, "q"), "centaurs": ("centaurs", True, "q"),
    "cannon": ("cannon", True, "q"), "dragonhorse": ("dragonhorse", True, "q"),
    "gardner": ("gardner", False, "q"), "losalamos": ("losalamos", False, "q"),
    "courier": ("courier", False, "f"), "makruk": ("makruk", False, "m"), "asean": ("asean", False, "q"),
    "horde": ("horde", False, "q"),
}


def main():
    sanitized = bool(os.environ.get("CHESS_SANITIZED"))
    parser = argparse.ArgumentParser()
    parser.add_argument("variant")
    parser.add_argument("--games", type=int, default=2)
    parser.add_argument("--plies", type=int, default=80)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--setup", default="sd 2")
    parser.add_argument("--option", help="an engine option NAME=VALUE sent before the setup")
    args = parser.parse_args()
    if args.variant in VORNIX_LIBRARY_NO_REFEREE_GAMES:
        print("FAIL: %s has no referee games (%s)" % (args.variant, VORNIX_LIBRARY_NO_REFEREE_GAMES[args.variant]))
        return 1
    if sanitized:  # the sanitizer build is slower: one shorter game
        args.games = 1
        args.plies = min(args.plies, 40)
    vornix_or_skip()
    if find_referee() is None:
        print("SKIP: fairy-stockfish not found")
        return 1 if os.environ.get("CI") else SKIP
    ref_name, own, promotion = VARIANTS[args.variant]
    setup = ((() if args.variant == "normal" else ("variant " + args.variant,)) + (args.setup,))
    if args.option:
        setup = ("option " + args.option,) + setup
    folder = make_folder({"vrnx.ini": None})
    try:
        for seed in range(args.seed, args.seed + args.games):
            try:
                stats = play_xboard_game([VORNIX, "18"], seed, args.plies, prelude=handshake, setup=setup,
                                         cwd=folder, variant=ref_name, promotion=promotion, illegal_per_move=2,
                                         variant_path=FAIRY_VARIANTS if own else None,
                                         fence=XBoardProgram.pinged)
            except GameFault as e:
                print("FAIL", args.variant, e)
                return 1
            print("%s seed %d: %d plies (%d by the engine, %d typed, %d illegal refused), end: %s"
                  % (args.variant, seed, stats["plies"], stats["engine"], stats["typed"], stats["illegal"],
                     stats["end"]))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
