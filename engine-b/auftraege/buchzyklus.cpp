// One cycle of the book calculation: backing the values up, weighting the
// moves, the reach probabilities, choosing the positions to search, and
// handing them out and taking their results.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <unordered_map>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "knowledge/buchbaum.h"

namespace halveric {

namespace {

// The depth of a node that no share has reached yet; it also ends the forced pass.
constexpr std::int32_t KeineTiefe = 2147483647;
// The cycle's queue is big enough once 2 × leaf searches + expansions reaches this.
constexpr std::size_t GenugNeue = 80;  // 2 per leaf search, 1 per expansion

}  // namespace

// Leaves with a known value lose their mark, and leaves without one are marked for search. Inner
// nodes lose WertBekannt, so wertZurueck recomputes them from the start position.
void Buchbaum_t::sichereZurueck() {
    for (auto& [k, n] : knoten) {
        if (n.blatt())
            n.flags = std::uint8_t((n.flags & WertBekannt) ? n.flags & ~Markiert : n.flags | Markiert);
        else
            n.flags = std::uint8_t(n.flags & ~WertBekannt);
    }
    if (knoten.count(anfangsSchluessel())) wertZurueck(anfangsSchluessel());
    for (auto& [k, n] : knoten) {
        std::vector<Buchzug_t>& z = n.zuege;
        const auto wertVon = [this](const Buchzug_t& b) {
            const auto it = knoten.find(b.kind);
            return it == knoten.end() ? std::make_pair(INT32_MAX, 0.0)
                                      : std::make_pair(it->second.wert, it->second.wahrscheinlichkeit);
        };
        // The best move for the node first: the child with the lowest value.
        for (std::size_t i = 0; i < z.size(); ++i)
            for (std::size_t j = i + 1; j < z.size(); ++j) {
                const auto a = wertVon(z[i]), b = wertVon(z[j]);
                // Child values are from the opponent's side, so the lowest comes first. For
                // example, children at -30 and 10 put -30 first, worth +30 to the mover. Ties go
                // to the child with the higher probability, and moves to absent children sort last
                // as INT32_MAX.
                if (b.first < a.first || (b.first == a.first && b.second > a.second)) std::swap(z[i], z[j]);
            }
    }
    // Inner values are left unflagged again, so the next backup recomputes them rather than
    // reusing these.
    for (auto& [k, n] : knoten)
        if (!n.blatt()) n.flags = std::uint8_t(n.flags & ~WertBekannt);
}

// Negamax over the tree. AufPfad marks the nodes on the current line, and a node met again on it
// scores 0. WertBekannt memoises nodes already done, and leaf children without a known value are
// skipped. A node with no usable child gets 0.
std::int32_t Buchbaum_t::wertZurueck(std::uint64_t k) {
    Buchknoten_t& n = knoten.at(k);
    if (n.flags & AufPfad) return 0;  // a repetition on the current line
    if (n.flags & WertBekannt) return n.wert;
    n.flags |= AufPfad;
    bool beitrag = false;
    std::int64_t bester = INT32_MIN;
    bool blattKind = false;
    for (const Buchzug_t& z : knoten.at(k).zuege) {
        const auto it = knoten.find(z.kind);
        if (it == knoten.end()) continue;
        std::int64_t v;
        if (it->second.flags & AufPfad) {
            v = 0;
        } else if (!it->second.blatt()) {
            v = -std::int64_t(wertZurueck(z.kind));
        } else {
            blattKind = true;
            if (!(it->second.flags & WertBekannt)) continue;
            v = -std::int64_t(it->second.wert);
        }
        bester = std::max(bester, v);
        beitrag = true;
    }
    Buchknoten_t& m = knoten.at(k);
    // A leaf child at INT32_MIN would give 2^31; the clamp keeps the result and its negation
    // within int32.
    m.wert = beitrag ? std::int32_t(std::clamp<std::int64_t>(bester, INT32_MIN + 1, INT32_MAX)) : 0;
    m.flags = std::uint8_t((m.flags & ~AufPfad) | WertBekannt);
    // An incomplete inner node is marked for expansion when it has a single move or no leaf child.
    const bool markieren = !(m.flags & Vollstaendig) && !m.blatt() && (m.zuege.size() == 1 || !blattKind);
    m.flags = std::uint8_t(markieren ? m.flags | Markiert : m.flags & ~Markiert);
    return m.wert;
}

// zaehler steps by 5563 modulo 9000, and the width is -25·ln(a/10000). For example, a = 5563 gives
// about 14.7, and the next a = 2126 gives about 38.7.
double Buchbaum_t::naechsteFehlerbreite() {
    const double a = zaehler;
    zaehler += 5563;
    if (zaehler > 9000) zaehler -= 9000;
    return -25 * std::log(a * 0.0001);
}

void Buchbaum_t::berechneGewichte(double breite) {
    // Besucht lets nodes reached by several lines be weighted once; the flags are cleared
    // afterwards.
    if (knoten.count(anfangsSchluessel())) gewichte(anfangsSchluessel(), breite);
    loescheFlags(Besucht);
}

// The first move, best after sorting, weighs 1; every other move weighs exp(-min((childValue +
// nodeValue) / breite, 20)). Moves the tree lacks count 0.75 × the smallest leaf-child weight
// each, and the weights are then divided by the total. Example: weights 1 and 0.61 (a leaf), with
// legaleZuege 4, give g = 2·0.61·0.75 + 1.61 = 2.525, so the weights become 0.396 and 0.242.
void Buchbaum_t::gewichte(std::uint64_t k, double breite) {
    Buchknoten_t& n = knoten.at(k);
    if (n.blatt() || (n.flags & (AufPfad | Besucht))) return;
    n.flags |= AufPfad;
    double summe = 0, kleinste = 1;
    for (std::size_t i = 0; i < knoten.at(k).zuege.size(); ++i) {
        Buchzug_t& z = knoten.at(k).zuege[i];
        const auto it = knoten.find(z.kind);
        if (i == 0) {
            z.gewicht = 1;
        } else {
            // A child that is absent or on the current line counts as value 0.
            const double kindWert = it == knoten.end() || (it->second.flags & AufPfad) ? 0 : it->second.wert;
            const double f = kindWert + knoten.at(k).wert;
            z.gewicht = std::exp(-std::min(f / breite, 20.0));
            if (it != knoten.end() && it->second.blatt()) kleinste = std::min(kleinste, z.gewicht);
        }
        summe += z.gewicht;
        if (it != knoten.end()) gewichte(z.kind, breite);
    }
    Buchknoten_t& m = knoten.at(k);
    const std::uint32_t fehlend = std::uint32_t(m.legaleZuege) - std::uint32_t(m.zuege.size());
    const double g = double(fehlend) * kleinste * 0.75 + summe;
    // A zero total sets every weight to 0 rather than dividing.
    for (Buchzug_t& z : m.zuege) z.gewicht = g > 0 ? z.gewicht / g : 0;
    m.flags = std::uint8_t((m.flags & ~AufPfad) | Besucht);
}

// Gives each node its reach probability in percent, starting with 100 at the start position. A
// node adds up its parents' shares and passes on its own only after its last parent has arrived.
// Example: two parents sending 30 and 20 give 50. Nodes other than the start with no parent in the
// tree are removed first.
void Buchbaum_t::berechneWahrscheinlichkeiten() {
    struct Arbeit {
        std::int32_t tiefe = KeineTiefe;
        std::int32_t eltern = 0;
        bool fertig = false;
    };
    std::unordered_map<std::uint64_t, Arbeit> a;
    for (auto& [k, n] : knoten) {
        n.wahrscheinlichkeit = 0;
        a[k];
    }
    for (const auto& [k, n] : knoten)
        for (const Buchzug_t& z : n.zuege)
            if (knoten.count(z.kind)) ++a[z.kind].eltern;
    const std::uint64_t start = anfangsSchluessel();
    for (auto it = knoten.begin(); it != knoten.end();) {
        if (it->first != start && a[it->first].eltern == 0) {
            a.erase(it->first);
            it = knoten.erase(it);
        } else {
            ++it;
        }
    }
    // A node is finished once every parent has handed on its share; only
    // then does it hand on its own.
    std::function<void(std::uint64_t, std::int32_t, double)> verteile = [&](std::uint64_t k, std::int32_t d, double p) {
        Arbeit& w = a.at(k);
        // A share that arrives after the node has finished is dropped.
        if (w.fertig) return;
        w.tiefe = std::min(w.tiefe, d);
        Buchknoten_t& n = knoten.at(k);
        n.wahrscheinlichkeit += p;
        if (--w.eltern > 0) return;
        w.fertig = true;
        for (const Buchzug_t& z : n.zuege)
            if (knoten.count(z.kind)) verteile(z.kind, d + 1, n.wahrscheinlichkeit * z.gewicht);
    };
    if (a.count(start)) {
        // Setting the start's count to 1 lets this single call finish it.
        a.at(start).eltern = 1;
        verteile(start, 0, 100);
    }
    // Nodes on cycles never lose their last parent: the shallowest are
    // finished by force, level by level.
    for (;;) {
        std::int32_t o = KeineTiefe;
        for (const auto& [k, w] : a)
            if (!w.fertig) o = std::min(o, w.tiefe);
        // Nodes never reached keep KeineTiefe, which ends the loop and leaves them at 0.
        if (o == KeineTiefe) break;
        std::vector<std::uint64_t> ebene;
        for (auto& [k, w] : a)
            if (!w.fertig && w.tiefe == o) {
                w.fertig = true;
                ebene.push_back(k);
            }
        for (std::uint64_t k : ebene) {
            const Buchknoten_t& n = knoten.at(k);
            for (const Buchzug_t& z : n.zuege)
                if (knoten.count(z.kind)) verteile(z.kind, o + 1, n.wahrscheinlichkeit * z.gewicht);
        }
    }
}

// Each key is queued at most once. Leaf searches go to the back and expansions to the front;
// naechsterAuftrag takes from the back, so leaf searches are handed out first.
void Buchbaum_t::reihe(const Stellung_t& st, std::uint64_t k, bool blatt) {
    for (const Buchauftrag_t& a : schlange)
        if (a.schluessel == k) return;
    Buchauftrag_t a;
    a.schluessel = k;
    a.blattsuche = blatt;
    a.fen = schreibeFen(st);
    if (blatt)
        schlange.push_back(a);
    else
        schlange.push_front(a);
}

// Walks the tree by playing its moves and queues the nodes that the backup marked; Besucht stops
// repeated visits.
void Buchbaum_t::sammleMarkierte(const Stellung_t& st) {
    const std::uint64_t k = berechneSchluessel(st);
    const auto it = knoten.find(k);
    if (it == knoten.end() || (it->second.flags & Besucht)) return;
    it->second.flags |= Besucht;
    if (it->second.flags & Markiert) reihe(st, k, it->second.blatt());
    const std::vector<Buchzug_t> zuege = it->second.zuege;
    for (const Buchzug_t& z : zuege) {
        Stellung_t kind;
        if (nachZug(st, Zug_t(z.zug), kind)) sammleMarkierte(kind);
    }
}

// Queues a leaf whose probability exceeds h, and an inner node when h < b·p·1.9, where b is the
// smallest leaf-child weight (1 if there is none). Example: p = 10 and b = 0.2 give 3.8, so h = 3
// queues the node and h = 5 does not. Leaves are never flagged Besucht.
void Buchbaum_t::waehle(const Stellung_t& st, double h) {
    const std::uint64_t k = berechneSchluessel(st);
    const auto it = knoten.find(k);
    if (it == knoten.end() || (it->second.flags & Besucht)) return;
    Buchknoten_t& n = it->second;
    if (!(n.flags & (Vollstaendig | Markiert))) {
        double b = 1;
        for (const Buchzug_t& z : n.zuege) {
            const auto kind = knoten.find(z.kind);
            if (kind != knoten.end() && kind->second.blatt()) b = std::min(b, z.gewicht);
        }
        if (n.blatt() ? h < n.wahrscheinlichkeit : h < b * n.wahrscheinlichkeit * 1.9) {
            n.flags |= Markiert;
            reihe(st, k, n.blatt());
        }
    }
    if (knoten.at(k).blatt()) return;
    knoten.at(k).flags |= Besucht;
    const std::vector<Buchzug_t> zuege = knoten.at(k).zuege;
    for (const Buchzug_t& z : zuege) {
        Stellung_t kind;
        if (nachZug(st, Zug_t(z.zug), kind)) waehle(kind, h);
    }
}

// The order matters: the weights need the backed-up values, and the probabilities need the
// weights.
void Buchbaum_t::bereiteZyklusVor() {
    const double breite = naechsteFehlerbreite();
    std::cout << "Fehlerbreite " << breite << std::endl;
    schlange.clear();
    sammleMarkierte(anfang());
    loescheFlags(Besucht);
    berechneGewichte(breite);
    berechneWahrscheinlichkeiten();

    std::size_t g = knoten.size();
    double h = 100;
    std::size_t x = 0, s = 0, l = 0;
    for (;;) {
        x = std::size_t(std::count_if(schlange.begin(), schlange.end(), [](const Buchauftrag_t& a) { return a.blattsuche; }));
        s = schlange.size() - x;
        l = 2 * x + s;
        // The loop stops at enough new nodes, at a queue of half the tree (rounded up), or at a
        // vanishing threshold.
        if (l >= GenugNeue || schlange.size() >= (knoten.size() + 1) / 2 || h < 1e-20) break;
        waehle(anfang(), h);
        loescheFlags(Besucht);
        // Example with 7 nodes and l = 0: h falls from 100 to 100 · 0.8 · 0.915 = 73.2. g then
        // halves to 3.
        h *= (l <= 3 ? 0.8 : 1) * ((l >= 20 ? 0.96 : 0.9) + 0.015 * double(g % 2));
        g /= 2;
    }
    std::cout << "Baumgröße: " << knoten.size() << ", Neue Knoten: " << l << " = " << x << "*2 + " << s << ", p: " << h
              << "%" << std::endl;
}

// Called under the lock. When the cycle is done and the queue is empty, the flag is cleared before
// the callback refills the queue. Otherwise an empty queue yields a default item. inArbeit counts
// items handed out, and legeErgebnis lowers it again.
Buchauftrag_t Buchbaum_t::naechsterAuftrag(const std::function<void()>& zyklusEnde) {
    if (zyklusFertig && schlange.empty()) {
        zyklusFertig = false;
        zyklusEnde();
    }
    if (schlange.empty()) return {};
    Buchauftrag_t a = schlange.back();
    schlange.pop_back();
    ++inArbeit;
    return a;
}

// Keeps only moves that the node lacks and that lead to positions the tree does not hold, so each
// search finds a new edge.
std::vector<Zug_t> Buchbaum_t::wurzelzuege(const Stellung_t& st) const {
    std::vector<Zug_t> zuege;
    const auto it = knoten.find(berechneSchluessel(st));
    Stellung_t kopie = st;
    Stellungsinfo_t info;
    berechneInfo(kopie, info);
    ZugEintrag_t liste[MaxZuege];
    const ZugEintrag_t* ende = halveric::wurzelzuege(info, kopie, "", true, liste);
    for (const ZugEintrag_t* e = liste; e != ende; ++e) {
        const Zug_t z = zugAusEintrag(*e);
        if (it != knoten.end() &&
            std::any_of(it->second.zuege.begin(), it->second.zuege.end(), [z](const Buchzug_t& b) { return b.zug == z; }))
            continue;
        Stellung_t kind;
        if (nachZug(st, z, kind) && !knoten.count(berechneSchluessel(kind))) zuege.push_back(z);
    }
    return zuege;
}

void Buchbaum_t::legeErgebnis(const Buchauftrag_t& a) {
    Stellung_t st;
    const auto it = knoten.find(a.schluessel);
    if (it != knoten.end() && leseFenMitZaehlern(st, a.fen.c_str())) {
        Buchknoten_t& n = it->second;
        n.legaleZuege = a.legaleZuege;
        Stellung_t kind;
        // A found move adds a leaf child whose value is negated to the child's side, unless the
        // position already exists, and adds the edge once.
        if (a.besterZug && nachZug(st, a.besterZug, kind)) {
            const std::uint64_t k = berechneSchluessel(kind);
            if (!knoten.count(k)) {
                Buchknoten_t blatt;
                blatt.wert = -a.wert;
                blatt.flags = WertBekannt;
                knoten[k] = blatt;
            }
            Buchknoten_t& m = knoten.at(a.schluessel);
            if (std::none_of(m.zuege.begin(), m.zuege.end(), [&](const Buchzug_t& b) { return b.zug == a.besterZug; }))
                m.zuege.push_back({k, 0, a.besterZug});
        } else {
            // No move means the node is complete, and a leaf takes the search's value.
            Buchknoten_t& m = knoten.at(a.schluessel);
            m.flags |= Vollstaendig;
            if (m.blatt()) m.wert = a.wert;
        }
        if (!a.endstellung) {
            // Transpositions: moves into positions the tree has already.
            Stellungsinfo_t info;
            Stellung_t kopie = st;
            berechneInfo(kopie, info);
            ZugEintrag_t liste[MaxZuege];
            const ZugEintrag_t* ende = halveric::wurzelzuege(info, kopie, "", true, liste);
            for (const ZugEintrag_t* e = liste; e != ende; ++e) {
                const Zug_t z = zugAusEintrag(*e);
                Buchknoten_t& m = knoten.at(a.schluessel);
                if (std::any_of(m.zuege.begin(), m.zuege.end(), [z](const Buchzug_t& b) { return b.zug == z; })) continue;
                if (nachZug(st, z, kind) && knoten.count(berechneSchluessel(kind)))
                    knoten.at(a.schluessel).zuege.push_back({berechneSchluessel(kind), 0, z});
            }
        }
        // A leaf search on an incomplete node is followed by its expansion, pushed to the back so
        // that it is handed out next.
        if (a.blattsuche && !(knoten.at(a.schluessel).flags & Vollstaendig)) {
            Buchauftrag_t nochmal = a;
            nochmal.blattsuche = false;
            schlange.push_back(nochmal);
        }
    }
    // The cycle ends only when no item is out and none waits.
    if (--inArbeit == 0 && schlange.empty()) zyklusFertig = true;
}

}  // namespace halveric
