// The time network: 16 inputs (the iteration statistics), hidden tanh nodes
// and one output, the estimate that the best move changes in the next
// iteration. The search always uses the built-in network.
#pragma once

#include "iterationsstatistik.h"
#include "neuronetz.h"

namespace halveric {

class Zeitnetz_t : public NeuroNetz_t {
public:
    static constexpr int VorgabeInnen = 5;
    // The built-in network in the text format.
    static const char* const Eingebaut;

    // The built-in network.
    Zeitnetz_t();
    // A fully connected network with `innen` hidden nodes and every weight 0.
    explicit Zeitnetz_t(int innen);

    using NeuroNetz_t::bewerte;
    double bewerte(const Merkmale_t& m) { return NeuroNetz_t::bewerte(m.data()); }
};

}  // namespace halveric
