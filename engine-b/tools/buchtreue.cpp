// Checks that a player kept to a text book: in every game of a PGN file, each
// move the player made in a position the book knows must be a book move.
// Prints the moves checked, every move off the book, and for the positions
// met most often the moves played against the book's weights with Pearson's
// chi-square (degrees of freedom = moves - 1).
// Usage: halveric_buchtreue BOOK.opn GAMES.pgn PLAYER [positions]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "knowledge/normierung.h"
#include "knowledge/pgn_leser.h"
#include "knowledge/textbuch.h"

using namespace halveric;

namespace {

struct Stelle {
    std::string fen;
    std::map<std::string, double> gewichte;  // book moves as played
    std::map<std::string, int> gespielt;
    int anzahl = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s BOOK.opn GAMES.pgn PLAYER [positions]\n", argv[0]);
        return 2;
    }
    initialisiereBrett();
    Textbuch_t buch;
    std::string fehler;
    if (!buch.lade(argv[1], fehler)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], fehler.c_str());
        return 1;
    }
    const std::string spieler = argv[3];
    const int zeigen = argc > 4 ? std::atoi(argv[4]) : 5;
    PgnLeser_t pgn(argv[2]);
    std::vector<Zug_t> zuege;
    PgnTags_t tags;
    std::string fen;
    std::map<std::uint64_t, Stelle> stellen;
    long spiele = 0, geprueft = 0, abweichungen = 0;
    while (pgn.naechstesSpiel(zuege, &tags, nullptr, &fen)) {
        const bool weiss = tags["White"] == spieler, schwarz = tags["Black"] == spieler;
        if (!weiss && !schwarz) continue;
        ++spiele;
        Stellung_t st;
        if (fen.empty()) setzeGrundstellungMitHistorie(st);
        else leseFenMitZaehlern(st, fen.c_str());
        Stellungsinfo_t info;
        berechneInfo(st, info);
        for (Zug_t z : zuege) {
            const auto eintraege = buch.eintraege(st);
            if ((st.amZug == Weiss ? weiss : schwarz) && !eintraege.empty()) {
                Stelle& s = stellen[normierterSchluessel(st)];
                if (s.fen.empty()) {
                    s.fen = schreibeFen(st);
                    for (const Bucheintrag_t& e : eintraege) s.gewichte[zugText(st, gespielterZug(st, Zug_t(e.zug)))] += e.gewicht;
                }
                const std::string text = zugText(st, z);
                ++s.anzahl;
                ++s.gespielt[text];
                ++geprueft;
                if (!s.gewichte.count(text)) {
                    ++abweichungen;
                    std::printf("off the book: game %ld, %s played %s\n", spiele, s.fen.c_str(), text.c_str());
                }
            }
            macheSpielzug(st, info, z);
        }
    }
    std::printf("%ld games of %s, %ld moves in book positions, %ld off the book\n", spiele, spieler.c_str(), geprueft,
                abweichungen);
    std::vector<const Stelle*> haeufig;
    for (const auto& [k, s] : stellen) haeufig.push_back(&s);
    std::sort(haeufig.begin(), haeufig.end(), [](const Stelle* a, const Stelle* b) { return a->anzahl > b->anzahl; });
    for (int i = 0; i < zeigen && i < int(haeufig.size()); ++i) {
        const Stelle& s = *haeufig[std::size_t(i)];
        double summe = 0, chi2 = 0;
        for (const auto& [z, g] : s.gewichte) summe += g;
        std::printf("%s: %d times\n", s.fen.c_str(), s.anzahl);
        for (const auto& [z, g] : s.gewichte) {
            const double erwartet = s.anzahl * g / summe;
            const int n = s.gespielt.count(z) ? s.gespielt.at(z) : 0;
            chi2 += (n - erwartet) * (n - erwartet) / erwartet;
            std::printf("  %-6s weight %3.0f  played %4d  expected %7.1f\n", z.c_str(), g, n, erwartet);
        }
        std::printf("  chi-square %.2f with %zu degrees of freedom\n", chi2, s.gewichte.size() - 1);
    }
    return abweichungen == 0 ? 0 : 1;
}
