"""Soak test of an orthodox engine: many fast games in one process (new between games),
the harness playing random legal moves for one side, the engine the other. Every engine
move must be legal (the referee judges), every mate and stalemate must be announced, the
process must neither crash nor hang, and its resident memory must not grow from game to
game (the table is kept small with the command-line exponent, so that its pages do not
count). Prints the figures.
Usage: soak.py --program xbortho-a --games N [--sanitized-games M] [--plies P] [--seed S]."""
import argparse
import os
import random
import sys
import time

import orthodox_common
from game_end import RESULT_LINES
from orthodox_common import ANSWER_WAIT, MOVE_LINE, start
from referee import referee_or_skip

DEPTH = {"a": 2, "b": 3, "c": 3}  # two full plies in each edition (edition a adds two)
TABLE_EXPONENT = 16  # 2^16 entries, 768 kB: touched in full within the first game
RSS_GROWTH_KB = 2048  # more than this from the first game to the last counts as a leak


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def answer(eng, after, timeout=ANSWER_WAIT):
    """Lines printed in answer to the lines sent so far (empty ones left out), up to the
    fence's answer; `after` names the last line sent."""
    try:
        return [l for l in orthodox_common.answer(eng, timeout) if l.strip()]
    except AssertionError:
        raise AssertionError("hang: no answer within %.0f s after %s" % (timeout, after))


def play_game(eng, ref, edition, rng, plies, figures):
    moves = []

    def fault(text):
        raise AssertionError("game %d after %s: %s" % (figures["games"] + 1, " ".join(moves) or "(start)", text))

    eng.send("new")
    eng.send("st 100")
    eng.send("sd %d" % DEPTH[edition])
    engine_white = rng.random() < 0.5
    lines = []
    if engine_white:
        eng.send("go")
        lines = answer(eng, "go")
    while True:
        # The engine's answer to the last line: its move, then the game-end test's result.
        ended = False
        for line in lines:
            m = MOVE_LINE.match(line)
            if m:
                legal = ref.legal_moves(moves)
                move = m.group(1)
                if move not in legal and move + "q" not in legal:
                    fault("engine move %s is not legal" % move)
                moves.append(move if move in legal else move + "q")
                figures["engine"] += 1
            elif line in RESULT_LINES:
                kind = RESULT_LINES[line]
                if kind in ("checkmate", "stalemate") and ref.status(moves) != kind:
                    fault("claims %r, the referee says %s" % (line, ref.status(moves)))
                figures["results"][kind] = figures["results"].get(kind, 0) + 1
                ended = True
            elif line == "resign":
                if ref.legal_moves(moves):
                    fault("resigned with legal moves")
                ended = True
            elif not line.startswith("tellics "):
                fault("unexpected answer %r" % line)
        status = ref.status(moves)
        if status != "ongoing" and not ended:
            fault("%s not announced" % status)
        if ended or status != "ongoing" or len(moves) >= plies:
            if not ended:
                figures["results"]["plies"] = figures["results"].get("plies", 0) + 1
            figures["plies"] += len(moves)
            return
        # The harness moves: random, queen promotions only.
        legal = [m for m in ref.legal_moves(moves) if len(m) == 4 or m[4] == "q"]
        move = rng.choice(legal)
        moves.append(move)
        eng.send(move[:4])
        lines = answer(eng, move)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--games", type=int, default=20)
    parser.add_argument("--sanitized-games", type=int, default=None)
    parser.add_argument("--plies", type=int, default=160)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args(argv)
    edition = args.program.rsplit("-", 1)[-1]
    games = args.games
    if os.environ.get("CHESS_SANITIZED") and args.sanitized_games is not None:
        games = args.sanitized_games
    ref = referee_or_skip()
    rng = random.Random(args.seed)
    eng = start(edition, TABLE_EXPONENT)
    figures = {"games": 0, "plies": 0, "engine": 0, "results": {}}
    started = time.monotonic()
    first_rss = None
    try:
        for _ in range(games):
            play_game(eng, ref, edition, rng, args.plies, figures)
            figures["games"] += 1
            if first_rss is None:
                first_rss = resident_kb(eng.proc.pid)
        last_rss = resident_kb(eng.proc.pid)
        eng.send("quit")
        status = eng.close()
    except AssertionError as e:
        eng.kill()
        ref.close()
        print("FAIL %s" % e)
        return 1
    ref.close()
    elapsed = time.monotonic() - started
    print("%s: %d games, %d plies (%d engine moves) in %.1f s; ends %s; resident %d kB after the "
          "first game, %d kB after the last" % (args.program, figures["games"], figures["plies"],
                                                figures["engine"], elapsed, figures["results"],
                                                first_rss or 0, last_rss))
    if status != 0:
        print("FAIL exit status %d" % status)
        return 1
    if first_rss is not None and last_rss - first_rss > RSS_GROWTH_KB:
        print("FAIL resident memory grew by %d kB" % (last_rss - first_rss))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
