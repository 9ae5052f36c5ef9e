/*
 * Builds the sixteen inputs of the time network from two consecutive iteration records. It also
 * supplies the board helpers that fill those records (en prise count, capture tests) and writes
 * the inputs to text and reads them back.
 */
#include "iterationsstatistik.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "board/angriffe.h"

namespace halveric {

namespace {

double flag(bool b) { return b ? 1.0 : 0.0; }

// The expected result of a score (tenths of a centipawn) for the side to move.
double erwartung(std::int32_t wert) { return 1.0 / (1.0 + std::pow(10.0, -0.11 * double(wert) / 400.0)); }

}  // namespace

Merkmale_t berechneMerkmale(const IterationsStatistik_t& c, const IterationsStatistik_t& p) {
    // An iteration with no nodes divides by 1, so every ratio stays finite.
    const double gesamt = c.knotenIteration == 0 ? 1.0 : double(c.knotenIteration);
    // The twelfth input is the previous iteration's share of both node counts: 1000 before and
    // 3000 now give 0.25. The last input is 15 times the change in expected result; it is 0 for an
    // equal score, and a rise from 0 to 400 tenths gives about 15 × (0.563 − 0.5) ≈ 0.95.
    return {
        flag(c.geaendert),
        flag(c.geaendertVorher),
        flag(c.geaendertVorVorher),
        flag(c.pv[1] == p.pv[1]),
        flag(c.pv[2] == p.pv[2]),
        flag(c.pv[1] == p.pv[3]),
        flag(p.pv[1] == c.pv[3]),
        flag(c.imSchach),
        flag(c.taktisch),
        c.wurzelzuege / 40.0,
        c.enPrise * 0.5,
        double(p.knotenIteration) / (gesamt + double(p.knotenIteration)),
        double(c.knotenBester) / gesamt,
        double(c.knotenGroesster) / gesamt,
        double(c.knotenZweiter) / gesamt,
        15 * (erwartung(c.wert) - erwartung(p.wert)),
    };
}

std::string merkmalText(const Merkmale_t& m) {
    std::string text;
    for (double x : m) {
        char zahl[32];
        std::snprintf(zahl, sizeof zahl, "%g ", x);
        text += zahl;
    }
    return text;
}

Merkmale_t leseMerkmale(const std::string& text) {
    Merkmale_t m{};
    const char* p = text.c_str();
    for (double& x : m) {
        char* ende;
        x = std::strtod(p, &ende);
        // Reading stops at the first text that is not a number; the remaining inputs keep their
        // zero.
        if (ende == p) break;
        p = ende;
    }
    return m;
}

int zaehleEnPrise(const Stellung_t& st) {
    Stellungsinfo_t info;
    berechneInfo(st, info);
    const Angriffe_t& eigen = info.angriffe[st.amZug];
    const Angriffe_t& feind = info.angriffe[st.amZug ^ 1];
    const Bitboard ungedeckt = eigen.angegriffen & ~feind.angegriffen & st.seite[st.amZug ^ 1].alle;
    // A union, so an enemy piece both threatened and undefended counts once.
    return anzahlBits(eigen.bedroht | ungedeckt);
}

bool istSchlag(const Stellung_t& st, Zug_t zug) {
    const int art = zugArt(zug);
    // Castling may be written as the king taking its own rook, never an enemy piece.
    return art == EnPassant || (art != Rochade && (st.seite[st.amZug ^ 1].alle & bit(zielFeld(zug))) != 0);
}

bool istSchlagOderUmwandlung(const Stellung_t& st, Zug_t zug) {
    const int art = zugArt(zug);
    // Relies on the promotion kinds lying contiguously from UmwSpringer to UmwDame.
    return (art >= UmwSpringer && art <= UmwDame) || istSchlag(st, zug);
}

}  // namespace halveric
