// A small feed-forward network: an input layer with a bias node, hidden layers
// of tanh nodes and one linear output node, trained by resilient
// back-propagation with randomised step factors, and its text format.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace halveric {

class NeuroNetz_t {
public:
    static constexpr double KleinsterSchritt = 1e-11;
    static constexpr double AnfangsSchritt = 1e-7;
    static constexpr double GroessterSchritt = 0.5;
    static constexpr double Gewichtsgrenze = 19.9999999;
    static constexpr double FlachStelle = 0.001;  // keeps the tanh derivative off zero

    struct Knoten_t;
    struct KnotenZiel_t;

    struct Verbindung_t {
        Knoten_t* quelle;
        KnotenZiel_t* ziel;
        double gewicht;
        double gradient = 0;
        int richtung = 1;
        double schritt = AnfangsSchritt;
    };

    struct Knoten_t {
        virtual ~Knoten_t() = default;
        double ausgabe = 0;
    };
    struct KnotenEingabe_t : Knoten_t {
        std::vector<Verbindung_t*> aus;
    };
    struct KnotenZiel_t : Knoten_t {
        void nimmAuf(double x) { summe += x; }
        double summe = 0;
        double fehler = 0;
    };
    struct KnotenInnen_t : KnotenZiel_t {
        std::vector<Verbindung_t*> aus;
    };
    struct KnotenAusgabe_t : KnotenZiel_t {};

    NeuroNetz_t() = default;
    virtual ~NeuroNetz_t() = default;
    NeuroNetz_t(const NeuroNetz_t&) = delete;
    NeuroNetz_t& operator=(const NeuroNetz_t&) = delete;

    // Building: beginne, then fuegeSchichtHinzu for every layer 0 .. schichten-1
    // in order, then verbinde for each connection, then fertig. Each returns
    // false (and changes nothing) for a layer or node that does not fit.
    bool beginne(int schichten);
    // Layer 0: `anzahl` input nodes plus the bias node; the last layer: the
    // output node (exactly one); any other: `anzahl` hidden nodes.
    bool fuegeSchichtHinzu(int index, int anzahl);
    // A connection from a node of a lower layer to a node of a higher one.
    bool verbinde(int vonSchicht, int vonKnoten, int nachSchicht, int nachKnoten, double gewicht);
    // Connects the bias node to every hidden and output node (weight 0) and
    // sets every step to the initial step and every direction to +1.
    void fertig();

    // Forward pass over anzahlEingaben() inputs; the output node's value.
    double bewerte(const double* eingaben);
    // Back-propagates the error of the last forward pass against `ziel` and
    // accumulates the gradients.
    void fehlerHinzufuegen(double ziel, double rate);
    // One resilient-propagation step on every connection.
    void aktualisiere();

    // The text format: the structure integers, then the weights.
    void schreibe(std::ostream& aus) const;
    // Rebuilds the network from the text; on failure the network is empty.
    bool lese(std::istream& ein);

    int anzahlSchichten() const { return schichten_; }
    int anzahlEingaben() const { return eingabe_.empty() ? 0 : int(eingabe_.size()) - 1; }
    // Nodes of a layer as declared (the bias node not counted).
    int schichtGroesse(int index) const;
    int anzahlVerbindungen() const { return int(verbindungen_.size()); }
    // Every connection, in the order they were made.
    const std::vector<std::unique_ptr<Verbindung_t>>& verbindungen() const { return verbindungen_; }

private:
    void leere();
    Knoten_t* quellKnoten(int schicht, int knoten) const;
    KnotenZiel_t* zielKnoten(int schicht, int knoten) const;
    void verbindeIntern(Knoten_t* quelle, std::vector<Verbindung_t*>& aus, KnotenZiel_t* ziel, double gewicht);
    // Calls f with the outgoing connections of every input node (the bias node
    // last), then of every hidden node layer by layer: the order of the weights
    // in the text format.
    template <class F>
    void jedeAusgangsliste(F f) const {
        for (const auto& knoten : eingabe_) f(knoten->aus);
        for (const auto& schicht : innen_)
            for (const auto& knoten : schicht) f(knoten->aus);
    }

    int schichten_ = 0;
    int knotenzahl_ = 0;                                     // declared nodes of all layers
    std::vector<std::int32_t> struktur_;                     // the structure integers of the text format
    std::vector<std::unique_ptr<KnotenEingabe_t>> eingabe_;  // the bias node last
    std::vector<std::vector<std::unique_ptr<KnotenInnen_t>>> innen_;
    std::unique_ptr<KnotenAusgabe_t> ausgabe_;
    std::vector<std::unique_ptr<Verbindung_t>> verbindungen_;
};

}  // namespace halveric
