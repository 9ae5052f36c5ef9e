// Endgame recognizers for positions with at most six pieces: exact values
// for known endings, an adjustment for drawish rook endings, and the
// pawnless rule. Rules for other material pass.
#include <algorithm>
#include <cstdlib>

#include "bewertung.h"
#include "masken.h"

namespace halveric {

namespace {

struct Material_t {
    int bauern, springer, laeufer, tuerme, damen;
    int leichte() const { return springer + laeufer; }
    int figuren() const { return springer + laeufer + tuerme + damen; }  // besides king and pawns
};

Material_t zaehle(const Seite_t& s) {
    return {s.anzahlArt[Bauer], s.anzahlArt[Springer], s.anzahlArt[Laeufer], s.anzahlArt[Turm], s.anzahlArt[Dame]};
}

// A value from the strong side's view, as the side to move sees it.
Erkennung_t exakt(const Stellung_t& st, int stark, int wert) {
    return {Erkannt::Exakt, st.amZug == stark ? wert : -wert};
}

// King and pawn against king: a rook pawn with the defending king in front
// is a draw; a pawn the defending king cannot catch queens.
Erkennung_t bauerGegenKoenig(const Stellung_t& st, int stark) {
    const int schwach = stark ^ 1;
    const int b = st.seite[stark].felder[Bauer][0];
    const int ks = st.koenigsfeld(stark), kw = st.koenigsfeld(schwach);
    const int linie = linieVon(b);
    if ((linie == 0 || linie == 7) && (VorneSpalte[stark][b] & bit(kw))) return exakt(st, stark, 0);
    const int umwandlung = feldAus(linie, stark == Weiss ? 7 : 0);
    const int weg = 7 - std::max(relativeReihe(stark, b), 2);
    const int einholen = abstand(kw, umwandlung) - (st.amZug == schwach);
    if (einholen > weg && !(VorneSpalte[stark][b] & bit(ks)))
        return exakt(st, stark, 8000 + 100 * relativeReihe(stark, b));
    return {};
}

// Bishop and rook pawn of the wrong colour: a draw once the defending king
// reaches the corner.
Erkennung_t laeuferUndBauer(const Stellung_t& st, int stark) {
    const int b = st.seite[stark].felder[Bauer][0];
    const int linie = linieVon(b);
    if (linie != 0 && linie != 7) return {};
    const int umwandlung = feldAus(linie, stark == Weiss ? 7 : 0);
    const bool laeuferHell = st.seite[stark].figuren[Laeufer] & HelleFelder;
    const bool eckeHell = bit(umwandlung) & HelleFelder;
    if (laeuferHell != eckeHell && abstand(st.koenigsfeld(stark ^ 1), umwandlung) <= 1) return exakt(st, stark, 0);
    return {};
}

// Bishop and knight mate: the defending king belongs in a corner of the bishop's colour.
Erkennung_t laeuferUndSpringer(const Stellung_t& st, int stark) {
    const int kw = st.koenigsfeld(stark ^ 1);
    const bool hell = st.seite[stark].figuren[Laeufer] & HelleFelder;
    const int ecke = hell ? std::min(abstand(kw, A8), abstand(kw, H1)) : std::min(abstand(kw, H8), abstand(kw, A1));
    return exakt(st, stark, 6000 + 200 * (7 - ecke) + 50 * (7 - abstand(kw, st.koenigsfeld(stark))));
}

// Small edges in mostly drawn endings: the stronger side drives the defending king outwards.
Erkennung_t kleinerVorteil(const Stellung_t& st, int stark, int grundwert) {
    return exakt(st, stark, grundwert + zentrumsabstand(st.koenigsfeld(stark ^ 1)) / 2);
}

// No pawns and no earlier rule: the material difference, squeezed below a
// rook's worth, plus driving the losing king to the edge and closing in.
int ohneBauern(const Stellung_t& st, const Material_t (&m)[2]) {
    auto summe = [](const Material_t& x) {
        return materialwert(Springer, x.springer) + materialwert(Laeufer, x.laeufer) + materialwert(Turm, x.tuerme) +
               materialwert(Dame, x.damen);
    };
    const int a = summe(m[Weiss]), b = summe(m[Schwarz]);
    if (a == b) return 0;
    int c = a - b;
    if (c > 3435)
        c += 200;
    else if (c > 0)
        c = std::max(0, (c - 1000) / 2);
    if (c < -3435)
        c -= 200;
    else if (c < 0)
        c = std::min(0, (c + 1000) / 2);
    const int kw = st.koenigsfeld(Weiss), kb = st.koenigsfeld(Schwarz);
    const int dl = std::abs(linieVon(kw) - linieVon(kb)), dr = std::abs(reiheVon(kw) - reiheVon(kb));
    const int h = 5 - 2 * std::max(dl, dr) - std::min(dl, dr);
    return c + zentrumsabstand(kb) - zentrumsabstand(kw) + (a > b ? 2 * h : -2 * h);
}

}  // namespace

Erkennung_t erkenne(const Stellung_t& st) {
    const int alle = st.seite[Weiss].anzahl + st.seite[Schwarz].anzahl;
    if (alle > 6) return {};
    const Material_t m[2] = {zaehle(st.seite[Weiss]), zaehle(st.seite[Schwarz])};

    for (int stark = Weiss; stark <= Schwarz; ++stark) {
        const Material_t& s = m[stark];
        const Material_t& w = m[stark ^ 1];
        const bool ohneGegner = w.bauern + w.figuren() == 0;
        if (s.bauern == 1 && w.bauern == 0) {
            // Rook and pawn against rook with the defending king in front of the pawn holds often.
            if (alle == 5 && s.tuerme == 1 && s.figuren() == 1 && w.tuerme == 1 && w.figuren() == 1) {
                const int b = st.seite[stark].felder[Bauer][0];
                if (VorneSpalte[stark][b] & bit(st.koenigsfeld(stark ^ 1)))
                    return {Erkannt::Zuschlag, st.amZug == stark ? -600 : 600};
            }
            if (alle == 4 && ohneGegner && s.laeufer == 1) return laeuferUndBauer(st, stark);
            if (alle == 3) return bauerGegenKoenig(st, stark);
        }
        if (s.bauern + w.bauern > 0) continue;
        if (alle == 5 && s.tuerme == 1 && s.leichte() == 1 && s.figuren() == 2 && w.tuerme == 1 && w.figuren() == 1)
            return kleinerVorteil(st, stark, 150);
        if (alle == 4 && s.figuren() == 1 && w.figuren() == 1) {
            if (s.leichte() == w.leichte() && s.tuerme == w.tuerme) return exakt(st, stark, 0);
            if (s.tuerme == 1 && w.leichte() == 1) return kleinerVorteil(st, stark, 100);
        }
        if (alle == 4 && ohneGegner && s.springer == 2) return exakt(st, stark, 1);
        if (alle == 4 && ohneGegner && s.springer == 1 && s.laeufer == 1) return laeuferUndSpringer(st, stark);
        if (alle == 3 && s.leichte() == 1) return exakt(st, stark, 0);
    }
    if (m[Weiss].bauern + m[Schwarz].bauern == 0) {
        const int wert = ohneBauern(st, m);
        return {Erkannt::Exakt, st.amZug == Weiss ? wert : -wert};
    }
    return {};
}

}  // namespace halveric
