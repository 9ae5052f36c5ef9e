// The book tree shown and passed on: printed as lines of moves, exported as
// a text book, and grown by the games of a PGN file. These walks follow the
// positions as played, Black's moves mirrored back from the stored form.
#include <algorithm>
#include <cstdio>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "buchbaum.h"
#include "dateiablage.h"
#include "normierung.h"
#include "pgn_leser.h"

namespace halveric {

namespace {

// Plays z on st itself and refuses a move of zugArt 0. Unlike nachZug, it neither mirrors the
// position nor resets its history.
bool spiele(Stellung_t& st, Zug_t z) {
    Stellungsinfo_t info;
    berechneInfo(st, info);
    return zugArt(z) != 0 && macheSpielzug(st, info, z);
}

}  // namespace

void Buchbaum_t::drucke(std::string& text) {
    std::string pfad;
    druckeKnoten(anfang(), pfad, text);
    // Clears the Besucht marks the walk left, so the next walk can enter every node again.
    loescheFlags(Besucht);
}

void Buchbaum_t::druckeKnoten(const Stellung_t& st, std::string& pfad, std::string& text) {
    const auto it = knoten.find(normierterSchluessel(st));
    if (it == knoten.end()) return;
    const std::uint64_t k = it->first;
    Buchknoten_t& n = it->second;
    // Reaching a node already on the current line ends the line with a repetition mark.
    if (n.flags & AufPfad) {
        text += pfad + " -->WDH\n";
        return;
    }
    if (n.blatt()) {
        text += pfad + " (Ende) " + std::to_string(-std::int64_t(n.wert)) + "\n";
        return;
    }
    // A node already printed along another line is shown only with its value; its subtree is not
    // repeated.
    if (n.flags & Besucht) {
        text += pfad + " --> " + std::to_string(-std::int64_t(n.wert)) + "\n";
        return;
    }
    n.flags |= AufPfad;
    if (n.flags & Markiert) text += pfad + "*\n";
    const std::size_t laenge = pfad.size();
    const std::vector<Buchzug_t> zuege = n.zuege;
    for (const Buchzug_t& z : zuege) {
        Stellung_t kind = st;
        const Zug_t gespielt = gespielterZug(st, Zug_t(z.zug));
        if (!spiele(kind, gespielt)) continue;
        // The move text is appended to the shared path and cut back to laenge after each move, so
        // every sibling starts from the same prefix.
        pfad += zugText(st, gespielt);
        const auto ziel = knoten.find(z.kind);
        // Inner targets are expanded. Leaf targets print a mark, their negated value and their
        // probability. A target missing from the tree prints nothing.
        if (ziel != knoten.end() && !ziel->second.blatt()) {
            pfad += ' ';
            druckeKnoten(kind, pfad, text);
        } else if (ziel != knoten.end()) {
            char blatt[96];
            std::snprintf(blatt, sizeof blatt, "%s (%d;%f%%)", (ziel->second.flags & Markiert) ? "*" : "",
                          -ziel->second.wert, ziel->second.wahrscheinlichkeit);
            text += pfad + blatt + "\n";
        }
        pfad.resize(laenge);
    }
    Buchknoten_t& m = knoten.at(k);
    m.flags = std::uint8_t((m.flags & ~AufPfad) | Besucht);
}

bool Buchbaum_t::exportiere(const std::string& datei, double fenster) {
    // sichereZurueck runs first, so the weights below use the values it leaves in the nodes.
    sichereZurueck();
    std::string text;
    exportiereKnoten(anfang(), 0, fenster, text);
    loescheFlags(Besucht);
    // Writes the closing line " * -1" after the last line.
    text += " * -1\n";
    return ersetzeDatei(datei, text);
}

void Buchbaum_t::exportiereKnoten(const Stellung_t& st, int tiefe, double fenster, std::string& text) {
    const auto it = knoten.find(normierterSchluessel(st));
    // Leaves, unknown positions, and positions on the current line or already exported produce
    // nothing, so a transposition is written only under the first line that reaches it.
    if (it == knoten.end() || it->second.blatt() || (it->second.flags & (AufPfad | Besucht))) return;
    const std::uint64_t k = it->first;
    it->second.flags |= AufPfad;
    const std::int32_t wert = it->second.wert;
    const std::vector<Buchzug_t> zuege = it->second.zuege;
    bool erster = true;
    for (const Buchzug_t& z : zuege) {
        Stellung_t kind = st;
        const Zug_t gespielt = gespielterZug(st, Zug_t(z.zug));
        if (!spiele(kind, gespielt)) continue;
        const auto ziel = knoten.find(z.kind);
        // v is the child's value seen from the side to move here; it is 0 when the child is
        // unknown or on the current line.
        const double v = ziel == knoten.end() || (ziel->second.flags & AufPfad) ? 0 : -double(ziel->second.wert);
        // The weight is 99 when v equals wert and falls linearly to 0 at v = wert - fenster. For
        // example, with wert 20, fenster 50 and v 0: (0 + 50 - 20) * 99 / 50 = 59.4, so the weight
        // is 59.
        const int gewicht = int(std::clamp((v + fenster - wert) * 99 / fenster, 0.0, 99.0));
        if (!erster) {
            text += '\n';
            // Each sibling starts on a new line, indented 10 spaces per depth, which is the width
            // of one "%6s%3d " field.
            if (tiefe > 0) text.append(std::size_t(tiefe) * 10, ' ');
        }
        erster = false;
        char feld[32];
        std::snprintf(feld, sizeof feld, "%6s%3d ", zugText(st, gespielt).c_str(), gewicht);
        text += feld;
        // The child's window is the margin left, v + fenster - wert, but no wider than fenster and
        // at least 0.1. The lower bound keeps the division above away from zero; in the example
        // above, the margin is 30.
        exportiereKnoten(kind, tiefe + 1, std::max(0.1, std::min(fenster, v + fenster - wert)), text);
        text += " *";
    }
    Buchknoten_t& m = knoten.at(k);
    m.flags = std::uint8_t((m.flags & ~AufPfad) | Besucht);
}

std::optional<long> Buchbaum_t::fuegePartienHinzu(const std::string& datei) {
    PgnLeser_t pgn(datei);
    std::vector<Zug_t> zuege;
    PgnTags_t tags;
    std::string fen;
    long genommen = 0;
    const auto neuerKnoten = [this](std::uint64_t k) {
        if (knoten.count(k)) return;
        Buchknoten_t n;
        n.legaleZuege = UngesuchteZuege;
        knoten[k] = n;
    };
    while (pgn.naechstesSpiel(zuege, &tags, nullptr, &fen)) {
        // Games that ended on time are skipped.
        if (tags.count("Termination") && tags["Termination"] == "time") continue;
        Stellung_t st;
        // A game without a FEN starts from the initial position; a game whose FEN cannot be read
        // is skipped and not counted.
        if (fen.empty())
            st = anfang();
        else if (!leseFenMitZaehlern(st, fen.c_str()))
            continue;
        ++genommen;
        neuerKnoten(normierterSchluessel(st));
        std::size_t i = 0;
        // Follows the game for as long as the book already stores each move, and stops at the
        // first move it does not store.
        for (; i < zuege.size(); ++i) {
            const Buchknoten_t& n = knoten.at(normierterSchluessel(st));
            const Zug_t z = normierterZug(st, zuege[i]);
            if (std::none_of(n.zuege.begin(), n.zuege.end(), [z](const Buchzug_t& b) { return b.zug == z; })) break;
            spiele(st, zuege[i]);
        }
        // Adds at most two new moves beyond the known line. Each one creates its target node with
        // UngesuchteZuege if missing, and the loop stops at a move that cannot be played.
        for (std::size_t neu = 0; neu < 2 && i < zuege.size(); ++neu, ++i) {
            const std::uint64_t vorher = normierterSchluessel(st);
            const Zug_t z = normierterZug(st, zuege[i]);
            if (!spiele(st, zuege[i])) break;
            const std::uint64_t nachher = normierterSchluessel(st);
            neuerKnoten(nachher);
            Buchknoten_t& n = knoten.at(vorher);
            if (std::none_of(n.zuege.begin(), n.zuege.end(), [z](const Buchzug_t& b) { return b.zug == z; }))
                n.zuege.push_back({nachher, 0, z});
        }
        if (genommen % 1000 == 0) std::fprintf(stderr, "--book pgn: %ld games added\n", genommen);
    }
    // A read error gives nothing, even though the games taken so far stay in the tree.
    if (!pgn.fehlerfrei()) return std::nullopt;
    return genommen;
}

}  // namespace halveric
