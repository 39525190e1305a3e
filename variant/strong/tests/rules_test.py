"""The strong search (option Search=strong) in the sections whose games end by rules beyond
mate, through vornix's real standard input and output, fairy-stockfish judging:

  games SECTION  random legal moves against the engine: every engine move legal, and every game
                 end the engine announces true (the referee's game over, its winner by the rule);
  wins           a table of positions where the rule's win is near (a goal in one, the third
                 check, the last piece of a type, a forced-capture line): the engine plays a
                 move after which the referee has the engine's side winning.

    python3 rules_test.py games kingofthehill [--games N] [--plies P] [--seed S]
    python3 rules_test.py wins
"""
import argparse
import os
import random
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "frontend", "tests"))

from game_end import FIFTY_MOVES, REPETITIONS, position_key  # noqa: E402
from referee import SKIP, Referee, find_referee  # noqa: E402
from vornix_session import VORNIX, handshake, make_folder, vornix_or_skip  # noqa: E402
from xboard_driver import XBoardProgram  # noqa: E402

# Sections and the referee's names: the same in both.
SECTIONS = ("kingofthehill", "3check", "5check", "antichess", "giveaway", "extinction", "kinglet",
            "threekings", "racingkings", "horde")
# Sections where the side that has no move left (every piece lost, or stalemated) wins.
LOSING_GAMES = ("antichess", "giveaway")
# The referee's letter of the engine's promotion piece (type 7), where it is not the queen.
PROMOTION = {"kinglet": "k"}
ANSWER = r"^(move \S+|resign|1-0 |0-1 |1/2-1/2 )"
MATE = re.compile(r"score mate (-?\d+)")


class Fault(AssertionError):
    pass


def engine(section, depth, search="strong"):
    """vornix told Search=`search`, in `section`, searching to `depth`; (program, folder)."""
    folder = make_folder({"vrnx.ini": None})
    eng = XBoardProgram([VORNIX, "18"], cwd=folder)
    handshake(eng)
    for line in ("option Search=" + search, "new", "variant " + section, "sd %d" % depth):
        eng.send(line)
    return eng, folder


THINKING = re.compile(r"^\s*\d+\s+-?\d+\s+\d+\s+\d+\s+\S+$")


def think(section, setup, moves, depth, search):
    """The answer to go in the set-up position after `moves`, and the thinking lines before it
    (depth, score, nodes and move; the time varies)."""
    eng, folder = engine(section, depth, search)
    try:
        eng.send("force")
        eng.send("setboard " + setup)
        for m in moves:
            eng.send(m)
        eng.send("post")
        eng.send("go")
        lines = eng.lines_until(ANSWER, 60)
        eng.send("quit")
        eng.close()
    finally:
        eng.kill()
        shutil.rmtree(folder, ignore_errors=True)
    thinking = [[f for i, f in enumerate(l.split()) if i != 2] for l in lines if THINKING.match(l)]
    return lines[-1], thinking


def referee_over(ref, moves, fen=None, legal=None):
    """None while the referee plays on; else 'draw' or 'decisive' (its score at the end).
    legal: the referee's legal moves of the position, when already asked."""
    if legal is None:
        legal = ref.legal_moves(moves, fen)
    if legal:
        return None
    ref._position(list(moves), fen)
    ref._send("go depth 1")
    seen = ref._wait_for(lambda l: l.startswith("bestmove"))
    return "decisive" if any(MATE.search(l) for l in seen) else "draw"


def winner_by_rule(section, fen):
    """The winner ('1-0' or '0-1') of a decisive end that the referee found in position `fen`."""
    white_to_move = fen.split()[1] == "w"
    if section in LOSING_GAMES:  # the side without a move has won
        return "1-0" if white_to_move else "0-1"
    if section == "racingkings":  # the king on the last rank
        return "1-0" if "K" in fen.split()[0].split("/")[0] else "0-1"
    return "0-1" if white_to_move else "1-0"  # the side that moved last has won


def games(section, count, plies, seed0):
    for seed in range(seed0, seed0 + count):
        rng = random.Random(seed)
        eng, folder = engine(section, 3)
        ref = Referee(section)
        moves, seen = [], {}
        promotion = PROMOTION.get(section, "q")
        try:
            def fault(text):
                tail = "\n".join("%s %s" % t for t in eng.transcript[-10:])
                raise Fault("%s seed %d after %s: %s\n%s" % (section, seed, " ".join(moves) or "(start)", text,
                                                          tail))

            def note():
                fen = ref.fen(moves)
                key = position_key(fen)
                seen[key] = seen.get(key, 0) + 1
                return fen

            def judge(line, fen):
                over = referee_over(ref, moves)
                if over is None:
                    # a draw the engine may claim while the referee plays on
                    if "repetition" in line and max(seen.values()) >= REPETITIONS:
                        return "repetition"
                    if "fifty" in line and int(fen.split()[4]) >= FIFTY_MOVES:
                        return "fifty"
                    fault("claims %r but the referee plays on" % line)
                want = "1/2-1/2" if over == "draw" else winner_by_rule(section, fen)
                if line.split()[0] != want:
                    fault("claims %r, the referee's end gives %s" % (line, want))
                return line

            engine_white = rng.random() < 0.5
            if engine_white:
                eng.send("go")
            fen = note()
            end = "plies"
            legal = ref.legal_moves(moves)
            while len(moves) < plies:
                if (len(moves) % 2 == 0) == engine_white:
                    line = eng.lines_until(ANSWER, 60)[-1]
                    if not line.startswith("move "):
                        if line == "resign":
                            fault("resigned")
                        end = judge(line, fen)
                        break
                    move = line.split()[1]
                    if move not in legal and move + promotion in legal:
                        move += promotion
                    if move not in legal:
                        fault("engine move %s is not legal; legal: %s" % (move, " ".join(legal)))
                else:
                    move = rng.choice([m for m in legal if len(m) == 4 or m[4] == promotion] or legal)
                    eng.send(move)
                moves.append(move)
                fen = note()
                legal = ref.legal_moves(moves)
                if referee_over(ref, moves, legal=legal):
                    end = judge(eng.lines_until(ANSWER, 60)[-1], fen)
                    break
            print("%s seed %d: %d plies, engine %s, end: %s" % (section, seed, len(moves),
                                                                "white" if engine_white else "black", end))
            eng.send("quit")
            status = eng.close()
            if status != 0:
                fault("exit status %d" % status)
        finally:
            eng.kill()
            ref.close()
            shutil.rmtree(folder, ignore_errors=True)


# (section, set-up position, moves played from it, depth): the side to move has the rule's win
# close at hand, beside a capture that tempts a search by material.
WINS = [
    ("kingofthehill", "4k3/8/8/8/8/4K3/8/q6R w - - 0 1", "", 4),  # Ke4 (d4 is covered), not Rxa1
    ("racingkings", "8/K7/1r5k/8/8/8/8/8 w - - 0 1", "", 4),  # Ka8 (b8 is covered), not Kxb6
    ("3check", "4k3/8/8/8/8/8/6q1/R3K3 w - - 0 1", "a1a8 e8e7 a8a7 e7e6", 4),  # a third check
    ("5check", "4k3/8/8/8/8/8/6q1/R3K3 w - - 0 1", "a1a8 e8e7 a8a7 e7e6 a7a6 e6e5 a6a5 e5e4", 4),
    ("antichess", "8/8/8/8/8/8/1p6/R7 w - - 0 1", "", 4),  # Rc1: bxc1 is forced, White has nothing
    ("giveaway", "8/8/8/8/8/8/1p6/R7 w - - 0 1", "", 4),  # Rc1, as in antichess
    ("extinction", "r3kb2/p7/3q4/4n3/8/8/P3Q3/RN2KB2 w - - 0 1", "", 4),  # Qxe5, the last knight
    ("kinglet", "4k3/8/8/8/8/8/p6P/R3K3 w - - 0 1", "", 4),  # Rxa2, the last pawn
    ("threekings", "k3k2k/8/8/8/8/8/Q7/K3K2K w - - 0 1", "", 4),  # Qxa8, one of the three
    ("horde", "4k3/8/8/8/8/8/8/rP6 b - - 0 1", "", 4),  # Rxb1, White's last piece
]


# Sections whose referee FEN holds the checks still to give (vornix's set-up counts from none).
CHECKS = {"3check": "3+3", "5check": "5+5"}


def referee_fen(section, fen):
    if section not in CHECKS:
        return fen
    fields = fen.split()
    return " ".join(fields[:4] + [CHECKS[section]] + fields[4:])


def wins():
    failed = []
    for section, setup, line, depth in WINS:
        moves = line.split()
        fen = referee_fen(section, setup)
        answer, thinking = think(section, setup, moves, depth, "strong")
        # the strong search answered, not the design's (whose lines are its own)
        if thinking == think(section, setup, moves, depth, "design")[1]:
            failed.append("%s %s: the design's thinking lines under Search=strong" % (section, setup))
        ref = Referee(section)
        try:
            legal = ref.legal_moves(moves, fen)
            move = answer.split()[1] if answer.startswith("move ") else answer
            promotion = PROMOTION.get(section, "q")
            if move not in legal and move + promotion in legal:
                move += promotion
            if move not in legal:
                failed.append("%s %s: %r not legal (%s)" % (section, fen, answer, " ".join(legal)))
                continue
            after = moves + [move]
            over = referee_over(ref, after, fen)
            if over is None:
                # the win follows by force: the referee's search has the side to move mated
                ref._position(after, fen)
                ref._send("go depth 8")
                seen = ref._wait_for(lambda l: l.startswith("bestmove"))
                scores = [int(m.group(1)) for m in map(MATE.search, seen) if m]
                ok = bool(scores) and scores[-1] < 0
            else:
                mover_white = (len(after) % 2 == 1) == (fen.split()[1] == "w")
                ok = over == "decisive" and winner_by_rule(section, ref.fen(after, fen)) == (
                    "1-0" if mover_white else "0-1")
            print("%s: %s %s" % (section, move, "wins" if ok else "does not win"))
            if not ok:
                failed.append("%s %s %s: %s does not win by the referee" % (section, fen, line, move))
        finally:
            ref.close()
    if failed:
        raise Fault("\n".join(failed))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("what", choices=("games", "wins"))
    parser.add_argument("section", nargs="?")
    parser.add_argument("--games", type=int, default=1)
    parser.add_argument("--plies", type=int, default=60)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    vornix_or_skip()
    if find_referee() is None:
        print("SKIP: fairy-stockfish not found")
        return 1 if os.environ.get("CI") else SKIP
    if os.environ.get("CHESS_SANITIZED"):  # the sanitizer build is slower: a shorter game
        args.plies = min(args.plies, 30)
    try:
        if args.what == "games":
            if args.section not in SECTIONS:
                print("FAIL: no section %r among %s" % (args.section, " ".join(SECTIONS)))
                return 1
            games(args.section, args.games, args.plies, args.seed)
        else:
            wins()
    except Fault as e:
        print("FAIL", e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
