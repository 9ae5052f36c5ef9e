/*
 * Converts between the engine's move values and text: coordinate text out, coordinate or castling
 * text in, and SAN text in. Writing picks the castling form from the position's chess960 and
 * rochadeText flags and the requested Rochadeschrift. textZuZug only parses and builds a move,
 * with no legality check. sanZuZug strips markers, parses what is left and compares it with every
 * generated move, keeping only moves that macheZugSchnell accepts, and it succeeds on exactly one
 * match. The helpers read squares, and piece and promotion letters in English and German.
 */
#include "zugtext.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "angriffe.h"
#include "spielende.h"
#include "zugausfuehrung.h"
#include "zuggenerator.h"

namespace halveric {

namespace {

// Writes the file letter, then the rank digit, with no terminator. It returns the pointer past
// them so calls can be chained: file 4, rank 3 gives "e4".
char* feldText(int feld, char* p) {
    *p++ = char('a' + linieVon(feld));
    *p++ = char('1' + reiheVon(feld));
    return p;
}

// Reads exactly two characters and gives -1 if either lies outside a–h or 1–8. Callers make sure
// two characters are there.
int leseFeld(const char* p) {
    if (p[0] < 'a' || p[0] > 'h' || p[1] < '1' || p[1] > '8') return -1;
    return feldAus(p[0] - 'a', p[1] - '1');
}

// Promotion letters in English and German: N/S knight, B/L bishop, R/T rook, Q/D queen.
int umwandlungAus(char c) {
    // Casts to unsigned char first, because toupper on a negative char is undefined. A 0 result
    // means "no promotion" to the callers.
    switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'N': case 'S': return UmwSpringer;
        case 'B': case 'L': return UmwLaeufer;
        case 'R': case 'T': return UmwTurm;
        case 'Q': case 'D': return UmwDame;
        default: return 0;
    }
}

// Only capital letters count, so a leading file letter such as 'b' stays a pawn move in sanZuZug.
int figurAus(char c) {
    switch (c) {
        case 'K': return Koenig;
        case 'D': case 'Q': return Dame;
        case 'T': case 'R': return Turm;
        case 'L': case 'B': return Laeufer;
        case 'S': case 'N': return Springer;
        default: return 0;
    }
}

// Builds the king's move to file g (+6) or c (+2) of the mover's home rank, of kind Rochade;
// castling rights are not checked here.
Zug_t rochadeZug(const Stellung_t& st, bool kurz) {
    const int k = st.koenigsfeld(st.amZug);
    return baueZug(k, grundreihe(st.amZug) + (kurz ? 6 : 2), Rochade);
}

// Tests the single right for the side to move and the wing asked for.
bool rochadeRecht(const Stellung_t& st, bool kurz) {
    return st.rochaden & (st.amZug == Weiss ? (kurz ? WeissKurz : WeissLang) : (kurz ? SchwarzKurz : SchwarzLang));
}

// substr clamps to the text's length, so a text shorter than the prefix just compares unequal.
bool beginntMit(std::string_view text, std::string_view anfang) { return text.substr(0, anfang.size()) == anfang; }

}  // namespace

int zugText(const Stellung_t& st, Zug_t z, char* text, Rochadeschrift schrift) {
    char* p = text;
    // Kind 0 is "no move": "0000" and its terminator, 5 bytes.
    if (zugArt(z) == 0) {
        std::memcpy(text, "0000", 5);
        return 4;
    }
    const int von = herkunftFeld(z), nach = zielFeld(z);
    const bool koenigNimmtTurm = schrift == Rochadeschrift::KoenigNimmtTurm;
    // Standard chess with WieStellung falls to the else branch, so castling is written as the
    // king's move, e.g. "e1g1".
    if (zugArt(z) == Rochade && (st.chess960 || koenigNimmtTurm)) {
        const bool kurz = linieVon(nach) == 6;
        if (!st.rochadeText && !koenigNimmtTurm) {
            const char* rochade = kurz ? "O-O" : "O-O-O";
            std::strcpy(text, rochade);
            return int(std::strlen(rochade));
        }
        // The side is taken from whether the origin lies in Reihe1. The text is king square then
        // own rook square: king e1, short rook h1 gives "e1h1".
        const int us = (bit(von) & Reihe1) ? Weiss : Schwarz;
        p = feldText(von, p);
        p = feldText(kurz ? st.seite[us].turmKurz : st.seite[us].turmLang, p);
    } else {
        p = feldText(von, p);
        p = feldText(nach, p);
        // Indexes "nbrq" by the distance from UmwSpringer, so the four promotion kinds must stay
        // consecutive in that order.
        if (zugArt(z) >= UmwSpringer && zugArt(z) <= UmwDame) *p++ = "nbrq"[zugArt(z) - UmwSpringer];
    }
    *p = 0;
    return int(p - text);
}

std::string zugText(const Stellung_t& st, Zug_t z, Rochadeschrift schrift) {
    // 8 bytes hold the longest text, 5 characters such as "e7e8q" or "O-O-O", plus the terminator.
    char text[8];
    int n = zugText(st, z, text, schrift);
    return std::string(text, std::size_t(n));
}

Zug_t textZuZug(const Stellung_t& st, const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    std::string_view t(text);
    // Long castling is tested first, because "O-O" is a prefix of "O-O-O" and would match it too.
    for (std::string_view lang : {"O-O-O", "0-0-0", "o-o-o"})
        if (beginntMit(t, lang)) return rochadeZug(st, false);
    for (std::string_view kurz : {"O-O", "0-0", "o-o"})
        if (beginntMit(t, kurz)) return rochadeZug(st, true);
    if (t.size() < 4) return 0;
    const int von = leseFeld(text), nach = leseFeld(text + 2);
    if (von < 0 || nach < 0) return 0;
    const int us = st.amZug;
    // Gives KeineArt for an empty square or an opponent's piece, and such text reads as 0.
    const int art = st.artAuf(us, von);
    if (art == KeineArt) return 0;
    if (art == Bauer) {
        // A fifth character that is no promotion letter is ignored, so "e7e8x" reads as a plain
        // pawn move.
        int umwandlung = t.size() > 4 ? umwandlungAus(text[4]) : 0;
        if (umwandlung) return baueZug(von, nach, umwandlung);
        // A pawn that changes file onto an empty square is taken as en passant; epFeld is not
        // consulted.
        if (linieVon(von) != linieVon(nach) && !(st.belegt() & bit(nach))) return baueZug(von, nach, EnPassant);
        return baueZug(von, nach, Bauer);
    }
    if (art == Koenig) {
        const int basis = grundreihe(us);
        // A king move from the e-file to g or c, or onto its own rook's square, reads as castling
        // only when the matching right exists. Otherwise it is a plain king move.
        if (von == basis + 4 && nach == basis + 6 && rochadeRecht(st, true)) return rochadeZug(st, true);
        if (von == basis + 4 && nach == basis + 2 && rochadeRecht(st, false)) return rochadeZug(st, false);
        if (nach == st.seite[us].turmKurz && rochadeRecht(st, true)) return rochadeZug(st, true);
        if (nach == st.seite[us].turmLang && rochadeRecht(st, false)) return rochadeZug(st, false);
    }
    return baueZug(von, nach, art);
}

Zug_t sanZuZug(const Stellung_t& st, const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    std::string s(text);
    auto schneide = [&s](std::string_view ende) {
        if (s.size() >= ende.size() && s.compare(s.size() - ende.size(), ende.size(), ende) == 0) {
            s.resize(s.size() - ende.size());
            return true;
        }
        return false;
    };
    auto schneideLeer = [&s] {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    };
    // Markers from the end, each at most once: annotations, en passant, mate, check.
    schneideLeer();
    // At most one annotation is cut, the two-character forms first so "!!" is not cut as "!".
    for (std::string_view a : {"!!", "??", "!?", "?!", "!", "?"})
        if (schneide(a)) break;
    bool matt = schneide("#") || schneide("++");
    bool schach = !matt && schneide("+");
    schneideLeer();
    // An "e.p." mark may stand before or after the check mark, hence the second check test below.
    // For "exd6+ e.p." the first test finds nothing, "e.p." is cut, and the second test then finds
    // "+".
    bool ep = schneide("e.p.") || schneide("e. p.") || schneide("ep");
    schneideLeer();
    if (!matt && !schach) {
        matt = schneide("#") || schneide("++");
        schach = !matt && schneide("+");
    }
    // A body of 2 ("e4") to 6 ("exd8=Q", "Nb1xc3") characters.
    if (s.size() < 2 || s.size() > 6) return 0;

    // A copy, because candidates are made and taken back; berechneInfo supplies the derived record
    // that generation and legality need.
    Stellung_t pos = st;
    Stellungsinfo_t info;
    berechneInfo(pos, info);

    Zug_t gefunden = 0;
    // Only capital O or zero; the length of 3 tells short castling from long.
    if (s == "O-O-O" || s == "0-0-0" || s == "O-O" || s == "0-0") {
        const bool kurz = s.size() == 3;
        if (!rochadeRecht(pos, kurz)) return 0;
        gefunden = rochadeZug(pos, kurz);
        // Castling counts only when istLegal accepts it.
        if (!istLegal(info, pos, gefunden)) return 0;
    } else {
        std::size_t i = 0;
        int art = figurAus(s[0]);
        if (art) {
            ++i;
        } else if (s[0] >= 'a' && s[0] <= 'h') {
            art = Bauer;
        } else {
            return 0;
        }
        std::size_t ende = s.size();
        int umwandlung = 0;
        // A capital piece letter other than K at the end of a pawn move is its promotion, and '='
        // or '/' before it is dropped. For "e8=Q": ende 4→3→2, target e8, then ende 0.
        if (art == Bauer && ende >= 3 && figurAus(s[ende - 1]) && figurAus(s[ende - 1]) != Koenig) {
            umwandlung = umwandlungAus(s[ende - 1]);
            --ende;
            if (ende > 0 && (s[ende - 1] == '=' || s[ende - 1] == '/')) --ende;
        }
        if (ende < i + 2) return 0;
        const int nach = leseFeld(s.c_str() + ende - 2);
        if (nach < 0) return 0;
        ende -= 2;
        const int us = pos.amZug;
        // Whether the move captures follows from the position: an enemy piece on the target, or a
        // pawn onto the en-passant square. A capture needs 'x'; a quiet move may carry '-' but is
        // refused with 'x'.
        const bool schlag = (pos.seite[us ^ 1].alle & bit(nach)) || (art == Bauer && pos.epFeld && nach == pos.epFeld);
        if (schlag) {
            if (ende <= i || s[ende - 1] != 'x') return 0;
            --ende;
        } else if (ende > i && (s[ende - 1] == '-' || s[ende - 1] == 'x')) {
            if (s[ende - 1] == 'x') return 0;
            --ende;
        }
        // What is left narrows the origin: file letters and rank digits.
        Bitboard erlaubt = ~Bitboard(0);
        for (std::size_t j = i; j < ende; ++j) {
            char c = s[j];
            if (c >= 'a' && c <= 'h')
                erlaubt &= LinieA << (c - 'a');
            else if (c >= '1' && c <= '8')
                erlaubt &= Reihe8 << (8 * ('8' - c));
            else
                return 0;
        }
        ZugEintrag_t liste[MaxZuege];
        ZugEintrag_t* listenEnde = erzeugeAlle(info, pos, liste);
        int treffer = 0;
        for (ZugEintrag_t* p = liste; p != listenEnde; ++p) {
            Zug_t z = zugAusEintrag(*p);
            int za = zugArt(z);
            // Kinds up to Koenig name the piece itself; castling is the king and is skipped, since
            // SAN castling was handled above; en passant and promotions are pawn moves.
            int bewegt = za <= Koenig ? za : za == Rochade ? Koenig : Bauer;
            if (bewegt != art || zielFeld(z) != nach || !(erlaubt & bit(herkunftFeld(z))) || za == Rochade) continue;
            bool istUmwandlung = za >= UmwSpringer && za <= UmwDame;
            if (umwandlung ? za != umwandlung : istUmwandlung) continue;
            Stellungsinfo_t danach;
            Zugruecknahme_t r;
            // Every fitting legal move is counted, so "Nd7" with two knights able to go there
            // gives 2 matches and the result 0.
            if (!macheZugSchnell(pos, info, danach, z, r)) continue;
            nimmZurueck(r);
            gefunden = z;
            ++treffer;
        }
        if (treffer != 1) return 0;
    }
    if (ep && zugArt(gefunden) != EnPassant) return 0;
    // Check marks are verified by making the move on the copy. Mate also needs no legal reply,
    // while a mate written with only '+' passes.
    if (schach || matt) {
        Stellungsinfo_t danach;
        Zugruecknahme_t r;
        macheZug(pos, info, danach, gefunden, r);
        bool gibtSchach = imSchach(danach, pos);
        bool keinZug = !hatLegalenZug(danach, pos, nullptr);
        nimmZurueck(r);
        if (!gibtSchach || (matt && !keinZug)) return 0;
    }
    return gefunden;
}

}  // namespace halveric
