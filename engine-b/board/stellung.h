// The position (Stellung_t), its derived record (Stellungsinfo_t), and the
// conversions between positions and FEN text.
#pragma once

#include <string>

#include "typen.h"

namespace halveric {

struct Seite_t {
    Bitboard alle;
    Bitboard figuren[7];  // by kind, index 1-6
    std::uint8_t anzahl;  // all pieces, king included
    std::uint8_t anzahlArt[7];
    std::uint8_t felder[7][10];  // square lists by kind, in no particular order
    std::uint8_t turmLang;       // start square of the queen-side castling rook
    std::uint8_t turmKurz;       // start square of the king-side castling rook
};

inline constexpr int MaxHistorie = 101;

struct Stellung_t {
    std::int32_t amZug;
    std::uint8_t epFeld;       // 0 = none
    std::uint8_t rochaden;     // WeissKurz | WeissLang | SchwarzKurz | SchwarzLang
    std::uint8_t chess960;     // castling geometry is not the standard one
    std::uint8_t rochadeText;  // the FEN named castling rooks by file letters
    Seite_t seite[2];
    // Positions since the last irreversible move, the current one last.
    std::int32_t historieAnzahl;
    std::uint64_t historie[MaxHistorie];

    int koenigsfeld(int s) const { return seite[s].felder[Koenig][0]; }
    Bitboard belegt() const { return seite[Weiss].alle | seite[Schwarz].alle; }
    // The kind of piece of side s on feld, or KeineArt.
    int artAuf(int s, int feld) const {
        if (!(seite[s].alle & bit(feld))) return KeineArt;
        for (int a = Bauer; a < Koenig; ++a)
            if (seite[s].figuren[a] & bit(feld)) return a;
        return Koenig;
    }
    int halbzugZaehler() const { return historieAnzahl - 1; }
};

struct Angriffe_t {
    Bitboard angegriffen;  // squares the side attacks
    Bitboard doppelt;      // squares it attacks at least twice
    Bitboard bauern;       // squares its pawns attack
    Bitboard bedroht;      // enemy pieces attacked by a piece of lower value
    Bitboard gefesselt;    // own pieces pinned against the own king
};

struct Stellungsinfo_t {
    Bitboard belegt;
    std::uint64_t schluessel;
    std::uint64_t bauernSchluessel;
    std::uint64_t materialSchluessel;
    Angriffe_t angriffe[2];
};

// Builds the board tables and keys; every program and test calls it first.
void initialisiereBrett();

void setzeGrundstellung(Stellung_t& st);
void setzeGrundstellungMitHistorie(Stellung_t& st);
// Chess960 start position number n (reduced modulo 960; 518 is the normal start).
void setzeChess960(Stellung_t& st, unsigned n);

// Reads the four position fields of a FEN, X-FEN or Shredder-FEN. Returns where
// they ended, or nullptr (st is then unchanged). The history is left empty.
const char* leseFen(Stellung_t& st, const char* text);
// As leseFen, then the half-move clock and move number; sets the history.
bool leseFenMitZaehlern(Stellung_t& st, const char* text);
// The four position fields, without counters.
std::string schreibeFen(const Stellung_t& st);

// The colour-flipped position, without history.
Stellung_t spiegeln(const Stellung_t& st);

std::uint64_t berechneSchluessel(const Stellung_t& st);
std::uint64_t berechneBauernSchluessel(const Stellung_t& st);
std::uint64_t berechneMaterialSchluessel(const Stellung_t& st);

}  // namespace halveric
