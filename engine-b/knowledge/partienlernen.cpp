/*
 * Feeds the learning store from PGN games and from scored positions. lerneAusPartien reads each
 * game with its result and ratings, and can first rate all players of the file through eloAusDatei
 * and berechneElo. It weighs the result by how surprising it was and credits the moves of the
 * first plies in White-to-move form. partienHash identifies each game, so learned games join the
 * excluded set. lerneAusErgebnissen does the same for single lines of move, score and FEN.
 */
#include "partienlernen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <map>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "dateiablage.h"
#include "elo_rechnung.h"
#include "normierung.h"
#include "pgn_leser.h"

namespace halveric {

namespace {

// Games with fewer plies are not learned.
constexpr std::size_t MindestPlies = 33;
// Only this many first plies of a game are credited.
constexpr std::size_t GelerntePlies = 54;

bool startstellung(const std::string& fen, Stellung_t& st) {
    if (fen.empty()) {
        // An empty FEN tag means the initial position.
        setzeGrundstellungMitHistorie(st);
        return true;
    }
    return leseFenMitZaehlern(st, fen.c_str());
}

struct Bewertungen {
    std::map<std::string, double> elo;
    double hoechste = 0;         // the highest rating of a game's stronger player
    double hoechsteSchwache = 0;  // the highest rating of a game's weaker player
};

Bewertungen eloAusDatei(const std::string& datei) {
    Bewertungen b;
    std::map<std::string, int> nummer;
    std::vector<EloPartie_t> partien;
    PgnLeser_t pgn(datei);
    std::vector<Zug_t> zuege;
    PgnTags_t tags;
    int ergebnis;
    while (pgn.naechstesSpiel(zuege, &tags, &ergebnis)) {
        if (ergebnis == KeinErgebnis) continue;
        // Players are numbered by name in order of first appearance; emplace keeps an existing
        // number.
        const int w = nummer.emplace(tags["White"], int(nummer.size())).first->second;
        const int s = nummer.emplace(tags["Black"], int(nummer.size())).first->second;
        partien.push_back({w, s, ergebnis == WeissGewinnt ? 1.0 : ergebnis == SchwarzGewinnt ? 0.0 : 0.5});
    }
    const std::vector<double> elo = berechneElo(int(nummer.size()), partien);
    for (const auto& [name, i] : nummer) b.elo[name] = elo[std::size_t(i)];
    for (const EloPartie_t& p : partien) {
        const double w = elo[std::size_t(p.weiss)], s = elo[std::size_t(p.schwarz)];
        // hoechste and hoechsteSchwache start at 0 and grow only through games with a result.
        b.hoechste = std::max(b.hoechste, std::max(w, s));
        b.hoechsteSchwache = std::max(b.hoechsteSchwache, std::min(w, s));
    }
    return b;
}

}  // namespace

std::uint64_t partienHash(const Stellung_t& start, const std::vector<Zug_t>& zuege, std::size_t& plies) {
    Stellung_t st = start;
    Stellungsinfo_t info;
    berechneInfo(st, info);
    // schluessel holds every position key so far, for the repetition test.
    std::vector<std::uint64_t> schluessel{info.schluessel};
    std::uint64_t hash = info.schluessel;
    unsigned schwarz = st.amZug == Schwarz;
    plies = 0;
    for (Zug_t z : zuege) {
        if (!macheSpielzug(st, info, z)) break;
        ++plies;
        schwarz += st.amZug == Schwarz;
        // Each position's key is rotated by the number of Black-to-move positions so far, so the
        // order of the positions counts as well as which positions occur.
        hash ^= std::rotl(info.schluessel, int(schwarz % 64));
        schluessel.push_back(info.schluessel);
        // Stops when a position equals the one four plies back, so a repetition ends both the hash
        // and the ply count.
        if (schluessel.size() > 4 && schluessel[schluessel.size() - 5] == info.schluessel) break;
    }
    return hash;
}

Lernbericht_t lerneAusPartien(Lernspeicher_t& speicher, const std::string& datei, double wert, bool eloBerechnen) {
    Lernbericht_t bericht;
    PgnLeser_t pgn(datei);
    // A file that cannot be opened is reported as not wholly read and teaches nothing.
    if (!pgn.istOffen()) {
        bericht.ganzGelesen = false;
        return bericht;
    }
    const Bewertungen bewertungen = eloBerechnen ? eloAusDatei(datei) : Bewertungen{};
    std::vector<Zug_t> zuege;
    PgnTags_t tags;
    int ergebnis, weissElo, schwarzElo;
    std::string fen;
    std::vector<std::uint64_t> neuGelernt;
    while (pgn.naechstesSpiel(zuege, &tags, &ergebnis, &fen, &weissElo, &schwarzElo)) {
        if (++bericht.gelesen % 1000 == 0)
            std::fprintf(stderr, "book add: %ld games read, %ld learned\n", bericht.gelesen, bericht.gelernt);
        if (tags.count("Termination") && tags["Termination"] == "time") continue;
        if (ergebnis == KeinErgebnis) continue;
        const double r = ergebnis == WeissGewinnt ? 1 : ergebnis == SchwarzGewinnt ? -1 : 0;
        double weiss = weissElo, schwarz = schwarzElo, u = 1;
        if (eloBerechnen) {
            // Players missing from the computed ratings count as 2000.
            weiss = bewertungen.elo.count(tags["White"]) ? bewertungen.elo.at(tags["White"]) : 2000;
            schwarz = bewertungen.elo.count(tags["Black"]) ? bewertungen.elo.at(tags["Black"]) : 2000;
            const double v = std::max(bewertungen.hoechste - 2000, 400.0);
            const double verlierer = r > 0 ? schwarz : r < 0 ? weiss : (weiss + schwarz) / 2;
            // u weighs the game by the loser's rating (the average on a draw) against the highest
            // weaker-player rating. With hoechste 2700 (v = 700) and hoechsteSchwache 2600, a
            // loser of 2250 gives (700+2250−2600)/700 = 0.5, and losers at 2600 or above give 1.
            u = std::min(1.0, (v + verlierer - bewertungen.hoechsteSchwache) / v);
            if (u <= 0) continue;
        }
        const double d = weiss - schwarz;
        if (r * d > 400) continue;  // the winner was rated more than 400 above the loser
        // e is White's expected result on the -1..1 scale: d = 200 gives 2/(10^-0.5+1)−1 ≈ 0.52,
        // so a White win credits a = 0.48 and a loss a = −1.52.
        const double e = 2 / (std::pow(10.0, -d / 400) + 1) - 1;
        const double a = r - e, w = wert / 1000 * u;

        Stellung_t st;
        // The short-game test comes before the start position is set up.
        if (zuege.size() < MindestPlies || !startstellung(fen, st)) continue;
        std::size_t plies;
        const std::uint64_t hash = partienHash(st, zuege, plies);
        // Also rejects games whose moves stop being legal, or that repeat a position, before ply
        // 33.
        if (plies < MindestPlies || speicher.ausgeschlossen.count(hash)) continue;
        Stellungsinfo_t info;
        berechneInfo(st, info);
        for (std::size_t i = 0; i < std::min(plies, GelerntePlies); ++i) {
            // s carries the surprise from the side to move, matching the White-to-move form in
            // which the key and move are stored.
            const double s = w * a * (st.amZug == Weiss ? 1 : -1);
            // Adds w·s, w·s² and w, so a single game alone gives a mean x/z of s.
            speicher.lerne(normierterSchluessel(st), normierterZug(st, zuege[i]), w * s, w * s * s, w);
            macheSpielzug(st, info, zuege[i]);
        }
        neuGelernt.push_back(hash);
        ++bericht.gelernt;
    }
    // Hashes join the excluded set only after the whole file, so a game repeated within the file
    // is learned each time it appears.
    speicher.ausgeschlossen.insert(neuGelernt.begin(), neuGelernt.end());
    // After a read error partway through, what was learned stays, and the report says the file was
    // not read whole.
    bericht.ganzGelesen = pgn.fehlerfrei();
    return bericht;
}

std::optional<long> lerneAusErgebnissen(Lernspeicher_t& speicher, const std::string& datei, double wert) {
    std::FILE* ein = oeffneLesedatei(datei);
    if (!ein) return std::nullopt;
    const double w = wert / 1000;
    char zeile[256];
    long gelesen = 0, unlesbar = 0;
    while (std::fgets(zeile, sizeof zeile, ein)) {
        char zugtext[10];
        int score, gelesenBis = 0;
        Stellung_t st;
        // %9s fits the 10-byte buffer. %n records where the FEN starts, after the score and its
        // whitespace, and stays 0 if the scan did not get that far.
        if (std::sscanf(zeile, "%9s %d %n", zugtext, &score, &gelesenBis) < 2 || !gelesenBis ||
            !leseFenMitZaehlern(st, std::string(zeile + gelesenBis).substr(0, 89).c_str())) {
            ++unlesbar;
            continue;
        }
        Stellungsinfo_t info;
        berechneInfo(st, info);
        const Zug_t z = textZuZug(st, zugtext);
        if (!z || !istLegal(info, st, z)) {
            ++unlesbar;
            continue;
        }
        // The score is scaled by 0.11 and mapped to -1..1 like the game results: a score of 100
        // gives about 0.032.
        const double e = 2 / (std::pow(10.0, score * 0.11 / -400) + 1) - 1;
        // The sign is turned for Black to move, the same rule the game learning uses.
        const double s = st.amZug == Weiss ? e : -e;
        speicher.lerne(normierterSchluessel(st), normierterZug(st, z), s * w, s * s * w, w);
        ++gelesen;
    }
    const bool lesefehler = std::ferror(ein);
    std::fclose(ein);
    if (unlesbar) std::fprintf(stderr, "book addpos: %ld lines of %s not understood\n", unlesbar, datei.c_str());
    // Lines learned before a read error stay in the store, but the caller gets no count.
    if (lesefehler) return std::nullopt;
    return gelesen;
}

}  // namespace halveric
