// One search of a batch job: run in the calling thread, with options of its
// own (the full table, "Hash" as given, no book) and an output that only
// records the result.
#pragma once

#include "board/stellung.h"
#include "neuro/zeitkontrolle.h"

namespace halveric {

class Suche_t;

struct Stapelergebnis_t {
    Zug_t zug = 0;  // 0 when the search found none
    int wert = 0;   // the score of the last principal variation
};

// `hashMiB` is clamped into the option's range. With `wurzel` only those
// moves are searched, else every legal move.
Stapelergebnis_t sucheImAufrufer(Suche_t& suche, const Stellung_t& st, const GoParameter_t& go, int hashMiB,
                                 const ZugEintrag_t* wurzel = nullptr, const ZugEintrag_t* wurzelEnde = nullptr);

}  // namespace halveric
