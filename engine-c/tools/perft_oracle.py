#!/usr/bin/env python3
"""Compares tovek's "go perft N" with another UCI engine's on positions reached
by random play (seeded), move by move. Not part of the test suite.

Usage: perft_oracle.py TOVEK ORACLE [--positions 40] [--depth 4] [--seed 1]
"""
import argparse
import random

from uci_engine import UciEngine

STARTS = [
    "startpos",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "fen 8/PPP4k/8/8/8/8/4Kppp/8 w - - 0 1",
    "fen 4k3/8/8/2pP4/8/8/8/4K2R w K c6 0 2",
    "fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
]


class Engine(UciEngine):
    def divide(self, position, depth):
        self.send("position " + position)
        self.send(f"go perft {depth}")
        counts = {}
        for line in self.read_until(lambda l: l.startswith("Nodes searched")):
            move, sep, count = line.partition(": ")
            if sep and len(move) in (4, 5) and count.isdigit():
                counts[move] = int(count)
        return counts



def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tovek")
    parser.add_argument("oracle")
    parser.add_argument("--positions", type=int, default=40)
    parser.add_argument("--depth", type=int, default=4)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    tovek, oracle = Engine(args.tovek), Engine(args.oracle)
    mismatches = 0
    leaves = 0
    for i in range(args.positions):
        start = STARTS[i % len(STARTS)]
        moves = []
        for _ in range(rng.randrange(0, 40)):
            legal = sorted(oracle.divide(start + (" moves " + " ".join(moves) if moves else ""), 1))
            if not legal:
                break
            moves.append(rng.choice(legal))
        position = start + (" moves " + " ".join(moves) if moves else "")
        expected = oracle.divide(position, args.depth)
        got = tovek.divide(position, args.depth)
        leaves += sum(expected.values())
        if got != expected:
            mismatches += 1
            print("MISMATCH", position)
            for move in sorted(set(got) | set(expected)):
                if got.get(move) != expected.get(move):
                    print("  ", move, "tovek", got.get(move), "oracle", expected.get(move))
    tovek.close()
    oracle.close()
    print(f"{args.positions} positions, depth {args.depth}, {leaves} leaves, {mismatches} mismatches")
    return 1 if mismatches else 0


if __name__ == "__main__":
    raise SystemExit(main())
