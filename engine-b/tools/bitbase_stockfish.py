#!/usr/bin/env python3
"""Checks bitbase values against stockfish searching each position.

Reads "FEN;value" lines (value for the side to move: 1 won, 0 drawn, -1 lost,
3 "White does not win") as "bitbase_pruefen --liste" prints them and searches
every position with
stockfish. A reported mate is a proof: it must agree with the bitbase (a mate
for the side to move means won, a mate against it lost). A bitbase win or loss
without a mate is searched again deeper and counted as unconfirmed if still no
mate shows; a bitbase draw agrees when stockfish finds no mate and its score
stays within --remis centipawns. Only a mate that contradicts the bitbase is a
mismatch.

    bitbase_pruefen --liste bitbases 2000 KDDDK | bitbase_stockfish.py /usr/games/stockfish
"""
import argparse
import collections
import subprocess
import sys


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("stockfish")
    a.add_argument("--tiefe", type=int, default=16, help="search depth (default 16)")
    a.add_argument("--nachtiefe", type=int, default=30,
                   help="depth of a second search where the first found no mate (default 30)")
    a.add_argument("--remis", type=int, default=100, help="largest |cp| that counts as a draw (default 100)")
    args = a.parse_args()

    sf = subprocess.Popen([args.stockfish], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def sende(zeile):
        sf.stdin.write(zeile + "\n")
        sf.stdin.flush()

    def warte(praefix):
        for zeile in sf.stdout:
            if zeile.startswith(praefix):
                return zeile

    sende("uci")
    warte("uciok")
    sende("setoption name Hash value 16")
    zaehler = collections.Counter()
    beispiele = []
    for zeile in sys.stdin:
        if ";" not in zeile:
            continue
        fen, wert = zeile.strip().rsplit(";", 1)
        wert = int(wert)
        if wert == 2:
            zaehler["no bitbase answer"] += 1
            continue
        def suche(tiefe):
            sende("ucinewgame")
            sende("position fen " + fen)
            sende(f"go depth {tiefe}")
            matt = cp = None
            for antwort in sf.stdout:
                teile = antwort.split()
                if "score" in teile:
                    i = teile.index("score")
                    if teile[i + 1] == "mate":
                        matt, cp = int(teile[i + 2]), None
                    else:
                        matt, cp = None, int(teile[i + 2])
                if antwort.startswith("bestmove"):
                    return matt, cp

        matt, cp = suche(args.tiefe)
        if matt is None and wert in (1, -1):
            matt, cp = suche(args.nachtiefe)
        weiss_am_zug = fen.split()[1] == "w"
        if wert == 3:
            # Only a mate for White contradicts "White does not win".
            # "mate 0": the side to move is already mated.
            weiss_matt = matt is not None and ((matt > 0) if weiss_am_zug else (matt <= 0))
            art = "MISMATCH" if weiss_matt else "agree (no mate for White)"
        elif matt is not None:
            sf_wert = 1 if matt > 0 else -1  # "mate 0": the side to move is mated
            art = "agree (mate)" if sf_wert == wert else "MISMATCH"
        elif wert == 0:
            art = "agree (draw score)" if cp is not None and abs(cp) <= args.remis else "unconfirmed draw"
        else:
            art = "unconfirmed win/loss (no mate found)"
        zaehler[art] += 1
        if not art.startswith("agree") and len(beispiele) < 10:
            beispiele.append(f"{art}: {fen}: bitbase {wert}, stockfish mate {matt} cp {cp}")
    sende("quit")
    for art, n in sorted(zaehler.items()):
        print(f"{n:7d}  {art}")
    for b in beispiele:
        print("    " + b)
    sys.exit(1 if zaehler["MISMATCH"] else 0)


if __name__ == "__main__":
    main()
