// Split points: an owner hands the remaining moves of a node to idle
// co-searchers and searches them together with them; while its own point
// still has participants it helps at points below it.
#include "teilung.h"

#include <algorithm>

#include "board/zuggenerator.h"
#include "neuro/zeitkontrolle.h"

namespace halveric {

namespace {

// Splitting shallower nodes costs more than it gains.
constexpr int MindestTeilungstiefe = 6;

// The most participants, owner included, at this depth: 24 up to depth 8, 4 up to 12, then 3, so
// depth 10 allows 4.
int teilnehmerGrenze(int tiefe) { return tiefe <= 8 ? 24 : tiefe <= 12 ? 4 : 3; }

// Deeper points weigh less and so rank higher.
int gewicht(int tiefe) { return 65536 / (std::max(tiefe, 0) + 2); }

// Walks the parent chain from sp upwards; sp itself does not count as lying below oben.
bool liegtUnter(const Teilungspunkt_t& sp, const Teilungspunkt_t& oben) {
    for (const Teilungspunkt_t* p = sp.eltern; p; p = p->eltern)
        if (p == &oben) return true;
    return false;
}

// The open split point with the best priority (only those below `nurUnter`
// when given). Under the area's lock.
Teilungspunkt_t* waehle(SucheGemeinsam_t& g, const Teilungspunkt_t* nurUnter) {
    Teilungspunkt_t* bester = nullptr;
    int besterRang = -1;
    for (Teilungspunkt_t& sp : g.punkte) {
        // Points that are closed, cut off or full are skipped.
        if (!sp.aktiv || sp.abbruch.load(std::memory_order_relaxed) || sp.teilnehmer >= sp.grenze) continue;
        if (nurUnter && !liegtUnter(sp, *nurUnter)) continue;
        const int uebrig = sp.uebrig.load(std::memory_order_relaxed);
        if (!uebrig) continue;
        // Fewer participants and more depth raise the rank, and fewer than 4 moves left lowers it.
        // With one participant and ten moves, depth 10 gives 1000000 - 4*5461 = 978156 and depth
        // 20 gives 1000000 - 4*2978 = 988088. The cap keeps every rank at 1 or more, above the
        // start value -1.
        const int rang = 1000000 - std::min(999999, (sp.teilnehmer + 3 + (uebrig < 4)) * gewicht(sp.lage.tiefe));
        if (rang > besterRang) {
            besterRang = rang;
            bester = &sp;
        }
    }
    return bester;
}

// En passant always captures, castling never does, and any other move captures when the opponent
// occupies its target square.
bool schlaegt(const Stellung_t& st, Zug_t z) {
    return zugArt(z) == EnPassant || (zugArt(z) != Rochade && (st.seite[st.amZug ^ 1].alle & bit(zielFeld(z))));
}

}  // namespace

std::uint64_t SucheGemeinsam_t::knoten() const {
    std::uint64_t n = 0;
    for (int i = 0; i < anzahlArbeiter; ++i) n += arbeiter[i]->knoten();
    return n;
}

int SucheGemeinsam_t::selTiefe() const {
    int t = 0;
    for (int i = 0; i < anzahlArbeiter; ++i) t = std::max(t, arbeiter[i]->selTiefe());
    return t;
}

bool SucheGemeinsam_t::hartesEnde() const {
    return wurzelzugDa.load(std::memory_order_relaxed) && zeit->hartesEnde(std::int64_t(knoten()));
}

void SucheGemeinsam_t::warte(Sucharbeiter_t* a) {
    wartend[anzahlWartend++] = a;
    wartendeAnzahl.store(anzahlWartend, std::memory_order_relaxed);
}

void SucheGemeinsam_t::weckeAlle() {
    for (int i = 0; i < anzahlWartend; ++i) wartend[i]->wecke();
    anzahlWartend = 0;
    wartendeAnzahl.store(0, std::memory_order_relaxed);
}

void SucheGemeinsam_t::wecke(Sucharbeiter_t* a) {
    for (int i = 0; i < anzahlWartend; ++i)
        if (wartend[i] == a) {
            // Moves the last waiter into the gap, so the list's order is not kept; a worker not in
            // the list is not woken.
            wartend[i] = wartend[--anzahlWartend];
            wartendeAnzahl.store(anzahlWartend, std::memory_order_relaxed);
            a->wecke();
            return;
        }
}

void SucheGemeinsam_t::oeffne(Teilungspunkt_t& sp) {
    sp.aktiv = true;
    tiefsteOffene.store(std::max(tiefsteOffene.load(std::memory_order_relaxed), sp.lage.tiefe),
                        std::memory_order_relaxed);
}

void SucheGemeinsam_t::schliesse(Teilungspunkt_t& sp) {
    sp.aktiv = false;
    // Recomputed over all points, since the closed point may have been the deepest; -1 when none
    // is open.
    int tiefste = -1;
    for (const Teilungspunkt_t& x : punkte)
        if (x.aktiv) tiefste = std::max(tiefste, x.lage.tiefe);
    tiefsteOffene.store(tiefste, std::memory_order_relaxed);
}

bool Sucharbeiter_t::teile(int p, const Knotenlage_t& k, Teilungsergebnis& r) {
    // A false result leaves the node to the caller alone; splitting needs a co-searcher and at
    // least depth 6.
    if (g_.anzahlArbeiter < 2 || k.tiefe < MindestTeilungstiefe) return false;
    Zugwahl_t& w = wahl_[p];
    if (w.uebrig() == 0 || stopGesetzt() || abgebrochen()) return false;

    // With nobody idle, a new point pays only when the open ones are clearly shallower.
    auto lohnt = [&] {
        // With nobody waiting, the deepest open point must lie more than 4 above: open at 8, a
        // node of depth 13 splits (12 < 13), one of depth 12 does not.
        return g_.wartendeAnzahl.load(std::memory_order_relaxed) > 0 ||
               g_.tiefsteOffene.load(std::memory_order_relaxed) + 4 < k.tiefe;
    };
    if (!lohnt()) return false;
    w.sortiere(ordnung(p));

    Teilungspunkt_t* sp = nullptr;
    {
        std::lock_guard<std::mutex> sperre(g_.sperre);
        // Checked again under the lock, since another thread may have opened a point or taken the
        // waiters meanwhile.
        if (!lohnt()) return false;
        for (Teilungspunkt_t& x : g_.punkte)
            if (!x.aktiv) {
                sp = &x;
                break;
            }
        if (!sp) return false;
        sp->besitzer = this;
        sp->eltern = punkt_;
        sp->wahl = &w;
        sp->lage = k;
        sp->ply = p;
        sp->grenze = teilnehmerGrenze(k.tiefe);
        sp->stellung = st_;
        // Plies 0 to p, so that joiners can restore the owner's path into the node.
        std::copy(ebene_, ebene_ + p + 1, sp->ebenen);
        {
            std::lock_guard<std::mutex> punktSperre(sp->sperre);
            sp->alpha = r.alpha;
            sp->bester = r.bester;
            sp->besterZug = r.besterZug;
            sp->gemacht = r.gemacht;
            sp->geschlagen = r.geschlagen;
            sp->uebrig = w.uebrig();
        }
        // The owner counts as the first participant; hilftBis returns once the count is back to 1.
        sp->teilnehmer = 1;
        sp->abbruch = false;
        g_.oeffne(*sp);
        g_.weckeAlle();
    }

    punkt_ = sp;
    // The owner takes moves like any participant until none is left or the search stops.
    arbeiteAn(*sp);
    {
        // Closed: nobody joins any more.
        std::lock_guard<std::mutex> punktSperre(sp->sperre);
        sp->uebrig = 0;
    }
    hilftBis(*sp);
    punkt_ = sp->eltern;
    {
        std::lock_guard<std::mutex> punktSperre(sp->sperre);
        r.alpha = sp->alpha;
        r.bester = sp->bester;
        r.besterZug = sp->besterZug;
        r.gemacht = sp->gemacht;
    }
    std::lock_guard<std::mutex> sperre(g_.sperre);
    g_.schliesse(*sp);
    return true;
}

void Sucharbeiter_t::arbeiteAn(Teilungspunkt_t& sp) {
    const int p = sp.ply;
    for (;;) {
        if (stopGesetzt() || abgebrochen()) return;
        Zug_t z;
        int alpha, gemacht, geschlagen;
        {
            // Only legal moves are handed out, so the counts that the
            // reductions read hold moves made, as in a node of one thread.
            std::lock_guard<std::mutex> sperre(sp.sperre);
            // Illegal moves are dropped here, under the point's lock, before anyone counts them.
            do z = sp.wahl->naechsterSortiert();
            while (z && !istLegalErzeugt(ebene_[p].info, st_, z));
            sp.uebrig = sp.wahl->uebrig();
            if (!z) return;
            alpha = sp.alpha;
            // Each move gets its own index in the order handed out; the capture count is read
            // before this move adds to it.
            gemacht = sp.gemacht++;
            geschlagen = sp.geschlagen;
            if (schlaegt(st_, z)) ++sp.geschlagen;
        }
        int wert;
        if (sucheZug(p, z, sp.lage, alpha, false, gemacht, geschlagen, wert) != Zugergebnis::Gesucht) continue;
        // After a stop or cutoff the value is not merged.
        if (stopGesetzt() || abgebrochen()) return;
        std::lock_guard<std::mutex> sperre(sp.sperre);
        // A value at or above beta sets abbruch, so waehle no longer offers the point.
        if (wert > sp.bester) {
            sp.bester = wert;
            sp.besterZug = z;
            if (wert > sp.alpha) {
                sp.alpha = wert;
                if (wert >= sp.lage.beta) sp.abbruch = true;
            }
        }
    }
}

void Sucharbeiter_t::trittBei(Teilungspunkt_t& sp) {
    // A worker whose search number is stale calls vergiss before its first work in the new search.
    if (suchNummer_ != g_.suchNummer.load(std::memory_order_relaxed)) vergiss();
    st_ = sp.stellung;
    std::copy(sp.ebenen, sp.ebenen + sp.ply + 1, ebene_);
    Teilungspunkt_t* vorher = punkt_;
    punkt_ = &sp;
    arbeiteAn(sp);
    punkt_ = vorher;
    std::lock_guard<std::mutex> sperre(g_.sperre);
    // The last helper to leave wakes the owner, who may be waiting in hilftBis.
    if (--sp.teilnehmer == 1) g_.wecke(sp.besitzer);
}

void Sucharbeiter_t::hilftBis(Teilungspunkt_t& eigener) {
    for (;;) {
        Teilungspunkt_t* hilfe = nullptr;
        {
            std::lock_guard<std::mutex> sperre(g_.sperre);
            if (eigener.teilnehmer == 1) return;
            // Only points below its own, whose work the own point waits for.
            hilfe = waehle(g_, &eigener);
            if (hilfe)
                ++hilfe->teilnehmer;
            else
                g_.warte(this);
        }
        if (!hilfe) {
            // Woken by a new point through weckeAlle, or by the last helper of the own point
            // leaving.
            wecker_.warte();
            continue;
        }
        trittBei(*hilfe);
        // Back to the own node: its position and plies as they were when it split.
        st_ = eigener.stellung;
        std::copy(eigener.ebenen, eigener.ebenen + eigener.ply + 1, ebene_);
    }
}

void Sucharbeiter_t::mitsuchen(const std::atomic<bool>& ende) {
    for (;;) {
        Teilungspunkt_t* hilfe = nullptr;
        {
            std::lock_guard<std::mutex> sperre(g_.sperre);
            // Read under the lock that the destructor sets it under, so the worker either sees it
            // here or is already registered and gets woken.
            if (ende) return;
            hilfe = waehle(g_, nullptr);
            if (hilfe)
                ++hilfe->teilnehmer;
            else
                g_.warte(this);
        }
        if (hilfe)
            trittBei(*hilfe);
        else
            wecker_.warte();
    }
}

Mitsucher_t::Mitsucher_t(SucheGemeinsam_t& g)
    : g_(g), arbeiter_(std::make_unique<Sucharbeiter_t>(g)), faden_(SuchStapel, [this] { arbeiter_->mitsuchen(ende_); }) {}

Mitsucher_t::~Mitsucher_t() {
    {
        std::lock_guard<std::mutex> sperre(g_.sperre);
        ende_ = true;
        g_.wecke(arbeiter_.get());
    }
    faden_.warteAufEnde();
}

}  // namespace halveric
