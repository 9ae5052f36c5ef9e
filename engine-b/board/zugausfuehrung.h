// Making and unmaking moves. Make writes the new derived record into a second
// Stellungsinfo_t and fills an undo record; the caller keeps the old record.
#pragma once

#include "stellung.h"

namespace halveric {

struct Zugruecknahme_t {
    Stellung_t* stellung;
    std::uint8_t epFeld;    // before the move
    std::uint8_t rochaden;  // before the move
    std::uint8_t geschlageneArt;
    std::uint8_t indexBewegt;      // of the moved piece (castling: of the rook) in its square list
    std::uint8_t indexGeschlagen;  // of the captured piece in its square list
    Bitboard bewegung;             // origin and target of the moving piece
    Bitboard geschlagen;           // square of the captured piece, or 0
    Zug_t zug;
    void (*zuruecknehmen)(const Zugruecknahme_t&);
};

// Plays z, updating keys and occupancy in `neu`. If the own king is left
// attacked the move is taken back at once and false returned.
bool macheZugSchnell(Stellung_t& st, const Stellungsinfo_t& alt, Stellungsinfo_t& neu, Zug_t z, Zugruecknahme_t& r);
// As macheZugSchnell, and also recomputes both attack summaries with pins.
bool macheZug(Stellung_t& st, const Stellungsinfo_t& alt, Stellungsinfo_t& neu, Zug_t z, Zugruecknahme_t& r);
inline void nimmZurueck(const Zugruecknahme_t& r) { r.zuruecknehmen(r); }

// Passes the move. Returns the en-passant square to hand back to nimmNullzugZurueck.
std::uint8_t macheNullzug(Stellung_t& st, const Stellungsinfo_t& alt, Stellungsinfo_t& neu);
void nimmNullzugZurueck(Stellung_t& st, std::uint8_t epFeld);

}  // namespace halveric
