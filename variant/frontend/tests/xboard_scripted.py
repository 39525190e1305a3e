#!/usr/bin/env python3
"""How xboard judges a fixed game: two scripted programs play a list of moves under the real
xboard (headless, legality testing on), each announcing the engine's own setup and piece lines
at the variant command (or the lines of a file), and the game's end as xboard's PGN has it is
printed: a forfeit names the first move xboard refused. The moves are the engine's legal moves
(a random game that seeks pawn moves, from the referee probe), so a forfeit is xboard's.

    python3 xboard_scripted.py SECTION [--seed N] [--plies N] [--lines FILE] [--moves "e2e4 ..."]

Used for the reasons of library_xboard.py's UNTOLD (diagonal_chess, diamond_chess, legan).
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
BIN = os.path.join(ROOT, "build", "release", "bin")
INI = os.path.join(ROOT, "variant", "frontend", "vrnx.ini")

# The scripted program: features, the lines at "variant", its own plies of the list.
SCRIPTED = r'''
import os, sys
moves = os.environ["SCRIPT_MOVES"].split()
lines = open(os.environ["SCRIPT_LINES"]).read().splitlines()
ply, force = 0, False
def out(s):
    sys.stdout.write(s + "\n"); sys.stdout.flush()
def play():
    global ply
    if ply < len(moves):
        out("move " + moves[ply]); ply += 1
for raw in sys.stdin:
    w = raw.split()
    if not w: continue
    if w[0] == "protover":
        out('feature myname="scripted" usermove=1 setboard=1 ping=1 sigint=0 sigterm=0 variants="normal,%s" done=1'
            % os.environ["SCRIPT_VARIANT"])
    elif w[0] == "new": ply, force = 0, False
    elif w[0] == "variant": [out(x) for x in lines]
    elif w[0] == "force": force = True
    elif w[0] == "go": force = False; play()
    elif w[0] == "usermove":
        ply += 1
        if not force: play()
    elif w[0] == "ping": out("pong " + w[1])
    elif w[0] == "quit": break
'''


def probe_game(section, plies, seed):
    """A random legal game of the engine's that plays pawn moves (captures first) most of the time."""
    p = subprocess.Popen([os.path.join(BIN, "vornix_referee_probe"), "18", INI], stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, text=True, bufsize=1)

    def ask(q):
        p.stdin.write(q + "\n")
        p.stdin.flush()
        while True:
            line = p.stdout.readline()
            if not line:
                raise RuntimeError("the probe ended")
            if line.split()[:1] == [q.split()[0]]:
                return line.split()[1:]

    p.stdin.write("xboard\nprotover 2\nnew\nvariant %s\nforce\n" % section)
    rng, moves = random.Random(seed), []
    for _ in range(plies):
        kinds = dict(x.split(":") for x in ask("kinds"))
        if not kinds:
            break
        captures = sorted(m for m in kinds if "p" in kinds[m] and "x" in kinds[m])
        pawns = sorted(m for m in kinds if "p" in kinds[m])
        if captures and rng.random() < 0.9:
            move = rng.choice(captures)
        elif pawns and rng.random() < 0.7:
            move = rng.choice(pawns)
        else:
            move = rng.choice(sorted(kinds))
        p.stdin.write(move + "\n")
        moves.append(move)
        ask("about")
    p.stdin.write("quit\n")
    p.stdin.flush()
    p.wait(timeout=10)
    return moves


def engine_lines(section):
    out = subprocess.run([os.path.join(BIN, "vornix")], input="xboard\nprotover 2\nnew\nvariant %s\nquit\n" % section,
                         capture_output=True, text=True, cwd=os.path.dirname(INI), timeout=30).stdout
    return [l for l in out.splitlines() if l.startswith(("setup ", "piece "))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("section")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--plies", type=int, default=60)
    parser.add_argument("--lines", help="a file of setup and piece lines to announce instead of the engine's")
    parser.add_argument("--moves", help="the moves to play instead of a random game")
    args = parser.parse_args()
    xboard, xvfb = shutil.which("xboard", path="/usr/games:/usr/bin"), shutil.which("xvfb-run")
    if not xboard or not xvfb:
        print("xboard or xvfb-run not installed")
        return 77
    moves = args.moves.split() if args.moves else probe_game(args.section, args.plies, args.seed)
    with tempfile.TemporaryDirectory() as tmp:
        lines = args.lines
        if not lines:
            lines = os.path.join(tmp, "lines")
            with open(lines, "w") as f:
                f.write("\n".join(engine_lines(args.section)) + "\n")
        script = os.path.join(tmp, "scripted.py")
        with open(script, "w") as f:
            f.write(SCRIPTED)
        pgn = os.path.join(tmp, "game.pgn")
        program = "%s %s" % (sys.executable, script)
        env = dict(os.environ, HOME=tmp, SCRIPT_MOVES=" ".join(moves), SCRIPT_LINES=lines,
                   SCRIPT_VARIANT=args.section)
        subprocess.run([xvfb, "-a", xboard, "-fcp", program, "-fd", tmp, "-scp", program, "-sd", tmp,
                        "-variant", args.section, "-matchMode", "true", "-matchGames", "1", "-tc", "5", "-inc",
                        "0", "-testLegality", "true", "-sgf", pgn, "-xexit", "-saveSettingsOnExit", "false",
                        "-soundProgram", "", "-animateMoving", "false", "-flashCount", "0"],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        print("moves: " + " ".join(moves))
        print(open(pgn).read() if os.path.exists(pgn) else "no PGN")
    return 0


if __name__ == "__main__":
    sys.exit(main())
