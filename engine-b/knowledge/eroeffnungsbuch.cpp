/*
 * Answers book queries for the search. zug first calls lade, which reloads the Textbuch_t only
 * when the file's name, modification time or size differ from the last load. It then draws a move
 * among the position's entries in proportion to their weights and takes the first reply entry as
 * the ponder move. Stored moves are in White-to-move form and are turned back with gespielterZug
 * before legality is checked.
 */
#include "eroeffnungsbuch.h"

#include <cstdio>
#include <filesystem>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zufallsgenerator.h"
#include "normierung.h"

namespace halveric {

namespace {

bool legal(const Stellung_t& st, Zug_t z) {
    // Works on a copy because berechneInfo takes the position by non-const reference.
    Stellung_t kopie = st;
    Stellungsinfo_t info;
    berechneInfo(kopie, info);
    return z && istLegal(info, kopie, z);
}

}  // namespace

void Eroeffnungsbuch_t::lade(const std::string& datei) {
    std::error_code fehler;
    const auto zeit = std::filesystem::last_write_time(datei, fehler);
    const bool da = !fehler;
    const std::int64_t stand = da ? std::int64_t(zeit.time_since_epoch().count()) : 0;
    // A missing file gives size -1, which differs from the initial -2, so the first call always
    // loads.
    const std::int64_t groesse = da ? std::int64_t(std::filesystem::file_size(datei, fehler)) : -1;
    if (datei == datei_ && stand == stand_ && groesse == groesse_) return;
    datei_ = datei;
    stand_ = stand;
    groesse_ = groesse;
    std::string warum;
    // A missing book is the normal case of playing without one.
    if (!buch_.lade(datei, warum) && da)
        std::fprintf(stderr, "info string book file %s not used: %s\n", datei.c_str(), warum.c_str());
}

bool Eroeffnungsbuch_t::zug(const std::string& datei, const Stellung_t& st, Zug_t& zug, Zug_t& ponder) {
    zug = ponder = 0;
    lade(datei);
    const auto eintraege = buch_.eintraege(st);
    std::uint64_t summe = 0;
    for (const Bucheintrag_t& e : eintraege) summe += std::uint64_t(e.gewicht);
    if (summe == 0) return false;
    // r lies in 0..summe-1 and each entry claims a span as wide as its weight: with weights 3 and
    // 1, r values 0..2 pick the first entry and 3 picks the second.
    std::uint64_t r = Zufallsgenerator_t::global().ziehe() % summe;
    // Default only; the loop always finds an entry, since r is below the sum of the weights.
    const Bucheintrag_t* gewaehlt = &eintraege.back();
    for (const Bucheintrag_t& e : eintraege) {
        if (r < std::uint64_t(e.gewicht)) {
            gewaehlt = &e;
            break;
        }
        r -= std::uint64_t(e.gewicht);
    }
    const Zug_t z = gespielterZug(st, Zug_t(gewaehlt->zug));
    if (!zugArt(z) || !legal(st, z)) return false;
    zug = z;

    Stellung_t danach = st;
    Stellungsinfo_t info;
    berechneInfo(danach, info);
    macheSpielzug(danach, info, z);
    const auto antworten = buch_.eintraege(danach);
    // A reply of weight 0 is not offered as the ponder move.
    if (!antworten.empty() && antworten.front().gewicht != 0) {
        const Zug_t p = gespielterZug(danach, Zug_t(antworten.front().zug));
        if (legal(danach, p)) ponder = p;
    }
    return true;
}

}  // namespace halveric
