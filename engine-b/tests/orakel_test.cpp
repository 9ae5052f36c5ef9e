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

using namespace halveric;
using protocol::EngineProcess;

namespace {

const char* const Stockfish = "/usr/games/stockfish";

// Castling field as file letters, which both programs read the same way in Chess960.
std::string shredderFen(const Stellung_t& st) {
    std::istringstream felder(schreibeFen(st));
    std::string brett, seite, rochaden, ep;
    felder >> brett >> seite >> rochaden >> ep;
    std::string neu;
    const int bits[4] = {WeissKurz, WeissLang, SchwarzKurz, SchwarzLang};
    for (int i = 0; i < 4; ++i) {
        if (!(st.rochaden & bits[i])) continue;
        const Seite_t& s = st.seite[i / 2];
        int linie = linieVon(i % 2 == 0 ? s.turmKurz : s.turmLang);
        neu += char((i < 2 ? 'A' : 'a') + linie);
    }
    return brett + " " + seite + " " + (neu.empty() ? "-" : neu) + " " + ep + " 0 1";
}

// Positions from random play: a random start, then random legal moves.
std::vector<Stellung_t> zufallsstellungen(bool chess960, int anzahl, std::mt19937& zufall) {
    std::vector<Stellung_t> stellungen;
    while (int(stellungen.size()) < anzahl) {
        Stellung_t st;
        if (chess960)
            setzeChess960(st, unsigned(zufall() % 960));
        else
            setzeGrundstellungMitHistorie(st);
        Stellungsinfo_t info;
        berechneInfo(st, info);
        int zuege = int(zufall() % 60);
        bool ok = true;
        for (int i = 0; i < zuege && ok; ++i) {
            ZugEintrag_t liste[MaxZuege];
            ZugEintrag_t* ende = wurzelzuege(info, st, "", true, liste);
            if (ende == liste) {
                ok = false;
                break;
            }
            macheSpielzug(st, info, zugAusEintrag(liste[zufall() % unsigned(ende - liste)]));
        }
        if (ok) stellungen.push_back(st);
    }
    return stellungen;
}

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
    summe = ende ? std::stoull(ende->substr(ende->rfind(' ') + 1)) : 0;
    for (const auto& zeile : gesehen) {
        std::istringstream w(zeile);
        std::string info, move, zug;
        if (!(w >> info >> move >> zug) || move != "move") continue;
        zuege[zug] = std::stoull(zeile.substr(zeile.rfind(' ') + 1));
    }
    return zuege;
}

// In the standard castling geometry castling is written as the king's move
// (e1g1), while stockfish in Chess960 mode writes king takes rook (e1h1).
std::map<std::string, std::uint64_t> alsKoenigszug(const std::map<std::string, std::uint64_t>& zuege,
                                                   const Stellung_t& st) {
    std::map<std::string, std::uint64_t> neu;
    const int k = st.koenigsfeld(st.amZug);
    for (const auto& [zug, n] : zuege) {
        int von = feldAus(zug[0] - 'a', zug[1] - '1'), nach = feldAus(zug[2] - 'a', zug[3] - '1');
        if (von == k && (st.seite[st.amZug].figuren[Turm] & bit(nach)))
            neu[zug.substr(0, 2) + char(nach > von ? 'g' : 'c') + zug[3]] = n;
        else
            neu[zug] = n;
    }
    return neu;
}

void vergleiche(bool chess960, int anzahl, int tiefe, unsigned saat) {
    if (!std::filesystem::exists(Stockfish)) GTEST_SKIP() << "stockfish is not installed";
    initialisiereBrett();
    std::mt19937 zufall(saat);
    EngineProcess sf(Stockfish);
    sf.send("uci");
    ASSERT_TRUE(sf.waitForLine("uciok"));
    sf.send(std::string("setoption name UCI_Chess960 value ") + (chess960 ? "true" : "false"));
    EngineProcess h(ENGINE_PATH);
    h.send("uci");
    ASSERT_TRUE(h.waitForLine("uciok"));
    for (const Stellung_t& st : zufallsstellungen(chess960, anzahl, zufall)) {
        const std::string fen = chess960 ? shredderFen(st) : schreibeFen(st) + " 0 1";
        std::uint64_t summe = 0;
        auto erwartet = stockfishDivide(sf, fen, tiefe);
        if (chess960 && !st.chess960) erwartet = alsKoenigszug(erwartet, st);
        auto gezaehlt = halvericDivide(h, fen, tiefe, summe);
        EXPECT_EQ(gezaehlt, erwartet) << fen;
        std::uint64_t erwarteteSumme = 0;
        for (auto& [zug, n] : erwartet) erwarteteSumme += n;
        EXPECT_EQ(summe, erwarteteSumme) << fen;
    }
}

}  // namespace

TEST(Orakel, NormalePositionenAusZufallspartien) { vergleiche(false, 30, 4, 12345); }

TEST(Orakel, Chess960PositionenAusZufallspartien) { vergleiche(true, 30, 4, 67890); }
