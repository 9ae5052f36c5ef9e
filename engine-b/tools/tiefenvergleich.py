#!/usr/bin/env python3
"""Nodes and CPU time that UCI engines need to reach the same depths on the same positions.

    python3 engine-b/tools/tiefenvergleich.py --positions positions.epd --depths 8 10 \
        --engine halveric=build/release/bin/halveric --engine varnok3=build/release/bin/varnok3 \
        --option Hash=64 --debug

Every engine runs as one process. Before each search it gets "ucinewgame" and
a depth-1 search of the start position, so one-time set-up is not counted;
then "go depth N" on the position, timed by the CPU seconds of the process
(every thread, from /proc). Nodes and depth come from the last "info" line
with a node count. A depth counts only over the positions where every engine
reached it (a mate may end a search early). halveric shows every iteration
only in debug mode: pass --debug.
"""
import argparse
import os
import queue
import subprocess
import sys
import threading
import time


class Engine:
    def __init__(self, name, command, options, debug):
        self.name = name
        self.proc = subprocess.Popen(command.split(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.send("uci")
        self.wait_for("uciok", 30)
        for name_value in options:
            option, value = name_value.split("=", 1)
            self.send(f"setoption name {option} value {value}")
        if debug:
            self.send("debug on")
        self.ready()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.strip())
        self.lines.put(None)

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def wait_for(self, prefix, seconds):
        """Returns the lines read up to and including the first that starts with `prefix`."""
        end = time.monotonic() + seconds
        seen = []
        while True:
            try:
                line = self.lines.get(timeout=max(0.0, end - time.monotonic()))
            except queue.Empty:
                return None
            if line is None:
                sys.exit(f"{self.name} ended unexpectedly")
            seen.append(line)
            if line.startswith(prefix):
                return seen

    def ready(self):
        self.send("isready")
        if self.wait_for("readyok", 60) is None:
            sys.exit(f"{self.name} does not answer isready")

    def cpu_seconds(self):
        with open(f"/proc/{self.proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def search(self, fen, depth, timeout):
        """(depth reached, nodes, CPU seconds) of `go depth` on `fen`; the depth is 0 after a timeout."""
        self.send("ucinewgame")
        self.send("position startpos")
        self.send("go depth 1")
        self.wait_for("bestmove", 60)
        self.ready()
        self.send(f"position fen {fen}")
        before = self.cpu_seconds()
        self.send(f"go depth {depth}")
        lines = self.wait_for("bestmove", timeout)
        if lines is None:
            self.send("stop")
            self.wait_for("bestmove", 60)
            return 0, 0, self.cpu_seconds() - before
        cpu = self.cpu_seconds() - before
        reached = nodes = 0
        for line in lines:
            words = line.split()
            # An "info string" line is free text that may hold these words too.
            if words[:1] == ["info"] and words[1:2] != ["string"] and "nodes" in words and "depth" in words:
                reached = int(words[words.index("depth") + 1])
                nodes = int(words[words.index("nodes") + 1])
        return reached, nodes, cpu

    def quit(self):
        self.send("quit")
        self.proc.wait(timeout=30)


def read_positions(path):
    with open(path) as f:
        # An EPD line has four fields; a FEN line six: both start with the four that matter.
        return [" ".join(line.split()[:4]) + " 0 1" for line in f if line.strip() and not line.startswith("#")]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--positions", required=True, help="one FEN or EPD per line")
    parser.add_argument("--depths", type=int, nargs="+", required=True)
    parser.add_argument("--engine", action="append", required=True, metavar="NAME=COMMAND",
                        help="two or more; the ratios compare the first with the second")
    parser.add_argument("--option", action="append", default=[], metavar="NAME=VALUE", help="set on every engine")
    parser.add_argument("--debug", action="store_true", help='send "debug on"')
    parser.add_argument("--timeout", type=float, default=600, help="seconds allowed for one search")
    args = parser.parse_args()
    if len(args.engine) < 2:
        parser.error("name at least two engines to compare")

    positions = read_positions(args.positions)
    engines = [Engine(*e.split("=", 1), args.option, args.debug) for e in args.engine]
    print(f"{'depth':>5} {'positions':>9}" + "".join(f" {e.name + ' nodes':>16} {'CPU s':>8} {'nodes/s':>10}"
                                                   for e in engines) + f" {'node ratio':>10} {'time ratio':>10}")
    for depth in args.depths:
        totals = [[0, 0.0] for _ in engines]
        counted = 0
        for fen in positions:
            results = [e.search(fen, depth, args.timeout) for e in engines]
            if all(r[0] >= depth for r in results):
                counted += 1
                for total, (_, nodes, cpu) in zip(totals, results):
                    total[0] += nodes
                    total[1] += cpu
        row = f"{depth:>5} {counted:>9}"
        for nodes, cpu in totals:
            row += f" {nodes:>16,} {cpu:>8.2f} {nodes / cpu if cpu else 0:>10,.0f}"
        first, second = totals[0], totals[1]
        row += f" {first[0] / max(second[0], 1):>10.2f} {first[1] / max(second[1], 1e-9):>10.2f}"
        print(row, flush=True)
    for e in engines:
        e.quit()


if __name__ == "__main__":
    main()
