// The static evaluation: table-driven midgame and endgame values blended by
// the material phase, in tenths of a centipawn from the side to move's view.
// Each searcher owns a Bewertungscache_t for its material and pawn entries.
#pragma once

#include "bewertung_tabellen.h"
#include "board/stellung.h"

namespace halveric {

// A fresh cache entry holds a key that no position has.
inline constexpr std::uint64_t LeererSchluessel = ~std::uint64_t(0);

struct MaterialEintrag_t {
    std::uint64_t schluessel = LeererSchluessel;
    int material[2] = {};  // each side's total by the material tables
    int bilanz = 0;        // white minus black, with the trade bonus
    Packwert ungleichgewicht = 0;
    int phase = 0;  // 256 = full midgame, 0 = endgame
};

struct BauernEintrag_t {
    std::uint64_t schluessel = LeererSchluessel;
    Bitboard vorposten[2] = {};   // squares for a side's knights and bishops
    Bitboard freibauern[2] = {};
    Bitboard rueckstaendigOffen = 0;  // backward pawns of both colours on files without enemy pawns
    Bitboard schutz[2] = {};          // pawns that count as king shelter
    std::uint8_t linienOhne[2] = {};  // files without pawns of a side, one bit per file
    Packwert wert = 0;                // white's structure minus black's
};

// A finished static evaluation by the full position key: the search meets
// the same position again through transpositions and in every iteration.
struct BewertungsEintrag_t {
    std::uint64_t schluessel = LeererSchluessel;
    int wert = 0;
};

struct Bewertungscache_t {
    static constexpr int MaterialEintraege = 4096, BauernEintraege = 512, BewertungsEintraege = 16384;
    MaterialEintrag_t material[MaterialEintraege];
    BauernEintrag_t bauern[BauernEintraege];
    BewertungsEintrag_t bewertungen[BewertungsEintraege];
};

const MaterialEintrag_t& materialEintrag(const Stellung_t& st, std::uint64_t materialSchluessel,
                                         Bewertungscache_t& cache);
const BauernEintrag_t& bauernEintrag(const Stellung_t& st, std::uint64_t bauernSchluessel, Bewertungscache_t& cache);

// The phase blend: the midgame value weighs `phase` / 256, the endgame value
// the rest; the material balance joins the midgame value and is added once
// more after the blend.
constexpr int blende(int phase, int mg, int eg, int bilanz) {
    return (phase * (mg + bilanz) + (256 - phase) * eg) / 256 + bilanz;
}

// The full evaluation of the position (attack summaries of `info` must be current).
int bewerte(const Stellung_t& st, const Stellungsinfo_t& info, Bewertungscache_t& cache);

// The attack units `seite`'s pieces gather against the enemy king, which the
// enemy's king safety term reads.
int angriffseinheiten(const Stellung_t& st, const Stellungsinfo_t& info, int seite, Bewertungscache_t& cache);

// The endgame recognizers run first: they either give the value (Exakt), an
// adjustment to the evaluation (Zuschlag), or nothing.
enum class Erkannt { Nichts = 0, Zuschlag = 1, Exakt = 2 };
struct Erkennung_t {
    Erkannt art = Erkannt::Nichts;
    int wert = 0;  // side to move's view
};
Erkennung_t erkenne(const Stellung_t& st);

// What the search uses: the recognizers, then the evaluation unless they gave
// the value; kept in the cache by the position key of `info`.
int statischeBewertung(const Stellung_t& st, const Stellungsinfo_t& info, Bewertungscache_t& cache);

}  // namespace halveric
