// The pawn entry: the packed pawn-structure score and the pawn sets the
// piece terms and king safety read.
#include "board/bitboard.h"
#include "bewertung.h"
#include "masken.h"

namespace halveric {

namespace {

template <int Us>
Bitboard bauernangriffe(Bitboard bauern) {
    return bauernSchlagLinks<Us>(bauern) | bauernSchlagRechts<Us>(bauern);
}

// The table square of a side's piece: black reads the mirrored square.
template <int Us>
constexpr int tabellenfeld(int feld) {
    return Us == Weiss ? feld : 63 - feld;
}

template <int Us>
Packwert bauernstruktur(const Stellung_t& st, BauernEintrag_t& e) {
    constexpr int Them = Us ^ 1;
    const Bitboard eigen = st.seite[Us].figuren[Bauer], feind = st.seite[Them].figuren[Bauer];
    const Bitboard eigeneAngriffe = bauernangriffe<Us>(eigen), feindAngriffe = bauernangriffe<Them>(feind);
    Packwert w = 0;

    for (int l = 0; l < 8; ++l) {
        const int n = anzahlBits(eigen & LinienMaske[l]);
        if (!n) {
            e.linienOhne[Us] |= std::uint8_t(1 << l);
            continue;
        }
        if (n > 2) w -= (n - 2) * Dreifachbauer;
        if (!(eigen & Nachbarlinien[l])) {
            w -= (l == 0 || l == 7) ? IsoliertRand : IsoliertInnen;
            if (n >= 2) w -= IsoliertDoppelt;
        }
    }

    for (Bitboard b = eigen; b;) {
        const int f = nimmErstesBit(b);
        const int l = linieVon(f), r = relativeReihe(Us, f);
        w += Bauernfelder[tabellenfeld<Us>(f)];
        const Bitboard nachbarn = eigen & Nachbarlinien[l];
        // Only neighbours that stand beside or behind could still defend it; an
        // isolated pawn has none either. (A pawn set up on its last rank has no
        // square in front.)
        if (!(nachbarn & ~RaumVorne[Us][f]) && r < 7) {
            if (nachbarn) w -= Ungestuetzt;
            const int vorne = vor(Us, f);
            if (feindAngriffe & bit(vorne)) {
                w -= Rueckstaendig;
                if (feind & bit(vorne)) w -= RueckstaendigBlockiert;
                if (!(feind & LinienMaske[l])) e.rueckstaendigOffen |= bit(f);
            }
        }
        if (!(feind & Freibauernspanne[Us][f])) {
            e.freibauern[Us] |= bit(f);
            w += Freibauern[tabellenfeld<Us>(f)];
        } else if ((r == 4 || r == 5) && !(feind & (bit(vor(Us, f)) | bit(vor(Us, vor(Us, f)))))) {
            const int stopper = anzahlBits(feind & Nachbarlinien[l] & RaumVorne[Us][f]);
            const int helfer = anzahlBits(nachbarn & ~RaumVorne[Us][f]);
            if (stopper < helfer) w += r == 5 ? KandidatReihe6 : KandidatReihe5;
        }
    }

    for (Bitboard b = e.freibauern[Us]; b;) {
        const int f = nimmErstesBit(b);
        const int r = reiheVon(f);
        for (Bitboard n = e.freibauern[Us] & Nachbarlinien[linieVon(f)]; n;) {
            const int d = reiheVon(nimmErstesBit(n)) - r;
            if (d >= -1 && d <= 1) {
                w += VerbundenerFreibauer[relativeReihe(Us, f)];
                break;
            }
        }
    }

    // Outposts: squares the enemy pawns cannot attack, even after one or two
    // steps over squares that our pawns neither hold nor attack.
    const Bitboard gesperrt = eigen | eigeneAngriffe;
    const Bitboard schritt1 = vorwaerts<Them>(feind) & ~gesperrt;
    const Bitboard schritt2 = vorwaerts<Them>(schritt1) & ~gesperrt;
    e.vorposten[Us] = eigeneAngriffe & ~bauernangriffe<Them>(feind | schritt1 | schritt2);

    // Shelter pawns: defended ones, and those on the second rank of a file on
    // which our pawns attack the third or fourth rank.
    Bitboard linien = 0;
    const Bitboard vorfeld = eigeneAngriffe & (relativeReiheMaske(Us, 2) | relativeReiheMaske(Us, 3));
    for (int l = 0; l < 8; ++l)
        if (vorfeld & LinienMaske[l]) linien |= LinienMaske[l];
    e.schutz[Us] = (eigen & eigeneAngriffe) | (eigen & relativeReiheMaske(Us, 1) & linien);
    return w;
}

int linienspanne(Bitboard b, int& links, int& rechts) {
    links = 8;
    rechts = -1;
    for (; b;) {
        const int l = linieVon(nimmErstesBit(b));
        if (l < links) links = l;
        if (l > rechts) rechts = l;
    }
    return rechts - links;
}

// Passed pawns outside the file range of the enemy's passed pawns.
int aussenFreibauern(Bitboard eigene, Bitboard feindliche) {
    int links, rechts;
    if (!eigene || linienspanne(feindliche, links, rechts) < 0) return 0;
    int n = 0;
    for (Bitboard b = eigene; b;) {
        const int l = linieVon(nimmErstesBit(b));
        n += l < links - 1 || l > rechts + 1;
    }
    return n;
}

}  // namespace

const BauernEintrag_t& bauernEintrag(const Stellung_t& st, std::uint64_t bauernSchluessel, Bewertungscache_t& cache) {
    BauernEintrag_t& e = cache.bauern[bauernSchluessel & (Bewertungscache_t::BauernEintraege - 1)];
    if (e.schluessel == bauernSchluessel) return e;
    e = BauernEintrag_t{};
    e.schluessel = bauernSchluessel;
    e.wert = bauernstruktur<Weiss>(st, e) - bauernstruktur<Schwarz>(st, e);
    e.wert += (aussenFreibauern(e.freibauern[Weiss], e.freibauern[Schwarz]) -
               aussenFreibauern(e.freibauern[Schwarz], e.freibauern[Weiss])) *
              AussenFreibauer;
    return e;
}

}  // namespace halveric
