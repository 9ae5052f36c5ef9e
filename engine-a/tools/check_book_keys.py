#!/usr/bin/env python3
"""Checks the program's book keys against a book made by another program:
every position on the listed lines (one line each: the result, then UCI moves, all within
the book's depth) must be found in the book by the program, and the book file
must hold the published keys of the start position and of 1.e4.
    check_book_keys.py PROGRAM BOOK LINES   (LINES: pgn_to_uci_lines.mjs PGN PLIES)"""
import struct, subprocess, sys
program, book, lines_path = sys.argv[1:4]
data = open(book, "rb").read()
keys = {struct.unpack(">Q", data[i:i + 8])[0] for i in range(0, len(data) - 15, 16)}
print(f"book: {len(data) // 16} entries, {len(keys)} positions")
published = {"start": 0x463b96181691fc9c, "after 1.e4": 0x823c9b50fd114196}
for name, key in published.items():
    print(f"published key of {name} {key:#018x} in book: {key in keys}")
p = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
def send(s): p.stdin.write(s + "\n"); p.stdin.flush()
def until(prefix):
    seen = []
    while True:
        l = p.stdout.readline()
        if not l: sys.exit("program ended")
        seen.append(l.rstrip("\n"))
        if l.startswith(prefix): return seen
send("uci"); until("uciok")
send("setoption name OwnBook value true"); send(f"setoption name Book File value {book}")
send("isready"); until("readyok")
# make-book keeps a move only when its side scored in the game, so a
# position is expected only where its side to move won or drew a game.
positions, found, missing = set(), 0, []
for line in open(lines_path):
    result, *moves = line.split()
    for n in range(len(moves)):
        if (result == "1-0" and n % 2) or (result == "0-1" and n % 2 == 0): continue
        prefix = " ".join(moves[:n])
        if prefix in positions: continue
        positions.add(prefix)
        send(f"position startpos moves {prefix}".rstrip()); send("go depth 1")
        out = until("bestmove")
        if "Found entry or entries" in out: found += 1
        else: missing.append(prefix)
send("quit"); p.wait()
print(f"{len(positions)} distinct positions whose side to move won or drew a game: {found} found by the program, {len(missing)} not")
for m in missing[:10]: print("  not found after:", m or "(start)")
sys.exit(1 if missing or not set(published.values()) <= keys else 0)
