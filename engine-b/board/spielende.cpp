/*
 * Answers game-end questions on top of the move generator. Each legality test generates the
 * pseudo-legal list and confirms a move by making it and taking it back. macheSpielzug keeps the
 * repetition history that remisZustand reads.
 */
#include "spielende.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "zugausfuehrung.h"
#include "zuggenerator.h"
#include "zugtext.h"

namespace halveric {

bool ungenuegendesMaterial(const Stellung_t& st) {
    const Seite_t& w = st.seite[Weiss];
    const Seite_t& s = st.seite[Schwarz];
    if (w.anzahlArt[Bauer] || s.anzahlArt[Bauer]) return false;
    const int alle = w.anzahl + s.anzahl;
    // Three pieces and no pawns means the two kings plus one more piece. If that piece is a knight
    // or a bishop, the position is a draw.
    if (alle == 3 && (w.anzahlArt[Springer] + w.anzahlArt[Laeufer] + s.anzahlArt[Springer] + s.anzahlArt[Laeufer]) == 1)
        return true;
    const Bitboard laeufer = w.figuren[Laeufer] | s.figuren[Laeufer];
    const Bitboard ausserKoenigen = (w.alle | s.alle) & ~(w.figuren[Koenig] | s.figuren[Koenig]);
    // Every piece other than the kings is a bishop, and all of them, on both sides, stand on one
    // square colour. Bare kings also pass, since both sets are then empty.
    return ausserKoenigen == laeufer && (!(laeufer & HelleFelder) || !(laeufer & ~HelleFelder));
}

int remisZustand(const Stellung_t& st, std::uint64_t schluessel, bool fuenfzig) {
    // More than 100 entries means at least 100 half-moves since the position the history was last
    // reset to.
    if (fuenfzig && st.historieAnzahl > 100) return 50;
    if (ungenuegendesMaterial(st)) return 10;
    int gleich = 0;
    // The last entry is left out. macheSpielzug stores the current position there, so passing the
    // current key would otherwise count itself.
    for (int i = 0; i < st.historieAnzahl - 1; ++i) gleich += st.historie[i] == schluessel;
    return gleich >= 2 ? 3 : gleich == 1 ? 2 : 0;
}

namespace {

// Legality by trial: the fast make refuses a move that leaves the own king attacked, and a
// successful make is taken back at once.
bool zugGeht(const Stellungsinfo_t& info, Stellung_t& st, Zug_t z) {
    Stellungsinfo_t danach;
    Zugruecknahme_t r;
    if (!macheZugSchnell(st, info, danach, z, r)) return false;
    nimmZurueck(r);
    return true;
}

}  // namespace

bool hatLegalenZug(const Stellungsinfo_t& info, Stellung_t& st, int* ergebnis) {
    ZugEintrag_t liste[MaxZuege];
    ZugEintrag_t* ende = erzeugeAlle(info, st, liste);
    for (ZugEintrag_t* p = liste; p != ende; ++p)
        if (zugGeht(info, st, zugAusEintrag(*p))) return true;
    // Being in check decides mate against stalemate. For example, white to move and mated gives
    // -1.
    if (ergebnis) *ergebnis = imSchach(info, st) ? (st.amZug == Weiss ? -1 : 1) : 0;
    return false;
}

int anzahlLegalerZuege(const Stellungsinfo_t& info, Stellung_t& st) {
    ZugEintrag_t liste[MaxZuege];
    ZugEintrag_t* ende = erzeugeAlle(info, st, liste);
    int n = 0;
    for (ZugEintrag_t* p = liste; p != ende; ++p) n += zugGeht(info, st, zugAusEintrag(*p));
    return n;
}

bool istLegal(const Stellungsinfo_t& info, Stellung_t& st, Zug_t z) {
    if (!z) return false;
    ZugEintrag_t liste[MaxZuege];
    ZugEintrag_t* ende = erzeugeAlle(info, st, liste);
    for (ZugEintrag_t* p = liste; p != ende; ++p)
        if (zugAusEintrag(*p) == z) return zugGeht(info, st, z);
    return false;
}

ZugEintrag_t* wurzelzuege(const Stellungsinfo_t& info, Stellung_t& st, const char* texte, bool ausschliessen,
                          ZugEintrag_t* liste) {
    Zug_t genannt[MaxZuege];
    int anzahl = 0;
    for (const char* p = texte; *p;) {
        while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (!*p) break;
        char wort[8] = {};
        std::size_t n = 0;
        while (p[n] && !std::isspace(static_cast<unsigned char>(p[n]))) ++n;
        // Words are cut to seven characters, and the zeroed eighth byte keeps wort terminated.
        std::memcpy(wort, p, n < 7 ? n : 7);
        p += n;
        Zug_t z = textZuZug(st, wort);
        // Texts that do not parse, or name an illegal move, are dropped without notice.
        if (istLegal(info, st, z) && anzahl < MaxZuege) genannt[anzahl++] = z;
    }
    ZugEintrag_t* ende = liste;
    if (!ausschliessen) {
        for (int i = 0; i < anzahl; ++i)
            if (std::find(liste, ende, genannt[i]) == ende) *ende++ = genannt[i];
        return ende;
    }
    ZugEintrag_t alle[MaxZuege];
    ZugEintrag_t* alleEnde = erzeugeAlle(info, st, alle);
    for (ZugEintrag_t* p = alle; p != alleEnde; ++p) {
        Zug_t z = zugAusEintrag(*p);
        // Illegal or unreadable texts never reach genannt, so they exclude nothing here.
        if (std::find(genannt, genannt + anzahl, z) == genannt + anzahl && zugGeht(info, st, z)) *ende++ = z;
    }
    return ende;
}

bool macheSpielzug(Stellung_t& st, Stellungsinfo_t& info, Zug_t z) {
    if (!istLegal(info, st, z)) return false;
    const bool unumkehrbar = zugArt(z) == Bauer || zugArt(z) == EnPassant || (zugArt(z) >= UmwSpringer && zugArt(z) <= UmwDame) ||
                             (zugArt(z) <= Koenig && (st.seite[st.amZug ^ 1].alle & bit(zielFeld(z))));
    Stellungsinfo_t danach;
    Zugruecknahme_t r;
    macheZug(st, info, danach, z, r);
    info = danach;
    if (unumkehrbar) {
        st.historieAnzahl = 1;
        st.historie[0] = info.schluessel;
    } else if (st.historieAnzahl <= 100) {
        st.historie[st.historieAnzahl++] = info.schluessel;
    }
    return true;
}

}  // namespace halveric
