// Pseudo-legal move generators. Each writes into a caller's array (room for
// MaxZuege moves) and returns the end. Legality (own king safe afterwards) is
// decided by make, or before making by istLegalErzeugt.
#pragma once

#include "stellung.h"

namespace halveric {

// Evasions when the side to move is in check, else every pseudo-legal move:
// pawn moves, knight, bishop, rook, queen and king moves, castling.
ZugEintrag_t* erzeugeAlle(const Stellungsinfo_t& info, const Stellung_t& st, ZugEintrag_t* liste);
// King moves to unattacked squares, captures of a single checker, interpositions,
// and the en-passant capture of a checking pawn. Only king moves under double check.
ZugEintrag_t* erzeugeAusweichzuege(const Stellungsinfo_t& info, const Stellung_t& st, ZugEintrag_t* liste);
// Captures of the pieces on `ziele`, pawn moves onto the last rank (as queen
// promotions) and en-passant captures; evasions when in check.
ZugEintrag_t* erzeugeSchlagzuege(const Stellungsinfo_t& info, const Stellung_t& st, Bitboard ziele,
                                 ZugEintrag_t* liste);
// The captures above plus checking moves: with stufe >= 1 single pawn pushes
// that check, with stufe 2 also double pushes; piece moves that check; moves
// that uncover a check by a slider. Every move appears once.
ZugEintrag_t* erzeugeSchlagUndSchachzuege(const Stellungsinfo_t& info, const Stellung_t& st, Bitboard ziele,
                                          int stufe, ZugEintrag_t* liste);

// True when the side to move is in check (exact, unlike the attack summary,
// which counts x-rays).
bool imSchach(const Stellungsinfo_t& info, const Stellung_t& st);

// Decides, without making it, whether a move just generated in this position
// leaves the own king safe. Needs the pins of the derived record.
bool istLegalErzeugt(const Stellungsinfo_t& info, const Stellung_t& st, Zug_t z);

}  // namespace halveric
