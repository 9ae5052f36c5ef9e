// The material entry: each side's total, the balance with its trade bonus,
// the imbalance term and the game phase.
#include <algorithm>

#include "bewertung.h"

namespace halveric {

namespace {

int summe(const Seite_t& s) {
    int m = 0;
    for (int art = Bauer; art <= Dame; ++art) m += materialwert(art, s.anzahlArt[art]);
    return m;
}

// Imbalance of side `s` against `g`, from s's point of view.
Packwert ungleichgewicht(const Seite_t& s, const Seite_t& g) {
    const int r = s.anzahlArt[Turm], q = s.anzahlArt[Dame];
    const int springerG = std::min<int>(g.anzahlArt[Springer], 10), laeuferG = std::min<int>(g.anzahlArt[Laeufer], 10);
    Packwert u = r * (RN[springerG] + RB[laeuferG]) + q * (QN[springerG] + QB[laeuferG]) +
                 q * QR[std::min(r, 10)] + q * QP[std::min<int>(s.anzahlArt[Bauer], 8)];
    if (s.anzahlArt[Laeufer] >= 2) u += Laeuferpaar;
    return u;
}

}  // namespace

const MaterialEintrag_t& materialEintrag(const Stellung_t& st, std::uint64_t materialSchluessel,
                                         Bewertungscache_t& cache) {
    MaterialEintrag_t& e = cache.material[materialSchluessel & (Bewertungscache_t::MaterialEintraege - 1)];
    if (e.schluessel == materialSchluessel) return e;
    const Seite_t& w = st.seite[Weiss];
    const Seite_t& b = st.seite[Schwarz];
    const int mw = summe(w), mb = summe(b);
    std::int64_t f = mw - mb;
    if (mw != mb) {
        // Trading down favours the side ahead, the more so the less material is left.
        const std::int64_t pw = materialwert(Bauer, w.anzahlArt[Bauer]), pb = materialwert(Bauer, b.anzahlArt[Bauer]);
        f += ((pb - pw) * 507 + f * 217) * (25000 - mw - mb) / (std::int64_t(1) << 28);
    }
    e.schluessel = materialSchluessel;
    e.material[Weiss] = mw;
    e.material[Schwarz] = mb;
    e.bilanz = int(f);
    e.ungleichgewicht = ungleichgewicht(w, b) - ungleichgewicht(b, w);
    const int ueber = mw + mb - 25000;
    e.phase = ueber < 0 ? 0 : std::min(256, int(std::int64_t(ueber) * 986 / 65536));
    return e;
}

}  // namespace halveric
