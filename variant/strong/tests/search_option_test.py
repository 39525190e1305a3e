"""The engine option Search of vornix through the program's real standard input and output:
XBoard's option feature and UCI's combo option, the choice holding across new games, and the
strong search's moves legal by fairy-stockfish.

    python3 search_option_test.py [group ...]
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "frontend", "tests"))

from protocol_client import UciClient  # noqa: E402
from referee import Referee  # noqa: E402
from vornix_session import VORNIX, Session, make_folder, run_groups  # noqa: E402

# A game far enough in that the design's random opening term is off (it varies the first six
# half-moves), so that both searches answer the same thinking lines every time.
MOVES = ["e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6"]
THINKING = re.compile(r"^\s*\d+\s+-?\d+\s+\d+\s+\d+\s+\S+$")


def expect(got, want, what):
    assert got == want, "%s:\n  got  %r\n  want %r" % (what, got, want)


def search_lines(s, depth=4, variant=None):
    """new, the fixed moves, sd DEPTH, post, go: the thinking lines and the move."""
    s.send("new")
    if variant:
        s.send("variant " + variant)
    s.send("force")
    for m in MOVES:
        s.send(m)
    s.send("sd %d" % depth)
    s.send("post")
    s.send("go")
    lines = s.eng.lines_until(r"^move ", 60)
    s.send("force", "nopost")
    # depth, score, nodes and move of each line (the time varies)
    return [[f for i, f in enumerate(l.split()) if i != 2] for l in lines if THINKING.match(l)] + \
        [l for l in lines if l.startswith("move ")]


def xboard_option():
    with Session() as s:
        features = s.ask("xboard", "protover 2")
        assert 'feature option="Search -combo design /// strong"' in features, features
        design = search_lines(s)
        s.ask("option Search=strong")
        strong = search_lines(s)
        # new keeps the choice: the same lines again; an unknown value changes nothing
        expect(search_lines(s), strong, "strong after new")
        s.ask("option Search=fast")
        expect(search_lines(s), strong, "strong after an unknown value")
        s.ask("option Search=design")
        expect(search_lines(s), design, "design again")
        assert strong != design, "the strong search answered the design's lines"
        # a section with a rule beyond mate (check counting) plays by the strong search too:
        # its own lines, the same again after new, and the design's once it is chosen again
        three_check = search_lines(s, variant="3check")
        s.ask("option Search=strong")
        strong_three = search_lines(s, variant="3check")
        assert strong_three != three_check, "3check under Search=strong answered the design's lines"
        expect(search_lines(s, variant="3check"), strong_three, "3check under Search=strong again")
        s.ask("option Search=design")
        expect(search_lines(s, variant="3check"), three_check, "3check by the design again")
        expect(s.close(), 0, "exit status")
    # a fresh engine told strong at once answers the same lines
    with Session() as s:
        s.ask("xboard", "protover 2", "option Search=strong")
        expect(search_lines(s), strong, "strong in a fresh engine")
        s.close()


def uci_option():
    folder = make_folder({"vrnx.ini": None})
    u = UciClient([VORNIX, "20"], cwd=folder)
    _, options = u.handshake()
    expect(options.get("Search"), "option name Search type combo default design var design var strong", "Search")
    with Referee("chess") as ref:
        position = "position startpos moves " + " ".join(MOVES)
        u.send("setoption name Search value strong")
        for _ in range(2):  # ucinewgame keeps the choice
            u.send("ucinewgame")
            u.send(position)
            best, infos = u.go("go depth 5")
            assert best[:4] in [m[:4] for m in ref.legal_moves(MOVES)], best
            depths = [int(re.search(r"\bdepth (\d+)", l).group(1)) for l in infos if " depth " in l]
            expect(max(depths), 5, "deepest iteration")
        # the UCI clock: a move well inside the time given
        u.send(position)
        best, _ = u.go("go wtime 3000 btime 3000 winc 100 binc 100")
        assert best[:4] in [m[:4] for m in ref.legal_moves(MOVES)], best
    expect(u.quit(), 0, "exit status")


if __name__ == "__main__":
    sys.exit(run_groups({"xboard_option": xboard_option, "uci_option": uci_option}, sys.argv))
