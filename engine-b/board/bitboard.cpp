#include "bitboard.h"

#include <mutex>

namespace halveric {

Bitboard SpringerAngriffe[64];
Bitboard KoenigAngriffe[64];
Bitboard BauernAngriffe[2][64];
Bitboard Zwischen[64][64];
Bitboard Linie[64][64];
Magie TurmMagie[64];
Magie LaeuferMagie[64];

namespace {

Bitboard TurmTabelle[0x19000];
Bitboard LaeuferTabelle[0x1480];

constexpr int TurmRichtungen[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int LaeuferRichtungen[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

bool aufBrett(int linie, int reihe) { return linie >= 0 && linie < 8 && reihe >= 0 && reihe < 8; }

Bitboard strahlen(int feld, Bitboard belegt, const int (&richtungen)[4][2]) {
    Bitboard ergebnis = 0;
    for (const auto& r : richtungen) {
        int l = linieVon(feld) + r[0], h = reiheVon(feld) + r[1];
        for (; aufBrett(l, h); l += r[0], h += r[1]) {
            ergebnis |= bit(feldAus(l, h));
            if (belegt & bit(feldAus(l, h))) break;
        }
    }
    return ergebnis;
}

Bitboard schritte(int feld, const int (&versatz)[8][2]) {
    Bitboard ergebnis = 0;
    for (const auto& v : versatz) {
        int l = linieVon(feld) + v[0], h = reiheVon(feld) + v[1];
        if (aufBrett(l, h)) ergebnis |= bit(feldAus(l, h));
    }
    return ergebnis;
}

// Fixed-seed generator, so the magic search gives the same tables every run.
struct Xorshift {
    std::uint64_t s = 0x9E3779B97F4A7C15ULL;
    std::uint64_t naechste() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 2685821657736338717ULL;
    }
    std::uint64_t duenn() { return naechste() & naechste() & naechste(); }
};

void baueMagie(Magie (&magie)[64], Bitboard* tabelle, const int (&richtungen)[4][2]) {
    Xorshift zufall;
    Bitboard belegungen[4096], angriffe[4096];
    unsigned versuch[4096] = {};
    unsigned runde = 0;
    Bitboard* frei = tabelle;
    for (int feld = 0; feld < 64; ++feld) {
        // The board edge never blocks anything further, so it is left out of the mask.
        Bitboard rand = ((Reihe1 | Reihe8) & ~(reiheVon(feld) == 0 ? Reihe1 : reiheVon(feld) == 7 ? Reihe8 : 0)) |
                        ((LinieA | LinieH) & ~(linieVon(feld) == 0 ? LinieA : linieVon(feld) == 7 ? LinieH : 0));
        Magie& m = magie[feld];
        m.maske = strahlen(feld, 0, richtungen) & ~rand;
        int bits = anzahlBits(m.maske);
        m.verschiebung = 64 - bits;
        m.tabelle = frei;
        int anzahl = 0;
        Bitboard b = 0;
        do {  // every subset of the mask
            belegungen[anzahl] = b;
            angriffe[anzahl++] = strahlen(feld, b, richtungen);
            b = (b - m.maske) & m.maske;
        } while (b);
        for (bool gefunden = false; !gefunden;) {
            do m.faktor = zufall.duenn();
            while (anzahlBits((m.maske * m.faktor) >> 56) < 6);
            ++runde;
            gefunden = true;
            for (int i = 0; i < anzahl && gefunden; ++i) {
                unsigned idx = m.index(belegungen[i]);
                if (versuch[idx] != runde) {
                    versuch[idx] = runde;
                    frei[idx] = angriffe[i];
                } else if (frei[idx] != angriffe[i]) {
                    gefunden = false;
                }
            }
        }
        frei += std::size_t(1) << bits;
    }
}

void baueTabellen() {
    constexpr int Springer[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    constexpr int Koenig[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (int f = 0; f < 64; ++f) {
        SpringerAngriffe[f] = schritte(f, Springer);
        KoenigAngriffe[f] = schritte(f, Koenig);
        BauernAngriffe[Weiss][f] = bauernSchlagLinks<Weiss>(bit(f)) | bauernSchlagRechts<Weiss>(bit(f));
        BauernAngriffe[Schwarz][f] = bauernSchlagLinks<Schwarz>(bit(f)) | bauernSchlagRechts<Schwarz>(bit(f));
    }
    baueMagie(TurmMagie, TurmTabelle, TurmRichtungen);
    baueMagie(LaeuferMagie, LaeuferTabelle, LaeuferRichtungen);
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) {
            Zwischen[a][b] = Linie[a][b] = 0;
            if (a == b) continue;
            for (auto angriff : {laeuferAngriffe, turmAngriffe}) {
                if (angriff(a, 0) & bit(b)) {
                    Zwischen[a][b] = angriff(a, bit(b)) & angriff(b, bit(a));
                    Linie[a][b] = (angriff(a, 0) & angriff(b, 0)) | bit(a) | bit(b);
                }
            }
        }
}

}  // namespace

void initialisiereBitboards() {
    static std::once_flag einmal;
    std::call_once(einmal, baueTabellen);
}

}  // namespace halveric
