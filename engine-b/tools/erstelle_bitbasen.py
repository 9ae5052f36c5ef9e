#!/usr/bin/env python3
"""Builds halveric's bitbases in dependency order.

Every material of three to N pieces (default 4) is created with
"halveric --CreateBitbase NAME" inside the target folder, fewer pieces
first and, among equal counts, fewer pawns first: captures lead to fewer
pieces and promotions to fewer pawns, so whatever a creation reads exists.
Files already present are kept. Extra names (e.g. five-piece sets) are
built after the set, with their own dependencies first. Each creation is
reported with its wall and CPU time, peak memory (where /usr/bin/time
exists) and file size.

    erstelle_bitbasen.py HALVERIC ORDNER [--steine 4] [NAME ...]
"""
import argparse
import itertools
import os
import subprocess
import sys
import tempfile
import time

ARTEN = "DTLSB"  # queen, rook, bishop, knight, pawn: name order


def seiten(anzahl):
    """Every piece set of one side with `anzahl` pieces besides the king."""
    for figuren in itertools.combinations_with_replacement(ARTEN, anzahl):
        yield "K" + "".join(figuren)


def materialien(steine):
    for gesamt in range(3, steine + 1):
        for weiss in range(gesamt - 1):
            for w in seiten(weiss):
                for s in seiten(gesamt - 2 - weiss):
                    yield w + s


def schluessel(name):
    return (len(name), name.count("B"), name)


def abhaengigkeiten(name):
    """The materials a creation of `name` reads: one piece less, or a pawn promoted."""
    zweites_k = name.index("K", 1)
    seite = [name[:zweites_k], name[zweites_k:]]
    ergebnis = set()
    for s in range(2):
        for i, figur in enumerate(seite[s]):
            if figur == "K":
                continue
            weniger = list(seite)
            weniger[s] = seite[s][:i] + seite[s][i + 1:]
            if len(weniger[0]) + len(weniger[1]) >= 3:
                ergebnis.add(weniger[0] + weniger[1])
            if figur == "B":
                for neu in "DTLS":
                    umgewandelt = list(seite)
                    rest = sorted(seite[s][1:i] + neu + seite[s][i + 1:], key=ARTEN.index)
                    umgewandelt[s] = "K" + "".join(rest)
                    ergebnis.add(umgewandelt[0] + umgewandelt[1])
    return ergebnis


def mit_abhaengigkeiten(namen):
    alle = set()
    offen = list(namen)
    while offen:
        name = offen.pop()
        if name not in alle:
            alle.add(name)
            offen.extend(abhaengigkeiten(name))
    return alle


def main():
    args = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    args.add_argument("halveric")
    args.add_argument("ordner")
    args.add_argument("--steine", type=int, default=4, help="largest piece count of the full set (default 4)")
    args.add_argument("namen", nargs="*", help="further materials to build")
    # Names may follow the options, as in "--steine 3 KDDBK".
    a = args.parse_intermixed_args()

    programm = os.path.abspath(a.halveric)
    os.makedirs(a.ordner, exist_ok=True)
    zeitmesser = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None
    namen = mit_abhaengigkeiten(set(materialien(a.steine)) | set(a.namen))
    for name in sorted(namen, key=schluessel):
        if os.path.exists(os.path.join(a.ordner, name + ".abb")):
            continue
        anfang = time.monotonic()
        befehl = [programm, "--CreateBitbase", name]
        with tempfile.NamedTemporaryFile("r") as messung:
            if zeitmesser:
                befehl = [zeitmesser, "-o", messung.name, "-f", "%U s CPU, %M KB peak"] + befehl
            lauf = subprocess.run(befehl, cwd=a.ordner, stdout=subprocess.DEVNULL)
            verbrauch = messung.read().strip().splitlines()[-1:] if zeitmesser else []
        if lauf.returncode != 0:
            sys.exit(f"{name}: creation failed (exit {lauf.returncode})")
        groesse = os.path.getsize(os.path.join(a.ordner, name + ".abb"))
        print(f"{name:6} {time.monotonic() - anfang:9.1f} s {groesse:12d} bytes  {' '.join(verbrauch)}",
              flush=True)


if __name__ == "__main__":
    main()
