#!/usr/bin/env python3
"""Mate positions with their shortest mates, and a check that tovek plays them.
Not part of the test suite.

  mate_check.py collect ORACLE OUT [--games 200] [--seed 1] [--most 7] [--fens FILE]
      plays games from the match openings in which a UCI oracle engine's moves
      are mixed with random ones (seeded), or reads the positions of FILE, and
      writes every position where the side to move mates within --most moves,
      one line each:
      FEN;M;first moves of a mate in M (all of them, space-separated)
  mate_check.py check TOVEK FILE [--movetime 1000 | --depth N]
      searches each position of FILE and counts the answers whose reported mate
      is longer than M (or missing) and whose move starts no mate in M.
"""
import argparse
import os
import random

from uci_engine import UciEngine
import sys

OPENINGS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "tools", "match",
                        "openings.epd")


class Engine(UciEngine):
    def legal_moves(self, fen):
        self.send("position fen " + fen)
        self.send("go perft 1")
        lines = self.read_until(lambda l: l.startswith("Nodes searched"))
        return sorted(l.split(":")[0] for l in lines if ":" in l and not l.startswith("Nodes"))

    def fen_after(self, fen, move):
        self.send(f"position fen {fen} moves {move}")
        self.send("d")
        for line in self.read_until(lambda l: l.startswith("Checkers")):
            if line.startswith("Fen: "):
                return line[5:]
        raise RuntimeError("no FEN")

    def search(self, fen, go):
        """The last score of the search (("cp"|"mate", value) or None) and its move."""
        self.send("position fen " + fen)
        self.send("go " + go)
        score = None
        for line in self.read_until(lambda l: l.startswith("bestmove")):
            words = line.split()
            if words and words[0] == "info" and "score" in words:
                at = words.index("score")
                score = (words[at + 1], int(words[at + 2]))
        return score, line.split()[1]



def oracle_mate(oracle, fen, go):
    score, _ = oracle.search(fen, go)
    return score[1] if score and score[0] == "mate" else None


def shortest_mate(oracle, fen):
    """(M, first moves of every mate in M) when the side to move mates, else None.
    Each move is judged by the position after it, where the oracle's mate
    distance is one ply more reliable than through a restricted root search."""
    mate = oracle_mate(oracle, fen, "depth 8")
    if not mate or mate < 1:
        return None
    # Deep enough that every mate within the found distance is seen.
    depth = 2 * mate + 12
    distances = {}
    for move in oracle.legal_moves(fen):
        after = oracle_mate(oracle, oracle.fen_after(fen, move), f"depth {depth}")
        if after is not None and after <= 0:
            distances[move] = 1 - after
    if not distances:
        return None
    shortest = min(distances.values())
    return shortest, [m for m, d in distances.items() if d == shortest]


def played_positions(oracle, rng, games):
    """Every position of games from the match openings in which the oracle's
    moves are mixed with random ones."""
    openings = [l.split(" hmvc")[0] + " 0 1" for l in open(OPENINGS) if not l.startswith("#")]
    for game in range(games):
        fen = rng.choice(openings)
        for _ in range(300):
            moves = oracle.legal_moves(fen)
            if not moves:
                break
            yield fen
            move = rng.choice(moves) if rng.random() < 0.3 else oracle.search(fen, "nodes 3000")[1]
            fen = oracle.fen_after(fen, move)
        print(f"game {game + 1} played", file=sys.stderr)


def collect(args):
    oracle = Engine(args.oracle)
    if args.fens:
        candidates = (line.strip() + " 0 1" for line in open(args.fens) if line.strip())
    else:
        candidates = played_positions(oracle, random.Random(args.seed), args.games)
    seen = set()
    with open(args.out, "w") as out:
        for fen in candidates:
            placement = " ".join(fen.split()[:4])
            if placement in seen:
                continue
            seen.add(placement)
            found = shortest_mate(oracle, fen)
            if found and found[0] <= args.most:
                out.write(f"{placement};{found[0]};{' '.join(found[1])}\n")
                out.flush()
    oracle.close()
    return 0


def check(args):
    tovek = Engine(args.tovek)
    go = f"depth {args.depth}" if args.depth else f"movetime {args.movetime}"
    total = longer = wrong_move = 0
    for line in open(args.file):
        fen, mate, firsts = line.strip().split(";")
        total += 1
        score, move = tovek.search(fen, go)
        reported = score[1] if score and score[0] == "mate" else None
        bad = []
        if reported != int(mate):
            longer += 1
            bad.append(f"reported {score}")
        if move not in firsts.split():
            wrong_move += 1
            bad.append(f"played {move}")
        if bad:
            print(f"{fen}: mate in {mate} ({firsts}); " + ", ".join(bad))
    tovek.close()
    print(f"{total} positions, go {go}: {longer} without the shortest mate reported, "
          f"{wrong_move} with a move that starts no shortest mate")
    return 1 if longer or wrong_move else 0


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    c = commands.add_parser("collect")
    c.add_argument("oracle")
    c.add_argument("out")
    c.add_argument("--games", type=int, default=200)
    c.add_argument("--seed", type=int, default=1)
    c.add_argument("--most", type=int, default=7)
    c.add_argument("--fens", help="positions to test (4-field FENs, one a line) instead of played games")
    k = commands.add_parser("check")
    k.add_argument("tovek")
    k.add_argument("file")
    k.add_argument("--movetime", type=int, default=1000)
    k.add_argument("--depth", type=int, default=0)
    args = parser.parse_args()
    return collect(args) if args.command == "collect" else check(args)


if __name__ == "__main__":
    raise SystemExit(main())
