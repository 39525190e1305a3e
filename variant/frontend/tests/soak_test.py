"""Soak test of vornix: many fast games of two vornix processes against each other, in every
variant the shipped vrnx.ini holds (its sections are read from the file, so variants added to
it are played without a change here).

Each move one engine sends must be accepted by the other; in orthodox chess (the section
normal) fairy-stockfish also checks every move and every mate or stalemate announced. Both
engines must announce the same game end. No process may crash, hang or end early, and
neither may grow in memory from one game to the next (the same two processes play all the
games of a run).

    python3 soak_test.py [--games N] [--plies P] [--seed S]

The games are spread over the sections in turn; figures are printed at the end.
"""
import argparse
import os
import random
import shutil
import sys
import time

from referee import Referee, find_referee
from vornix_session import VORNIX, make_folder, vornix_or_skip
from xboard_driver import XBoardProgram

SANITIZED = bool(os.environ.get("CHESS_SANITIZED"))
ANSWER = r"^(move |resign|1-0 |0-1 |1/2-1/2 |telluser |Illegal move|Error )"
ENDS = ("resign", "1-0 ", "0-1 ", "1/2-1/2 ", "telluser game record full")
REFEREE_ENDS = {"1-0 {White mates}": "checkmate", "0-1 {Black mates}": "checkmate",
                "1/2-1/2 {Stalemate}": "stalemate"}
# Resident memory one process may gain between its first and last game. The sanitizer's own
# bookkeeping grows by itself (seen: 800 kB in 40 games); a lost hash table would be 12 MB.
GROWTH_KB = 16384 if SANITIZED else 4096
TABLE_EXPONENT = "20"  # a hash table of 12 MB
# The table's pages become resident only as the searches store into them, so over the first
# games a process may also gain the part of its table that was not yet resident after game 1
# (its start-up size plus the table, less what it held then).
TABLE_KB = 12 * 1024


class SoakFault(AssertionError):
    pass


def sections(path):
    with open(path) as f:
        return [l.split()[1] for l in f.read().split("\n") if l.startswith("Game:") and len(l.split()) > 1]


def resident_kb(proc):
    with open("/proc/%d/status" % proc.pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def answer(eng, timeout):
    """The engine's next line that answers a move or go."""
    return eng.lines_until(ANSWER, timeout)[-1]


def settle(eng, tag, timeout):
    """Every line the engine prints up to the pong of a ping sent now."""
    return eng.fenced("ping %d" % tag, "pong %d" % tag, timeout)


def play_game(engines, variant, depth, plies, ref, timeout, tag):
    """One game; returns (plies played, how it ended). Raises SoakFault on a fault."""
    white, black = engines
    for eng in engines:
        for line in ("new", "variant " + variant, "force", "sd %d" % depth, "st 1"):
            eng.send(line)
    for eng in engines:
        # variant tells the interface the board and the pieces (setup and piece lines): nothing else
        said = [l for l in settle(eng, tag, timeout) if not l.startswith(("setup (", "piece "))]
        if said:
            raise SoakFault("%s: set-up answered %r" % (variant, said))
    moves = []
    white.send("go")
    mover, other = white, black
    end = "ply limit"
    while len(moves) < plies:
        line = answer(mover, timeout)
        if not line.startswith("move "):
            if line.startswith(ENDS):
                end = line
                break
            raise SoakFault("%s after %s: the mover said %r" % (variant, " ".join(moves), line))
        move = line[5:].strip()
        sent = move
        if ref is not None:
            legal = ref.legal_moves(moves)
            if move not in legal and move + "q" in legal:
                move += "q"  # the engine writes no promotion letter: its promotion piece is the queen
            if move not in legal:
                raise SoakFault("%s: illegal move %s after %s" % (variant, move, " ".join(moves) or "the start"))
        moves.append(move)
        other.send(sent)
        if len(moves) == 1:
            black.send("go")  # black has been forced so far; from now on both answer at once
        mover, other = other, mover
    # both engines finish what they print; a game end must be announced alike by both
    tag += 1
    seen = [[l for l in settle(eng, tag, timeout) if l.startswith(ENDS) or l.startswith("Illegal")]
            for eng in engines]
    for said in seen:
        if any(l.startswith("Illegal") for l in said):
            raise SoakFault("%s: a move was refused: %r after %s" % (variant, said, " ".join(moves)))
    if end in REFEREE_ENDS and ref is not None:
        status = ref.status(moves)
        if status != REFEREE_ENDS[end]:
            raise SoakFault("%s: %r announced, referee says %s after %s" % (variant, end, status, " ".join(moves)))
    if end.startswith(("1-0 ", "0-1 ", "1/2-1/2 ")) and not all(end in said or said == [] for said in seen):
        raise SoakFault("%s: game ends differ: %r / %r" % (variant, end, seen))
    for eng in engines:
        eng.send("force")
    return len(moves), end


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--games", type=int, default=24)
    parser.add_argument("--sanitized-games", type=int, default=6)
    parser.add_argument("--plies", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    # the two processes draw the same shuffled starts (fischerandom, caparandom): one seed for both
    os.environ["VORNIX_SHUFFLE_SEED"] = str(args.seed)
    games = args.sanitized_games if SANITIZED else args.games
    timeout = 120.0 if SANITIZED else 60.0
    vornix_or_skip()
    ini = os.path.join(os.path.dirname(VORNIX), "vrnx.ini")
    names = sections(ini)
    if not names:
        print("FAIL: no sections in %s" % ini)
        return 1
    have_referee = find_referee() is not None
    if not have_referee:
        print("no fairy-stockfish: the moves of normal are checked by the other engine only")
        if os.environ.get("CI"):
            return 1
    folder = make_folder({"vrnx.ini": None})
    rng = random.Random(args.seed)
    errors = [open(os.path.join(folder, "stderr%d" % i), "w") for i in range(2)]
    engines = [XBoardProgram([VORNIX, TABLE_EXPONENT], cwd=folder, stderr=errors[i]) for i in range(2)]
    ref = Referee() if have_referee else None
    figures = {"games": 0, "plies": 0, "ends": {}}
    start = time.monotonic()
    first_kb = None
    try:
        for eng in engines:
            eng.send("xboard")
            eng.send("protover 2")
            eng.lines_until(r"^feature done=1$", timeout)
        start_kb = [resident_kb(e.proc) for e in engines]
        for g in range(games):
            variant = names[g % len(names)]
            depth = rng.randint(1, 3)
            try:
                played, end = play_game(engines, variant, depth, args.plies,
                                        ref if variant == "normal" else None, timeout, 1000 * (g + 1))
            except (SoakFault, TimeoutError, RuntimeError) as e:
                print("FAIL game %d (%s, sd %d): %s" % (g + 1, variant, depth, e))
                return 1
            figures["games"] += 1
            figures["plies"] += played
            kind = end.split(" {")[0] if not end.startswith("telluser") else "record full"
            figures["ends"][kind] = figures["ends"].get(kind, 0) + 1
            kb = [resident_kb(e.proc) for e in engines]
            if first_kb is None:
                first_kb = kb
                allowed = [GROWTH_KB + max(0, TABLE_KB - (then - before))
                           for then, before in zip(first_kb, start_kb)]
            elif any(now - then > limit for now, then, limit in zip(kb, first_kb, allowed)):
                print("FAIL: resident memory grew from %r to %r kB" % (first_kb, kb))
                return 1
        for eng in engines:
            eng.send("quit")
        statuses = [eng.close() for eng in engines]
        if statuses != [0, 0]:
            print("FAIL: exit statuses %r" % statuses)
            return 1
    finally:
        for eng in engines:
            eng.kill()
        if ref is not None:
            ref.close()
        for f in errors:
            f.close()
        for i in range(2):
            with open(os.path.join(folder, "stderr%d" % i)) as f:
                text = f.read()
            if text:
                print("engine %d standard error:\n%s" % (i, text[-3000:]))
        shutil.rmtree(folder, ignore_errors=True)
    print("%d games, %d plies, %d variants (%s), %.0f s; resident memory %r -> %r kB; ends: %s" % (
        figures["games"], figures["plies"], len(names), ",".join(names), time.monotonic() - start,
        first_kb, kb, figures["ends"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
