"""Moves that obey the pieces' move shapes but may leave the king in check.

Only used to pick well-formed illegal moves to try on a program (a pinned piece, a king
stepping into check, castling through check): whether a move is legal is always the
referee's answer, never this file's.
"""

FILES = "abcdefgh"


def parse_fen(fen):
    """(board, side, castling, ep): board[r][c], r = 0 for rank 8; '.' empty."""
    parts = fen.split()
    board = []
    for rank in parts[0].split("/"):
        row = []
        for ch in rank:
            row.extend("." * int(ch) if ch.isdigit() else ch)
        board.append(row)
    return board, parts[1], parts[2], parts[3]


def square(r, c):
    return FILES[c] + str(8 - r)


def own(piece, side):
    return piece != "." and (piece.isupper() == (side == "w"))


def shape_moves(fen):
    board, side, castling, ep = parse_fen(fen)
    result = []
    knight = [(1, 2), (2, 1), (-1, 2), (-2, 1), (1, -2), (2, -1), (-1, -2), (-2, -1)]
    king = [(1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1)]
    lines = {"r": king[:4], "b": king[4:], "q": king}
    for r in range(8):
        for c in range(8):
            p = board[r][c]
            if not own(p, side):
                continue
            kind = p.lower()
            frm = square(r, c)
            if kind == "p":
                d = -1 if side == "w" else 1
                last = 0 if side == "w" else 7
                start = 6 if side == "w" else 1
                targets = []
                if 0 <= r + d < 8 and board[r + d][c] == ".":
                    targets.append((r + d, c))
                    if r == start and board[r + 2 * d][c] == ".":
                        targets.append((r + 2 * d, c))
                for dc in (-1, 1):
                    rr, cc = r + d, c + dc
                    if 0 <= rr < 8 and 0 <= cc < 8:
                        q = board[rr][cc]
                        if (q != "." and not own(q, side)) or square(rr, cc) == ep:
                            targets.append((rr, cc))
                for rr, cc in targets:
                    suffix = "q" if rr == last else ""
                    result.append(frm + square(rr, cc) + suffix)
            elif kind in ("n", "k"):
                for dr, dc in (knight if kind == "n" else king):
                    rr, cc = r + dr, c + dc
                    if 0 <= rr < 8 and 0 <= cc < 8 and not own(board[rr][cc], side):
                        result.append(frm + square(rr, cc))
                if kind == "k" and c == 4 and r in (0, 7):
                    for rook_col, step, right in ((7, 1, "k"), (0, -1, "q")):
                        flag = right.upper() if side == "w" else right
                        between = range(min(c, rook_col) + 1, max(c, rook_col))
                        if flag in castling and all(board[r][x] == "." for x in between):
                            result.append(frm + square(r, c + 2 * step))
            else:
                for dr, dc in lines[kind]:
                    rr, cc = r + dr, c + dc
                    while 0 <= rr < 8 and 0 <= cc < 8:
                        if own(board[rr][cc], side):
                            break
                        result.append(frm + square(rr, cc))
                        if board[rr][cc] != ".":
                            break
                        rr, cc = rr + dr, cc + dc
    return result


def own_captures(fen):
    """Moves of a piece onto a square that holds a piece of its own side."""
    board, side, _, _ = parse_fen(fen)
    mine = [(r, c) for r in range(8) for c in range(8) if own(board[r][c], side)]
    return [square(*a) + square(*b) for a in mine for b in mine if a != b]


def blocked_pushes(fen):
    """Pawn steps straight ahead onto an occupied square."""
    board, side, _, _ = parse_fen(fen)
    d = -1 if side == "w" else 1
    result = []
    for r in range(8):
        for c in range(8):
            if board[r][c] == ("P" if side == "w" else "p") and 0 <= r + d < 8:
                if board[r + d][c] != ".":
                    result.append(square(r, c) + square(r + d, c))
    return result
