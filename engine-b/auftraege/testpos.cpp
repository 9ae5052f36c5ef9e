#include "testpos.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#include "arbeitsring.h"
#include "board/angriffe.h"
#include "board/zuggenerator.h"
#include "knowledge/dateiablage.h"
#include "knowledge/pgn_leser.h"
#include "search/suche.h"
#include "stapelsuche.h"
#include "testpos_steuerung.h"
#include "testpos_wahl.h"

namespace halveric {

namespace {

constexpr int Arbeiter = 4;
constexpr int WertGrenze = 450000;

// A line of the positions file is "value score result FEN"; a bare FEN is taken too.
bool schluesselAusZeile(const std::string& zeile, std::uint64_t& schluessel) {
    Stellung_t st;
    const char* p = zeile.c_str();
    if (!leseFen(st, p)) {
        for (int feld = 0; feld < 3; ++feld) {
            char* ende = nullptr;
            std::strtol(p, &ende, 10);
            if (ende == p) return false;
            p = ende;
        }
        if (!leseFen(st, p)) return false;
    }
    schluessel = berechneSchluessel(st);
    return true;
}

// The keys of the positions already written, by this job or another one.
// False (after a message) when the file exists but cannot be read.
bool leseGesehene(const Steuerung_t& s, std::unordered_set<std::uint64_t>& gesehen) {
    std::string text, grund;
    const Lesung lesung = liesDatei(s.positionen, text, &grund);
    if (lesung == Lesung::Unlesbar) {
        std::fprintf(stderr, "cannot read the positions file %s: %s\n", s.positionen.c_str(), grund.c_str());
        return false;
    }
    for (std::size_t anfang = 0; anfang < text.size();) {
        const std::size_t ende = std::min(text.find('\n', anfang), text.size());
        std::uint64_t k;
        if (schluesselAusZeile(text.substr(anfang, std::min<std::size_t>(ende - anfang, 999)), k)) gesehen.insert(k);
        anfang = ende + 1;
    }
    return true;
}

struct Posten_t {
    long folge = 0;
    Stellung_t stellung{};
    int wert = 0;
    int ergebnis = 0;
};

// The search of one position, deterministic: the node count is its clock.
int suchwert(const Stellung_t& st, std::int64_t restzeit) {
    GoParameter_t go;
    go.restzeit = restzeit;
    go.zuegeBisKontrolle = 4;
    go.knotenUhr = true;
    Suche_t suche;
    return std::clamp(sucheImAufrufer(suche, st, go, 10).wert, -WertGrenze, WertGrenze);
}

// Lines are gathered in the order the positions were chosen, whatever order
// the workers finish them in; a finished game's lines go to the positions
// file together, and the control file then counts the game.
class Schreiber_t {
public:
    Schreiber_t(const std::string& steuerdatei, Steuerung_t& s, Anhaengedatei_t& datei)
        : steuerdatei_(steuerdatei), s_(s), datei_(datei) {}

    void zeile(long folge, std::optional<std::string> text) {
        std::lock_guard<std::mutex> sperre(sperre_);
        wartend_[folge] = Eintrag{std::move(text), 0};
        schreibeFertige();
    }
    void spielEnde(long folge, long spiel) {
        std::lock_guard<std::mutex> sperre(sperre_);
        wartend_[folge] = Eintrag{std::nullopt, spiel};
        schreibeFertige();
    }
    // The games after the last one with lines are done too (unless lines were lost).
    void abschluss(long spiel) {
        std::lock_guard<std::mutex> sperre(sperre_);
        if (fehler_) return;
        s_.spiele = spiel;
        if (!schreibeSteuerung(steuerdatei_, s_)) fehler("cannot rewrite the control file");
    }
    bool fehlerfrei() const { return !fehler_; }

private:
    struct Eintrag {
        std::optional<std::string> text;
        long spiel;  // above 0: the game ends here
    };

    void schreibeFertige() {
        for (auto it = wartend_.begin(); it != wartend_.end() && it->first == naechste_; it = wartend_.erase(it)) {
            ++naechste_;
            if (it->second.text) spiel_ += *it->second.text;
            // After a failure no later game is counted: a restart does the lost one again.
            if (it->second.spiel > 0 && !spiel_.empty()) {
                if (!fehler_ && !schreibeSpiel(steuerdatei_, s_, datei_, it->second.spiel, spiel_)) fehler_ = true;
                spiel_.clear();
            }
        }
    }
    void fehler(const char* text) {
        std::fprintf(stderr, "%s\n", text);
        fehler_ = true;
    }

    std::mutex sperre_;
    const std::string steuerdatei_;
    Steuerung_t& s_;
    Anhaengedatei_t& datei_;
    std::map<long, Eintrag> wartend_;
    long naechste_ = 0;
    std::string spiel_;  // the lines of the game being written
    std::atomic<bool> fehler_{false};
};

}  // namespace

int testpos(const std::string& steuerdatei, std::int64_t restzeit) {
    Steuerung_t s;
    if (!leseSteuerung(steuerdatei, s)) {
        std::fprintf(stderr, "cannot read the control file %s (positions file, games done, PGN file)\n",
                     steuerdatei.c_str());
        return 1;
    }
    std::unordered_set<std::uint64_t> gesehen;
    if (!vollendeAnhang(steuerdatei, s) || !leseGesehene(s, gesehen)) return 1;
    Suche_t ruhesuche;
    Stellungswahl_t wahl(gesehen, [&ruhesuche](const Stellung_t& st, int& wert) {
        wert = ruhesuche.ruhewert(st);
        return true;
    });

    PgnLeser_t pgn(s.pgn);
    if (!pgn.istOffen()) return 1;
    std::vector<Zug_t> zuege;
    int ergebnis = KeinErgebnis;
    std::string fen;
    Stellung_t st;
    int wert;
    // The games done before are chosen from again without searching, so that
    // the set of positions seen is the one an unbroken run would have now.
    long spiel = 0;
    if (s.spiele > 0) std::fprintf(stderr, "skipping the %ld games done\n", s.spiele);
    while (spiel < s.spiele && pgn.naechstesSpiel(zuege, nullptr, &ergebnis, &fen)) {
        ++spiel;
        if (wahl.beginne(fen, zuege, ergebnis, int(spiel)))
            while (wahl.naechste(st, wert)) {}
    }

    Anhaengedatei_t positionen;
    if (!positionen.oeffne(s.positionen, false)) {
        std::fprintf(stderr, "cannot open the positions file %s\n", s.positionen.c_str());
        return 1;
    }
    Schreiber_t schreiber(steuerdatei, s, positionen);
    {
        Arbeitsring_t<Posten_t> ring(Arbeiter, SuchStapel, [&](Posten_t& p) {
            const int score = suchwert(p.stellung, restzeit);
            std::optional<std::string> text;
            if (score < -1 || score > 1) {
                char kopf[32];
                std::snprintf(kopf, sizeof kopf, "%8ld%8ld%3d ", long(p.wert), long(score), p.ergebnis);
                text = kopf + schreibeFen(p.stellung) + "\n";
            }
            schreiber.zeile(p.folge, std::move(text));
        });
        long folge = 0;
        while (schreiber.fehlerfrei() && pgn.naechstesSpiel(zuege, nullptr, &ergebnis, &fen)) {
            ++spiel;
            if (wahl.beginne(fen, zuege, ergebnis, int(spiel))) {
                std::printf("<%s>: Partie %6ld\n", s.positionen.c_str(), spiel);
                std::fflush(stdout);
                const int weissSicht = ergebnis == WeissGewinnt ? 1 : ergebnis == SchwarzGewinnt ? -1 : 0;
                while (wahl.naechste(st, wert)) {
                    Posten_t& p = ring.hole();
                    p.folge = folge++;
                    p.stellung = st;
                    p.wert = wert;
                    p.ergebnis = st.amZug == Weiss ? weissSicht : -weissSicht;
                    ring.gib(p);
                }
            }
            schreiber.spielEnde(folge++, spiel);
        }
    }
    schreiber.abschluss(spiel);
    return schreiber.fehlerfrei() && pgn.fehlerfrei() ? 0 : 1;
}

}  // namespace halveric
