#!/usr/bin/env python3
"""Plays won endings against a defending engine and reports, game by game,
whether the program converts them within the fifty-move rule.

Random positions of king, bishop and knight against king (the program must
mate) and of king and pawn against king (the program must promote; the game
goes on to the end all the same), with either colour as the strong side and
either side to move. Only positions that a reference search of the defending
engine judges won are played. Both engines search a fixed time per move; a
second instance of the defending engine keeps the score: the position's FEN,
its fifty-move counter, check and the legal move count.

Usage: ending_games.py PROGRAM DEFENDER [--games N] [--movetime MS] [--seed S]
"""
import argparse
import random
import subprocess
import sys

FILES = "abcdefgh"


class Engine:
    def __init__(self, path, options):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.send("uci")
        self.until("uciok")
        for name, value in options.items():
            self.send(f"setoption name {name} value {value}")
        self.ready()

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def until(self, prefix):
        seen = []
        while True:
            line = self.process.stdout.readline()
            if not line:
                sys.exit("an engine ended unexpectedly")
            seen.append(line.rstrip("\n"))
            if seen[-1].startswith(prefix):
                return seen

    def ready(self):
        self.send("isready")
        self.until("readyok")

    def best_move(self, fen, moves, go):
        self.send(f"position fen {fen} moves {' '.join(moves)}".rstrip())
        self.send(go)
        lines = self.until("bestmove")
        score = None
        for line in lines:
            words = line.split()
            if "score" in words:
                i = words.index("score")
                score = (words[i + 1], int(words[i + 2]))
        return lines[-1].split()[1], score

    def quit(self):
        self.send("quit")
        self.process.wait(timeout=10)


class Referee(Engine):
    """Facts about a position, as the defending engine's own board sees them."""

    def facts(self, fen, moves):
        self.send(f"position fen {fen} moves {' '.join(moves)}".rstrip())
        self.send("d")
        board = self.until("Checkers:")
        current = next(line[5:] for line in board if line.startswith("Fen: "))
        in_check = board[-1].split(":", 1)[1].strip() != ""
        self.send("go perft 1")
        legal = int(self.until("Nodes searched")[-1].split(":")[1])
        return current, in_check, legal


def square(s):
    return FILES[s % 8] + str(s // 8 + 1)


def distance(a, b):
    return max(abs(a % 8 - b % 8), abs(a // 8 - b // 8))


def knight_hits(n, s):
    return sorted((abs(n % 8 - s % 8), abs(n // 8 - s // 8))) == [1, 2]


def bishop_hits(b, s, blockers):
    df, dr = s % 8 - b % 8, s // 8 - b // 8
    if df == 0 or abs(df) != abs(dr):
        return False
    step = (1 if dr > 0 else -1) * 8 + (1 if df > 0 else -1)
    return all(t not in blockers for t in range(b + step, s, step))


def pawn_hits(p, s, white):
    return abs(p % 8 - s % 8) == 1 and s // 8 - p // 8 == (1 if white else -1)


def fen_of(pieces, white_to_move):
    """pieces: square -> FEN letter."""
    rows = []
    for rank in range(7, -1, -1):
        row, empty = "", 0
        for file in range(8):
            letter = pieces.get(rank * 8 + file)
            if letter is None:
                empty += 1
                continue
            row += (str(empty) if empty else "") + letter
            empty = 0
        rows.append(row + (str(empty) if empty else ""))
    return "/".join(rows) + (" w" if white_to_move else " b") + " - - 0 1"


def random_position(rng, kind):
    """A legal placement: (FEN, strong side is White)."""
    while True:
        strong_white = rng.random() < 0.5
        white_to_move = rng.random() < 0.5
        squares = rng.sample(range(64), 4 if kind == "KBNK" else 3)
        strong_king, weak_king = squares[0], squares[1]
        if distance(strong_king, weak_king) <= 1:
            continue
        if kind == "KBNK":
            bishop, knight = squares[2], squares[3]
            blockers = set(squares)
            strong_attacks = knight_hits(knight, weak_king) or bishop_hits(bishop, weak_king, blockers)
            letters = {strong_king: "K", weak_king: "k", bishop: "B", knight: "N"}
        else:
            pawn = squares[2]
            if pawn // 8 in (0, 7):
                continue
            strong_attacks = pawn_hits(pawn, weak_king, strong_white)
            letters = {strong_king: "K", weak_king: "k", pawn: "P"}
        strong_to_move = white_to_move == strong_white
        # The side not to move must not be in check.
        if strong_attacks and strong_to_move:
            continue
        if not strong_white:
            letters = {s: letter.swapcase() for s, letter in letters.items()}
        return fen_of(letters, white_to_move), strong_white


def judged_won(judge, fen, strong_white, movetime):
    judge.send("ucinewgame")
    _, score = judge.best_move(fen, [], f"go movetime {movetime}")
    white_to_move = fen.split()[1] == "w"
    kind, value = score
    if white_to_move != strong_white:
        value = -value
    return (kind == "mate" and value > 0) or (kind == "cp" and value >= 500)


def play(program, defender, referee, fen, strong_white, movetime, kind):
    moves = []
    program.send("ucinewgame")
    defender.send("ucinewgame")
    seen = {}
    promoted_at = None
    strong_first = (fen.split()[1] == "w") == strong_white
    while True:
        current, in_check, legal = referee.facts(fen, moves)
        placement_and_side = " ".join(current.split()[:4])
        seen[placement_and_side] = seen.get(placement_and_side, 0) + 1
        white_to_move = current.split()[1] == "w"
        strong_to_move = white_to_move == strong_white
        # Moves of the strong side so far.
        full_moves = sum(1 for ply in range(len(moves)) if (ply % 2 == 0) == strong_first)
        if legal == 0:
            if in_check and not strong_to_move:
                return "mate", full_moves, promoted_at
            return ("stalemate" if not in_check else "lost"), full_moves, promoted_at
        if int(current.split()[4]) >= 100:
            return "fifty-move draw", full_moves, promoted_at
        if seen[placement_and_side] >= 3:
            return "repetition", full_moves, promoted_at
        board = current.split()[0]
        if kind == "KPK" and not any(c in board for c in "PpQqRr"):
            return "pawn lost", full_moves, promoted_at
        if kind == "KBNK" and sum(c in "BbNn" for c in board) < 2:
            return "piece lost", full_moves, promoted_at
        engine = program if strong_to_move else defender
        move, _ = engine.best_move(fen, moves, f"go movetime {movetime}")
        if strong_to_move and len(move) == 5 and promoted_at is None:
            promoted_at = full_moves + 1
        moves.append(move)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("defender")
    parser.add_argument("--games", type=int, default=20, help="games of each ending")
    parser.add_argument("--movetime", type=int, default=1000, help="milliseconds a move")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--hash", type=int, default=64)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    options = {"Hash": args.hash}
    program = Engine(args.program, options)
    defender = Engine(args.defender, options)
    referee = Referee(args.defender, {})
    failures = 0
    for kind in ("KBNK", "KPK"):
        played = 0
        while played < args.games:
            fen, strong_white = random_position(rng, kind)
            if not judged_won(referee, fen, strong_white, args.movetime):
                continue
            played += 1
            result, full_moves, promoted_at = play(program, defender, referee, fen, strong_white,
                                                   args.movetime, kind)
            if kind == "KBNK":
                converted = result == "mate"
                detail = f"{result} after {full_moves} moves"
            else:
                converted = promoted_at is not None
                promotion = f"promoted on move {promoted_at}" if converted else "no promotion"
                detail = f"{promotion}; game ended: {result} after {full_moves} moves"
            failures += not converted
            side = "white" if strong_white else "black"
            print(f"{kind} {played:2d} [{side} strong] {fen}: {'OK  ' if converted else 'FAIL'} {detail}",
                  flush=True)
    for engine in (program, defender, referee):
        engine.quit()
    print(f"{failures} of {2 * args.games} games not converted")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
