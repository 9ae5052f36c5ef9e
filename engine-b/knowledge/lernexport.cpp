/*
 * Turns the learning store into a text book in two walks from the initial position. sichereZurueck
 * goes depth-first through the move tree, blends each child position's sums into the move leading
 * to it, and fills mean, spread and value of every record through leiteAb. Schreiber::liste then
 * writes the moves at or above the threshold, best value first, with weights measured against a
 * window that narrows down the line. The besucht marks set by the first walk make a position that
 * is reached again use its current sums instead of being walked again.
 */
#include "lernexport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "dateiablage.h"
#include "normierung.h"

namespace halveric {

namespace {

// Lines of the store deeper than this are not followed (no game is learned
// beyond its 54th ply, so only a chain of transpositions gets there).
constexpr int HoechsteTiefe = 400;

struct Summen {
    double z = 0, x = 0, y = 0;
};

std::vector<Lernsatz_t>* saetzeVon(Lernspeicher_t& sp, const Stellung_t& st) {
    const auto it = sp.saetze.find(normierterSchluessel(st));
    return it == sp.saetze.end() ? nullptr : &it->second;
}

bool ziehe(const Stellung_t& st, const Lernsatz_t& s, Stellung_t& danach) {
    danach = st;
    Stellungsinfo_t info;
    berechneInfo(danach, info);
    return macheSpielzug(danach, info, gespielterZug(st, Zug_t(s.zug)));
}

// Records without weight get a value far below any other and a huge spread.
void leiteAb(Lernsatz_t& s) {
    if (s.z <= 0) {
        s.mittel = 0;
        s.streuung = 1e9f;
        s.wert = -1e9f;
        return;
    }
    s.mittel = float(s.x / s.z);
    s.streuung = float(1 / std::sqrt(s.z));
    // The mean is mapped to a score in 0..1 and clamped, so the Elo term stays within ±400. A mean
    // of 0 gives 0, and 5·ln z adds about 23 for z = 100.
    const double f = std::clamp((double(s.mittel) + 1) / 2, 1.0 / 11, 10.0 / 11);
    s.wert = float(-400 * std::log10(1 / f - 1) + 5 * std::log(s.z));
}

// The position's sums: each move counts by how likely it is as good as the
// best one.
Summen summen(const std::vector<Lernsatz_t>& saetze) {
    // A lone move counts whole, even before its mean and spread are derived.
    if (saetze.size() == 1) return {saetze[0].z, saetze[0].x, saetze[0].y};
    const Lernsatz_t* bester = &saetze[0];
    for (const Lernsatz_t& s : saetze)
        if (s.mittel > bester->mittel) bester = &s;
    Summen r;
    for (const Lernsatz_t& s : saetze) {
        double g = 1;
        if (&s != bester) {
            const double nenner = std::sqrt(double(s.streuung) * s.streuung + double(bester->streuung) * bester->streuung);
            // g falls from 1 to 0 as the gap to the best mean grows to a third of the combined
            // spread; a negative or NaN g drops the move.
            g = std::min(1.0, 1 - 3 * (double(bester->mittel) - s.mittel) / nenner);
            if (!(g > 0)) continue;
        }
        r.z += g * s.z;
        r.x += g * s.x;
        r.y += g * s.y;
    }
    return r;
}

Summen sichereZurueck(Lernspeicher_t& sp, const Stellung_t& st, int tiefe) {
    std::vector<Lernsatz_t>* saetze = saetzeVon(sp, st);
    if (!saetze) return {};
    // Marked before the recursion, so a line that returns to this position stops there.
    for (Lernsatz_t& s : *saetze) s.besucht = 1;
    const double t = sp.schwelle;
    if (tiefe < HoechsteTiefe) {
        for (std::size_t i = 0; i < saetze->size(); ++i) {
            Stellung_t kind;
            if (!ziehe(st, (*saetze)[i], kind)) continue;
            std::vector<Lernsatz_t>* kindSaetze = saetzeVon(sp, kind);
            if (!kindSaetze) continue;
            // Only front() is tested, since all records of a position are marked together.
            const Summen k = kindSaetze->front().besucht ? summen(*kindSaetze) : sichereZurueck(sp, kind, tiefe + 1);
            if (!(k.z > t)) continue;
            // The child's result counts with the opposite sign for the parent.
            Lernsatz_t& s = (*saetze)[i];
            // A child whose weight is just over t gives kf = 1 and no blending. With t = 10 and
            // k.z = 100, kf ≈ 0.21 and the child supplies about 79%.
            const double kf = std::min(1.0, 1.1 * t / (k.z + 0.1 * t) + 0.1), l = 1 - kf;
            // m rescales so that the blended weight equals the record's old weight, so blending
            // moves the mean but never inflates z.
            const double m = s.z / (kf * s.z + k.z * l);
            s.z = kf * m * s.z + k.z * l * m;
            s.x = kf * m * s.x - k.x * l * m;
            s.y = kf * m * s.y + k.y * l * m;
        }
    }
    for (Lernsatz_t& s : *saetze) leiteAb(s);
    return summen(*saetze);
}

class Schreiber {
public:
    Schreiber(Lernspeicher_t& sp, std::string& text) : sp_(sp), text_(text) {}

    void liste(const Stellung_t& st, double breite, int tiefe) {
        const std::uint64_t k = normierterSchluessel(st);
        std::vector<Lernsatz_t>* saetze = saetzeVon(sp_, st);
        // pfad_ guards only the current line: it is erased on return, so a transposition reached
        // by another line is written again.
        if (!saetze || tiefe >= HoechsteTiefe || !pfad_.insert(k).second) return;
        std::vector<Lernsatz_t> gewaehlt;
        for (const Lernsatz_t& s : *saetze)
            if (s.z >= sp_.schwelle) gewaehlt.push_back(s);
        // stable_sort keeps the store order among equal values.
        std::stable_sort(gewaehlt.begin(), gewaehlt.end(),
                         [](const Lernsatz_t& a, const Lernsatz_t& b) { return a.wert > b.wert; });
        for (std::size_t i = 0; i < gewaehlt.size(); ++i) {
            const Lernsatz_t& s = gewaehlt[i];
            Stellung_t kind;
            if (!ziehe(st, s, kind)) continue;
            const double f = breite + s.wert - gewaehlt[0].wert;
            // The best move has f = breite and weight 99. With breite 50, a move 20 below gives
            // int(30·99/50) = 59, and one 50 or more below gives 0.
            const int gewicht = std::clamp(int(f * 99 / breite), 0, 99);
            // The first move continues the parent's line; each further sibling starts a new line,
            // indented 10 spaces per depth.
            if (i > 0) {
                text_ += '\n';
                if (tiefe > 0) text_.append(std::size_t(10 * tiefe), ' ');
            }
            char feld[32];
            std::snprintf(feld, sizeof feld, "%6s%3d ", zugText(st, gespielterZug(st, Zug_t(s.zug))).c_str(), gewicht);
            text_ += feld;
            // The child's window is this move's margin, but never below mindestbreite or 1e-6,
            // which keeps the division above from being by zero.
            liste(kind, std::max(f, std::max(sp_.mindestbreite, 1e-6)), tiefe + 1);
            // " *" closes the move's subtree.
            text_ += " *";
        }
        pfad_.erase(k);
    }

private:
    Lernspeicher_t& sp_;
    std::string& text_;
    std::unordered_set<std::uint64_t> pfad_;  // positions on the current line
};

}  // namespace

bool exportiereTextbuch(Lernspeicher_t speicher, const std::string& datei, double breite) {
    // The store arrives as a copy, so these resets and the backing up touch only that copy.
    for (auto& [k, liste] : speicher.saetze)
        for (Lernsatz_t& s : liste) s.besucht = 0;
    Stellung_t start;
    setzeGrundstellungMitHistorie(start);
    sichereZurueck(speicher, start, 0);
    std::string text;
    Schreiber(speicher, text).liste(start, std::max(breite, 1e-6), 0);
    // Closes the root line.
    text += " * -1\n";
    return ersetzeDatei(datei, text);
}

}  // namespace halveric
