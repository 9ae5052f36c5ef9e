// Basic types of the board: squares (a8 = 0 ... h1 = 63), sides, piece kinds,
// the 16-bit move code and the small bit helpers the hot paths use.
#pragma once

#include <bit>
#include <cstdint>

namespace halveric {

using Bitboard = std::uint64_t;

// Move code: bits 0-5 target, 6-11 origin, 12-15 kind (see Zugart). 0 = no move.
using Zug_t = std::uint16_t;
// One slot of a move list: the move in the low 16 bits; the search keeps an
// ordering key in the upper bits.
using ZugEintrag_t = std::uint32_t;

// Room a generator may fill; no position has more pseudo-legal moves.
inline constexpr int MaxZuege = 240;

enum Farbe : int { Weiss = 0, Schwarz = 1 };

enum Art : int { KeineArt = 0, Bauer = 1, Springer = 2, Laeufer = 3, Turm = 4, Dame = 5, Koenig = 6 };

// Move kinds 1-6 are the moving piece's kind (quiet or capture).
enum Zugart : int {
    UmwSpringer = 7,
    UmwLaeufer = 8,
    UmwTurm = 9,
    UmwDame = 10,
    Rochade = 11,
    EnPassant = 12,
};

// Castling rights.
enum : std::uint8_t { WeissKurz = 1, WeissLang = 2, SchwarzKurz = 4, SchwarzLang = 8 };

enum Feld : int {
    A8 = 0, B8, C8, D8, E8, F8, G8, H8,
    A1 = 56, B1, C1, D1, E1, F1, G1, H1,
};

constexpr int zielFeld(Zug_t z) { return z & 63; }
constexpr int herkunftFeld(Zug_t z) { return (z >> 6) & 63; }
constexpr int zugArt(Zug_t z) { return z >> 12; }
constexpr Zug_t baueZug(int von, int nach, int art) { return Zug_t(nach | von << 6 | art << 12); }
constexpr Zug_t zugAusEintrag(ZugEintrag_t e) { return Zug_t(e & 0xFFFF); }

constexpr int linieVon(int feld) { return feld & 7; }         // file, a = 0
constexpr int reiheVon(int feld) { return 7 - (feld >> 3); }  // rank, rank 1 = 0
constexpr int feldAus(int linie, int reihe) { return 8 * (7 - reihe) + linie; }
// The back rank's row offset of a side: 56 for white (rank 1), 0 for black.
constexpr int grundreihe(int seite) { return seite == Weiss ? 56 : 0; }

constexpr Bitboard bit(int feld) { return Bitboard(1) << feld; }
inline int anzahlBits(Bitboard b) { return std::popcount(b); }
inline int erstesBit(Bitboard b) { return std::countr_zero(b); }
inline int nimmErstesBit(Bitboard& b) {
    int f = std::countr_zero(b);
    b &= b - 1;
    return f;
}
constexpr bool mehrAlsEins(Bitboard b) { return (b & (b - 1)) != 0; }

inline constexpr Bitboard LinieA = 0x0101010101010101ULL;
inline constexpr Bitboard LinieH = LinieA << 7;
inline constexpr Bitboard Reihe8 = 0xFFULL;
inline constexpr Bitboard Reihe1 = Reihe8 << 56;
inline constexpr Bitboard HelleFelder = 0xAA55AA55AA55AA55ULL;  // a8 is light

}  // namespace halveric
