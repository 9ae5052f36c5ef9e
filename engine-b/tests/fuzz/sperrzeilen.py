#!/usr/bin/env python3
"""Random command lines against halveric's real search, looking for lock-ups.

Each batch sends random lines as a GUI or a user at a console might, with
short pauses: searches of every kind ("go infinite", "go ponder", clocks,
depths), "position" and "go" during a running search, deep "perft" counts,
"stop", "ponderhit", "isready", option changes, and the random and mutated
lines of zufallszeilen.py. After every batch it sends "stop" and "isready"
and requires "readyok" within a few seconds, then sets up a position with a
single legal move and requires its "bestmove" too: a waiting command that
never ends, or a search nobody can stop, fails the run. Crashes, sanitizer
reports and a non-zero exit fail it as well.

    python3 engine-b/tests/fuzz/sperrzeilen.py build/asan/bin/halveric --seconds 600

Not part of the test suite: it runs as long as it is told to.
"""
import argparse
import os
import queue
import random
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zufallszeilen  # noqa: E402

# A position with one legal move (a3a4) that no batch line sets up.
EIN_ZUG = "7k/8/8/8/8/P7/5q2/7K w - - 0 1"

ODD_FENS = [
    "P3k3/1P6/8/8/8/8/p7/4K2p w - - 0 1",
    "4k2R/8/8/8/8/8/6q1/4K3 w - - 0 1",
    "8/8/8/3kK3/8/8/8/8 b - - 0 1",
    "4k3/8/8/8/8/8/4K3/R6R w K - 0 1",
    "4k3/8/8/3K4 w",
]


def suchzeile(r):
    wahl = r.random()
    if wahl < 0.25:
        return r.choice(["go infinite", "go ponder", "go ponder wtime 2000 btime 2000", "go infinite searchmoves e2e4"])
    if wahl < 0.5:
        return "go " + r.choice(["depth %d" % r.randint(1, 40), "movetime %d" % r.randint(1, 400),
                                 "nodes %d" % r.randint(1, 200000), "mate %d" % r.randint(1, 6),
                                 "wtime %d btime %d" % (r.randint(0, 20000), r.randint(0, 20000)),
                                 "wtime 100 btime 100 winc 10 binc 10 movestogo 3"])
    if wahl < 0.7:
        return r.choice(["stop", "ponderhit", "isready", "ucinewgame", "debug on", "debug off"])
    if wahl < 0.8:
        return "perft depth %d%s" % (r.randint(1, 64), r.choice(["", " divide", " Hash 4", " Hash 1 divide"]))
    if wahl < 0.9:
        return "position " + r.choice(["startpos moves e2e4 e7e5", "fen " + r.choice(ODD_FENS),
                                       "fen " + r.choice(zufallszeilen.FENS), "Chess960 %d" % r.randint(0, 959)])
    return "setoption name " + r.choice(["Hash value %d" % r.randint(1, 16), "MultiPV value %d" % r.randint(1, 4),
                                         "NumberOfProcessors value %d" % r.randint(1, 3), "Clear Hash",
                                         "OwnBook value false", "Ponder value true"])


def zeile(r):
    # Lines from the random-line fuzzer may name huge tables: keep them small here.
    if r.random() < 0.3:
        text = zufallszeilen.zeile(r)
        if "Hash" not in text and not text.startswith("perft"):
            return text
    return suchzeile(r)


class Programm:
    def __init__(self, pfad):
        # Random option lines may name files ("TimeLogfile"): they land in a folder of their own.
        ordner = tempfile.mkdtemp(prefix="halveric-sperrzeilen-")
        self.proc = subprocess.Popen([os.path.abspath(pfad)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, cwd=ordner)
        self.zeilen = queue.Queue()
        self.fehler = []
        threading.Thread(target=self._lies, args=(self.proc.stdout, self.zeilen.put), daemon=True).start()
        threading.Thread(target=self._lies, args=(self.proc.stderr, self.fehler.append), daemon=True).start()

    @staticmethod
    def _lies(strom, ablage):
        for z in strom:
            ablage(z.decode("utf-8", "replace").rstrip("\n"))
        ablage(None)

    def sende(self, text):
        self.proc.stdin.write(text.encode("utf-8", "surrogateescape") + b"\n")
        self.proc.stdin.flush()

    def warte_auf(self, passt, sekunden):
        ende = time.time() + sekunden
        while time.time() < ende:
            try:
                z = self.zeilen.get(timeout=max(0.01, ende - time.time()))
            except queue.Empty:
                break
            if z is None:
                return None
            if passt(z):
                return z
        return None


def main():
    a = argparse.ArgumentParser()
    a.add_argument("programm")
    a.add_argument("--seconds", type=float, default=60)
    a.add_argument("--seed", type=int, default=int(time.time()))
    a.add_argument("--lines", type=int, default=40)
    a.add_argument("--answer", type=float, default=10, help="seconds allowed for each answer after a batch")
    opt = a.parse_args()
    r = random.Random(opt.seed)
    p = Programm(opt.programm)
    p.sende("uci")
    if not p.warte_auf(lambda z: z == "uciok", 60):
        print("no uciok")
        return 1
    ende = time.time() + opt.seconds
    stapel = gesamt = 0
    protokoll = []
    while time.time() < ende:
        zeilen = [zeile(r) for _ in range(opt.lines)]
        for z in zeilen:
            p.sende(z)
            protokoll.append(z)
            if r.random() < 0.3:
                time.sleep(r.random() * 0.05)
        p.sende("stop")
        p.sende("isready")
        protokoll += ["stop", "isready"]
        fehlschlag = None
        if not p.warte_auf(lambda z: z == "readyok", opt.answer):
            fehlschlag = "no readyok after stop and isready"
        else:
            p.sende("position fen " + EIN_ZUG)
            p.sende("go depth 1")
            protokoll += ["position fen " + EIN_ZUG, "go depth 1"]
            if not p.warte_auf(lambda z: z == "bestmove a3a4", opt.answer):
                fehlschlag = "no bestmove for the position set up after the batch"
        if fehlschlag or p.proc.poll() is not None:
            print(f"FAILURE in batch {stapel} (seed {opt.seed}): {fehlschlag or 'the program ended'}")
            print("\n".join(p.fehler[-40:] if p.fehler else []))
            open("/tmp/halveric-sperr-fehler.txt", "w", errors="surrogateescape").write("\n".join(protokoll) + "\n")
            p.proc.kill()
            return 1
        stapel += 1
        gesamt += len(zeilen)
    p.sende("quit")
    try:
        status = p.proc.wait(timeout=60)
    except subprocess.TimeoutExpired:
        print("quit was not obeyed")
        return 1
    time.sleep(0.2)
    bericht = "\n".join(f for f in p.fehler if f)
    if status != 0 or "Sanitizer" in bericht or "runtime error" in bericht:
        print(f"exit {status}\n{bericht[-3000:]}")
        return 1
    print(f"{stapel} batches, {gesamt} lines, seed {opt.seed}: every stop and isready answered, no crash")
    return 0


if __name__ == "__main__":
    sys.exit(main())
