// Trains a time network from time-log records ("time" commands). The trained
// network can be written out; the search keeps using the built-in one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zeitnetz.h"

namespace halveric {

class ZeitnetzTrainer_t {
public:
    struct Beispiel_t {
        Merkmale_t eingaben;
        double ziel;
    };

    explicit ZeitnetzTrainer_t(int innen = Zeitnetz_t::VorgabeInnen);
    virtual ~ZeitnetzTrainer_t() = default;

    // A new network with `innen` hidden nodes and every weight 0; the samples stay.
    void neuesNetz(int innen);
    // Appends the samples of a time log: each record is 16 inputs, the factor
    // (skipped) and the target. False when the file cannot be opened or read.
    bool fuegeHinzu(const std::string& datei);
    // Runs `epochen` epochs (each: every sample forward and back, then one
    // update) and returns the root-mean-square error of the last one. Needs samples.
    double lerne(int epochen);
    // Replaces the network by one read from the file; false (network unchanged)
    // when the file cannot be read or is not a network of 16 inputs.
    bool lies(const std::string& datei);
    bool schreibe(const std::string& datei) const;

    std::size_t anzahlBeispiele() const { return beispiele_.size(); }
    Zeitnetz_t& netz() { return *netz_; }

private:
    std::unique_ptr<Zeitnetz_t> netz_;
    std::vector<Beispiel_t> beispiele_;
};

}  // namespace halveric
