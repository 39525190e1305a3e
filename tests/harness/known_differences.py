"""Where the programs' rules differ from the referee's on purpose, in one place.

The referee knows every rule of the game. The programs of this family leave some out or
play them their own way by design; the tests consult this file instead of carrying their
own exceptions, so every intended difference is written down once.
"""

# The console engines know no draw by repetition, fifty moves or lack of material: a game
# goes on until mate or stalemate (or for as long as the test wants). The referee's legal
# move list is the same either way, so nothing is filtered for this; tests that play long
# games simply do not expect a draw to end them.
CONSOLE_DRAW_RULES = False

# Promotion in the console engines: editions a to d always make a queen (a fifth
# character is read and ignored); edition e makes a queen unless a fifth character picks
# another piece by its low two bits: '1' rook, '2' bishop, '3' knight.
CONSOLE_UNDERPROMOTION_DIGIT = {"q": "", "r": "1", "b": "2", "n": "3"}


def console_typed_move(edition, move):
    """How the user types the referee's move `move` at a console engine of `edition`, or
    None when the engine cannot be asked for that move (an under-promotion in a to d)."""
    if len(move) == 4:
        return move
    piece = move[4]
    if edition == "e":
        return move[:4] + CONSOLE_UNDERPROMOTION_DIGIT[piece]
    return move[:4] if piece == "q" else None


def console_engine_promotions(edition):
    """The promotion pieces the engine itself chooses: always the queen."""
    return {"q"}


# ---- vornix, the variant engine (variant/engine) ------------------------------------------
# Legal moves: none. The engine's perft for orthodox chess agrees with the referee from the
# start position (depth 4) and after every ply of 24 random games (legal-move lists, and perft
# depth 3 every tenth ply), so there is no entry to filter. Promotions: the engine plays the
# queen (type 7) unless the driver names another piece; counted once per piece letter.
VORNIX_PERFT_DIFFERENCES = []

# Repetition (PrintResult): a position is the engine's snapshot of what the rules read: each
# piece's type and colour, the pieces that can still make their initial move or castle, and
# the e.p. square when a pawn can take there. The start (or set-up) position counts; only the
# last 100 plies are compared.
VORNIX_REPETITION_KEEPS_MOVED_BITS = False
VORNIX_REPETITION_WINDOW_PLIES = 100

# Draw rules: the engine ends the game by itself on the third occurrence (as it counts it),
# on stalemate and when 100 plies pass without capture or pawn move (Fifty >= 100, tested
# after mate and stalemate). It knows no draw by insufficient material and no 75-move rule.
VORNIX_INSUFFICIENT_MATERIAL_DRAW = False

# A set-up position in which the side to move can take the opposing king (edit only; the
# referee accepts no such position): the engine refuses every move given there
# ("Illegal move:..."), plays nothing itself (it resigns, refusing its own move) and its hint
# names the capture of the king.
VORNIX_CAPTURABLE_KING_REFUSES_MOVES = True

# Take-back (undo, remove) replays the game from its start or set-up position without the
# promotion letters (the game record holds from- and to-square only): every promotion of the
# replay makes the piece of the current promotion setting, which after an engine move is the
# queen. So a user's under-promotion that stays in the game across an undo or remove comes
# back as a queen; a referee driver that takes back moves keeps under-promotions out of them.
VORNIX_TAKE_BACK_REPLAYS_PROMOTIONS_AS_QUEEN = True

# Inside its search any position of the game that is met again scores 0 (a draw) at once,
# the first time it recurs; this changes the engine's choice of moves, not the rules.


# ---- xbortho-a, -b, -c, the orthodox protocol engines (orthodox/) -------------------------
# Promotion: the board always makes a queen. A user move with a fifth letter is played as a
# queen promotion; a knight promotion ('n') is remembered, and unless the engine's next move
# captures on that square it prints "tellics I hate under-promotions!" and "resign". The
# engines never write a promotion letter; the referee's queen promotion is their move.
ORTHODOX_PROMOTION = "q"
ORTHODOX_RESIGNS_AFTER_KNIGHT_PROMOTION = True

# Repetition (PrintResult): a position is the engine's 64-byte snapshot with every piece's
# moved bit (edition c: unmoved bit) and the e.p. square of the last double step or the
# square a castling king crossed. The position before the first move of a game is never
# recorded, and only the last 100 half-moves are compared. So the engine claims later than
# the referee would count (a knight back on its start square is a new position, the start
# position does not count), never earlier.
ORTHODOX_REPETITION_KEEPS_MOVED_BITS = True
ORTHODOX_REPETITION_COUNTS_START_POSITION = False
ORTHODOX_REPETITION_WINDOW_PLIES = 100

# Draw rules: stalemate, third occurrence (as above) and Fifty >= 100 half-moves; no draw by
# insufficient material. Edition c goes on playing after it announces a result of its own
# move (the interface ends the game).
ORTHODOX_INSUFFICIENT_MATERIAL_DRAW = False

# ---- vornix's variant library (variant/frontend/vrnx.ini) ---------------------------------
# Rules of the shipped variants that the engine plays its own way. The variant table in
# docs/variants.md says the same.
# - Sjaak II (the referee for nightrider and berolina) refuses a block of a nightrider's check
#   on a square of its line; the rules and the engine allow it. Perft differences are accepted
#   only for such positions, with Sjaak counting fewer moves.
# - chaturanga: a bare king draws (as Sjaak II has it); the referee of its moves,
#   fairy-stockfish's shatranj with chaturanga's start position, counts it a loss. Sjaak II's
#   king also has an initial knight leap and its pawns promote to the piece of their file;
#   the engine's chaturanga has neither (fairy-stockfish's rules).
#   It refuses the block and stays in the position before it (the referee comparison sees the
#   refusal by a ping after every move, and plays on only with moves Sjaak II follows).
# - schoolbook castles as Capablanca's game (three squares either way). Sjaak II, the only
#   referee that knows the name, castles "flexibly" (f1 to h1 or i1 with j1, to b1, c1 or d1
#   with a1); fairy-stockfish's own variants and this engine's description have one castling
#   per direction, so no referee settles it.
VORNIX_LIBRARY_SJAAK_NIGHTRIDER_BLOCK = True
VORNIX_LIBRARY_SCHOOLBOOK_SJAAK_CASTLING = "flexible: f1-h1/i1 with j1, f1-b1/c1/d1 with a1"
VORNIX_LIBRARY_BARE_KING_DRAWS = ("chaturanga",)

# Shipped variants without referee games through the protocol, and why.
VORNIX_LIBRARY_NO_REFEREE_GAMES = {
    "nightrider": "fairy-stockfish cannot express it", "berolina": "fairy-stockfish cannot express it",
    "cylinder": "no referee expresses it", "grasshopper": "no referee expresses it",
}
