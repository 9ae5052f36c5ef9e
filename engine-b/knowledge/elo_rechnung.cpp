/*
 * Computes ratings by repeated passes. berechneElo first tallies each player's score and game
 * count. Each pass then compares a player's actual score with the score expected against his
 * opponents' mean rating and moves him by 200 times the difference. It also shifts every player
 * with games so that the mean returns to 2000. Player numbers in the games must lie in
 * 0..spieler-1.
 */
#include "elo_rechnung.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace halveric {

namespace {

// A player who won or lost every game has no finite rating; the passes stop
// once the corrections no longer shrink, and never run without end.
constexpr int HoechstePaesse = 100000;

}  // namespace

std::vector<double> berechneElo(int spieler, const std::vector<EloPartie_t>& partien) {
    std::vector<double> elo(std::size_t(spieler), 2000);
    // Also keeps the mean below from dividing by zero.
    if (spieler == 0) return elo;
    std::vector<double> punkte(elo.size()), anzahl(elo.size());
    for (const EloPartie_t& p : partien) {
        punkte[std::size_t(p.weiss)] += p.punkteWeiss;
        punkte[std::size_t(p.schwarz)] += 1 - p.punkteWeiss;
        anzahl[std::size_t(p.weiss)] += 1;
        anzahl[std::size_t(p.schwarz)] += 1;
    }
    double vorher = INFINITY;
    for (int pass = 0; pass < HoechstePaesse; ++pass) {
        const double mittel = std::accumulate(elo.begin(), elo.end(), 0.0) / double(elo.size());
        std::vector<double> gegner(elo.size());
        for (const EloPartie_t& p : partien) {
            gegner[std::size_t(p.weiss)] += elo[std::size_t(p.schwarz)];
            gegner[std::size_t(p.schwarz)] += elo[std::size_t(p.weiss)];
        }
        std::vector<double> neu = elo;
        double groesste = 0;
        for (std::size_t i = 0; i < elo.size(); ++i) {
            // Players without games keep their value and are not shifted.
            if (anzahl[i] == 0) continue;
            // Expected score on the logistic Elo curve: being 100 points above the opponents' mean
            // gives 1/(10^-0.25+1) ≈ 0.64.
            const double erwartet = 1 / (std::pow(10.0, (elo[i] - gegner[i] / anzahl[i]) / -400) + 1);
            // Example: scoring 0.75 where 0.5 was expected moves the player by +50.
            const double korrektur = (punkte[i] / anzahl[i] - erwartet) * 200;
            neu[i] = elo[i] + korrektur - (mittel - 2000);
            groesste = std::max(groesste, korrektur * korrektur);
        }
        elo = neu;
        // groesste is the largest squared correction. The passes stop once every correction is at
        // most 0.1 points, or when the largest one shrank by less than 0.5% since the last pass.
        if (groesste <= 0.01 || !(groesste < 0.995 * vorher)) break;
        vorher = groesste;
    }
    return elo;
}

}  // namespace halveric
