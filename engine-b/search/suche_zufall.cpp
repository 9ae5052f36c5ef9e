/*
 * Plays a random root move: from the given root list, or from every legal move when none was
 * given, it takes the entry at the global generator's draw modulo the count, holds it while
 * pondering, then writes the result.
 */
#include "suche_zufall.h"

#include <chrono>
#include <thread>

#include "ausgabe.h"
#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zufallsgenerator.h"

namespace halveric {

void SucheZufall_t::suche() {
    Stellung_t st = stellung_;
    Stellungsinfo_t info;
    berechneInfo(st, info);
    ZugEintrag_t alle[MaxZuege];
    const ZugEintrag_t* anfang = wurzelzuege_;
    const ZugEintrag_t* ende = wurzelzuege_ + wurzelAnzahl_;
    if (!wurzelVorgegeben_) {
        anfang = alle;
        ende = wurzelzuege(info, st, "", true, alle);
    }
    Zug_t zug = 0;
    // An empty move list leaves the move at 0.
    if (ende != anfang) zug = zugAusEintrag(anfang[Zufallsgenerator_t::global().ziehe() % std::uint32_t(ende - anfang)]);
    while (pondern_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ausgabe_->ergebnis(stellung_, zug, 0);
}

}  // namespace halveric
