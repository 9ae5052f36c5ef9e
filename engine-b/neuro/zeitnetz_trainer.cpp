/*
 * Collects training samples from time-log files and fits a network to them by full-batch resilient
 * propagation: each epoch accumulates every sample's gradient and applies them in one update at
 * its end.
 */
#include "zeitnetz_trainer.h"

#include <cmath>
#include <fstream>

namespace halveric {

ZeitnetzTrainer_t::ZeitnetzTrainer_t(int innen) : netz_(std::make_unique<Zeitnetz_t>(innen)) {}

void ZeitnetzTrainer_t::neuesNetz(int innen) { netz_ = std::make_unique<Zeitnetz_t>(innen); }

bool ZeitnetzTrainer_t::fuegeHinzu(const std::string& datei) {
    std::ifstream ein(datei);
    if (!ein) return false;
    for (;;) {
        Beispiel_t b;
        double faktor;
        // Reads the 16 inputs, then the logged factor into a throwaway and the target; a stream
        // failure anywhere also fails the next read and ends the loop.
        for (double& x : b.eingaben) ein >> x;
        if (!(ein >> faktor >> b.ziel)) break;  // a cut-off last record is dropped
        beispiele_.push_back(b);
    }
    // A folder opens as a stream but cannot be read.
    return !ein.bad();
}

double ZeitnetzTrainer_t::lerne(int epochen) {
    if (beispiele_.empty()) return 0;
    double quadratSumme = 0;
    for (int e = 0; e < epochen; ++e) {
        quadratSumme = 0;
        for (const Beispiel_t& b : beispiele_) {
            const double fehler = b.ziel - netz_->bewerte(b.eingaben);
            quadratSumme += fehler * fehler;
            netz_->fehlerHinzufuegen(b.ziel, 1.0);
        }
        netz_->aktualisiere();
    }
    // Weights change only in aktualisiere, so this is the error of the network as it stood before
    // the final update.
    return std::sqrt(quadratSumme / double(beispiele_.size()));
}

bool ZeitnetzTrainer_t::lies(const std::string& datei) {
    std::ifstream ein(datei);
    auto neu = std::make_unique<Zeitnetz_t>(Zeitnetz_t::VorgabeInnen);
    if (!ein || !neu->lese(ein) || neu->anzahlEingaben() != AnzahlMerkmale) return false;
    netz_ = std::move(neu);
    return true;
}

bool ZeitnetzTrainer_t::schreibe(const std::string& datei) const {
    std::ofstream aus(datei);
    if (!aus) return false;
    netz_->schreibe(aus);
    // Closing before the check makes a failed final flush show in the fail state.
    aus.close();
    return !aus.fail();
}

}  // namespace halveric
