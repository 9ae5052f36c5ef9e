/*
 * Applies a move to the position in place. It builds the new hash, pawn and material keys from the
 * old record, which it leaves untouched. It fills an undo record whose function pointer picks the
 * matching unmake routine: quiet move, capture, en passant, promotion or castling. Each unmake
 * first restores the side to move, the en-passant square and the castling rights. It then reverses
 * bitboards and square lists through the saved list indices, so the lists regain their exact
 * earlier order. A move that leaves the own king attacked is unmade inside mache before it returns
 * false.
 */
#include "zugausfuehrung.h"

#include "angriffe.h"
#include "schluessel.h"

namespace halveric {

namespace {

// Requires a piece of kind art on feld; nothing else stops the scan.
inline int indexVon(const Seite_t& s, int art, int feld) {
    int i = 0;
    while (s.felder[art][i] != feld) ++i;
    return i;
}

// The last entry of the list takes the place of the removed one.
inline void entferne(Seite_t& s, int art, int index, int feld) {
    s.figuren[art] ^= bit(feld);
    s.alle ^= bit(feld);
    // Example: list a2,b2,c2 with index 0 removed becomes c2,b2 with count 2. The bitboards flip
    // by XOR, so feld must really hold that piece.
    s.felder[art][index] = s.felder[art][--s.anzahlArt[art]];
    --s.anzahl;
}

// Exact inverse of entferne: the list order is restored as well.
inline void setzeZurueck(Seite_t& s, int art, int index, int feld) {
    s.figuren[art] |= bit(feld);
    s.alle |= bit(feld);
    // Continuing the example, c2 goes back to slot 2 and a2 to slot 0, giving a2,b2,c2 again. This
    // holds only if removals are undone in reverse order.
    s.felder[art][s.anzahlArt[art]++] = s.felder[art][index];
    s.felder[art][index] = std::uint8_t(feld);
    ++s.anzahl;
}

// Flips the side back first, so st.amZug names the mover again for the unmake steps that follow.
inline void stelleRahmenHer(Stellung_t& st, const Zugruecknahme_t& r) {
    st.amZug ^= 1;
    st.epFeld = r.epFeld;
    st.rochaden = r.rochaden;
}

// Moving is an XOR of origin and target, so the same mask undoes it. The list slot saved by make
// gets the origin back.
inline void bewegeZurueck(Seite_t& s, int art, const Zugruecknahme_t& r) {
    s.figuren[art] ^= r.bewegung;
    s.alle ^= r.bewegung;
    s.felder[art][r.indexBewegt] = std::uint8_t(herkunftFeld(r.zug));
}

void nimmZugZurueck(const Zugruecknahme_t& r) {
    Stellung_t& st = *r.stellung;
    stelleRahmenHer(st, r);
    // Keys are not touched here, because they live in the separate record that the caller keeps.
    bewegeZurueck(st.seite[st.amZug], zugArt(r.zug), r);
}

void nimmSchlagzugZurueck(const Zugruecknahme_t& r) {
    Stellung_t& st = *r.stellung;
    stelleRahmenHer(st, r);
    bewegeZurueck(st.seite[st.amZug], zugArt(r.zug), r);
    // The mover has already left the target square before the captured piece returns to its saved
    // slot in the opponent's list.
    setzeZurueck(st.seite[st.amZug ^ 1], r.geschlageneArt, r.indexGeschlagen, zielFeld(r.zug));
}

void nimmEnPassantZurueck(const Zugruecknahme_t& r) {
    Stellung_t& st = *r.stellung;
    stelleRahmenHer(st, r);
    bewegeZurueck(st.seite[st.amZug], Bauer, r);
    // The captured pawn stood beside the target, not on it, so its square is read from the saved
    // bitboard.
    setzeZurueck(st.seite[st.amZug ^ 1], Bauer, r.indexGeschlagen, erstesBit(r.geschlagen));
}

void nimmUmwandlungZurueck(const Zugruecknahme_t& r) {
    Stellung_t& st = *r.stellung;
    stelleRahmenHer(st, r);
    Seite_t& eigen = st.seite[st.amZug];
    const int nach = zielFeld(r.zug);
    // Promotion kinds 7-10 map onto piece kinds 2-5. For example, UmwDame gives 10 - 7 + 2 = 5,
    // which is Dame.
    const int neueArt = zugArt(r.zug) - UmwSpringer + Springer;
    // The promoted piece is the last of its list.
    eigen.figuren[neueArt] ^= bit(nach);
    eigen.alle ^= bit(nach);
    // Lowering the count drops that last entry without a search. This works only while make's
    // append is the newest change to that list.
    --eigen.anzahlArt[neueArt];
    --eigen.anzahl;
    setzeZurueck(eigen, Bauer, r.indexBewegt, herkunftFeld(r.zug));
    // r.geschlagen is nonzero only when the promotion captured.
    if (r.geschlagen) setzeZurueck(st.seite[st.amZug ^ 1], r.geschlageneArt, r.indexGeschlagen, nach);
}

// The king's target decides the wing: the g-file (file 6) means king-side, and anything else means
// queen-side.
inline bool istKurzeRochade(int koenigZiel) { return linieVon(koenigZiel) == 6; }

void nimmRochadeZurueck(const Zugruecknahme_t& r) {
    Stellung_t& st = *r.stellung;
    stelleRahmenHer(st, r);
    Seite_t& eigen = st.seite[st.amZug];
    const int von = herkunftFeld(r.zug), nach = zielFeld(r.zug);
    const int turmVon = istKurzeRochade(nach) ? eigen.turmKurz : eigen.turmLang;
    const int turmNach = grundreihe(st.amZug) + (istKurzeRochade(nach) ? 5 : 3);
    // Bits are cleared and then set rather than XORed, because in Chess960 the king or rook may
    // end on a square that one of them started on.
    eigen.alle = (eigen.alle & ~(bit(nach) | bit(turmNach))) | bit(von) | bit(turmVon);
    // The king list holds only index 0, so the king bitboard is simply overwritten with one
    // square.
    eigen.figuren[Koenig] = bit(von);
    eigen.felder[Koenig][0] = std::uint8_t(von);
    eigen.figuren[Turm] = (eigen.figuren[Turm] & ~bit(turmNach)) | bit(turmVon);
    eigen.felder[Turm][r.indexBewegt] = std::uint8_t(turmVon);
}

// Removes the captured piece on `feld` from the opponent, with its keys.
inline void schlage(Stellung_t& st, int gegner, int feld, int art, Stellungsinfo_t& neu, std::uint64_t& k,
                    Zugruecknahme_t& r) {
    Seite_t& feind = st.seite[gegner];
    r.geschlageneArt = std::uint8_t(art);
    r.geschlagen = bit(feld);
    // The index is saved before entferne reorders the list, so unmake can put the piece back into
    // the same slot.
    r.indexGeschlagen = std::uint8_t(indexVon(feind, art, feld));
    entferne(feind, art, r.indexGeschlagen, feld);
    std::uint64_t figur = figurSchluessel(gegner, art, feld);
    k ^= figur;
    if (art == Bauer) neu.bauernSchluessel ^= figur;
    // The material key is a sum of per-piece factors, so a capture subtracts one. The hash parts
    // use XOR instead.
    neu.materialSchluessel -= MaterialFaktor[gegner][art];
}

inline void aktualisiereUngleicheLaeufer(const Stellung_t& st, Bitboard weissVorher, Bitboard schwarzVorher,
                                         Stellungsinfo_t& neu) {
    // Adds the change of the bishop term between the sets before and after the move, so the key
    // holds the term for the current bishops only.
    neu.materialSchluessel += ungleicheLaeufer(st.seite[Weiss].figuren[Laeufer], st.seite[Schwarz].figuren[Laeufer]) -
                              ungleicheLaeufer(weissVorher, schwarzVorher);
}

template <bool Voll>
bool mache(Stellung_t& st, const Stellungsinfo_t& alt, Stellungsinfo_t& neu, Zug_t z, Zugruecknahme_t& r) {
    const int us = st.amZug, them = us ^ 1;
    const int von = herkunftFeld(z), nach = zielFeld(z), art = zugArt(z);
    Seite_t& eigen = st.seite[us];
    Seite_t& feind = st.seite[them];
    // The bishop sets are taken before anything changes, for that term's update after a capture or
    // promotion.
    const Bitboard laeuferWeiss = st.seite[Weiss].figuren[Laeufer], laeuferSchwarz = st.seite[Schwarz].figuren[Laeufer];

    r.stellung = &st;
    r.epFeld = st.epFeld;
    r.rochaden = st.rochaden;
    r.zug = z;
    r.geschlagen = 0;
    r.geschlageneArt = KeineArt;
    // bewegung is the XOR mask of origin and target, and unmake reuses it unchanged.
    r.bewegung = bit(von) ^ bit(nach);
    neu.bauernSchluessel = alt.bauernSchluessel;
    neu.materialSchluessel = alt.materialSchluessel;
    // The side, castling and en-passant terms of the old position are removed now. The new ones
    // are XORed in at the end, once the rights and en-passant square are final.
    std::uint64_t k = alt.schluessel ^ SchwarzAmZug ^ rochadeSchluessel(st.rochaden) ^ epSchluessel(st.epFeld);
    st.epFeld = 0;

    // Codes 1-6 are ordinary moves of that piece kind.
    if (art <= Koenig) {
        if (feind.alle & bit(nach)) {
            // Pawns are tested directly before falling back to artAuf's scan over the kinds.
            int geschlagen = feind.figuren[Bauer] & bit(nach) ? Bauer : st.artAuf(them, nach);
            schlage(st, them, nach, geschlagen, neu, k, r);
            if (geschlagen == Laeufer) aktualisiereUngleicheLaeufer(st, laeuferWeiss, laeuferSchwarz, neu);
            r.zuruecknehmen = nimmSchlagzugZurueck;
        } else {
            r.zuruecknehmen = nimmZugZurueck;
        }
        // The king's list has a single entry, so its index is 0 without a search.
        r.indexBewegt = std::uint8_t(art == Koenig ? 0 : indexVon(eigen, art, von));
        eigen.figuren[art] ^= r.bewegung;
        eigen.alle ^= r.bewegung;
        eigen.felder[art][r.indexBewegt] = std::uint8_t(nach);
        std::uint64_t figur = figurSchluessel(us, art, von) ^ figurSchluessel(us, art, nach);
        k ^= figur;
        // Example: white e2 (52) to e4 (36) gives 52^36 = 16, and the skipped square is (52+36)/2
        // = 44, which is e3. The attack table from e3 then finds any black pawn on d4 or f4.
        if (art == Bauer) {
            neu.bauernSchluessel ^= figur;
            // Only a double step next to an enemy pawn leaves an en-passant square.
            if ((von ^ nach) == 16 && (BauernAngriffe[us][(von + nach) / 2] & feind.figuren[Bauer]))
                st.epFeld = std::uint8_t((von + nach) / 2);
        } else if (art == Koenig) {
            // Any king move ends both of the mover's castling rights.
            st.rochaden &= us == Weiss ? ~(WeissKurz | WeissLang) : ~(SchwarzKurz | SchwarzLang);
        }
    } else if (art == Rochade) {
        const bool kurz = istKurzeRochade(nach);
        const int turmVon = kurz ? eigen.turmKurz : eigen.turmLang;
        // Rook origins vary in Chess960, but the targets are fixed on the back rank: the f-file
        // (5) for king-side and the d-file (3) for queen-side.
        const int turmNach = grundreihe(us) + (kurz ? 5 : 3);
        r.indexBewegt = std::uint8_t(indexVon(eigen, Turm, turmVon));
        eigen.alle = (eigen.alle & ~(bit(von) | bit(turmVon))) | bit(nach) | bit(turmNach);
        eigen.figuren[Koenig] = bit(nach);
        eigen.felder[Koenig][0] = std::uint8_t(nach);
        eigen.figuren[Turm] = (eigen.figuren[Turm] & ~bit(turmVon)) | bit(turmNach);
        eigen.felder[Turm][r.indexBewegt] = std::uint8_t(turmNach);
        // King and rook both move, so four piece terms change. Castling changes neither the pawn
        // key nor the material key.
        k ^= figurSchluessel(us, Koenig, von) ^ figurSchluessel(us, Koenig, nach) ^ figurSchluessel(us, Turm, turmVon) ^
             figurSchluessel(us, Turm, turmNach);
        st.rochaden &= us == Weiss ? ~(WeissKurz | WeissLang) : ~(SchwarzKurz | SchwarzLang);
        r.zuruecknehmen = nimmRochadeZurueck;
    } else if (art == EnPassant) {
        // The victim stands one rank behind the target from the mover's view. For example, white
        // capturing to d6 (19) takes the pawn on d5 (27).
        const int opfer = us == Weiss ? nach + 8 : nach - 8;
        schlage(st, them, opfer, Bauer, neu, k, r);
        r.indexBewegt = std::uint8_t(indexVon(eigen, Bauer, von));
        eigen.figuren[Bauer] ^= r.bewegung;
        eigen.alle ^= r.bewegung;
        eigen.felder[Bauer][r.indexBewegt] = std::uint8_t(nach);
        std::uint64_t figur = figurSchluessel(us, Bauer, von) ^ figurSchluessel(us, Bauer, nach);
        k ^= figur;
        neu.bauernSchluessel ^= figur;
        r.zuruecknehmen = nimmEnPassantZurueck;
    } else {  // promotion
        const int neueArt = art - UmwSpringer + Springer;
        // A promotion may also capture, and schlage records the captured piece for unmake.
        if (feind.alle & bit(nach)) schlage(st, them, nach, st.artAuf(them, nach), neu, k, r);
        r.indexBewegt = std::uint8_t(indexVon(eigen, Bauer, von));
        // The pawn leaves through entferne, and the new piece is appended at the end of its list,
        // which nimmUmwandlungZurueck depends on.
        entferne(eigen, Bauer, r.indexBewegt, von);
        eigen.figuren[neueArt] |= bit(nach);
        eigen.alle |= bit(nach);
        eigen.felder[neueArt][eigen.anzahlArt[neueArt]++] = std::uint8_t(nach);
        ++eigen.anzahl;
        std::uint64_t bauer = figurSchluessel(us, Bauer, von);
        k ^= bauer ^ figurSchluessel(us, neueArt, nach);
        neu.bauernSchluessel ^= bauer;
        neu.materialSchluessel += MaterialFaktor[us][neueArt] - MaterialFaktor[us][Bauer];
        // The bishop term changes when a bishop appears or a bishop is taken.
        if (neueArt == Laeufer || r.geschlageneArt == Laeufer)
            aktualisiereUngleicheLaeufer(st, laeuferWeiss, laeuferSchwarz, neu);
        r.zuruecknehmen = nimmUmwandlungZurueck;
    }

    // A rook leaving or taken on its castling start square ends that right.
    if (st.rochaden) {
        // Origin is checked against the own rook squares and target against the enemy's, which
        // covers a rook moving away and a rook being captured.
        if (von == eigen.turmKurz) st.rochaden &= us == Weiss ? ~WeissKurz : ~SchwarzKurz;
        if (von == eigen.turmLang) st.rochaden &= us == Weiss ? ~WeissLang : ~SchwarzLang;
        if (nach == feind.turmKurz) st.rochaden &= them == Weiss ? ~WeissKurz : ~SchwarzKurz;
        if (nach == feind.turmLang) st.rochaden &= them == Weiss ? ~WeissLang : ~SchwarzLang;
    }

    st.amZug = them;
    neu.belegt = eigen.alle | feind.alle;
    neu.schluessel = k ^ rochadeSchluessel(st.rochaden) ^ epSchluessel(st.epFeld);

    // If the mover's king is attacked, the stored unmake restores st. In that case neu is left
    // partly written and must not be used.
    if (feldAngegriffen(st, them, eigen.felder[Koenig][0], neu.belegt)) {
        r.zuruecknehmen(r);
        return false;
    }
    // Attack summaries are built only for legal moves and only in the full variant.
    if constexpr (Voll) berechneAlleAngriffe(st, neu);
    return true;
}

}  // namespace

bool macheZugSchnell(Stellung_t& st, const Stellungsinfo_t& alt, Stellungsinfo_t& neu, Zug_t z, Zugruecknahme_t& r) {
    return mache<false>(st, alt, neu, z, r);
}

bool macheZug(Stellung_t& st, const Stellungsinfo_t& alt, Stellungsinfo_t& neu, Zug_t z, Zugruecknahme_t& r) {
    return mache<true>(st, alt, neu, z, r);
}

std::uint8_t macheNullzug(Stellung_t& st, const Stellungsinfo_t& alt, Stellungsinfo_t& neu) {
    const std::uint8_t ep = st.epFeld;
    // The board is unchanged, so occupancy and attacks are copied. Only the key is fixed: the side
    // is flipped and the old en-passant term is swapped for the term of no square.
    neu = alt;
    neu.schluessel ^= SchwarzAmZug ^ epSchluessel(ep) ^ epSchluessel(0);
    st.amZug ^= 1;
    st.epFeld = 0;
    return ep;
}

// The record is not touched, because the caller goes back to its own old Stellungsinfo_t.
void nimmNullzugZurueck(Stellung_t& st, std::uint8_t epFeld) {
    st.amZug ^= 1;
    st.epFeld = epFeld;
}

}  // namespace halveric
