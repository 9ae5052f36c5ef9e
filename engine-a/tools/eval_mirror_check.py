#!/usr/bin/env python3
"""Checks the evaluation's colour symmetry from outside, through the program.

Plays random games with the legal moves that "go perft 1" lists, and beside
each game its colour-mirrored twin (the start position with Black to move and
every move flipped top to bottom). Every position's "eval" must equal its
twin's. Prints each mismatch and a summary line; exits 1 if any was found.

Usage: eval_mirror_check.py PROGRAM GAMES [SEED]
"""
import random
import subprocess
import sys

MIRRORED_START = "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - moves"


def main():
    program, games = sys.argv[1], int(sys.argv[2])
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else random.SystemRandom().randrange(2**32)
    rng = random.Random(seed)
    engine = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(line):
        engine.stdin.write(line + "\n")
        engine.stdin.flush()

    def lines_until(prefix):
        seen = []
        while True:
            line = engine.stdout.readline()
            if not line:
                sys.exit("the program ended unexpectedly")
            seen.append(line.rstrip("\n"))
            if seen[-1].startswith(prefix):
                return seen

    def evaluation():
        send("eval")
        return int(lines_until("info string eval ")[-1].split()[-1])

    def flipped(move):
        return move[0] + str(9 - int(move[1])) + move[2] + str(9 - int(move[3])) + move[4:]

    compared = mismatches = 0
    for _ in range(games):
        moves, mirrored = [], []
        for _ in range(rng.randint(20, 300)):
            send("position startpos moves " + " ".join(moves))
            send("go perft 1")
            legal = [line.split(":")[0] for line in lines_until("Nodes searched")[:-2] if ":" in line]
            score = evaluation()
            send(MIRRORED_START + " " + " ".join(mirrored))
            twin = evaluation()
            compared += 1
            if score != twin:
                mismatches += 1
                print(f"mismatch {score} != {twin}: position startpos moves {' '.join(moves)}")
            if not legal:
                break
            move = rng.choice(legal)
            moves.append(move)
            mirrored.append(flipped(move))
    send("quit")
    engine.wait()
    print(f"compared {compared} positions in {games} games (seed {seed}): {mismatches} mismatches")
    sys.exit(1 if mismatches else 0)


if __name__ == "__main__":
    main()
