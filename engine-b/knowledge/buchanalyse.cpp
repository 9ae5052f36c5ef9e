/*
 * Walks a text book from the initial position, following every book move by its weight, to find
 * how likely each position is to be reached. From those figures it derives the book's entropy and
 * lists its exit positions. A Wanderer first spreads probability with verteile, filling the map
 * that austritte later prints from, so austritte must run after verteile on the same Wanderer.
 * Positions are told apart by their normalised key. pfad_ holds the keys of the current line, so a
 * position that repeats ends that line, and besucht_ lets austritte print each position only once.
 */
#include "buchanalyse.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "dateiablage.h"
#include "normierung.h"

namespace halveric {

namespace {

// Book lines longer than this are not followed.
constexpr std::size_t HoechsteTiefe = 400;

// The moves of a position with their weights, the same move listed twice
// (a line written out again after a transposition) counted once with both weights.
std::vector<std::pair<Zug_t, double>> zuegeVon(const Textbuch_t& buch, const Stellung_t& st) {
    std::map<Zug_t, double> gewichte;
    // Each entry's move is passed through gespielterZug for this position and then used as the map
    // key, so two entries that give the same key add their weights.
    for (const Bucheintrag_t& e : buch.eintraege(st)) gewichte[gespielterZug(st, Zug_t(e.zug))] += e.gewicht;
    return {gewichte.begin(), gewichte.end()};
}

class Wanderer {
public:
    explicit Wanderer(const Textbuch_t& buch) : buch_(buch) {}

    // Reach probabilities summed over every line from the initial position; a
    // position already on the line is not entered again.
    void verteile(const Stellung_t& st, double p) {
        const std::uint64_t k = normierterSchluessel(st);
        if (pfad_.size() >= HoechsteTiefe || !pfad_.insert(k).second) return;
        wahrscheinlichkeit_[k] += p;
        const auto zuege = zuegeVon(buch_, st);
        double summe = 0;
        for (const auto& [z, g] : zuege) summe += g;
        for (const auto& [z, g] : zuege) {
            Stellung_t kind;
            // Each child gets p times its move's share of the summed weights; for example, weights
            // 3 and 1 split p = 1 into 0.75 and 0.25. A move that ziehe refuses loses its share.
            if (ziehe(st, z, kind)) verteile(kind, p * g / summe);
        }
        pfad_.erase(k);
    }

    // Depth first, each exit once.
    void austritte(const Stellung_t& st, std::string& text) {
        const std::uint64_t k = normierterSchluessel(st);
        // Unlike verteile, this walk never removes keys from besucht_, so a position reached along
        // a second line is skipped.
        if (pfad_.size() >= HoechsteTiefe || !besucht_.insert(k).second) return;
        pfad_.insert(k);
        bool ausgang = true;
        const auto zuege = zuegeVon(buch_, st);
        std::vector<Stellung_t> kinder;
        for (const auto& [z, g] : zuege) {
            Stellung_t kind;
            if (!ziehe(st, z, kind)) continue;
            // A position counts as an exit only if none of its playable moves reaches a position
            // with book entries, and it must have book moves of its own (checked below).
            if (!buch_.eintraege(kind).empty()) ausgang = false;
            kinder.push_back(kind);
        }
        if (ausgang && !zuege.empty()) {
            char zahl[40];
            std::snprintf(zahl, sizeof zahl, "%.10g ", wahrscheinlichkeit_[k]);
            text += zahl + schreibeFen(st) + "\n";
        }
        for (const Stellung_t& kind : kinder) austritte(kind, text);
        pfad_.erase(k);
    }

    const std::unordered_map<std::uint64_t, double>& wahrscheinlichkeiten() const { return wahrscheinlichkeit_; }

private:
    static bool ziehe(const Stellung_t& st, Zug_t z, Stellung_t& danach) {
        danach = st;
        Stellungsinfo_t info;
        berechneInfo(danach, info);
        return macheSpielzug(danach, info, z);
    }

    const Textbuch_t& buch_;
    std::unordered_set<std::uint64_t> pfad_, besucht_;
    std::unordered_map<std::uint64_t, double> wahrscheinlichkeit_;
};

Stellung_t anfang() {
    Stellung_t st;
    setzeGrundstellungMitHistorie(st);
    return st;
}

}  // namespace

double buchEntropie(const Textbuch_t& buch) {
    Wanderer w(buch);
    w.verteile(anfang(), 1);
    double h = 0;
    for (const auto& [k, p] : w.wahrscheinlichkeiten())
        if (p > 0) h -= p * std::log(p) / std::log(2.0);
    return h;
}

bool schreibeAustritte(const Textbuch_t& buch, const std::string& datei) {
    Wanderer w(buch);
    w.verteile(anfang(), 1);
    std::string text;
    w.austritte(anfang(), text);
    return ersetzeDatei(datei, text);
}

}  // namespace halveric
