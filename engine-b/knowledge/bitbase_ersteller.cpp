#include "bitbase_ersteller.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bitbase_cache.h"
#include "bitbase_datei.h"
#include "bitbase_fuellung.h"
#include "bitbase_index.h"
#include "bitbase_kompression.h"
#include "bitbase_zuege.h"

namespace halveric {

namespace {

constexpr std::size_t Hilfscache = 200000000;
constexpr int Umwandlungen[] = {5, 4, 3, 2};  // queen, rook, bishop, knight

// Two bits per position, value and decided, kept side by side (a word of
// values, then the word of decisions for the same 64 positions) so that
// looking at a successor touches one cache line.
class Werte {
public:
    explicit Werte(std::uint64_t positionen) : w_(positionen / 32) {}
    bool v(std::uint64_t i) const { return (w_[(i >> 6) * 2] >> (i & 63)) & 1; }
    bool d(std::uint64_t i) const { return (w_[(i >> 6) * 2 + 1] >> (i & 63)) & 1; }
    void setzeV(std::uint64_t i) { w_[(i >> 6) * 2] |= bit64(i); }
    void entscheide(std::uint64_t i, bool wert) {
        if (wert)
            w_[(i >> 6) * 2] |= bit64(i);
        else
            w_[(i >> 6) * 2] &= ~bit64(i);
        w_[(i >> 6) * 2 + 1] |= bit64(i);
    }
    // The still open positions among the 64 of word k.
    std::uint64_t offene(std::uint64_t k) const { return w_[2 * k] & ~w_[2 * k + 1]; }
    std::uint64_t wertWort(std::uint64_t k) const { return w_[2 * k]; }
    std::uint64_t entschiedenWort(std::uint64_t k) const { return w_[2 * k + 1]; }
    void vorab(std::uint64_t i) const { __builtin_prefetch(&w_[(i >> 6) * 2]); }

private:
    static std::uint64_t bit64(std::uint64_t i) { return std::uint64_t(1) << (i & 63); }
    std::vector<std::uint64_t> w_;
};

// Progress on the error stream, at most every ten seconds.
class Fortschritt {
public:
    explicit Fortschritt(const char* name) : name_(name), letzte_(std::chrono::steady_clock::now()) {}
    void melde(int iteration, std::uint64_t erledigt, std::uint64_t gesamt) {
        if (++aufrufe_ & 0xFFFF) return;
        const auto jetzt = std::chrono::steady_clock::now();
        if (jetzt - letzte_ < std::chrono::seconds(10)) return;
        letzte_ = jetzt;
        std::fprintf(stderr, "%s: iteration %d, %.0f %% of the positions done\n", name_, iteration,
                     100.0 * double(erledigt) / double(gesamt ? gesamt : 1));
    }

private:
    const char* name_;
    std::chrono::steady_clock::time_point letzte_;
    std::uint64_t aufrufe_ = 0;
};

class Ersteller {
public:
    Ersteller(const Bitbasestellung_t& material, BitbaseCache_t& cache, const std::string& ordner)
        : material_(material), n_(anzahlStellungen(material)), werte_(n_), cache_(cache), ordner_(ordner),
          fortschritt_(material_.name) {}

    bool iteration0();
    // One pass over the undecided positions; returns the number of new wins.
    std::uint64_t iteration(int k);
    // The file's bits: won positions 1, lost or drawn 0, impossible ones
    // chosen so that the blocks compress well.
    std::vector<std::uint8_t> ergebnis() const;

private:
    void entscheide(std::uint64_t i, bool gewonnen) { werte_.entscheide(i, gewonnen); }
    // White wins after the promotion: for White's pawn some piece wins, for
    // Black's every piece leaves White winning. -1 when a bitbase is missing.
    int umwandlung(const Bitbasestellung_t& p, int platz);
    // The value of the position without the captured piece; -1 when missing.
    int ohneGeschlagenen(const Bitbasestellung_t& p, int platz);
    // The bit of a smaller bitbase; -1 (and the file named in `fehlt_`) when it cannot be read.
    int kleineresBit(const Bitbasestellung_t& q);

    Bitbasestellung_t material_;
    std::uint64_t n_;
    Werte werte_;  // value without decided means still open
    BitbaseCache_t& cache_;
    std::string ordner_;
    std::string fehlt_;
    Fortschritt fortschritt_;
    std::uint64_t von_ = 0, bis_ = 0;  // the open positions lie in [von_, bis_)
};

int Ersteller::umwandlung(const Bitbasestellung_t& p, int platz) {
    const bool weiss = p.steine[platz].farbe == 0;
    bool irgendeine = false, jede = true;
    for (int art : Umwandlungen) {
        Bitbasestellung_t q = p;
        q.steine[platz].art = std::uint8_t(art);
        ordneNachName(q);
        const int bit = kleineresBit(q);
        if (bit < 0) return -1;
        irgendeine |= bit == 1;
        jede &= bit == 1;
    }
    return weiss ? irgendeine : jede;
}

int Ersteller::ohneGeschlagenen(const Bitbasestellung_t& p, int platz) {
    Bitbasestellung_t q = p;
    for (int j = platz; j + 1 < q.gesamt; ++j) q.steine[j] = q.steine[j + 1];
    --q.gesamt;
    ordneNachName(q);
    return kleineresBit(q);
}

int Ersteller::kleineresBit(const Bitbasestellung_t& q) {
    const int bit = cache_.read_bit(q.name, bitbase_index(q), false);
    if (bit < 0) fehlt_ = bitbaseDatei(ordner_, q.name);
    return bit;
}

bool Ersteller::iteration0() {
    bool erster = true;
    for (std::uint64_t i = 0; i < n_; ++i) {
        fortschritt_.melde(0, i, n_);
        Bitbasestellung_t p = material_;
        if (!stellungAusIndex(i, p) || !istMoeglich(p) || bitbase_index(p) != i) continue;
        if (ungenuegendesMaterial(p)) {
            entscheide(i, false);
            continue;
        }
        if (const int u = umwandlungsPlatz(p); u >= 0) {
            const int wert = umwandlung(p, u);
            if (wert < 0) {
                std::fprintf(stderr, "Fehler in UmwPruefen: %s cannot be read\n", fehlt_.c_str());
                return false;
            }
            entscheide(i, wert == 1);
            continue;
        }
        if (koenigAngegriffen(p, p.amZug) && fuerJedenZug(p, [](const Bitbasestellung_t&) { return false; }) == 0) {
            entscheide(i, p.amZug == 1);
            continue;
        }
        if (const int g = geschlagenPlatz(p); g >= 0) {
            const int wert = ohneGeschlagenen(p, g);
            if (wert < 0) {
                std::fprintf(stderr, "Fehler in BitPruefen: %s cannot be read\n", fehlt_.c_str());
                return false;
            }
            entscheide(i, wert == 1);
            continue;
        }
        werte_.setzeV(i);
        if (erster) von_ = i;
        erster = false;
        bis_ = i + 1;
    }
    return true;
}

std::uint64_t Ersteller::iteration(int k) {
    if (von_ >= bis_) return 0;
    std::uint64_t neu = 0;
    std::uint64_t ersterOffener = n_, letzterOffener = 0;
    std::uint64_t nachfolger[128];
    for (std::uint64_t wort = von_ >> 6; wort <= (bis_ - 1) >> 6; ++wort) {
        std::uint64_t offene = werte_.offene(wort);
        while (offene) {
            const std::uint64_t i = wort * 64 + std::uint64_t(nimmErstesBit(offene));
            fortschritt_.melde(k, i - von_, bis_ - von_);
            Bitbasestellung_t p = material_;
            stellungAusIndex(i, p);
            // All successors first, their bits fetched while the others are computed.
            int anzahl = 0;
            fuerJedenZug(p, [&](const Bitbasestellung_t& n) {
                const std::uint64_t j = bitbase_index(n);
                werte_.vorab(j);
                nachfolger[anzahl++] = j;
                return true;
            });
            const bool weissAmZug = p.amZug == 0;
            bool wertGesetzt = false, alleGewonnen = true, entschieden = false;
            for (int m = 0; m < anzahl && !entschieden; ++m) {
                const std::uint64_t j = nachfolger[m];
                const bool v = werte_.v(j), d = werte_.d(j);
                if (!v && !d) continue;  // impossible successors change nothing
                wertGesetzt |= v;
                entschieden = d && v == weissAmZug;  // White wins at once, or Black escapes
                alleGewonnen &= d && v;
            }
            if (entschieden) {
                entscheide(i, weissAmZug);
                neu += weissAmZug;
            } else if (!wertGesetzt) {
                entscheide(i, false);
            } else if (alleGewonnen) {
                entscheide(i, true);
                ++neu;
            } else {
                if (ersterOffener == n_) ersterOffener = i;
                letzterOffener = i;
            }
        }
    }
    von_ = ersterOffener;
    bis_ = ersterOffener == n_ ? ersterOffener : letzterOffener + 1;
    return neu;
}

std::vector<std::uint8_t> Ersteller::ergebnis() const {
    std::vector<std::uint8_t> datei(n_ / 8);
    constexpr std::uint64_t WoerterJeBlock = Blockgroesse / 8;
    for (std::uint64_t b = 0; b < n_ / 64; b += WoerterJeBlock) {
        std::uint64_t w[WoerterJeBlock], s[WoerterJeBlock];
        for (std::uint64_t k = 0; k < WoerterJeBlock; ++k) {
            const std::uint64_t wert = werte_.wertWort(b + k), entschieden = werte_.entschiedenWort(b + k);
            w[k] = wert & entschieden;
            s[k] = ~(wert ^ entschieden);  // impossible positions (neither bit) are free
        }
        // Bit i of a word is bit i % 8 of byte i / 8: the words are little-endian.
        auto* wb = reinterpret_cast<std::uint8_t*>(w);
        fuelleFreieBits(wb, reinterpret_cast<std::uint8_t*>(s));
        std::memcpy(&datei[b * 8], wb, Blockgroesse);
    }
    return datei;
}

// A smaller bitbase the creation reads, and the check whose lookups need it.
struct Abhaengigkeit {
    Bitbasestellung_t material;
    const char* pruefung;
};

// No pawn, rook or queen and at most one minor piece: such a material never
// wins, so the creation settles it without a lookup.
bool gewinntNie(const Bitbasestellung_t& d) {
    int leichte = 0;
    for (int j = 0; j < d.gesamt; ++j) {
        const char figur = Figurenbuchstaben[d.art(j)];
        if (figur == 'B' || figur == 'T' || figur == 'D') return false;
        leichte += figur == 'L' || figur == 'S';
    }
    return leichte <= 1;
}

// What iteration 0 looks up: the material without each captured piece, and
// each pawn promoted to each piece.
std::vector<Abhaengigkeit> abhaengigkeiten(const Bitbasestellung_t& material) {
    std::vector<Abhaengigkeit> liste;
    const auto nimm = [&](Bitbasestellung_t q, const char* pruefung) {
        ordneNachName(q);
        for (const Abhaengigkeit& a : liste)
            if (std::strcmp(a.material.name, q.name) == 0) return;
        liste.push_back({q, pruefung});
    };
    for (int j = 0; j < material.gesamt; ++j) {
        const char figur = Figurenbuchstaben[material.art(j)];
        if (figur == 'K') continue;
        Bitbasestellung_t ohne = material;
        for (int k = j; k + 1 < ohne.gesamt; ++k) ohne.steine[k] = ohne.steine[k + 1];
        --ohne.gesamt;
        if (ohne.gesamt >= 3 && !gewinntNie(ohne)) nimm(ohne, "Fehler in BitPruefen");
        if (figur != 'B') continue;
        for (int art : Umwandlungen) {
            Bitbasestellung_t umgewandelt = material;
            umgewandelt.steine[j].art = std::uint8_t(art);
            nimm(umgewandelt, "Fehler in UmwPruefen");
        }
    }
    return liste;
}

// Before hours of computing: every smaller bitbase the creation reads can be
// read, and the result can be written. Each missing piece is reported.
bool kannErstellen(const Bitbasestellung_t& material, const std::string& ordner) {
    bool gut = true;
    for (const Abhaengigkeit& a : abhaengigkeiten(material)) {
        const std::string datei = bitbaseDatei(ordner, a.material.name);
        std::uint8_t block[Blockgroesse];
        std::string grund;
        const std::size_t bloecke = std::size_t(anzahlStellungen(a.material) / 8 / Blockgroesse);
        switch (leseBlock(datei, 0, bloecke, block, grund)) {
            case Blocklesung::Gelesen: break;
            case Blocklesung::KeineDatei:
                std::fprintf(stderr, "%s: %s is missing\n", a.pruefung, datei.c_str());
                gut = false;
                break;
            case Blocklesung::Defekt:
                std::fprintf(stderr, "%s: %s is damaged (%s)\n", a.pruefung, datei.c_str(), grund.c_str());
                gut = false;
                break;
        }
    }
    const std::string ziel = bitbaseDatei(ordner, material.name);
    std::string grund;
    if (!kannSchreiben(ziel, grund)) {
        std::fprintf(stderr, "cannot write %s: %s\n", ziel.c_str(), grund.c_str());
        gut = false;
    }
    return gut;
}

}  // namespace

int create_bitbase(const char* name, const std::string& ordner) {
    Bitbasestellung_t material;
    if (!materialAusName(name, material)) {
        std::fprintf(stderr,
                     "'%s' is not a bitbase material: a king and its pieces (D T L S B, in this order) for "
                     "White, then for Black, three to five pieces in all\n",
                     name);
        return 1;
    }
    if (!kannErstellen(material, ordner)) return 1;
    BitbaseCache_t cache;
    if (!cache.set_cache_size(Hilfscache)) {
        std::fprintf(stderr, "Fehler beim Anlegen des Bitbase-Cache\n");
        return 1;
    }
    cache.setzePfad(ordner);
    try {
        Ersteller ersteller(material, cache, ordner);
        if (!ersteller.iteration0()) return 1;
        std::printf("%s: Iteration 0 fertig\n", material.name);
        std::fflush(stdout);
        for (int k = 1;; ++k) {
            const std::uint64_t neu = ersteller.iteration(k);
            std::printf("%s: Iteration %d: %llu\n", material.name, k, static_cast<unsigned long long>(neu));
            std::fflush(stdout);
            if (neu == 0) break;
        }
        const std::vector<std::uint8_t> bits = ersteller.ergebnis();
        return write_bitbase(bitbaseDatei(ordner, material.name), bits.data(), bits.size()) ? 0 : 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: not enough memory for the creation\n", material.name);
        return 1;
    }
}

}  // namespace halveric
