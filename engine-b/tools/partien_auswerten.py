#!/usr/bin/env python3
"""Totals over the PGN files of one or more matches of the match runner.

    python3 engine-b/tools/partien_auswerten.py halveric phalanx-a.pgn phalanx-b.pgn

For the named engine: wins, draws and losses, the score, the Elo difference
with its 95 % interval (trinomial) and the likelihood of superiority; for every
engine the average time and depth per move, read from the move comments
("+0.25/9 0.130s ..."; book moves without a depth are not counted); and how
the games ended. Several files of the same pairing give one combined figure.
"""
import collections
import math
import re
import sys

COMMENT = re.compile(r"\{([^}]*)\}")
DEPTH_AND_TIME = re.compile(r"/(\d+) ([\d.]+)s")


def games(text):
    for game in re.split(r"\n(?=\[Event )", text):
        if game.strip():
            yield dict(re.findall(r'\[(\w+) "([^"]*)"\]', game)), game.split("\n\n", 1)[1] if "\n\n" in game else ""


def elo(score):
    return -400 * math.log10(1 / score - 1)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    name, files = sys.argv[1], sys.argv[2:]
    wins = draws = losses = 0
    seconds = collections.defaultdict(float)
    depths = collections.defaultdict(int)
    moves = collections.Counter()
    endings = collections.Counter()
    for path in files:
        with open(path) as f:
            text = f.read()
        for tags, body in games(text):
            white, black, result = tags["White"], tags["Black"], tags.get("Result")
            if name not in (white, black):
                continue
            endings[tags.get("Termination", "?")] += 1
            if result == "1/2-1/2":
                draws += 1
            elif result in ("1-0", "0-1"):
                if (result == "1-0") == (white == name):
                    wins += 1
                else:
                    losses += 1
            # Every move has a comment; the side to move of the start position moves first.
            black_first = tags.get("FEN", "").split()[1:2] == ["b"]
            for ply, comment in enumerate(COMMENT.finditer(body)):
                mover = black if (ply % 2 == 0) == black_first else white
                found = DEPTH_AND_TIME.search(comment.group(1).replace("\n", " "))
                if found:
                    depths[mover] += int(found.group(1))
                    seconds[mover] += float(found.group(2))
                    moves[mover] += 1
    played = wins + draws + losses
    if not played:
        sys.exit(f"no finished game of {name}")
    score = (wins + 0.5 * draws) / played
    variance = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2 + losses * score ** 2) / played
    error = math.sqrt(variance / played)
    low, high = max(score - 1.96 * error, 1e-3), min(score + 1.96 * error, 1 - 1e-3)
    clipped = min(max(score, 1e-3), 1 - 1e-3)
    superiority = 0.5 * (1 + math.erf((wins - losses) / math.sqrt(2 * (wins + losses)))) if wins + losses else 0.5
    print(f"{name}: {played} games +{wins} ={draws} -{losses} {100 * score:.1f} % "
          f"Elo {elo(clipped):+.1f} ± {(elo(high) - elo(low)) / 2:.1f} LOS {100 * superiority:.1f} %")
    for engine in sorted(moves):
        print(f"  {engine}: {seconds[engine] / moves[engine]:.3f} s and depth "
              f"{depths[engine] / moves[engine]:.2f} per move over {moves[engine]} moves")
    print("  endings: " + ", ".join(f"{count} {how}" for how, count in endings.most_common()))


if __name__ == "__main__":
    main()
