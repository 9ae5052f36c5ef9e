// The move picker of one node: an optional first move (the table move, a
// recapture or a move a probe found), then every other move by a sort key
// made of history, captures, promotions and killers.
#pragma once

#include "board/stellung.h"
#include "historie.h"

namespace halveric {

// What the sort keys read.
struct Ordnung_t {
    const Stellung_t& st;
    const Stellungsinfo_t& info;
    const Historie_t& historie;
    Zug_t killer1 = 0, killer2 = 0;
    int vorherigesZiel = -1;  // target square of the move that led here, -1 at the root
};

class Zugwahl_t {
public:
    // All moves of the position (evasions in check).
    void erzeugeAlle(const Stellungsinfo_t& info, const Stellung_t& st);
    // The caller fills liste() itself and passes the end.
    ZugEintrag_t* liste() { return liste_; }
    void uebernimm(ZugEintrag_t* ende);

    bool enthaelt(Zug_t z) const;
    const ZugEintrag_t* begin() const { return liste_; }
    const ZugEintrag_t* end() const { return ende_; }
    bool leer() const { return ende_ == liste_; }

    // `z` goes first (ignored unless it is in the list).
    void setzeErsten(Zug_t z);
    // Without a first move, a recapture on the previous move's target square goes first.
    void waehleWiederschlag(const Ordnung_t& o);
    // The next move, 0 when none is left. Sorts the rest on first need.
    Zug_t naechster(const Ordnung_t& o);
    // Sorts the rest now, so that naechsterSortiert can hand out moves without the ordering context.
    void sortiere(const Ordnung_t& o);
    Zug_t naechsterSortiert();
    int uebrig() const { return int(ende_ - naechster_) + ersterOffen_; }

private:
    void bewerte(const Ordnung_t& o);

    ZugEintrag_t liste_[MaxZuege];
    ZugEintrag_t* ende_ = liste_;
    ZugEintrag_t* naechster_ = liste_;  // the rest, after the first move
    Zug_t erster_ = 0;
    bool ersterOffen_ = false;
    bool bewertet_ = false;  // the rest carries its sort keys
    bool sortiert_ = false;
    int ausgewaehlt_ = 0;    // moves picked one by one so far
};

// The sort key of a move (higher first).
int sortierschluessel(Zug_t z, const Ordnung_t& o);

}  // namespace halveric
