#!/usr/bin/env python3
"""Random-line fuzzer for halveric's "position", "setoption", "go" and "perft" paths.

Feeds batches of random and mutated command lines to a halveric built with the
address and undefined-behaviour sanitizers and reports any batch after which
the program crashed, hung, printed a sanitizer report or exited non-zero.
Mutated FENs that the program accepts are counted with a shallow perft, so odd
but legal-looking positions also run through move generation and make/unmake.

    python3 engine-b/tests/fuzz/zufallszeilen.py build/asan/bin/halveric --seconds 300

Not part of the test suite: it runs as long as it is told to.
"""
import argparse
import random
import subprocess
import sys
import time

FENS = [
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
    "2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
]
MOVES = ["e2e4", "e7e5", "g1f3", "b8c6", "e1g1", "e1h1", "O-O", "O-O-O", "0-0", "o-o-o", "a7a8q", "a2a1N",
         "e5d6", "h7h8D", "xx", "e9e4", "0000", "a1a1", "e1c1", "e8a8", "d2d4", "d7d5", "f1c4"]
OPTIONS = ["Hash", "Ponder", "OwnBook", "Clear Hash", "MultiPV", "MultiPV_Score", "UCI_Chess960", "BookFile",
           "UCI_Opponent", "BitbaseCache", "BitbasePath", "NumberOfProcessors", "TimeLogfile", "NoOutput", "Resign"]
JUNK = "pnbrqkPNBRQK12345678/ -wWbBKQkqabcdefghAH\t0123456789x+#=!?\x00\x01\xff"


def zahl(r):
    return r.choice(["0", "-1", "1", "7", "99", "4294967296", "-99999999999999999999999",
                     str(r.randint(-10**6, 10**6)), "9" * r.randint(1, 40), "", "abc"])


def muetiere(r, text):
    t = list(text)
    for _ in range(r.randint(1, 6)):
        wahl = r.random()
        if wahl < 0.4 and t:
            t[r.randrange(len(t))] = r.choice(JUNK)
        elif wahl < 0.6 and t:
            del t[r.randrange(len(t))]
        elif wahl < 0.8:
            t.insert(r.randrange(len(t) + 1), r.choice(JUNK))
        elif t:
            i, j = r.randrange(len(t)), r.randrange(len(t))
            t[i], t[j] = t[j], t[i]
    return "".join(t)


def zeile(r):
    art = r.random()
    if art < 0.45:
        fen = r.choice(FENS)
        if r.random() < 0.8:
            fen = muetiere(r, fen)
        if r.random() < 0.3:
            fen = fen[: r.randrange(len(fen) + 1)]
        text = "position fen " + fen
        if r.random() < 0.5:
            text += " moves " + " ".join(r.choice(MOVES) for _ in range(r.randint(0, 8)))
        return text
    if art < 0.55:
        return r.choice(["position startpos moves ", "position Chess960 " + zahl(r) + " moves ",
                         "position ", "position Chess960"]) + " ".join(
            muetiere(r, r.choice(MOVES)) if r.random() < 0.3 else r.choice(MOVES) for _ in range(r.randint(0, 10)))
    if art < 0.75:
        name = r.choice(OPTIONS)
        text = r.choice(["setoption name ", "setoption  name  ", "setoption name", "setoption "]) + name
        if r.random() < 0.8:
            text += r.choice([" value ", " value", "value ", "  value  "]) + r.choice(
                [zahl(r), "true", "false", "yes", "x" * r.randint(0, 600), muetiere(r, "true")])
        return muetiere(r, text) if r.random() < 0.2 else text
    if art < 0.85:
        # Deep counts take their time by right; only the number reading is fuzzed beyond depth 3.
        return "perft depth " + r.choice(["1", "2", "3", "0", "-3", "-99999999999999999999"]) + r.choice(
            ["", " divide", " Hash " + zahl(r), " Hash 1 divide"])
    if art < 0.95:
        teile = ["go"] + [w + " " + zahl(r) for w in r.sample(
            ["wtime", "btime", "winc", "binc", "movestogo", "depth", "nodes", "mate", "movetime"], r.randint(0, 5))]
        if r.random() < 0.2:
            teile.append("searchmoves " + " ".join(r.choice(MOVES) for _ in range(3)))
        return " ".join(teile)
    return "".join(r.choice(JUNK) for _ in range(r.randint(0, 50000 if r.random() < 0.05 else 80)))


def main():
    a = argparse.ArgumentParser()
    a.add_argument("programm")
    a.add_argument("--seconds", type=float, default=60)
    a.add_argument("--seed", type=int, default=int(time.time()))
    a.add_argument("--lines", type=int, default=400)
    opt = a.parse_args()
    r = random.Random(opt.seed)
    ende = time.time() + opt.seconds
    stapel = 0
    gesamt = 0
    while time.time() < ende:
        zeilen = ["uci"] + [zeile(r) for _ in range(opt.lines)]
        # Searches are answered at once by the random searcher; the program must end by itself.
        eingabe = ("\n".join(zeilen) + "\nisready\n").encode("utf-8", "surrogateescape")
        try:
            lauf = subprocess.run([opt.programm, "--Rnd"], input=eingabe, capture_output=True, timeout=120)
        except subprocess.TimeoutExpired:
            print(f"HANG in batch {stapel} (seed {opt.seed})")
            open("/tmp/halveric-fuzz-hang.txt", "wb").write(eingabe)
            return 1
        fehler = lauf.stderr.decode("utf-8", "replace")
        if lauf.returncode != 0 or "Sanitizer" in fehler or "runtime error" in fehler or b"readyok" not in lauf.stdout:
            print(f"FAILURE in batch {stapel} (seed {opt.seed}), exit {lauf.returncode}\n{fehler[-3000:]}")
            open("/tmp/halveric-fuzz-failure.txt", "wb").write(eingabe)
            return 1
        stapel += 1
        gesamt += len(zeilen)
    print(f"{stapel} batches, {gesamt} lines, seed {opt.seed}: no crash, hang or sanitizer report")
    return 0


if __name__ == "__main__":
    sys.exit(main())
