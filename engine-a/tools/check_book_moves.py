#!/usr/bin/env python3
"""Checks a match PGN against an opening book: while a game is in the book,
every move of the named engine must be one of the book's moves.

The book's moves come from `polyglot dump-book`, which lists the book as
lines of SAN moves for one colour, that colour's moves marked with their
share of the weight ("e4{61%}"), a line that reaches an earlier position
by another order ended with "{trans: line=N, ply=P}" and a line that comes
back to one of its own positions ended with "{cycle: ply=P}". A game is followed
through that tree from the start position; it is in the book as long as its
moves stay in the tree. With --best every checked move must have the
largest share of its position (the listing rounds shares to whole percents).

    check_book_moves.py --book book.bin --pgn match.pgn --engine varnok3 [--best]

Prints one line per move that breaks the rule and a summary; exits with
status 1 when any move broke it.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

MOVE = re.compile(r"^([^{]+?)(?:\{(\d+)%\})?$")
TRANS = re.compile(r"\{trans: line=(\d+), ply=(\d+)\}")
CYCLE = re.compile(r"\{cycle: ply=(\d+)\}")
RESULTS = {"1-0", "0-1", "1/2-1/2", "*"}


def plain(san):
    """A SAN move without check marks and annotations."""
    return san.rstrip("+#!?")


def dump_listing(polyglot, book, colour):
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "dump.txt")
        subprocess.run([polyglot, "dump-book", "-bin", book, "-color", colour, "-out", out],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            return f.read().splitlines()


def line_moves(body):
    return [plain(MOVE.match(t).group(1)) for t in markless(body).split() if not re.fullmatch(r"\d+\.+", t)]


def markless(body):
    return CYCLE.sub("", TRANS.sub("", body))


def line_prefix(lines, number, plies):
    """The first `plies` moves of listing line `number`."""
    for line in lines:
        head, _, body = line.partition(": ")
        if head == str(number):
            return tuple(line_moves(body)[:plies])
    raise ValueError(f"listing has no line {number}")


class BookTree:
    """The listing of one colour: for each position (named by the moves of
    its first listed line) the colour's book moves with their shares."""

    def __init__(self, lines):
        self.moves = {}    # prefix -> {move: percent}
        self.nodes = set()  # every listed prefix, whoever is to move
        self.alias = {}     # prefix -> the earlier prefix of the same position
        for line in lines:
            head, _, body = line.partition(": ")
            if not head.isdigit():
                continue
            trans = TRANS.search(body)
            cycle = CYCLE.search(body)
            body = markless(body)
            prefix = ()
            visited = [prefix]  # the position after each ply of this line
            for token in body.split():
                if re.fullmatch(r"\d+\.+", token):
                    continue
                m = MOVE.match(token)
                move = plain(m.group(1))
                if m.group(2) is not None:
                    self.moves.setdefault(prefix, {})[move] = int(m.group(2))
                prefix = self.canonical(prefix + (move,))
                self.nodes.add(prefix)
                visited.append(prefix)
            if cycle and visited[int(cycle.group(1))] != prefix:
                self.alias[prefix] = visited[int(cycle.group(1))]
            if trans:
                target = self.canonical(line_prefix(lines, int(trans.group(1)), int(trans.group(2))))
                self.alias[prefix] = target
                self.nodes.add(target)

    def canonical(self, prefix):
        while prefix in self.alias:
            prefix = self.alias[prefix]
        return prefix



def read_games(path):
    with open(path) as f:
        text = f.read()
    for game in re.split(r"\n\s*\n(?=\[)", text.strip()):
        head, _, body = game.partition("\n\n")
        tags = dict(re.findall(r'\[(\w+) "([^"]*)"\]', head))
        body = re.sub(r"\{[^}]*\}", " ", body)
        body = re.sub(r"\([^)]*\)", " ", body)
        moves = []
        for token in body.split():
            token = re.sub(r"^\d+\.+", "", token)
            if token and token not in RESULTS:
                moves.append(plain(token))
        yield tags, moves


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--book", required=True)
    parser.add_argument("--pgn", required=True)
    parser.add_argument("--engine", required=True, help="the engine's name in the White and Black tags")
    parser.add_argument("--best", action="store_true", help="every book move must be the heaviest")
    parser.add_argument("--polyglot", default="/usr/games/polyglot")
    args = parser.parse_args()

    trees = {colour: BookTree(dump_listing(args.polyglot, args.book, colour)) for colour in ("white", "black")}
    games = checked = broken = skipped = 0
    in_book_plies = []
    for number, (tags, moves) in enumerate(read_games(args.pgn), 1):
        if tags.get("White") == args.engine:
            colour, side = "white", 0
        elif tags.get("Black") == args.engine:
            colour, side = "black", 1
        else:
            continue
        if "FEN" in tags:
            skipped += 1
            continue
        games += 1
        tree = trees[colour]
        prefix = ()
        plies = 0
        for ply, move in enumerate(moves):
            if ply % 2 == side:
                book = tree.moves.get(prefix)
                if not book:
                    break
                checked += 1
                best = max(book.values())
                if move not in book or (args.best and book[move] != best):
                    broken += 1
                    shares = ", ".join(f"{m} {p}%" for m, p in sorted(book.items(), key=lambda i: -i[1]))
                    print(f"game {number} ply {ply + 1}: {args.engine} played {move}; book: {shares}")
            elif tree.canonical(prefix + (move,)) not in tree.nodes:
                break
            prefix = tree.canonical(prefix + (move,))
            plies = ply + 1
        in_book_plies.append(plies)

    longest = max(in_book_plies, default=0)
    average = sum(in_book_plies) / len(in_book_plies) if in_book_plies else 0
    print(f"{games} games of {args.engine}: {checked} moves in book checked, {broken} not as the book allows; "
          f"plies in book per game: average {average:.1f}, longest {longest}"
          + (f"; {skipped} games from a set-up position skipped" if skipped else ""))
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
