#include "testpos.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#include "board/angriffe.h"
#include "board/zuggenerator.h"
#include "knowledge/arbeitsring.h"
#include "knowledge/dateiablage.h"
#include "knowledge/pgn_leser.h"
#include "knowledge/stapelsuche.h"
#include "search/suche.h"
#include "testpos_wahl.h"

namespace halveric {

namespace {

constexpr int Arbeiter = 4;
constexpr int WertGrenze = 450000;

void schneideEnde(std::string& s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
}

// The control file: the positions file, the number of games done and the PGN
// file. A fourth line, written by the job itself, holds the length the
// positions file had when that count was written.
struct Steuerung_t {
    std::string positionen;
    long spiele = 0;
    std::string pgn;
    std::optional<std::uintmax_t> laenge;
};

bool leseSteuerung(const std::string& datei, Steuerung_t& s) {
    std::ifstream ein(datei);
    if (!ein) return false;
    std::string zeile[4];
    for (std::string& z : zeile) std::getline(ein, z);
    schneideEnde(zeile[0]);
    schneideEnde(zeile[2]);
    s.positionen = zeile[0];
    s.spiele = std::max(0, pgnZahl(zeile[1]));
    s.pgn = zeile[2];
    char* ende = nullptr;
    const unsigned long long laenge = std::strtoull(zeile[3].c_str(), &ende, 10);
    if (ende != zeile[3].c_str()) s.laenge = laenge;
    return !s.positionen.empty() && !s.pgn.empty();
}

bool schreibeSteuerung(const std::string& datei, const Steuerung_t& s) {
    return ersetzeDatei(datei, s.positionen + "\n" + std::to_string(s.spiele) + "\n" + s.pgn + "\n" +
                                   std::to_string(s.laenge.value_or(0)) + "\n");
}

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

// Lines past the recorded length belong to a game that was not finished:
// they are dropped, and the game is done again from its start.
std::uintmax_t bereiteVor(const Steuerung_t& s, std::unordered_set<std::uint64_t>& gesehen) {
    std::error_code fehler;
    std::uintmax_t laenge = std::filesystem::file_size(s.positionen, fehler);
    if (fehler) return 0;
    if (s.laenge && laenge > *s.laenge) {
        std::filesystem::resize_file(s.positionen, *s.laenge, fehler);
        if (!fehler) {
            std::fprintf(stderr, "%s: the lines of an unfinished game after byte %ju are dropped\n",
                         s.positionen.c_str(), *s.laenge);
            laenge = *s.laenge;
        }
    }
    std::ifstream ein(s.positionen);
    std::string zeile;
    while (std::getline(ein, zeile)) {
        if (zeile.size() > 999) zeile.resize(999);
        std::uint64_t k;
        if (schluesselAusZeile(zeile, k)) gesehen.insert(k);
    }
    return laenge;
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

// Lines are written in the order the positions were chosen, whatever order
// the workers finish them in; after each finished game the control file
// records it, together with the length of the positions file.
class Schreiber_t {
public:
    Schreiber_t(const std::string& steuerdatei, Steuerung_t& s, Anhaengedatei_t& datei, std::uintmax_t laenge)
        : steuerdatei_(steuerdatei), s_(s), datei_(datei), laenge_(laenge) {}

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
    void abschluss(long spiel) {
        std::lock_guard<std::mutex> sperre(sperre_);
        merke(spiel);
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
            if (it->second.text) {
                if (datei_.schreibe(*it->second.text)) {
                    laenge_ += it->second.text->size();
                    neu_ = true;
                } else {
                    meldeFehler("cannot write to the positions file");
                }
            }
            if (it->second.spiel > 0 && neu_) merke(it->second.spiel);
        }
    }
    void merke(long spiel) {
        s_.spiele = spiel;
        s_.laenge = laenge_;
        if (!schreibeSteuerung(steuerdatei_, s_)) meldeFehler("cannot rewrite the control file");
        neu_ = false;
    }
    void meldeFehler(const char* text) {
        if (!fehler_) std::fprintf(stderr, "%s\n", text);
        fehler_ = true;
    }

    std::mutex sperre_;
    const std::string steuerdatei_;
    Steuerung_t& s_;
    Anhaengedatei_t& datei_;
    std::uintmax_t laenge_;
    std::map<long, Eintrag> wartend_;
    long naechste_ = 0;
    bool neu_ = false;  // lines written since the control file was last written
    bool fehler_ = false;
};

}  // namespace

int testpos(const std::string& steuerdatei, std::int64_t restzeit) {
    Steuerung_t s;
    if (!leseSteuerung(steuerdatei, s)) {
        std::fprintf(stderr, "cannot read the control file %s (positions file, games done, PGN file)\n",
                     steuerdatei.c_str());
        return 1;
    }
    Suche_t ruhesuche;
    std::unordered_set<std::uint64_t> gesehen;
    const std::uintmax_t laenge = bereiteVor(s, gesehen);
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
    // From now on the control file knows where this run began, so that lines
    // of a game cut short are dropped even in the first game.
    s.laenge = laenge;
    if (!schreibeSteuerung(steuerdatei, s)) {
        std::fprintf(stderr, "cannot rewrite the control file %s\n", steuerdatei.c_str());
        return 1;
    }
    Schreiber_t schreiber(steuerdatei, s, positionen, laenge);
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
        while (pgn.naechstesSpiel(zuege, nullptr, &ergebnis, &fen)) {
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
    return schreiber.fehlerfrei() ? 0 : 1;
}

}  // namespace halveric
