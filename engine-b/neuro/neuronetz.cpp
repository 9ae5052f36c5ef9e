/*
 * A small feed-forward network: tanh hidden layers, a single linear output, and weights trained in
 * steps that grow while the gradient keeps its sign and shrink when it flips. Building takes calls
 * in order: beginne, then fuegeSchichtHinzu for each layer in order, verbinde for each connection,
 * then fertig, which adds the bias connections and sets each connection's starting step. struktur_
 * records the numbers of these calls, so schreibe can write them out and lese can replay them.
 * Training repeats bewerte and fehlerHinzufuegen, which add up gradients, and aktualisiere, which
 * applies them. The network owns nodes and connections; nodes keep raw pointers to their outgoing
 * connections.
 */
#include "neuronetz.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

#include "board/zufallsgenerator.h"

namespace halveric {

namespace {

// A file may declare at most this many layers and nodes; more is taken as a
// broken file rather than an allocation to attempt.
constexpr int HoechsteSchichtenzahl = 1000;
// Counts the nodes of all layers together.
constexpr int HoechsteKnotenzahl = 1000000;
constexpr int StrukturZahlenJeZeile = 30;

// Uniform in [unten, oben], from the process-wide generator.
double zufallsfaktor(double unten, double oben) {
    // A draw of 0 gives unten and a draw of 4294967295 gives oben.
    return unten + (oben - unten) * (double(Zufallsgenerator_t::global().ziehe()) / 4294967295.0);
}

}  // namespace

void NeuroNetz_t::leere() {
    // Every failure in lese ends here, leaving a network for which bewerte returns 0.
    schichten_ = 0;
    knotenzahl_ = 0;
    struktur_.clear();
    eingabe_.clear();
    innen_.clear();
    ausgabe_.reset();
    verbindungen_.clear();
}

bool NeuroNetz_t::beginne(int schichten) {
    leere();
    // At least one input, one hidden and one output layer. struktur_ begins with the layer count.
    if (schichten < 3 || schichten > HoechsteSchichtenzahl) return false;
    schichten_ = schichten;
    innen_.resize(std::size_t(schichten - 2));
    struktur_.push_back(schichten);
    return true;
}

bool NeuroNetz_t::fuegeSchichtHinzu(int index, int anzahl) {
    // struktur_ holds 1 number plus 2 per layer added, so (size − 1) / 2 is the index the next
    // layer must have: 0 after beginne, 1 after the input layer.
    const int erwartet = int(struktur_.size() - 1) / 2;  // layers come in order
    const bool ausgabeSchicht = index == schichten_ - 1;
    // The check anzahl > HoechsteKnotenzahl − knotenzahl_ keeps the running total from
    // overflowing.
    if (schichten_ == 0 || index != erwartet || index >= schichten_ || anzahl < 1 ||
        anzahl > HoechsteKnotenzahl - knotenzahl_ || (ausgabeSchicht && anzahl != 1))
        return false;
    knotenzahl_ += anzahl;
    if (index == 0) {
        // One node more than asked for: the last input node is the bias, with output fixed at 1,
        // and it is not counted in knotenzahl_.
        for (int i = 0; i <= anzahl; ++i) eingabe_.push_back(std::make_unique<KnotenEingabe_t>());
        eingabe_.back()->ausgabe = 1.0;  // the bias node
    } else if (ausgabeSchicht) {
        ausgabe_ = std::make_unique<KnotenAusgabe_t>();
    } else {
        for (int i = 0; i < anzahl; ++i) innen_[std::size_t(index - 1)].push_back(std::make_unique<KnotenInnen_t>());
    }
    struktur_.push_back(index);
    struktur_.push_back(anzahl);
    return true;
}

int NeuroNetz_t::schichtGroesse(int index) const {
    if (index == 0) return anzahlEingaben();
    if (index > 0 && index < schichten_ - 1) return int(innen_[std::size_t(index - 1)].size());
    // The output layer has size 1 once it exists; indices beyond the layers give 0.
    return index == schichten_ - 1 && ausgabe_ ? 1 : 0;
}

NeuroNetz_t::Knoten_t* NeuroNetz_t::quellKnoten(int schicht, int knoten) const {
    // The output layer can never be a source.
    if (knoten < 0 || knoten >= schichtGroesse(schicht) || schicht == schichten_ - 1) return nullptr;
    return schicht == 0 ? static_cast<Knoten_t*>(eingabe_[std::size_t(knoten)].get())
                        : innen_[std::size_t(schicht - 1)][std::size_t(knoten)].get();
}

NeuroNetz_t::KnotenZiel_t* NeuroNetz_t::zielKnoten(int schicht, int knoten) const {
    // The input layer can never be a target.
    if (schicht <= 0 || knoten < 0 || knoten >= schichtGroesse(schicht)) return nullptr;
    return schicht == schichten_ - 1 ? static_cast<KnotenZiel_t*>(ausgabe_.get())
                                     : innen_[std::size_t(schicht - 1)][std::size_t(knoten)].get();
}

void NeuroNetz_t::verbindeIntern(Knoten_t* quelle, std::vector<Verbindung_t*>& aus, KnotenZiel_t* ziel,
                                 double gewicht) {
    // The order in which connections join each aus list fixes the order of their weights in the
    // file.
    verbindungen_.push_back(std::make_unique<Verbindung_t>(Verbindung_t{quelle, ziel, gewicht}));
    aus.push_back(verbindungen_.back().get());
}

bool NeuroNetz_t::verbinde(int vonSchicht, int vonKnoten, int nachSchicht, int nachKnoten, double gewicht) {
    // Only forward connections: the forward pass goes layer by layer.
    if (vonSchicht >= nachSchicht) return false;
    Knoten_t* quelle = quellKnoten(vonSchicht, vonKnoten);
    KnotenZiel_t* ziel = zielKnoten(nachSchicht, nachKnoten);
    if (!quelle || !ziel) return false;
    auto& aus = vonSchicht == 0 ? eingabe_[std::size_t(vonKnoten)]->aus
                                : innen_[std::size_t(vonSchicht - 1)][std::size_t(vonKnoten)]->aus;
    verbindeIntern(quelle, aus, ziel, gewicht);
    // Recorded so that lese can replay this call from the file.
    for (int zahl : {vonSchicht, vonKnoten, nachSchicht, nachKnoten}) struktur_.push_back(zahl);
    return true;
}

void NeuroNetz_t::fertig() {
    // Must follow every verbinde: the bias links to each hidden node and to the output with weight
    // 0, and every connection, the ones read from the file included, then starts with
    // AnfangsSchritt and direction +1.
    if (eingabe_.empty() || !ausgabe_) return;  // not every layer was added
    KnotenEingabe_t& bias = *eingabe_.back();
    for (auto& schicht : innen_)
        for (auto& knoten : schicht) verbindeIntern(&bias, bias.aus, knoten.get(), 0.0);
    verbindeIntern(&bias, bias.aus, ausgabe_.get(), 0.0);
    for (auto& v : verbindungen_) {
        v->schritt = AnfangsSchritt;
        v->richtung = 1;
    }
}

double NeuroNetz_t::bewerte(const double* eingaben) {
    if (!ausgabe_) return 0;
    // Sums are cleared each time because nodes add up their inputs through nimmAuf.
    for (auto& schicht : innen_)
        for (auto& knoten : schicht) knoten->summe = 0;
    ausgabe_->summe = 0;
    for (std::size_t i = 0; i < eingabe_.size(); ++i) {
        KnotenEingabe_t& knoten = *eingabe_[i];
        // eingaben must hold one value per input node except the bias, which keeps its 1.0.
        if (i + 1 < eingabe_.size()) knoten.ausgabe = eingaben[i];
        for (Verbindung_t* v : knoten.aus) v->ziel->nimmAuf(knoten.ausgabe * v->gewicht);
    }
    // Layers go front to back, and connections only go forward, so each node's sum is complete
    // before tanh is applied to it.
    for (auto& schicht : innen_)
        for (auto& knoten : schicht) {
            knoten->ausgabe = std::tanh(knoten->summe);
            for (Verbindung_t* v : knoten->aus) v->ziel->nimmAuf(knoten->ausgabe * v->gewicht);
        }
    ausgabe_->ausgabe = ausgabe_->summe;
    return ausgabe_->ausgabe;
}

void NeuroNetz_t::fehlerHinzufuegen(double ziel, double rate) {
    if (!ausgabe_) return;
    // The output error is the difference from the target times 2 × rate, divided by the number of
    // connections.
    ausgabe_->fehler = rate * 2 * (ziel - ausgabe_->ausgabe) / double(verbindungen_.size());
    for (auto schicht = innen_.rbegin(); schicht != innen_.rend(); ++schicht)
        for (auto& knoten : *schicht) {
            double summe = 0;
            for (const Verbindung_t* v : knoten->aus) summe += v->ziel->fehler * v->gewicht;
            // 1 − a² is the slope of tanh; FlachStelle keeps a saturated node passing some error
            // back.
            knoten->fehler = (1 - knoten->ausgabe * knoten->ausgabe + FlachStelle) * summe;
        }
    // Gradients are added up over several calls until aktualisiere uses and clears them. They
    // require that bewerte ran for the same example.
    for (auto& v : verbindungen_) v->gradient += v->ziel->fehler * v->quelle->ausgabe;
}

void NeuroNetz_t::aktualisiere() {
    for (auto& v : verbindungen_) {
        // A zero gradient counts as a sign change: direction flips and the step shrinks to 45–55
        // %, not below KleinsterSchritt. Otherwise it grows to 116–124 %, up to GroessterSchritt;
        // a step of 0.1 becomes 0.116 to 0.124.
        if (v->gradient * v->richtung <= 0) {
            v->richtung = -v->richtung;
            v->schritt = std::max(v->schritt * zufallsfaktor(0.45, 0.55), KleinsterSchritt);
        } else {
            v->schritt = std::min(v->schritt * zufallsfaktor(1.16, 1.24), GroessterSchritt);
        }
        v->gewicht += v->richtung * v->schritt;
        v->gradient = 0;
        // A weight pushed past the bound is clamped to it and restarts with the smallest step.
        if (std::abs(v->gewicht) > Gewichtsgrenze) {
            v->gewicht = std::copysign(Gewichtsgrenze, v->gewicht);
            v->schritt = KleinsterSchritt;
        }
    }
}

void NeuroNetz_t::schreibe(std::ostream& aus) const {
    // Writes the entry count, then the structure numbers 30 to a line, then one line of weights
    // per non-empty outgoing list, with 10 significant digits.
    aus << struktur_.size() << '\n';
    for (std::size_t i = 0; i < struktur_.size(); ++i)
        aus << struktur_[i] << ((i + 1) % StrukturZahlenJeZeile == 0 || i + 1 == struktur_.size() ? '\n' : ' ');
    const auto alteGenauigkeit = aus.precision(10);
    jedeAusgangsliste([&](const std::vector<Verbindung_t*>& verbindungen) {
        if (verbindungen.empty()) return;
        for (std::size_t i = 0; i < verbindungen.size(); ++i) aus << (i ? " " : "") << verbindungen[i]->gewicht;
        aus << '\n';
    });
    aus.precision(alteGenauigkeit);
}

bool NeuroNetz_t::lese(std::istream& ein) {
    std::int64_t anzahl = 0;
    std::int32_t schichten = 0;
    // The count must cover the layer count and two numbers per layer; what remains must be whole
    // groups of four. For example, 3 layers and 2 connections give 1 + 6 + 8 = 15.
    if (!(ein >> anzahl >> schichten) || !beginne(schichten) || anzahl < 1 + 2 * std::int64_t(schichten)) {
        leere();
        return false;
    }
    for (int i = 0; i < schichten; ++i) {
        std::int32_t index, knoten;
        if (!(ein >> index >> knoten) || !fuegeSchichtHinzu(index, knoten)) {
            leere();
            return false;
        }
    }
    const std::int64_t quadrupel = anzahl - 1 - 2 * std::int64_t(schichten);
    if (quadrupel % 4 != 0) {
        leere();
        return false;
    }
    for (std::int64_t i = 0; i < quadrupel / 4; ++i) {
        std::int32_t a, b, c, d;
        if (!(ein >> a >> b >> c >> d) || !verbinde(a, b, c, d, 0.0)) {
            leere();
            return false;
        }
    }
    // fertig adds the bias connections before the weights are read, so the file's weight lines,
    // bias weights among them, match the lists schreibe wrote.
    fertig();
    bool gelesen = true;
    jedeAusgangsliste([&](const std::vector<Verbindung_t*>& verbindungen) {
        // Once one weight fails to read, the short-circuit reads no more.
        for (Verbindung_t* v : verbindungen) gelesen = gelesen && bool(ein >> v->gewicht);
    });
    if (!gelesen) leere();
    return gelesen;
}

}  // namespace halveric
