// Checks perft and divide of the real program against Debian's stockfish on
// positions from random play, normal and Chess960. Skipped without stockfish.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <sstream>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zuggenerator.h"
#include "engine_process.h"
#include "perft_suite.h"
#include "rochadefaelle.h"

using namespace halveric;
using protocol::EngineProcess;

namespace {

// Path of the reference program; both test helpers skip their test when nothing exists at this
// path.
const char* const Stockfish = "/usr/games/stockfish";

// Castling field as file letters, which both programs read the same way in Chess960.
std::string shredderFen(const Stellung_t& st) {
    // Reads only the first four fields of the written FEN; the return appends "0 1" as the move
    // counters.
    std::istringstream felder(schreibeFen(st));
    std::string brett, seite, rochaden, ep;
    felder >> brett >> seite >> rochaden >> ep;
    std::string neu;
    // The bit order is white short, white long, black short, black long, so i / 2 picks seite[0]
    // for the first two and seite[1] for the last two, and an even i picks the short rook.
    const int bits[4] = {WeissKurz, WeissLang, SchwarzKurz, SchwarzLang};
    for (int i = 0; i < 4; ++i) {
        if (!(st.rochaden & bits[i])) continue;
        const Seite_t& s = st.seite[i / 2];
        int linie = linieVon(i % 2 == 0 ? s.turmKurz : s.turmLang);
        // The result is upper case for white and lower case for black, taken from the rook's file:
        // a white short rook on file 7 gives 'H', and a black long rook on file 0 gives 'a'.
        neu += char((i < 2 ? 'A' : 'a') + linie);
    }
    // With no castling right set, the field becomes "-".
    return brett + " " + seite + " " + (neu.empty() ? "-" : neu) + " " + ep + " 0 1";
}

// Positions from random play: a random start, then random legal moves.
std::vector<Stellung_t> zufallsstellungen(bool chess960, int anzahl, std::mt19937& zufall) {
    std::vector<Stellung_t> stellungen;
    // A game that runs out of moves is thrown away and a new one is started, so exactly anzahl
    // positions come back. How many random numbers this uses depends on the seed.
    while (int(stellungen.size()) < anzahl) {
        Stellung_t st;
        if (chess960)
            setzeChess960(st, unsigned(zufall() % 960));
        else
            setzeGrundstellungMitHistorie(st);
        Stellungsinfo_t info;
        berechneInfo(st, info);
        // Each game plays between 0 and 59 random moves.
        int zuege = int(zufall() % 60);
        bool ok = true;
        for (int i = 0; i < zuege && ok; ++i) {
            ZugEintrag_t liste[MaxZuege];
            ZugEintrag_t* ende = wurzelzuege(info, st, "", true, liste);
            // An empty move list ends this game, and none of its positions are kept.
            if (ende == liste) {
                ok = false;
                break;
            }
            // The move is picked by a random number modulo the length of the list.
            macheSpielzug(st, info, zugAusEintrag(liste[zufall() % unsigned(ende - liste)]));
        }
        if (ok) stellungen.push_back(st);
    }
    return stellungen;
}

// Collects every line up to the "Nodes searched:" line. Each "move: count" line becomes an entry.
// The Nodes line and any line without ": " are skipped.
std::map<std::string, std::uint64_t> stockfishDivide(EngineProcess& sf, const std::string& fen, int tiefe) {
    sf.send("position fen " + fen);
    sf.send("go perft " + std::to_string(tiefe));
    std::map<std::string, std::uint64_t> zuege;
    std::vector<std::string> gesehen;
    sf.waitForPrefix("Nodes searched:", std::chrono::seconds(120), &gesehen);
    for (const auto& zeile : gesehen) {
        auto doppelpunkt = zeile.find(": ");
        if (doppelpunkt == std::string::npos || zeile.rfind("Nodes", 0) == 0) continue;
        zuege[zeile.substr(0, doppelpunkt)] = std::stoull(zeile.substr(doppelpunkt + 2));
    }
    return zuege;
}

std::map<std::string, std::uint64_t> halvericDivide(EngineProcess& h, const std::string& fen, int tiefe,
                                                    std::uint64_t& summe) {
    h.send("position fen " + fen);
    h.send("perft depth " + std::to_string(tiefe) + " divide");
    std::map<std::string, std::uint64_t> zuege;
    std::vector<std::string> gesehen;
    auto ende = h.waitForPrefix("info depth", std::chrono::seconds(120), &gesehen);
    // The last word of the closing "info depth" line is the program's total. The total is 0 when
    // that line does not arrive within 120 seconds.
    summe = ende ? std::stoull(ende->substr(ende->rfind(' ') + 1)) : 0;
    for (const auto& zeile : gesehen) {
        std::istringstream w(zeile);
        std::string info, move, zug;
        // Only lines whose second word is "move" are kept, so the closing "info depth" line is
        // skipped; the count is the last word of the line.
        if (!(w >> info >> move >> zug) || move != "move") continue;
        zuege[zug] = std::stoull(zeile.substr(zeile.rfind(' ') + 1));
    }
    return zuege;
}

// Both programs in the same mode; in Chess960 mode both write castling as
// king takes own rook, also where king and rooks stand on their usual squares.
struct Orakel {
    // The members start in this order: the reference program first, then the program under test.
    EngineProcess sf{Stockfish};
    EngineProcess h{ENGINE_PATH};

    explicit Orakel(bool chess960) {
        // Both processes get the same handshake and the same UCI_Chess960 value, so their castling
        // move texts can match.
        for (EngineProcess* p : {&sf, &h}) {
            p->send("uci");
            EXPECT_TRUE(p->waitForLine("uciok", std::chrono::seconds(60)));  // a loaded machine starts slowly
            p->send(std::string("setoption name UCI_Chess960 value ") + (chess960 ? "true" : "false"));
        }
    }

    // The divide lists agree; returns stockfish's.
    std::map<std::string, std::uint64_t> vergleiche(const std::string& fen, int tiefe) {
        std::uint64_t summe = 0;
        auto erwartet = stockfishDivide(sf, fen, tiefe);
        // The maps are compared move by move, and the sums are compared after that. The returned
        // map lets a caller look up one move text.
        EXPECT_EQ(halvericDivide(h, fen, tiefe, summe), erwartet) << fen;
        std::uint64_t erwarteteSumme = 0;
        for (auto& [zug, n] : erwartet) erwarteteSumme += n;
        EXPECT_EQ(summe, erwarteteSumme) << fen;
        return erwartet;
    }
};

void vergleiche(bool chess960, int anzahl, int tiefe, unsigned saat) {
    if (!std::filesystem::exists(Stockfish)) GTEST_SKIP() << "stockfish is not installed";
    // Called before any position is set up or any move is generated in this test.
    initialisiereBrett();
    // A fixed seed makes the same positions come back on every run.
    std::mt19937 zufall(saat);
    Orakel o(chess960);
    for (const Stellung_t& st : zufallsstellungen(chess960, anzahl, zufall))
        o.vergleiche(chess960 ? shredderFen(st) : schreibeFen(st) + " 0 1", tiefe);
}

}  // namespace

// 30 positions from seed 12345, each compared at depth 4.
TEST(Orakel, NormalePositionenAusZufallspartien) { vergleiche(false, 30, 4, 12345); }

TEST(Orakel, Chess960PositionenAusZufallspartien) { vergleiche(true, 30, 4, 67890); }

TEST(Orakel, Chess960RochadenWieStockfish) {
    if (!std::filesystem::exists(Stockfish)) GTEST_SKIP() << "stockfish is not installed";
    Orakel o(true);
    for (const auto& f : test::Rochadefaelle) {
        // The castling text of the case is the one stockfish writes.
        EXPECT_EQ(o.vergleiche(f.fen, 2).count(f.zug), 1u) << f.name;
        // The position after the castling move is also compared, at depth 2.
        o.vergleiche(f.danach, 2);
    }
    // The published Chess960 perft positions are compared at depth 3.
    for (const auto& fall : protocol::loadPerftSuite(protocol::testDataDir() + "/perft960-published.epd"))
        o.vergleiche(fall.fen, 3);
}
