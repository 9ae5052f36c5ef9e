// Legality, game-end and draw detection, and the small move-list operations
// the front end uses.
#pragma once

#include "stellung.h"

namespace halveric {

// Draw state: 50 (only with `fuenfzig`) when more than 100 positions are in the
// history, 10 for insufficient material, 3 when the key occurred twice or more
// earlier in the history, 2 when once, else 0.
int remisZustand(const Stellung_t& st, std::uint64_t schluessel, bool fuenfzig);
bool ungenuegendesMaterial(const Stellung_t& st);

// True when a legal move exists. Otherwise `ergebnis` (if given) receives the
// result from white's view: -1 white is mated, +1 black is mated, 0 stalemate.
bool hatLegalenZug(const Stellungsinfo_t& info, Stellung_t& st, int* ergebnis);
int anzahlLegalerZuege(const Stellungsinfo_t& info, Stellung_t& st);
// The move is generated in this position and leaves the own king safe.
bool istLegal(const Stellungsinfo_t& info, Stellung_t& st, Zug_t z);

// Root moves from white-space separated move texts: the legal ones, or with
// `ausschliessen` every legal move but those. Returns the end of the list.
ZugEintrag_t* wurzelzuege(const Stellungsinfo_t& info, Stellung_t& st, const char* texte, bool ausschliessen,
                          ZugEintrag_t* liste);

// Enters a move of the game: makes it when legal (info is then the new derived
// record) and keeps the repetition history. False leaves everything unchanged.
bool macheSpielzug(Stellung_t& st, Stellungsinfo_t& info, Zug_t z);

}  // namespace halveric
