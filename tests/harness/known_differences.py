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
