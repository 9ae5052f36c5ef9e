/*
 * Builds the global attack tables once per process: one-step sets for knights, kings and pawns,
 * magic lookups for rooks and bishops, and the between and line tables for every pair of squares.
 * The magic tables are filled before the between/line pass, because that pass calls turmAngriffe
 * and laeuferAngriffe, which read them. Every lookup in the header reads these arrays, so
 * initialisiereBitboards must have run before any attack is asked for.
 */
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

// Backing store for all 64 rook squares. baueMagie hands out slices of 2^bits entries back to
// back, so the size must cover the sum of the slices over every square. The bishop store below
// works the same way.
Bitboard TurmTabelle[0x19000];
Bitboard LaeuferTabelle[0x1480];

constexpr int TurmRichtungen[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int LaeuferRichtungen[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

bool aufBrett(int linie, int reihe) { return linie >= 0 && linie < 8 && reihe >= 0 && reihe < 8; }

// Sliding attacks along four directions. Each ray runs towards the edge and stops after the first
// occupied square, which is included so that captures show up. Example: a rook on a1 with a3
// occupied gets a2 and a3 upward. With belegt 0 this gives the empty-board rays.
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

// One-step targets. File and rank are checked separately, so an offset can never wrap to the other
// side of the board. Example: a knight on a1 keeps only b3 and c2 of its eight offsets.
Bitboard schritte(int feld, const int (&versatz)[8][2]) {
    Bitboard ergebnis = 0;
    for (const auto& v : versatz) {
        int l = linieVon(feld) + v[0], h = reiheVon(feld) + v[1];
        if (aufBrett(l, h)) ergebnis |= bit(feldAus(l, h));
    }
    return ergebnis;
}

// Multipliers found once by a search over sparse random numbers: each maps
// every relevant occupancy of its square to an entry holding that occupancy's
// attacks (occupancies may share an entry only when their attacks agree).
// Searching for them at every start took a quarter of a second.
constexpr Bitboard TurmFaktoren[64] = {
    0x1080004008801020ULL, 0x0840092002C03000ULL, 0x1900200010400900ULL, 0x0880100008000480ULL,
    0x4200100420080200ULL, 0x8100020100080400ULL, 0x0200040110886200ULL, 0x0200008040220411ULL,
    0x0404800084400220ULL, 0x0000401000402000ULL, 0x0086001081220440ULL, 0x0408800800100280ULL,
    0x000A001201040820ULL, 0x8848800200840080ULL, 0x4001000100040200ULL, 0x0442000102105084ULL,
    0x9080010020804100ULL, 0x0040404000201009ULL, 0x0000808010002009ULL, 0x2200090021D00100ULL,
    0x0008008008040080ULL, 0x0004004002010040ULL, 0x0011040008015042ULL, 0x00000A0001768104ULL,
    0x0000800080204009ULL, 0x2010004140002001ULL, 0x9800200280100080ULL, 0x1000100080080080ULL,
    0x0442000A00049020ULL, 0x2100040080020080ULL, 0x0800120400900148ULL, 0x0010040A00128541ULL,
    0x2800804000800030ULL, 0x1010002000400041ULL, 0x4000200011004100ULL, 0x0610008410800800ULL,
    0x0400802402800800ULL, 0xC100020080800400ULL, 0x0002000802000401ULL, 0x0182085882000401ULL,
    0x0220204000808000ULL, 0x2860100040024022ULL, 0x0001002004110040ULL, 0x99101042000A0020ULL,
    0x0004080004008080ULL, 0x0010040002008080ULL, 0x2012004881020004ULL, 0x8300842444820011ULL,
    0x0088403882010200ULL, 0x0820400080210100ULL, 0x0110910040A00300ULL, 0x0801100280080480ULL,
    0x0242009008200600ULL, 0x1002000489500200ULL, 0x0040800200010080ULL, 0x0091800041000080ULL,
    0x0000209300488001ULL, 0x04C1002414824001ULL, 0x020020000B001041ULL, 0x7000100004200901ULL,
    0x8002002004100802ULL, 0x30010002084C0007ULL, 0x0888221800813004ULL, 0x4000002840840112ULL
};
constexpr Bitboard LaeuferFaktoren[64] = {
    0x10102002004A1420ULL, 0x8020040400584008ULL, 0x10510800811201C8ULL, 0x5204042080000088ULL,
    0x2204106880000002ULL, 0x1401042004000000ULL, 0x0400880410042004ULL, 0x0028208200A02020ULL,
    0x1500241990010E00ULL, 0x8001200182020A40ULL, 0x40004101030B0000ULL, 0x8002041042000100ULL,
    0x4010011041020038ULL, 0x0000010421044000ULL, 0x1500210808020A00ULL, 0x8000088400880520ULL,
    0x0405004010040100ULL, 0x1005823210040108ULL, 0x2708008102040011ULL, 0x4048200404009100ULL,
    0x0018104101400024ULL, 0x0003000601190101ULL, 0x8004803108491000ULL, 0x8014241200820800ULL,
    0x0006E080100C3040ULL, 0x0501044A11041800ULL, 0x9020300008004045ULL, 0x0894080000220040ULL,
    0x1001010083104000ULL, 0x5004030040900080ULL, 0x000400422C012400ULL, 0x0002128698404812ULL,
    0x1010108404900440ULL, 0x0928021182084100ULL, 0x2006080409020024ULL, 0x1010202020180080ULL,
    0xA010008200202200ULL, 0x2098015100019004ULL, 0x0002041440810811ULL, 0x802A02020000B098ULL,
    0x0009015090004060ULL, 0x4000821082081001ULL, 0x0100210040420800ULL, 0x0800004010488A00ULL,
    0x2000081104004040ULL, 0x4C8E029015000082ULL, 0x0420340322224842ULL, 0x1298260043400210ULL,
    0x0000822802400008ULL, 0x00008A0101600000ULL, 0x3040003412080021ULL, 0x3040290220884800ULL,
    0x4A1500401041004AULL, 0x8010200282020781ULL, 0x0020203142209091ULL, 0x0070300600902110ULL,
    0x0040808800B62048ULL, 0x0000810400C44420ULL, 0x00080400440C0441ULL, 0x8340080020840411ULL,
    0x0000000104208200ULL, 0x0000800810D00080ULL, 0x0400530411080200ULL, 0x4040702400932244ULL
};

void baueMagie(Magie (&magie)[64], Bitboard* tabelle, const Bitboard (&faktoren)[64], const int (&richtungen)[4][2]) {
    Bitboard* frei = tabelle;
    for (int feld = 0; feld < 64; ++feld) {
        // The board edge never blocks anything further, so it is left out of the mask.
        Bitboard rand = ((Reihe1 | Reihe8) & ~(reiheVon(feld) == 0 ? Reihe1 : reiheVon(feld) == 7 ? Reihe8 : 0)) |
                        ((LinieA | LinieH) & ~(linieVon(feld) == 0 ? LinieA : linieVon(feld) == 7 ? LinieH : 0));
        Magie& m = magie[feld];
        // Only the far ends are cut. A square on rank 1 keeps the other rank-1 squares, since they
        // can still block along that rank. Example: a rook on a1 keeps b1-g1 and a2-a7, which is
        // 12 bits, so its shift is 52 and its slice has 4096 entries.
        m.maske = strahlen(feld, 0, richtungen) & ~rand;
        const int bits = anzahlBits(m.maske);
        m.verschiebung = 64 - bits;
        m.faktor = faktoren[feld];
        m.tabelle = frei;
        Bitboard b = 0;
        do {  // every subset of the mask
            frei[m.index(b)] = strahlen(feld, b, richtungen);
            // Steps b through every subset of the mask in increasing order and returns to 0 after
            // the full mask, which ends the loop. Example with mask 101 (binary): 000, 001, 100,
            // 101, then 000.
            b = (b - m.maske) & m.maske;
        } while (b);
        frei += std::size_t(1) << bits;
    }
}

void baueTabellen() {
    constexpr int Springer[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    constexpr int Koenig[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (int f = 0; f < 64; ++f) {
        SpringerAngriffe[f] = schritte(f, Springer);
        KoenigAngriffe[f] = schritte(f, Koenig);
        // Built from the shift helpers on a single bit, so a square on the a- or h-file attacks
        // only one square.
        BauernAngriffe[Weiss][f] = bauernSchlagLinks<Weiss>(bit(f)) | bauernSchlagRechts<Weiss>(bit(f));
        BauernAngriffe[Schwarz][f] = bauernSchlagLinks<Schwarz>(bit(f)) | bauernSchlagRechts<Schwarz>(bit(f));
    }
    baueMagie(TurmMagie, TurmTabelle, TurmFaktoren, TurmRichtungen);
    baueMagie(LaeuferMagie, LaeuferTabelle, LaeuferFaktoren, LaeuferRichtungen);
    // Runs after both magic builds because it queries the slider lookups. Pairs with no common
    // line, and pairs with a equal to b, stay 0.
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) {
            Zwischen[a][b] = Linie[a][b] = 0;
            if (a == b) continue;
            // Two distinct squares share at most one line, so at most one of the two attack
            // functions finds b.
            for (auto angriff : {laeuferAngriffe, turmAngriffe}) {
                if (angriff(a, 0) & bit(b)) {
                    // Attacks from each end, with only the other end occupied, meet just on the
                    // squares strictly between them. Example with a1 and a4 as rooks: a2 and a3.
                    Zwischen[a][b] = angriff(a, bit(b)) & angriff(b, bit(a));
                    // Empty-board rays of the same kind from both ends share the rest of that
                    // line. Adding both ends gives, for a1 and a4, the whole a-file.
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
