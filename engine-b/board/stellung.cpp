/*
 * Converts positions to and from FEN text, including file letters in the castling field, and
 * derives each side's counts and square lists from its bitboards. leseFen parses into a local
 * position and copies it out only when every field is valid. leseFenMitZaehlern adds the half-move
 * counter as history, and the start-position helpers build on these two. Key computation, the
 * en-passant check and mirroring use the tables that initialisiereBrett builds, so it must run
 * first.
 */
#include "stellung.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "angriffe.h"
#include "bitboard.h"
#include "schluessel.h"

namespace halveric {

namespace {

// The position of a letter in this string is the kind number used to index figuren. The leading
// blank keeps index 0 unused.
constexpr char FigurBuchstaben[] = " pnbrqk";
// Upper bound per kind, indexed like FigurBuchstaben. A FEN with more pieces of any kind is
// refused.
constexpr int Hoechstzahl[7] = {0, 8, 10, 10, 10, 9, 1};

bool istLeer(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
const char* ueberspringeLeer(const char* p) {
    while (istLeer(*p)) ++p;
    return p;
}

// Counts and square lists (ascending) from the bitboards; false when a limit is broken.
bool baueSeiteNeu(Seite_t& s) {
    s.alle = 0;
    s.anzahl = 0;
    for (int a = Bauer; a <= Koenig; ++a) {
        int n = anzahlBits(s.figuren[a]);
        // Returning here leaves the later kinds unfilled; leseFen then discards the whole
        // position.
        if (n > Hoechstzahl[a]) return false;
        s.anzahlArt[a] = std::uint8_t(n);
        Bitboard b = s.figuren[a];
        for (int i = 0; b; ++i) s.felder[a][i] = std::uint8_t(nimmErstesBit(b));
        s.alle |= s.figuren[a];
        s.anzahl = std::uint8_t(s.anzahl + n);
    }
    // On top of the per-kind limits: at most 16 pieces per side and exactly one king.
    return s.anzahl <= 16 && s.anzahlArt[Koenig] == 1;
}

// The squares of the same rank beyond `feld`, towards the h-file or the a-file.
Bitboard weiterAussen(int feld, bool richtungH) {
    Bitboard b = 0;
    // feld & ~7 is the first square of feld's rank. Example: from f1 towards the h-file this gives
    // g1 and h1.
    for (int l = linieVon(feld) + (richtungH ? 1 : -1); l >= 0 && l < 8; l += richtungH ? 1 : -1)
        b |= bit((feld & ~7) + l);
    return b;
}

bool koenigAufGrundreihe(const Stellung_t& st, int s) { return (st.koenigsfeld(s) & ~7) == grundreihe(s); }

// Chooses the castling rook squares for the given rights (step by step as the
// rights demand: from the board edge towards the king, the same file for
// both sides). `enger` holds a file that narrows a right, or -1.
bool findeRochadeTuerme(Stellung_t& st, const int (&enger)[4]) {
    const int rechteBits[2][2] = {{WeissKurz, WeissLang}, {SchwarzKurz, SchwarzLang}};
    // Both sides share the rook files found below. So when both sides have rights, their kings
    // must stand on their back ranks on the same file, or the FEN is refused.
    if ((st.rochaden & (WeissKurz | WeissLang)) && (st.rochaden & (SchwarzKurz | SchwarzLang)) &&
        (!koenigAufGrundreihe(st, Weiss) || !koenigAufGrundreihe(st, Schwarz) ||
         linieVon(st.koenigsfeld(Weiss)) != linieVon(st.koenigsfeld(Schwarz))))
        return false;
    int kurz = 7, lang = 0;
    for (int fluegel = 0; fluegel < 2; ++fluegel) {  // 0 king side, 1 queen side
        // One bit per file. Intersecting over both sides keeps only the files where every side
        // holding that right has a rook.
        unsigned kandidaten = 0xFF;
        bool gebraucht = false;
        for (int s = Weiss; s <= Schwarz; ++s) {
            if (!(st.rochaden & rechteBits[s][fluegel])) continue;
            gebraucht = true;
            int kLinie = linieVon(st.koenigsfeld(s));
            unsigned eigene = 0;
            for (int l = 0; l < 8; ++l)
                if ((fluegel == 0 ? l > kLinie : l < kLinie) && (st.seite[s].figuren[Turm] & bit(grundreihe(s) + l)))
                    eigene |= 1u << l;
            int e = enger[2 * s + fluegel];
            // A named file allows that file only, and allows nothing if no rook stands there.
            if (e >= 0) eigene &= 1u << e;
            kandidaten &= eigene;
        }
        if (!gebraucht) continue;
        if (!kandidaten) return false;
        // The outermost candidate wins on each wing. Example: rooks on f1 and h1, king on e1,
        // right K: the candidates are 0xA0, so kurz = 31 - 24 = 7, the h-file.
        if (fluegel == 0)
            kurz = 31 - std::countl_zero(kandidaten);
        else
            lang = std::countr_zero(kandidaten);
    }
    for (int s = Weiss; s <= Schwarz; ++s) {
        st.seite[s].turmKurz = std::uint8_t(grundreihe(s) + kurz);
        st.seite[s].turmLang = std::uint8_t(grundreihe(s) + lang);
    }
    // A king off its back rank can never castle: its rights are dropped.
    for (int s = Weiss; s <= Schwarz; ++s)
        if (!koenigAufGrundreihe(st, s)) st.rochaden &= std::uint8_t(~(rechteBits[s][0] | rechteBits[s][1]));
    bool koenigAbseits = false;
    for (int s = Weiss; s <= Schwarz; ++s)
        if ((st.rochaden & rechteBits[s][0] || st.rochaden & rechteBits[s][1]) && linieVon(st.koenigsfeld(s)) != 4)
            koenigAbseits = true;
    // Any rook file other than the corners, or a king with rights that is off file 4, marks the
    // position as Chess960.
    st.chess960 = (kurz != 7 || lang != 0 || koenigAbseits) ? 1 : 0;
    return true;
}

// The en-passant square is kept only when the side to move can capture there
// and the pawn that made the double step is really in place.
void pruefeEnPassant(Stellung_t& st, int feld) {
    const int s = st.amZug;
    const int vorne = s == Weiss ? 8 : -8;  // from the passed square to the pawn that stepped
    const Bitboard belegt = st.belegt();
    // Needs four things: the enemy pawn beyond the passed square; the passed square empty; the
    // square behind it empty; and a pawn of the side to move standing where an enemy pawn on feld
    // would attack. Those are exactly the squares from which it can capture onto feld.
    bool gueltig = (st.seite[s ^ 1].figuren[Bauer] & bit(feld + vorne)) && !(belegt & bit(feld)) &&
                   !(belegt & bit(feld - vorne)) && (BauernAngriffe[s ^ 1][feld] & st.seite[s].figuren[Bauer]);
    // 0 stands for no en-passant square.
    st.epFeld = gueltig ? std::uint8_t(feld) : 0;
}

}  // namespace

void initialisiereBrett() {
    initialisiereBitboards();
    initialisiereSchluessel();
}

const char* leseFen(Stellung_t& ziel, const char* p) {
    Stellung_t st{};
    p = ueberspringeLeer(p);

    int reihe = 7, linie = 0;
    for (; *p && !istLeer(*p); ++p) {
        char c = *p;
        if (c == '/') {
            // A slash needs a completed rank of eight squares and another rank still to come.
            if (linie != 8 || reihe == 0) return nullptr;
            --reihe;
            linie = 0;
        } else if (c >= '1' && c <= '8') {
            linie += c - '0';
            if (linie > 8) return nullptr;
        } else {
            // Searching from the second character keeps the blank from matching; the offset into
            // the string is the kind.
            const char* art = std::strchr(FigurBuchstaben + 1, std::tolower(static_cast<unsigned char>(c)));
            if (!art || linie >= 8) return nullptr;
            int s = std::isupper(static_cast<unsigned char>(c)) ? Weiss : Schwarz;
            st.seite[s].figuren[art - FigurBuchstaben] |= bit(feldAus(linie, reihe));
            ++linie;
        }
    }
    // Squares the placement leaves out stay empty.
    for (int s = Weiss; s <= Schwarz; ++s)
        if (!baueSeiteNeu(st.seite[s])) return nullptr;

    p = ueberspringeLeer(p);
    if (*p == 'w' || *p == 'W')
        st.amZug = Weiss;
    else if (*p == 'b' || *p == 'B')
        st.amZug = Schwarz;
    else
        return nullptr;
    ++p;
    if (*p && !istLeer(*p)) return nullptr;

    // A FEN that ends after the side to move has no castling rights and no en-passant square.
    p = ueberspringeLeer(p);
    int enger[4] = {-1, -1, -1, -1};
    if (*p == '-') {
        ++p;
    } else if (*p) {
        for (; *p && !istLeer(*p); ++p) {
            char c = *p;
            int s = std::isupper(static_cast<unsigned char>(c)) ? Weiss : Schwarz;
            char klein = char(std::tolower(static_cast<unsigned char>(c)));
            char dateiA = s == Weiss ? 'A' : 'a';
            if (klein == 'k' || klein == 'q') {
                int fluegel = klein == 'k' ? 0 : 1;
                st.rochaden |= std::uint8_t(fluegel == 0 ? (s == Weiss ? WeissKurz : SchwarzKurz)
                                                         : (s == Weiss ? WeissLang : SchwarzLang));
                // After K or Q, a file letter in the side's own case narrows that right to the
                // rook on that file.
                if (p[1] >= dateiA && p[1] <= dateiA + 7) enger[2 * s + fluegel] = *++p - dateiA;
            } else if (klein >= 'a' && klein <= 'h') {
                int l = klein - 'a';
                // A bare file letter names the rook directly; at or left of the king's file it is
                // the queen-side right. The king square is valid here because baueSeiteNeu
                // demanded exactly one king.
                int fluegel = l <= linieVon(st.koenigsfeld(s)) ? 1 : 0;
                st.rochaden |= std::uint8_t(fluegel == 0 ? (s == Weiss ? WeissKurz : SchwarzKurz)
                                                         : (s == Weiss ? WeissLang : SchwarzLang));
                enger[2 * s + fluegel] = l;
                st.rochadeText = 1;
            } else {
                return nullptr;
            }
        }
    }
    for (int s = Weiss; s <= Schwarz; ++s) {
        st.seite[s].turmKurz = std::uint8_t(grundreihe(s) + 7);
        st.seite[s].turmLang = std::uint8_t(grundreihe(s));
    }
    // A right with no matching rook, or kings that cannot share rook files, refuses the whole FEN.
    if (st.rochaden && !findeRochadeTuerme(st, enger)) return nullptr;

    p = ueberspringeLeer(p);
    if (*p == '-') {
        ++p;
    } else if (*p) {
        char l = char(std::tolower(static_cast<unsigned char>(p[0])));
        // The en-passant rank must fit the side to move: 6 with white to move, 3 with black.
        if (l < 'a' || l > 'h' || p[1] != (st.amZug == Weiss ? '6' : '3')) return nullptr;
        pruefeEnPassant(st, feldAus(l - 'a', p[1] - '1'));
        p += 2;
    }
    if (*p && !istLeer(*p)) return nullptr;

    // leseFen leaves the history empty; leseFenMitZaehlern and setzeGrundstellungMitHistorie fill
    // it.
    st.historieAnzahl = 0;
    ziel = st;
    return p;
}

bool leseFenMitZaehlern(Stellung_t& ziel, const char* text) {
    Stellung_t st;
    const char* p = leseFen(st, text);
    if (!p) return false;
    // Missing or unreadable counters count as 0; an overlong number saturates.
    p = ueberspringeLeer(p);
    long halbzuege = 0;
    // Only the half-move clock is read; the move number after it is ignored.
    if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '+') halbzuege = std::strtol(p, nullptr, 10);
    std::uint64_t schluessel = berechneSchluessel(st);
    // A clock h from 0 to 99 gives h+1 entries: h placeholders, then the key. The fifty-move count
    // therefore goes on from where the FEN left off. Example: clock 12 gives 13 entries with the
    // key at index 12. Any other value starts the history with the position alone.
    if (halbzuege >= 0 && halbzuege <= 99) {
        st.historieAnzahl = int(halbzuege) + 1;
        for (int i = 0; i < halbzuege; ++i) st.historie[i] = 0;
        st.historie[halbzuege] = schluessel;
    } else {
        st.historieAnzahl = 1;
        st.historie[0] = schluessel;
    }
    ziel = st;
    return true;
}

void setzeGrundstellung(Stellung_t& st) {
    leseFen(st, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
}

void setzeGrundstellungMitHistorie(Stellung_t& st) {
    setzeGrundstellung(st);
    st.historieAnzahl = 1;
    st.historie[0] = berechneSchluessel(st);
}

void setzeChess960(Stellung_t& st, unsigned n) {
    // Every number is folded into 0..959, so any input gives a position.
    n %= 960;
    char reihe[9] = "        ";
    auto setzeAufFreie = [&reihe](int nummer, char figur) {
        for (int l = 0; l < 8; ++l)
            if (reihe[l] == ' ' && nummer-- == 0) {
                reihe[l] = figur;
                return;
            }
    };
    // n % 4 picks an odd-indexed square and (n / 4) % 4 an even-indexed one, so the two bishops
    // always stand on different colours.
    reihe[2 * (n % 4) + 1] = 'b';
    reihe[2 * ((n / 4) % 4)] = 'b';
    // The queen takes one of the six free squares. The knights then take a pair from the ten
    // choices on the five squares left. The last three squares get rook, king, rook, so the king
    // always stands between the rooks. Example n = 518: bishops on f and c, queen on d, knights on
    // g then b, which gives rnbqkbnr.
    setzeAufFreie(int((n / 16) % 6), 'q');
    constexpr int Springer[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
    const int k = int(n / 96);
    setzeAufFreie(Springer[k][1], 'n');  // the higher one first, so the lower index still counts the same squares
    setzeAufFreie(Springer[k][0], 'n');
    setzeAufFreie(0, 'r');
    setzeAufFreie(0, 'k');
    setzeAufFreie(0, 'r');
    std::string fen = std::string(reihe, 8) + "/pppppppp/8/8/8/8/PPPPPPPP/";
    for (int l = 0; l < 8; ++l) fen += char(std::toupper(static_cast<unsigned char>(reihe[l])));
    // findeRochadeTuerme resolves KQkq to the outermost rooks and sets the Chess960 flag when the
    // setup is not the standard one.
    fen += " w KQkq - 0 1";
    leseFenMitZaehlern(st, fen.c_str());
}

std::string schreibeFen(const Stellung_t& st) {
    std::string fen;
    for (int r = 7; r >= 0; --r) {
        int leer = 0;
        for (int l = 0; l < 8; ++l) {
            int f = feldAus(l, r);
            int s = (st.seite[Weiss].alle & bit(f)) ? Weiss : (st.seite[Schwarz].alle & bit(f)) ? Schwarz : -1;
            if (s < 0) {
                ++leer;
                continue;
            }
            // A run of empty squares is written out before the next piece, and again at the end of
            // the rank.
            if (leer) fen += char('0' + leer);
            leer = 0;
            char c = FigurBuchstaben[st.artAuf(s, f)];
            fen += s == Weiss ? char(std::toupper(static_cast<unsigned char>(c))) : c;
        }
        if (leer) fen += char('0' + leer);
        if (r) fen += '/';
    }
    fen += st.amZug == Weiss ? " w " : " b ";
    std::string rochaden;
    for (int s = Weiss; s <= Schwarz; ++s) {
        const Seite_t& seite = st.seite[s];
        char dateiA = s == Weiss ? 'A' : 'a';
        Bitboard tuerme = seite.figuren[Turm] & (s == Weiss ? Reihe1 : Reihe8);
        if (st.rochaden & (s == Weiss ? WeissKurz : SchwarzKurz)) {
            rochaden += s == Weiss ? 'K' : 'k';
            // Another rook further out would be taken for the castling rook: name the file.
            if (tuerme & weiterAussen(seite.turmKurz, true)) rochaden += char(dateiA + linieVon(seite.turmKurz));
        }
        if (st.rochaden & (s == Weiss ? WeissLang : SchwarzLang)) {
            rochaden += s == Weiss ? 'Q' : 'q';
            if (tuerme & weiterAussen(seite.turmLang, false)) rochaden += char(dateiA + linieVon(seite.turmLang));
        }
    }
    fen += rochaden.empty() ? "-" : rochaden;
    fen += ' ';
    if (st.epFeld) {
        fen += char('a' + linieVon(st.epFeld));
        // The rank is rebuilt from the side to move, matching what leseFen accepts. No counters
        // are written.
        fen += st.amZug == Weiss ? '6' : '3';
    } else {
        fen += '-';
    }
    return fen;
}

Stellung_t spiegeln(const Stellung_t& st) {
    Stellung_t m{};
    m.amZug = st.amZug ^ 1;
    // XOR with 56 flips the rank and keeps the file.
    m.epFeld = st.epFeld ? std::uint8_t(st.epFeld ^ 56) : 0;
    // Swaps the two-bit groups of rights between the sides.
    m.rochaden = std::uint8_t(((st.rochaden & 3) << 2) | ((st.rochaden >> 2) & 3));
    m.chess960 = st.chess960;
    m.rochadeText = st.rochadeText;
    for (int s = Weiss; s <= Schwarz; ++s) {
        // Byte swapping reverses the order of the eight ranks, so each side takes the other side's
        // pieces flipped top to bottom.
        for (int a = Bauer; a <= Koenig; ++a) m.seite[s].figuren[a] = __builtin_bswap64(st.seite[s ^ 1].figuren[a]);
        // The history is not copied, so m keeps its zeroed one.
        baueSeiteNeu(m.seite[s]);
        m.seite[s].turmKurz = st.seite[s].turmKurz;
        m.seite[s].turmLang = st.seite[s].turmLang;
    }
    return m;
}

std::uint64_t berechneSchluessel(const Stellung_t& st) {
    // XOR of a castling key chosen by the rights, an en-passant key chosen by the square, the
    // side-to-move key, and one key per piece.
    std::uint64_t k = rochadeSchluessel(st.rochaden) ^ epSchluessel(st.epFeld);
    if (st.amZug == Schwarz) k ^= SchwarzAmZug;
    for (int s = Weiss; s <= Schwarz; ++s)
        for (int a = Bauer; a <= Koenig; ++a)
            for (int i = 0; i < st.seite[s].anzahlArt[a]; ++i) k ^= figurSchluessel(s, a, st.seite[s].felder[a][i]);
    return k;
}

std::uint64_t berechneBauernSchluessel(const Stellung_t& st) {
    std::uint64_t k = 0;
    for (int s = Weiss; s <= Schwarz; ++s)
        for (int i = 0; i < st.seite[s].anzahlArt[Bauer]; ++i) k ^= figurSchluessel(s, Bauer, st.seite[s].felder[Bauer][i]);
    return k;
}

std::uint64_t berechneMaterialSchluessel(const Stellung_t& st) {
    std::uint64_t k = ungleicheLaeufer(st.seite[Weiss].figuren[Laeufer], st.seite[Schwarz].figuren[Laeufer]);
    for (int s = Weiss; s <= Schwarz; ++s)
        for (int a = Bauer; a < Koenig; ++a) k += st.seite[s].anzahlArt[a] * MaterialFaktor[s][a];
    return k;
}

}  // namespace halveric
