// What GUIs and match runners read from the real program: the score line in
// front of every "bestmove" (and "move" under xboard), and the castling text
// of a UCI GUI in Chess960 mode. These tests also run under the thread sanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine_process.h"
#include "rochadefaelle.h"
#include "xboard_prozess.h"

using namespace std::chrono_literals;
using protocol::EngineProcess;
using halveric::test::Rochadefaelle;

namespace {

constexpr auto Lange = 60s;  // generous: the sanitizer builds are slow

const std::string Mittelspiel = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
const std::string Turmendspiel = "8/8/4k3/8/2r5/4K3/8/5R2 w - - 0 1";  // drawn: no score ever moves far
const std::string Bauernendspiel = "8/8/4k3/4p3/8/4K3/4P3/8 w - - 0 1";
const std::string MattInZwei = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1";
const std::string EinZug = "7k/8/8/8/8/P7/5q2/7K w - - 0 1";  // only a3a4

struct Uci {
    EngineProcess p{ENGINE_PATH};

    explicit Uci(const std::vector<std::string>& befehle = {}) {
        p.send("uci");
        p.waitForLine("uciok", Lange);
        for (const auto& b : befehle) p.send(b);
    }

    // Every line up to and including "bestmove"; empty when none came.
    std::vector<std::string> bisBestmove() {
        std::vector<std::string> zeilen;
        if (!p.waitForPrefix("bestmove ", Lange, &zeilen)) zeilen.clear();
        return zeilen;
    }

    // The lines a command writes before the answer to "isready".
    std::vector<std::string> antwort(const std::string& befehl) {
        std::vector<std::string> zeilen;
        p.send(befehl);
        p.send("isready");
        p.waitForLine("readyok", Lange, &zeilen);
        if (!zeilen.empty()) zeilen.pop_back();
        return zeilen;
    }
};

std::vector<std::string> woerter(const std::string& zeile) {
    std::istringstream in(zeile);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// The words after `wort`: the moves of a "pv", the best move after "bestmove", ...
std::vector<std::string> nach(const std::string& zeile, const std::string& wort) {
    const auto w = woerter(zeile);
    const auto p = std::find(w.begin(), w.end(), wort);
    return p == w.end() ? std::vector<std::string>{} : std::vector<std::string>(p + 1, w.end());
}

long long zahlNach(const std::string& zeile, const std::string& wort) {
    const auto w = nach(zeile, wort);
    return w.empty() ? -1 : std::stoll(w[0]);
}

bool istHauptzeile(const std::string& z) { return z.rfind("info depth ", 0) == 0 && z.find(" pv ") != std::string::npos; }

// Checks the lines of one search up to its "bestmove": the last principal
// variation in front of it is complete, belongs to the best move, reaches
// `tiefe` (0: any depth), and is not a repetition of the one before it.
void pruefeSchlusszeile(const std::vector<std::string>& zeilen, int tiefe, const std::string& fall) {
    ASSERT_FALSE(zeilen.empty()) << fall << ": no bestmove";
    std::vector<std::string> haupt;
    std::copy_if(zeilen.begin(), zeilen.end(), std::back_inserter(haupt), istHauptzeile);
    ASSERT_FALSE(haupt.empty()) << fall << ": no score before " << zeilen.back();
    const std::string& letzte = haupt.back();
    for (const char* wort : {" score ", " time ", " nodes ", " seldepth "})
        EXPECT_NE(letzte.find(wort), std::string::npos) << fall << ": " << letzte;
    // Iterations answered from the table search no nodes at all.
    EXPECT_GE(zahlNach(letzte, "nodes"), 0) << fall << ": " << letzte;
    if (tiefe) {
        EXPECT_EQ(zahlNach(letzte, "depth"), tiefe) << fall << ": " << letzte;
    }
    const auto pv = nach(letzte, "pv");
    ASSERT_FALSE(pv.empty()) << fall << ": " << letzte;
    EXPECT_EQ(pv[0], nach(zeilen.back(), "bestmove")[0]) << fall << ": " << letzte;
    if (haupt.size() >= 2) {
        const std::string& davor = haupt[haupt.size() - 2];
        const bool gleich = zahlNach(davor, "depth") == zahlNach(letzte, "depth") &&
                            nach(davor, "score") == nach(letzte, "score") && nach(davor, "pv") == pv;
        EXPECT_FALSE(gleich) << fall << ": the line was sent twice:\n" << davor << "\n" << letzte;
    }
}

// "perft depth 2 divide" in the position that `position` sets: each root move
// with its count, and the total, without the times.
std::vector<std::string> teilung(Uci& h, const std::string& position) {
    h.p.send(position);
    h.p.send("perft depth 2 divide");
    std::vector<std::string> zeilen;
    if (!h.p.waitForPrefix("info depth 2 ", Lange, &zeilen)) return {};
    std::vector<std::string> zuege;
    for (const auto& z : zeilen) {
        const auto zug = nach(z, "move"), knoten = nach(z, "nodes");
        if (!knoten.empty()) zuege.push_back((zug.empty() ? "total" : zug[0]) + " " + knoten[0]);
    }
    std::sort(zuege.begin(), zuege.end());
    return zuege;
}

// The same position with the castling rooks found from the corners ("KQkq").
std::string mitKQkq(const std::string& fen) {
    auto w = woerter(fen);
    w[2] = "KQkq";
    std::string text;
    for (const auto& s : w) text += (text.empty() ? "" : " ") + s;
    return text;
}

struct Schlussfall {
    const char* name;
    std::vector<std::string> befehle;  // the search's "go" comes last
    int tiefe;
};

}  // namespace

TEST(Schlusszeile, EverySearchEndsWithTheScoreOfItsBestMove) {
    const std::vector<Schlussfall> faelle = {
        // Scores that barely change used to keep every line back.
        {"drawn ending", {"position fen " + Turmendspiel, "go depth 12"}, 12},
        {"late iterations", {"position fen " + Bauernendspiel, "go depth 14"}, 14},
        {"one legal move", {"position fen " + EinZug, "go wtime 600000 btime 600000"}, 1},
        // A mate is always shown: it comes once.
        {"mate", {"position fen " + MattInZwei, "go depth 8"}, 0},
        {"debug shows every line", {"debug on", "position fen " + Mittelspiel, "go depth 5"}, 5},
        {"MultiPV", {"setoption name MultiPV value 3", "position fen " + Mittelspiel, "go depth 6"}, 6},
        {"clock", {"position fen " + Mittelspiel, "go wtime 2000 btime 2000"}, 0},
    };
    for (const auto& f : faelle) {
        Uci h(f.befehle);
        pruefeSchlusszeile(h.bisBestmove(), f.tiefe, f.name);
    }
}

TEST(Schlusszeile, IterationsAnsweredFromTheTableStillEndWithAScore) {
    // The deep search stores the position two plies further as part of its
    // principal variation, so the shallow search there finds every iteration
    // in the table and used to show nothing at all.
    Uci h({"position fen " + Bauernendspiel, "go depth 14"});
    auto zeilen = h.bisBestmove();
    ASSERT_FALSE(zeilen.empty());
    const auto ende = nach(zeilen.back(), "bestmove");
    ASSERT_EQ(ende.size(), 3u) << zeilen.back();
    h.p.send("position fen " + Bauernendspiel + " moves " + ende[0] + " " + ende[2]);
    h.p.send("go depth 5");
    pruefeSchlusszeile(h.bisBestmove(), 5, "shallow search after a deep one");
    h.p.send("position fen " + Bauernendspiel);
    h.p.send("go depth 6");
    pruefeSchlusszeile(h.bisBestmove(), 6, "the same position again");
}

TEST(Schlusszeile, StopPonderhitAndInfinite) {
    struct Fall {
        const char* go;
        const char* danach;
    };
    for (const Fall& f : {Fall{"go infinite", "stop"}, Fall{"go ponder wtime 3000 btime 3000", "ponderhit"},
                          Fall{"go ponder wtime 3000 btime 3000", "stop"}}) {
        Uci h({"position fen " + Turmendspiel, f.go});
        // "readyok" comes once the search has taken the job; a second more
        // lets it finish its first iterations however loaded the machine is.
        std::vector<std::string> zeilen;
        h.p.send("isready");
        ASSERT_TRUE(h.p.waitForLine("readyok", Lange, &zeilen)) << f.go;
        std::this_thread::sleep_for(1s);
        h.p.send(f.danach);
        const auto rest = h.bisBestmove();
        ASSERT_FALSE(rest.empty()) << f.go << " / " << f.danach << ": no bestmove";
        zeilen.insert(zeilen.end(), rest.begin(), rest.end());
        pruefeSchlusszeile(zeilen, 0, std::string(f.go) + " / " + f.danach);
    }
    // Stopped at once, perhaps before any root move was searched: when a
    // score line comes at all, the last one belongs to the move played.
    for (int i = 0; i < 5; ++i) {
        Uci h({"position fen " + Mittelspiel, "go infinite", "stop"});
        const auto zeilen = h.bisBestmove();
        ASSERT_FALSE(zeilen.empty());
        const auto letzte = std::find_if(zeilen.rbegin(), zeilen.rend(), istHauptzeile);
        if (letzte != zeilen.rend()) {
            EXPECT_EQ(nach(*letzte, "pv")[0], nach(zeilen.back(), "bestmove")[0]) << *letzte;
        }
    }
}

TEST(Schlusszeile, UcitestStaysATimingLine) {
    EngineProcess p(ENGINE_PATH);
    p.send("ucitest");
    p.send("position fen " + Turmendspiel);
    p.send("go depth 8");
    const auto zeile = p.readLine(Lange);
    ASSERT_TRUE(zeile);
    EXPECT_EQ(woerter(*zeile).size(), 4u) << "count, seconds, their sum and mean: " << *zeile;
    p.send("isready");
    EXPECT_EQ(p.readLine(Lange), "readyok");
}

TEST(Schlusszeile, XboardThinkingEndsWithTheScoreOfTheMovePlayed) {
    using xboard_test::istDenkzeile;
    xboard_test::Halveric h;
    h.p.send("new");
    h.p.send("force");
    h.p.send("setboard " + Bauernendspiel);
    h.p.send("sd 14");
    h.p.send("go");
    ASSERT_FALSE(h.bisZug().empty());
    h.p.send("hint");
    const auto hinweis = h.p.waitForPrefix("Hint: ", Lange);
    ASSERT_TRUE(hinweis);
    // The engine's next search finds every iteration in the table (as above).
    h.p.send("sd 5");
    h.p.send("usermove " + hinweis->substr(6));
    const auto zeilen = h.bisZug();
    ASSERT_FALSE(zeilen.empty());
    std::vector<std::string> denk;
    std::copy_if(zeilen.begin(), zeilen.end(), std::back_inserter(denk), istDenkzeile);
    ASSERT_FALSE(denk.empty()) << "no thinking line before " << zeilen.back();
    EXPECT_EQ(xboard_test::tiefe(denk.back()), 5) << denk.back();
    const auto w = woerter(denk.back());
    ASSERT_GE(w.size(), 5u) << denk.back();
    EXPECT_EQ(w[4], xboard_test::zugAus(zeilen)) << denk.back();

    // Under "nopost" nothing is shown, the last line neither.
    h.p.send("nopost");
    h.p.send("force");
    h.p.send("setboard " + Bauernendspiel);
    h.p.send("sd 6");
    h.p.send("go");
    const auto still = h.bisZug();
    ASSERT_FALSE(still.empty());
    EXPECT_EQ(std::count_if(still.begin(), still.end(), istDenkzeile), 0);
}

TEST(Chess960, BothCastlingFormsAreReadWithTheOptionOnAndOff) {
    for (const char* an : {"true", "false"}) {
        Uci h({std::string("setoption name UCI_Chess960 value ") + an});
        for (const auto& f : Rochadefaelle) {
            const auto erwartet = teilung(h, "position fen " + f.danach);
            ASSERT_FALSE(erwartet.empty()) << f.name;
            for (const std::string& form : {f.zug, f.koenigszug}) {
                if (form.empty()) continue;
                EXPECT_EQ(teilung(h, "position fen " + f.fen + " moves " + form), erwartet)
                    << f.name << ", " << form << ", UCI_Chess960 " << an;
            }
        }
    }
}

TEST(Chess960, EveryMoveTheEngineSendsWritesCastlingAsKingTakesRook) {
    Uci h({"setoption name UCI_Chess960 value true", "debug on"});
    for (const auto& f : Rochadefaelle) {
        // Rooks named by file letters or found from the corners: the same text.
        for (const std::string& fen : {f.fen, mitKQkq(f.fen)}) {
            h.p.send("position fen " + fen);
            h.p.send("go depth 2 searchmoves " + f.zug);
            const auto zeilen = h.bisBestmove();
            ASSERT_FALSE(zeilen.empty()) << f.name;
            EXPECT_EQ(nach(zeilen.back(), "bestmove")[0], f.zug) << fen;
            int aktuelle = 0, varianten = 0;
            for (const auto& z : zeilen) {
                if (z.rfind("info currmove ", 0) == 0) {
                    ++aktuelle;
                    EXPECT_EQ(nach(z, "currmove")[0], f.zug) << fen;
                } else if (istHauptzeile(z)) {
                    ++varianten;
                    EXPECT_EQ(nach(z, "pv")[0], f.zug) << fen;
                }
            }
            EXPECT_GT(aktuelle, 0) << fen;
            EXPECT_GT(varianten, 0) << fen;
            // perft's list is a move list the engine sends too.
            const auto liste = teilung(h, "position fen " + fen);
            EXPECT_TRUE(std::any_of(liste.begin(), liste.end(), [&](const std::string& z) {
                return z.rfind(f.zug + " ", 0) == 0;
            })) << fen;
        }
    }
    // The opponent's castling in the variation and as the move to ponder on:
    // after a1b1, castling with the king staying on g8 is black's only move.
    h.p.send("position fen 6kr/5p1p/5P1P/8/8/B7/8/K7 w k - 0 1");
    h.p.send("go depth 4 searchmoves a1b1");
    const auto zeilen = h.bisBestmove();
    ASSERT_FALSE(zeilen.empty());
    EXPECT_EQ(zeilen.back(), "bestmove a1b1 ponder g8h8");
    for (const auto& z : zeilen) {
        if (istHauptzeile(z) && nach(z, "pv").size() >= 2) {
            EXPECT_EQ(nach(z, "pv")[1], "g8h8") << z;
        }
    }
}

TEST(Chess960, WithoutTheOptionCastlingKeepsItsText) {
    struct Fall {
        std::string fen, suchzug, text;
    };
    const std::vector<Fall> faelle = {
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", "e1h1", "e1g1"},  // the king's move
        {"r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha - 0 1", "g1h1", "g1h1"},   // rooks by file letters
        {"r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w KQkq - 0 1", "g1h1", "O-O"},    // Chess960 from the corners
    };
    Uci h;
    for (const auto& f : faelle) {
        h.p.send("position fen " + f.fen);
        h.p.send("go depth 2 searchmoves " + f.suchzug);
        const auto zeilen = h.bisBestmove();
        ASSERT_FALSE(zeilen.empty()) << f.fen;
        EXPECT_EQ(nach(zeilen.back(), "bestmove")[0], f.text) << f.fen;
    }
}
