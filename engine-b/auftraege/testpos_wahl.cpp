/*
 * Walks one game's moves on a private board and hands out positions one at a time through
 * naechste, once beginne has set the game up. A generator seeded by the game number decides how
 * far to skip at the start and between candidates. The set of seen keys is shared by reference, so
 * a position met in an earlier game is skipped.
 */
#include "testpos_wahl.h"

#include <algorithm>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zuggenerator.h"

namespace halveric {

namespace {

constexpr std::size_t MindestHalbzuege = 30;

}  // namespace

bool Stellungswahl_t::beginne(const std::string& fen, const std::vector<Zug_t>& zuege, int ergebnisCode,
                              int spielnummer) {
    // Set first, so every early return leaves naechste answering false.
    verbraucht_ = true;
    if (ergebnisCode > 2 || zuege.size() < MindestHalbzuege) return false;
    if (fen.empty())
        setzeGrundstellungMitHistorie(st_);
    else if (!leseFenMitZaehlern(st_, fen.c_str()))
        return false;
    berechneInfo(st_, info_);
    zuege_ = &zuege;
    naechsterZug_ = 0;
    zufall_.emplace(std::uint32_t(spielnummer));
    erste_ = true;
    // Skips 0 to 12 moves before the first candidate.
    verbraucht_ = !spiele(int(zufall_->ziehe() % 13));
    return !verbraucht_;
}

bool Stellungswahl_t::spiele(int anzahl) {
    for (; anzahl > 0; --anzahl) {
        // Fails at the end of the moves or on a move the board refuses.
        if (naechsterZug_ >= zuege_->size() || !macheSpielzug(st_, info_, (*zuege_)[naechsterZug_])) return false;
        ++naechsterZug_;
    }
    return true;
}

// The step between two candidates: one to four moves, fewer while the last
// irreversible move is recent.
bool Stellungswahl_t::spieleWeiter() {
    // Example: with a counter of 3, k is 2 and one or two moves are played.
    const int k = st_.halbzugZaehler() > 5 ? 4 : 2;
    return spiele(int(zufall_->ziehe() % unsigned(k)) + 1);
}

bool Stellungswahl_t::naechste(Stellung_t& stellung, int& wert) {
    if (verbraucht_) return false;
    bool weiter = erste_ || spieleWeiter();
    erste_ = false;
    while (weiter) {
        if (st_.seite[Weiss].anzahl + st_.seite[Schwarz].anzahl <= 5 || st_.halbzugZaehler() > 20) break;
        const std::uint64_t k = info_.schluessel;
        // The key is recorded even when the quiet test then rejects the position.
        if (st_.halbzugZaehler() > 10 || gesehen_.count(k)) {
            weiter = spieleWeiter();
            continue;
        }
        gesehen_.insert(k);
        // The window lies between 850 and 3500. Example: remainders of 100 and 50 give a window of
        // 900.
        const int g = int(std::min(850 + k % 2651, 850 + k % 4151));
        int v = 0;
        if (!imSchach(info_, st_) && ruhewert_(st_, v) && v >= -g && v <= g) {
            stellung = st_;
            wert = v;
            return true;
        }
        weiter = spiele(1);
    }
    verbraucht_ = true;
    return false;
}

}  // namespace halveric
