/*
 * Runs each search job on the searcher's own thread. auftrag_ wakes the thread, angenommen_ tells
 * go that the job was taken, and untaetig_, starting at 1, is held from go until the search ends,
 * so the job fields are never written under a running search. With SucheImAufrufer, go runs suche
 * directly in the calling thread.
 */
#include "sucher.h"

#include <algorithm>

namespace halveric {

Sucher_t::Sucher_t() : faden_(SuchStapel, [this] { threadRumpf(); }) {}

Sucher_t::~Sucher_t() { beende(); }

void Sucher_t::beende() {
    // A second call, from the base destructor after a derived one, does nothing.
    if (ende_) return;
    stop_ = true;
    pondern_ = false;
    ende_ = true;
    auftrag_.freigeben();
    // The woken thread first finishes any running search, then sees ende_ and leaves its loop.
    untaetig_.warte();
    faden_.warteAufEnde();
}

void Sucher_t::threadRumpf() {
    for (;;) {
        auftrag_.warte();
        if (ende_) break;
        angenommen_.freigeben();
        suche();
        sucht_ = false;
        untaetig_.freigeben();
    }
}

void Sucher_t::go(const ZugEintrag_t* wurzel, const ZugEintrag_t* wurzelEnde, unsigned flags, const Stellung_t& st,
                  Optionen_t* optionen, Zeitkontrolle_t* zeit, Ausgabe_t* ausgabe) {
    const bool imAufrufer = flags & SucheImAufrufer;
    if (!imAufrufer) untaetig_.warte();
    stellung_ = st;
    optionen_ = optionen;
    zeit_ = zeit;
    ausgabe_ = ausgabe;
    wurzelVorgegeben_ = wurzel != nullptr;
    wurzelAnzahl_ = wurzel ? int(std::min<std::ptrdiff_t>(wurzelEnde - wurzel, MaxZuege)) : 0;
    std::copy(wurzel, wurzel + wurzelAnzahl_, wurzelzuege_);
    stop_ = false;
    pondern_ = (flags & SucheMitPonder) != 0;
    debug_ = (flags & SucheMitDebug) != 0;
    unendlich_ = (flags & SucheUnendlich) != 0;
    if (imAufrufer) {
        suche();
        return;
    }
    sucht_ = true;
    auftrag_.freigeben();
    angenommen_.warte();
}

void Sucher_t::stop() {
    stopAnfordern();
    warteBisUntaetig();
}

void Sucher_t::stopAnfordern() {
    stop_ = true;
    pondern_ = false;
}

void Sucher_t::ponderhit() { pondern_ = false; }

void Sucher_t::ruesteVor(Optionen_t* optionen) {
    if (!untaetig_.versuche()) return;
    richteEin(*optionen);
    untaetig_.freigeben();
}

void Sucher_t::warteBisUntaetig() {
    untaetig_.warte();
    // Given back at once, so the count stays at 1 for the next go.
    untaetig_.freigeben();
}

}  // namespace halveric
