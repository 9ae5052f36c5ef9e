// The xboard translator in-process: its queue, its time plan, its output
// channel, and the UCI lines it makes of xboard commands. A recording UCI
// side stands in for the interpreter and the test thread stands in for the
// search thread, so every UCI line and every result can be checked exactly.
// These tests also run under the thread sanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/zugtext.h"
#include "front/eingabe.h"
#include "front/xboard_ausgabe.h"
#include "front/xboard_interface.h"
#include "front/xboard_uci_queue.h"
#include "front/xboard_zeitplan.h"
#include "search/optionen.h"
#include "testhilfen.h"

using namespace halveric;
using namespace halveric::test;
using namespace std::chrono_literals;

namespace {

constexpr auto Warten = 30s;  // generous: the sanitizer builds run slowly on a loaded machine

// Lines collected from another thread, with a wait for the one a test needs.
class Mitschrift {
public:
    void neu(std::string zeile) {
        {
            std::lock_guard<std::mutex> sperre(mutex_);
            zeilen_.push_back(std::move(zeile));
        }
        signal_.notify_all();
    }

    std::vector<std::string> zeilen() const {
        std::lock_guard<std::mutex> sperre(mutex_);
        return zeilen_;
    }

    // Waits for a line from index `ab` on that satisfies `passt`; its index, or -1.
    int warte(const std::function<bool(const std::string&)>& passt, std::size_t ab = 0) {
        std::unique_lock<std::mutex> sperre(mutex_);
        int gefunden = -1;
        signal_.wait_for(sperre, Warten, [&] {
            for (std::size_t i = ab; i < zeilen_.size(); ++i)
                if (passt(zeilen_[i])) return (gefunden = int(i)) >= 0;
            return false;
        });
        return gefunden;
    }
    int warteAuf(const std::string& zeile, std::size_t ab = 0) {
        return warte([&](const std::string& z) { return z == zeile; }, ab);
    }
    int warteAufAnfang(const std::string& anfang, std::size_t ab = 0) {
        return warte([&](const std::string& z) { return z.rfind(anfang, 0) == 0; }, ab);
    }
    // Waits until `n` empty lines have come.
    bool leerzeilen(int n) {
        std::unique_lock<std::mutex> sperre(mutex_);
        return signal_.wait_for(sperre, Warten,
                                [&] { return std::count(zeilen_.begin(), zeilen_.end(), std::string()) >= n; });
    }
    std::size_t anzahl() const {
        std::lock_guard<std::mutex> sperre(mutex_);
        return zeilen_.size();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable signal_;
    std::vector<std::string> zeilen_;
};

// The UCI side as the translator meets it: records every line, applies
// "setoption" to the option values and keeps the position of the last
// "position" line, as the real interpreter would.
class UciSeite : public Eingabe_t {
public:
    explicit UciSeite(Optionen_t& optionen) : optionen_(optionen) {}

    void befehl(const char* zeile) override {
        const std::string z = zeile;
        if (z.rfind("setoption", 0) == 0) optionen_.setoption(zeile);
        if (z.rfind("position ", 0) == 0) setzePosition(z);
        // A "stop" returns only once the search has reported its result.
        if (z == "stop" && beiStop) beiStop();
        if (z.rfind("go", 0) == 0) {
            std::lock_guard<std::mutex> sperre(mutex_);
            stellungBeiGo_[mitschrift.anzahl()] = stellung_;
        }
        mitschrift.neu(z);
    }

    // The position searched by the "go" line with this index.
    Stellung_t stellungBeiGo(std::size_t index) const {
        std::lock_guard<std::mutex> sperre(mutex_);
        return stellungBeiGo_.at(index);
    }

    std::function<void()> beiStop;

    Stellung_t stellung() const {
        std::lock_guard<std::mutex> sperre(mutex_);
        return stellung_;
    }

    Mitschrift mitschrift;

private:
    void setzePosition(const std::string& zeile) {
        Stellung_t st;
        const auto zuege = zeile.find(" moves ");
        if (zeile.rfind("position startpos", 0) == 0) {
            setzeGrundstellungMitHistorie(st);
        } else {
            ASSERT_EQ(zeile.rfind("position fen ", 0), 0u) << zeile;
            st = ausFen(zeile.substr(13, zuege == std::string::npos ? std::string::npos : zuege - 13));
        }
        Stellungsinfo_t info = infoVon(st);
        if (zuege != std::string::npos) {
            std::istringstream woerter(zeile.substr(zuege + 7));
            for (std::string wort; woerter >> wort;)
                ASSERT_TRUE(macheSpielzug(st, info, textZuZug(st, wort.c_str()))) << wort << " in " << zeile;
        }
        std::lock_guard<std::mutex> sperre(mutex_);
        stellung_ = st;
    }

    Optionen_t& optionen_;
    mutable std::mutex mutex_;
    Stellung_t stellung_{};
    std::map<std::size_t, Stellung_t> stellungBeiGo_;
};

// The xboard channel with its lines recorded instead of written.
class XBoardSeite : public XBoardAusgabe_t {
public:
    void zeile(std::string_view text) override {
        if (!istStumm()) mitschrift.neu(std::string(text));
    }
    Mitschrift mitschrift;
};

// A translator between a recording UCI side and a recording xboard channel.
struct Uebersetzer {
    Optionen_t optionen{Optionstabelle};
    UciSeite uci{optionen};
    XBoardSeite ausgabe;
    XBoardInterface_t xboard{uci, optionen, ausgabe};
    int leerzeilen = 0;

    explicit Uebersetzer(bool protover = true) {
        ausgabe.verbinde(&xboard);
        if (protover) {
            befehl("protover 2");
            EXPECT_GE(ausgabe.mitschrift.warteAuf("feature done=1"), 0);
        }
    }

    void befehl(const std::string& zeile) { xboard.befehl(zeile.c_str()); }
    void befehle(const std::vector<std::string>& zeilen) {
        for (const auto& z : zeilen) befehl(z);
    }

    // Every message posted so far has been carried out: "bk" queues an empty
    // line behind them.
    void abgleichen() {
        befehl("bk");
        ++leerzeilen;
        ASSERT_TRUE(ausgabe.mitschrift.leerzeilen(leerzeilen)) << "the queue stopped";
    }

    std::vector<std::string> uciZeilen() {
        abgleichen();
        return uci.mitschrift.zeilen();
    }
    std::string letzteUciZeile() { return uciZeilen().back(); }
    std::vector<std::string> xboardZeilen() {
        abgleichen();
        std::vector<std::string> zeilen;
        for (auto& z : ausgabe.mitschrift.zeilen())
            if (!z.empty() && z.rfind("feature ", 0) != 0 && z.rfind("Error (file", 0) != 0) zeilen.push_back(z);
        return zeilen;
    }

    // Answers the latest "go" line as the search would, with a thinking line
    // of `wert` before the result.
    void antworte(const std::string& zug, const std::string& ponder = "", int wert = 0) {
        const auto zeilen = uciZeilen();
        const auto go = std::find_if(zeilen.rbegin(), zeilen.rend(), [](const std::string& z) { return z.rfind("go ", 0) == 0; });
        ASSERT_NE(go, zeilen.rend()) << "no search to answer";
        const Stellung_t st = uci.stellungBeiGo(std::size_t(zeilen.rend() - go - 1));
        const Zug_t z = textZuZug(st, zug.c_str());
        Zug_t p = 0;
        if (!ponder.empty()) {
            Stellung_t danach = st;
            Stellungsinfo_t info = infoVon(danach);
            ASSERT_TRUE(macheSpielzug(danach, info, z));
            p = textZuZug(danach, ponder.c_str());
        }
        ausgabe.hauptvariante(st, &z, 1, wert, -1000000, 1000000, 5, 5, 100, 1000, 0, false);
        ausgabe.ergebnis(st, z, p);
    }
};

long long zahlNach(const std::string& zeile, const std::string& wort) {
    const auto pos = zeile.find(" " + wort + " ");
    return pos == std::string::npos ? -1 : std::stoll(zeile.substr(pos + wort.size() + 2));
}

bool enthaelt(const std::vector<std::string>& zeilen, const std::string& zeile) {
    return std::find(zeilen.begin(), zeilen.end(), zeile) != zeilen.end();
}

class Xboard : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initialisiereBrett(); }
};

}  // namespace

TEST(Zeitplan, LevelReadsOneTwoOrThreePeriods) {
    struct Fall {
        const char* text;
        bool gelesen;
        Zeitplan_t plan;
    };
    const Zeitplan_t vorher = standardZeitplan();
    const std::vector<Fall> faelle = {
        {"40 5 0", true, {{{40, 300000, 0}, {-1, 0, 0}, {-1, 0, 0}}}},
        {"0 2:30 12", true, {{{0, 150000, 12000}, {-1, 0, 0}, {-1, 0, 0}}}},
        {"40 120 0 20 60 0.5", true, {{{40, 7200000, 0}, {20, 3600000, 500}, {-1, 0, 0}}}},
        {"40 120 0 20 60 0 0 30 1", true, {{{40, 7200000, 0}, {20, 3600000, 0}, {0, 1800000, 1000}}}},
        {"40 5", false, vorher},
        {"40 5 0 20", false, vorher},
        {"x 5 0", false, vorher},
        {"40 5 0 20 10 x", false, vorher},
        {"", false, vorher},
    };
    for (const Fall& f : faelle) {
        Zeitplan_t plan = vorher;
        EXPECT_EQ(leseLevel(f.text, plan), f.gelesen) << f.text;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(plan[i].zuege, f.plan[i].zuege) << f.text << " period " << i;
            EXPECT_EQ(plan[i].basisMs, f.plan[i].basisMs) << f.text << " period " << i;
            EXPECT_EQ(plan[i].inkrementMs, f.plan[i].inkrementMs) << f.text << " period " << i;
        }
    }
}

TEST(Zeitplan, MovesToGoAndTimeAddedWalkThePeriods) {
    Zeitplan_t vierzig = standardZeitplan(), zwei = standardZeitplan(), ploetzlich = standardZeitplan();
    ASSERT_TRUE(leseLevel("40 5 0", vierzig));
    ASSERT_TRUE(leseLevel("40 120 0 20 60 0 0 30 1", zwei));
    ASSERT_TRUE(leseLevel("0 2:30 12", ploetzlich));
    struct Fall {
        const Zeitplan_t* plan;
        int halbzuege;
        int periode, zuegeBisKontrolle;
        double zugabe;
    };
    const std::vector<Fall> faelle = {
        // One repeating period: the 40th move of each round refills the clock.
        {&vierzig, 0, 0, 40, 0},        {&vierzig, 1, 0, 40, 0},         {&vierzig, 77, 0, 2, 0},
        {&vierzig, 78, 0, 1, 300000},   {&vierzig, 79, 0, 1, 300000},    {&vierzig, 80, 0, 40, 0},
        {&vierzig, 158, 0, 1, 300000},
        // Three periods: 40 moves, then 20, then the rest with an increment.
        {&zwei, 78, 0, 1, 3600000},     {&zwei, 80, 1, 20, 0},           {&zwei, 118, 1, 1, 1800000},
        {&zwei, 120, 2, 0, 1000},       {&zwei, 500, 2, 0, 1000},
        // Sudden death with an increment.
        {&ploetzlich, 0, 0, 0, 12000},  {&ploetzlich, 99, 0, 0, 12000},
    };
    for (const Fall& f : faelle) {
        const PeriodenStand_t stand = periodenStand(*f.plan, f.halbzuege);
        EXPECT_EQ(stand.periode, f.periode) << f.halbzuege;
        EXPECT_EQ(stand.zuegeBisKontrolle, f.zuegeBisKontrolle) << f.halbzuege;
        EXPECT_EQ(zeitZugabe(*f.plan, f.halbzuege), f.zugabe) << f.halbzuege;
    }
}

TEST_F(Xboard, ChannelWritesThinkingLinesErrorsAndTheAnalysisStatus) {
    Stellung_t st;
    setzeGrundstellung(st);
    const Zug_t pv[] = {textZuZug(st, "e2e4"), textZuZug(st, "e2e4")};
    const std::vector<std::pair<int, int>> werte = {{500000 - 5, 32762},  {-500000 + 4, -32763}, {1, 0},   {-1, 0},
                                                    {2, 1},               {-2, -1},              {1234, 124}, {450000, 45000}};
    for (const auto& [wert, xboard] : werte) EXPECT_EQ(xboardWert(wert), xboard) << wert;

    XBoardSeite x;
    x.setzeAnalyse(true);
    x.hauptvariante(st, pv, 1, 1234, 0, 0, 4, 9, 1234, 5678, 0, false);
    x.beginneSuche(20, "e7e5");
    x.hauptvariante(st, pv, 1, -500000 + 4, 0, 0, 0, 0, 5, 1, 0, false);
    x.hauptvariante(st, pv, 1, 77, 0, 0, 0, 0, 5, 1, 0, true);  // suppressed: no line, but the score counts
    EXPECT_EQ(x.letzterWert(), 77);
    x.setzePost(false);
    x.hauptvariante(st, pv, 1, 99, 0, 0, 0, 0, 5, 1, 0, false);
    EXPECT_EQ(x.letzterWert(), 77) << "without post no score is recorded";
    x.fehler("unknown command", "foo bar");
    x.fehler2("perft without depth", nullptr);
    x.beginneAnalyse(20, 1000);
    x.aktuellerZug(st, pv[0], 3, 0);
    x.hauptvariante(st, pv, 1, 0, 0, 0, 6, 0, 0, 123456, 0, false);
    EXPECT_EQ(x.hinweis(), "e2e4");
    EXPECT_EQ(x.statuszeile(3550), "stat01:          255           123456      7  18  20 e2e4");
    EXPECT_EQ(x.mitschrift.zeilen(),
              (std::vector<std::string>{"5 124 123 5678 e2e4", "1 -32763 0 1 (e7e5) e2e4", "Error (unknown command): foo bar",
                                        "Error (perft without depth): internal error"}));
}

TEST(XboardUciQueue, KeepsOrderAndLosesNothingWhenFullOrOverlong) {
    // A UCI side whose first command blocks, as a "stop" waits for the searcher.
    struct Blockierend : Eingabe_t {
        std::mutex mutex;
        std::condition_variable signal;
        bool frei = false;
        std::vector<std::string> zeilen;
        void befehl(const char* zeile) override {
            std::unique_lock<std::mutex> sperre(mutex);
            signal.wait(sperre, [&] { return frei; });
            zeilen.push_back(zeile);
        }
    };
    Blockierend uci;
    XBoardSeite ausgabe;
    std::vector<std::string> erwartet;
    {
        XboardUciQueue_t queue(uci, ausgabe);
        // Three times the slots, lengths from 1 byte to beyond the largest slot.
        for (int i = 0; i < 3 * XboardUciQueue_t::AnzahlSlots; ++i) {
            const std::size_t laenge = std::size_t(i % 7 == 0 ? 80000 + i : i % 5 == 0 ? 1500 : 1 + i);
            std::string text = std::to_string(i) + std::string(laenge, char('a' + i % 26));
            if (i % 3 == 1) {
                ASSERT_TRUE(queue.poste(text, XboardUciQueue_t::Zeile));
                continue;  // lines go to the channel, not to the UCI side
            }
            erwartet.push_back(text);
            ASSERT_TRUE(queue.poste(text, XboardUciQueue_t::UciBefehl));
        }
        {
            std::lock_guard<std::mutex> sperre(uci.mutex);
            uci.frei = true;
        }
        uci.signal.notify_all();
        // Destroying the queue carries out everything posted before.
    }
    EXPECT_EQ(uci.zeilen.size(), erwartet.size());
    EXPECT_TRUE(uci.zeilen == erwartet) << "the UCI lines arrived out of order or changed";
    const auto zeilen = ausgabe.mitschrift.zeilen();
    ASSERT_EQ(zeilen.size(), std::size_t(XboardUciQueue_t::AnzahlSlots));
    for (std::size_t i = 0; i < zeilen.size(); ++i) EXPECT_EQ(std::stoi(zeilen[i]), int(3 * i + 1));
}

TEST_F(Xboard, CommandsBecomeUciLines) {
    const std::string Uhr300 = "go wtime           300000 btime           300000 winc                0 binc                0";
    struct Fall {
        std::vector<std::string> befehle;
        std::vector<std::string> letzteUciZeilen;
    };
    const std::vector<Fall> faelle = {
        {{"new", "usermove e2e4"}, {"position startpos moves e2e4  ", Uhr300}},
        {{"new", "force", "usermove e2e4", "usermove e7e5", "go"}, {"position startpos moves e2e4  e7e5  ", Uhr300}},
        {{"new", "level 40 5 0", "usermove e2e4"}, {Uhr300 + " movestogo 40"}},
        {{"new", "level 0 2:30 12", "usermove e2e4"},
         {"go wtime           150000 btime           150000 winc            12000 binc            12000"}},
        {{"new", "level 40 5 0 20 10 5", "usermove e2e4"}, {Uhr300 + " movestogo 40"}},
        {{"new", "st 5", "usermove e2e4"}, {"go movetime       5000"}},
        {{"new", "sd 7", "usermove e2e4"}, {"go depth 7"}},
        {{"new", "st 5", "sd 7", "level 0 5 0", "usermove e2e4"}, {Uhr300}},
        {{"new", "sd 7", "st 0.5", "usermove e2e4"}, {"go movetime        500"}},
        {{"new", "time 12345", "otim 999", "usermove e2e4"},
         {"go wtime           123450 btime           123450 winc                0 binc                0"}},
        {{"memory 64"}, {"setoption name Hash value 60"}},
        {{"memory 3"}, {"setoption name Hash value 1"}},
        {{"cores 0"}, {"setoption name NumberOfProcessors value 1"}},
        {{"cores 4"}, {"setoption name NumberOfProcessors value 4"}},
        {{"variant fischerandom"}, {"setoption name UCI_Chess960 value true"}},
        {{"variant normal"}, {"setoption name UCI_Chess960 value false"}},
        {{"new"},
         {"setoption name NoOutput value true", "stop", "setoption name NoOutput value false", "position startpos",
          "setoption name UCI_Chess960 value false", "setoption name Clear Hash value true", "ucinewgame"}},
        {{"force", "usermove e2e4", "usermove e7e5", "usermove g1f3", "undo", "go"},
         {"position startpos moves e2e4  e7e5  ", Uhr300}},
        {{"force", "usermove e2e4", "usermove e7e5", "usermove g1f3", "remove", "go"},
         {"position startpos moves e2e4  ", Uhr300}},
        {{"force", "usermove e2e4", "remove", "remove", "go"}, {"position startpos", Uhr300}},
        {{"setboard 7k/8/8/8/8/8/8/R6K w - - 0 1", "force", "usermove a1a2", "go"},
         {"position fen 7k/8/8/8/8/8/8/R6K w - - 0 1 moves a1a2  ", Uhr300}},
        {{"variant fischerandom", "setboard nrbqkbrn/pppppppp/8/8/8/8/PPPPPPPP/NRBQKBRN w GBgb - 0 1", "force",
          "usermove a1b3", "go"},
         {"position fen nrbqkbrn/pppppppp/8/8/8/8/PPPPPPPP/NRBQKBRN w GBgb - 0 1 moves a1b3  ", Uhr300}},
        {{"analyze"}, {"position startpos", "go infinite"}},
        {{"analyze", "usermove e2e4"},
         {"setoption name NoOutput value true", "stop", "setoption name NoOutput value false",
          "position startpos moves e2e4  ", "go infinite"}},
        {{"analyze", "usermove e2e4", "undo"}, {"position startpos", "go infinite"}},
        {{"analyze", "exit"},
         {"setoption name NoOutput value true", "stop", "setoption name NoOutput value false",
          "setoption name Clear Hash value true"}},
        {{"new", "usermove e2e4", "?"}, {"stop"}},
    };
    for (const Fall& f : faelle) {
        Uebersetzer u;
        u.befehle(f.befehle);
        const auto zeilen = u.uciZeilen();
        ASSERT_GE(zeilen.size(), f.letzteUciZeilen.size());
        const std::vector<std::string> ende(zeilen.end() - std::ptrdiff_t(f.letzteUciZeilen.size()), zeilen.end());
        EXPECT_EQ(ende, f.letzteUciZeilen) << f.befehle.back();
        for (const auto& z : u.xboardZeilen()) ADD_FAILURE() << "unexpected line " << z << " after " << f.befehle.back();
    }
}

TEST_F(Xboard, ErrorsRefusalsAndIllegalMoves) {
    struct Fall {
        std::vector<std::string> befehle;
        std::vector<std::string> xboardZeilen;
    };
    const std::vector<Fall> faelle = {
        {{"level 40 5"}, {"Error (bad parameters): level 40 5"}},
        {{"foo bar"}, {"Error (unknown command): foo bar"}},
        {{"usermove e2e5"}, {"Illegal move: e2e5  "}},
        {{"usermove"}, {"Illegal move:       "}},
        {{"setboard 8/8/8 w - - 0 1"}, {"Error (Illegal position): 8/8/8 w - - 0 1"}},
        {{"force", "usermove e2e4", "usermove e7e5", "undo", "undo", "undo", "usermove e7e5"}, {"Illegal move: e7e5  "}},
    };
    for (const Fall& f : faelle) {
        Uebersetzer u;
        u.befehle(f.befehle);
        EXPECT_EQ(u.xboardZeilen(), f.xboardZeilen) << f.befehle.back();
    }
    // Before "protover 2" every command is refused and the UCI side quits; the
    // command returns once it has.
    for (const auto& [befehl, zeile] : std::vector<std::pair<std::string, std::string>>{
             {"new", "Error (protocol version 2 required): new"},
             {"protover 1", "Error (protocol version 2 required): 1"}}) {
        Uebersetzer u(false);
        u.befehl(befehl);
        EXPECT_EQ(u.ausgabe.mitschrift.zeilen(), std::vector<std::string>{zeile});
        EXPECT_EQ(u.uci.mitschrift.zeilen(), std::vector<std::string>{"quit"});
    }
    // After a rejected position the game goes on from the start position.
    Uebersetzer u;
    u.befehle({"setboard 8/8/8 w - - 0 1", "usermove e2e4"});
    EXPECT_EQ(u.uciZeilen().rbegin()[1], "position startpos moves e2e4  ");
}

TEST_F(Xboard, EngineMovePingPonderAndPonderhit) {
    Uebersetzer u;
    u.befehle({"new", "hard", "post", "usermove e2e4"});
    u.befehl("ping 7");  // thinking about its own move: answered after the move
    u.befehl("?");
    u.antworte("e7e5", "g1f3");
    auto x = u.xboardZeilen();
    ASSERT_GE(x.size(), 3u);
    EXPECT_EQ(x[x.size() - 2], "move e7e5");
    EXPECT_EQ(x.back(), "pong 7");
    // Pondering on the expected reply; a ping while pondering is answered at once.
    const auto uci = u.uciZeilen();
    EXPECT_EQ(uci.rbegin()[2], "stop") << "from \"?\"";
    EXPECT_EQ(uci.rbegin()[1], "position startpos moves e2e4  e7e5  g1f3  ");
    EXPECT_NE(uci.back().find(" ponder"), std::string::npos) << uci.back();
    u.befehle({"ping 8", "?", "hint"});
    x = u.xboardZeilen();
    EXPECT_EQ(x.rbegin()[1], "pong 8");
    EXPECT_EQ(x.back(), "Hint: g1f3");
    // The expected reply: only "ponderhit"; the running search gives the move.
    const std::size_t vorher = u.uciZeilen().size();
    u.befehl("usermove g1f3");
    EXPECT_EQ(u.uciZeilen().size(), vorher + 1);
    EXPECT_EQ(u.uciZeilen().back(), "ponderhit");
    u.befehl("ping 9");
    u.antworte("b8c6", "f1b5");
    x = u.xboardZeilen();
    EXPECT_EQ(x.rbegin()[1], "move b8c6");
    EXPECT_EQ(x.back(), "pong 9");
    // Another reply: the ponder search is stopped silently and a new one starts.
    u.befehl("usermove d2d4");
    const auto danach = u.uciZeilen();
    EXPECT_EQ(std::vector<std::string>(danach.end() - 5, danach.end() - 2),
              (std::vector<std::string>{"setoption name NoOutput value true", "stop", "setoption name NoOutput value false"}));
    EXPECT_EQ(danach.rbegin()[1], "position startpos moves e2e4  e7e5  g1f3  b8c6  d2d4  ");
    EXPECT_EQ(danach.back().find(" ponder"), std::string::npos);
    // "easy" ends pondering; the next result starts none.
    u.befehl("easy");
    const std::size_t vorEasy = u.uciZeilen().size();
    u.antworte("g8f6", "d4e5");
    EXPECT_EQ(u.xboardZeilen().back(), "move g8f6");
    EXPECT_EQ(u.uciZeilen().size(), vorEasy);
}

TEST_F(Xboard, CastlingInAChess960GameIsWrittenAsChess960Castling) {
    // A Chess960 start can put king and rooks on their usual squares; the GUI of
    // such a game reads e1g1 as a two-step king move and forfeits the engine.
    struct Fall {
        std::vector<std::string> vorher;
        std::string fen, zug, ponder, erwarteterZug, erwarteterHinweis;
    };
    const std::string Kurz = "rbbqk2r/pppppppp/8/8/8/8/PPPPPPPP/RBBQK2R w ";
    const std::string Lang = "r3kbbr/pppppppp/8/8/8/8/PPPPPPPP/R3KBBR w ";
    Uebersetzer u;
    for (const Fall& f : std::vector<Fall>{
             // Rooks named by file (as GUIs set up Chess960): the king takes its own rook.
             {{"new", "variant fischerandom"}, Kurz + "HAha - 0 1", "e1g1", "e8g8", "e1h1", "e8h8"},
             {{"new", "variant fischerandom"}, Lang + "HAha - 0 1", "e1c1", "e8c8", "e1a1", "e8a8"},
             // Rights as KQkq: the castling words.
             {{"new", "variant fischerandom"}, Kurz + "KQkq - 0 1", "e1g1", "e8g8", "O-O", "O-O"},
             {{"new", "variant fischerandom"}, Lang + "KQkq - 0 1", "e1c1", "e8c8", "O-O-O", "O-O-O"},
             // "new" starts a normal game again: the king's own move.
             {{"new"}, Kurz + "HAha - 0 1", "e1g1", "e8g8", "e1g1", "e8g8"},
             {{"new", "variant normal"}, Lang + "KQkq - 0 1", "e1c1", "e8c8", "e1c1", "e8c8"},
         }) {
        u.befehle(f.vorher);
        u.befehle({"setboard " + f.fen, "go"});
        u.antworte(f.zug, f.ponder);
        u.befehl("hint");
        const auto x = u.xboardZeilen();
        ASSERT_GE(x.size(), 2u);
        EXPECT_EQ(x.rbegin()[1], "move " + f.erwarteterZug) << f.fen << " after " << f.vorher.back();
        EXPECT_EQ(x.back(), "Hint: " + f.erwarteterHinweis) << f.fen << " after " << f.vorher.back();
    }
}

TEST_F(Xboard, HeldBackPingsAreAnsweredWhenNoMoveWillCome) {
    // A ping while the engine thinks waits for its move; when the search is
    // called off instead, the answer must still come.
    for (const char* abbruch : {"force", "new", "result 1-0 {x}", "setboard 7k/8/8/8/8/8/8/R6K b - - 0 1",
                                "usermove d8h4"}) {
        Uebersetzer u;
        // The engine thinks for black; the user's mating d8h4 for black (against
        // the protocol) ends the game under its search.
        u.befehle({"new", "force", "usermove f2f3", "usermove e7e5", "usermove g2g4", "go", "ping 3"});
        u.befehl(abbruch);
        EXPECT_TRUE(enthaelt(u.xboardZeilen(), "pong 3")) << abbruch;
    }
    // "go" during an analysis ends the analysis and plays a move.
    Uebersetzer u;
    u.befehle({"analyze", "go", "ping 4"});
    u.antworte("e2e4");
    const auto x = u.xboardZeilen();
    EXPECT_EQ(std::vector<std::string>(x.end() - 2, x.end()), (std::vector<std::string>{"move e2e4", "pong 4"}));
}

TEST_F(Xboard, ClockRefillsAfterThePeriodAndCountsDownAgain) {
    Uebersetzer u;
    u.befehle({"new", "level 2 5 0", "usermove e2e4"});
    EXPECT_EQ(zahlNach(u.letzteUciZeile() + " ", "movestogo"), 2);
    u.antworte("e7e5");
    u.befehl("usermove g1f3");
    const auto zweite = u.letzteUciZeile() + " ";
    EXPECT_EQ(zahlNach(zweite, "movestogo"), 1);
    EXPECT_LE(zahlNach(zweite, "btime"), 300000);
    u.antworte("b8c6");  // completes the period: another 5 minutes
    u.befehl("usermove f1c4");
    const auto dritte = u.letzteUciZeile() + " ";
    EXPECT_EQ(zahlNach(dritte, "movestogo"), 2);
    EXPECT_GT(zahlNach(dritte, "btime"), 300000 + zahlNach(zweite, "btime") - 20000);
    EXPECT_LE(zahlNach(dritte, "btime"), 300000 + zahlNach(zweite, "btime"));
}

TEST_F(Xboard, ResignationAndDrawOffersFollowTheLastScores) {
    // Plays `runden` rounds with the engine as black; returns the xboard lines
    // of the last round. `remisVorLetzter`: the opponent offers a draw first.
    auto spiele = [](const std::vector<int>& werte, const std::vector<std::string>& vorher, bool remisVorLetzter) {
        Uebersetzer u;
        u.befehle({"new", "post"});
        for (const auto& b : vorher) {
            if (b.rfind("setoption", 0) == 0)
                u.optionen.setoption(b.c_str());  // as the settings file would
            else
                u.befehl(b);
        }
        std::mt19937 zufall(11);
        Stellung_t st;
        setzeGrundstellungMitHistorie(st);
        Stellungsinfo_t info = infoVon(st);
        std::size_t ab = 0;
        for (std::size_t i = 0; i < werte.size(); ++i) {
            // Quiet moves from a fixed random game, so that no repetition or mate ends it.
            for (int seite = 0; seite < 2; ++seite) {
                ZugEintrag_t liste[MaxZuege];
                ZugEintrag_t* ende = wurzelzuege(info, st, "", true, liste);
                const Zug_t z = zugAusEintrag(liste[zufall() % unsigned(ende - liste)]);
                const std::string text = zugText(st, z);
                EXPECT_TRUE(macheSpielzug(st, info, z));
                if (seite == 0) {
                    if (remisVorLetzter && i + 1 == werte.size()) u.befehl("draw");
                    ab = u.xboardZeilen().size();
                    u.befehl("usermove " + text);
                } else {
                    u.antworte(text, "", werte[i]);
                }
            }
        }
        const auto alle = u.xboardZeilen();
        return std::vector<std::string>(alle.begin() + std::ptrdiff_t(ab), alle.end());
    };
    const auto endetMit = [](const std::vector<std::string>& zeilen, const std::string& letzte) {
        return !zeilen.empty() && zeilen.back() == letzte;
    };
    EXPECT_TRUE(endetMit(spiele({-7000, -7000, -7000, -7000}, {}, false), "resign"));
    EXPECT_TRUE(endetMit(spiele({-7000, -7100, -7200, -7300}, {}, false), "resign"));
    EXPECT_FALSE(endetMit(spiele({-7000, -7000, -7000, -6999}, {}, false), "resign"));
    EXPECT_FALSE(endetMit(spiele({-7300, -7200, -7100, -7000}, {}, false), "resign")) << "the newest is above the one before";
    EXPECT_FALSE(endetMit(spiele({-7000, -7000, -7000}, {}, false), "resign")) << "four scores are needed";
    EXPECT_FALSE(endetMit(spiele({-7000, -7000, -7000, -7000}, {"setoption name Resign value 800"}, false), "resign"))
        << "the threshold follows the Resign option";
    EXPECT_FALSE(endetMit(spiele({-9000, -9000, -9000, -9000}, {"nopost"}, false), "resign"));

    // The opponent's offer is taken at any score of at most 1; without one the
    // engine offers after 20 moves at scores of -1 to 1.
    const auto angebot = spiele({-300, -300, -300, -300, -300}, {}, true);
    EXPECT_TRUE(enthaelt(angebot, "offer draw"));
    ASSERT_GE(angebot.size(), 2u);
    EXPECT_EQ(angebot.rbegin()[1], "offer draw") << "before the move";
    EXPECT_FALSE(enthaelt(spiele({-300, -300, -300, 2, -300}, {}, true), "offer draw"));
    EXPECT_FALSE(enthaelt(spiele(std::vector<int>(21, -300), {}, false), "offer draw"));
    EXPECT_FALSE(enthaelt(spiele(std::vector<int>(20, 0), {}, false), "offer draw"));
    EXPECT_TRUE(enthaelt(spiele(std::vector<int>(21, 0), {}, false), "offer draw"));
}

TEST_F(Xboard, GameEndsAreAnnouncedAndEndTheThinking) {
    struct Fall {
        std::vector<std::string> befehle;
        std::string zeile;
    };
    const std::vector<Fall> faelle = {
        {{"force", "usermove f2f3", "usermove e7e5", "usermove g2g4", "usermove d8h4"}, "0-1 {Black mates}"},
        {{"setboard 7k/8/6QK/8/8/8/8/8 w - - 0 1", "usermove g6g7"}, "1-0 {White mates}"},
        {{"setboard 7k/8/7K/8/8/8/5Q2/8 w - - 0 1", "usermove f2f7"}, "1/2-1/2 {Stalemate}"},
        {{"setboard 7k/8/8/8/8/8/8/R6K w - - 99 80", "usermove a1a2"}, "1/2-1/2 {Draw by 50 move rule}"},
        {{"setboard 7k/8/8/8/8/8/8/6NK b - - 0 1", "usermove h8g8"}, "1/2-1/2 {Insufficient material}"},
        {{"setboard 6bk/8/8/8/8/8/8/5B1K w - - 0 1", "usermove h1g1"}, "1/2-1/2 {Insufficient material}"},
        {{"setboard 6bk/8/8/8/8/8/8/4B2K w - - 0 1", "usermove h1g1"}, ""},  // bishops of both colours
        {{"setboard 7k/8/8/8/8/8/r7/6NK w - - 0 1", "usermove g1f3"}, ""},
        {{"force", "usermove g1f3", "usermove g8f6", "usermove f3g1", "usermove f6g8", "usermove g1f3", "usermove g8f6",
          "usermove f3g1", "usermove f6g8"},
         "1/2-1/2 {Draw by repetition}"},
    };
    for (const Fall& f : faelle) {
        Uebersetzer u;
        u.befehle(f.befehle);
        const auto x = u.xboardZeilen();
        if (f.zeile.empty()) {
            EXPECT_TRUE(x.empty()) << f.befehle.back() << ": " << (x.empty() ? "" : x.back());
            continue;
        }
        EXPECT_EQ(x, std::vector<std::string>{f.zeile}) << f.befehle.back();
        EXPECT_NE(u.letzteUciZeile().rfind("go ", 0), 0u) << "no search after the end of the game";
    }
    // The engine's own mating move: the result line follows "move", and no pondering.
    Uebersetzer u;
    u.befehle({"new", "hard", "usermove f2f3"});
    u.antworte("e7e5", "g2g4");
    u.befehl("usermove g2g4");
    u.antworte("d8h4", "a2a3");
    const auto x = u.xboardZeilen();
    EXPECT_EQ(std::vector<std::string>(x.end() - 2, x.end()), (std::vector<std::string>{"move d8h4", "0-1 {Black mates}"}));
    EXPECT_EQ(u.letzteUciZeile(), "ponderhit");
}

TEST_F(Xboard, StaleResultsAreNeverPlayed) {
    // The search ended just as "force" came: its result must not enter the game.
    Uebersetzer u;
    u.befehle({"new", "usermove e2e4"});
    const int go = u.uci.mitschrift.warteAufAnfang("go ");
    ASSERT_GE(go, 0);
    const Stellung_t gesucht = u.uci.stellungBeiGo(std::size_t(go));
    u.befehl("force");
    u.abgleichen();
    u.ausgabe.ergebnis(gesucht, textZuZug(gesucht, "e7e5"), 0);
    u.befehl("usermove c7c5");
    EXPECT_TRUE(u.xboardZeilen().empty()) << "neither a move nor an illegal-move line";
    // A result for a position the game has left is dropped as well.
    u.befehl("go");
    u.antworte("g1f3");
    u.befehl("usermove b8c6");
    u.befehle({"force", "go"});
    u.ausgabe.ergebnis(gesucht, textZuZug(gesucht, "e7e5"), 0);
    std::vector<std::string> zuege;
    for (const auto& z : u.xboardZeilen())
        if (!std::isdigit(static_cast<unsigned char>(z[0]))) zuege.push_back(z);
    EXPECT_EQ(zuege, std::vector<std::string>{"move g1f3"}) << "only the search still asked for plays its move";
}

TEST_F(Xboard, AnalysisShowsStatusAndHintButNeverMoves) {
    Uebersetzer u;
    u.befehle({"post", "analyze"});
    ASSERT_GE(u.uci.mitschrift.warteAuf("go infinite"), 0);
    Stellung_t st = u.uci.stellung();
    const Zug_t d4 = textZuZug(st, "d2d4");
    u.ausgabe.aktuellerZug(st, d4, 5, 0);
    u.ausgabe.hauptvariante(st, &d4, 1, 150, -1000000, 1000000, 3, 3, 200, 4321, 0, false);
    u.ausgabe.ergebnis(st, d4, 0);
    u.befehle({".", "hint"});
    auto x = u.xboardZeilen();
    ASSERT_EQ(x.size(), 3u);
    EXPECT_EQ(x[0], "4 15 20 4321 d2d4");
    EXPECT_EQ(x[1].substr(0, 7), "stat01:");
    EXPECT_EQ(x[1].substr(21), "            4321      4  16  20 d2d4");
    EXPECT_EQ(x[2], "Hint: d2d4");
    u.befehl("exit");
    u.befehl(".");
    EXPECT_EQ(u.xboardZeilen().size(), 3u) << "\".\" outside analysis writes nothing";
}

TEST_F(Xboard, QuitAndTheEndOfInput) {
    {
        // "quit" returns once the UCI side has it.
        Uebersetzer u;
        u.befehle({"new", "usermove e2e4", "quit"});
        const auto zeilen = u.uci.mitschrift.zeilen();
        EXPECT_EQ(std::vector<std::string>(zeilen.end() - 2, zeilen.end()),
                  (std::vector<std::string>{"setoption name NoOutput value true", "quit"}));
    }
    struct Fall {
        std::vector<std::string> befehle;
        std::vector<std::string> letzteUciZeilen;
    };
    const std::vector<Fall> faelle = {
        // Thinking about its own move: stopped as by "?", so that its move comes.
        {{"new", "usermove e2e4"}, {"stop", "setoption name NoOutput value true", "quit"}},
        {{"new", "analyze"},
         {"setoption name NoOutput value true", "stop", "setoption name NoOutput value false",
          "setoption name NoOutput value true", "quit"}},
        {{"new"}, {"ucinewgame", "setoption name NoOutput value true", "quit"}},
    };
    for (const Fall& f : faelle) {
        Uebersetzer u;
        u.befehle(f.befehle);
        u.xboard.eingabeEnde();
        const auto zeilen = u.uci.mitschrift.zeilen();
        ASSERT_GE(zeilen.size(), f.letzteUciZeilen.size());
        EXPECT_EQ(std::vector<std::string>(zeilen.end() - std::ptrdiff_t(f.letzteUciZeilen.size()), zeilen.end()),
                  f.letzteUciZeilen)
            << f.befehle.back();
    }
    // The move owed at the end of input is played before the UCI side quits,
    // and no pondering follows.
    Uebersetzer u;
    u.befehle({"new", "hard", "usermove e2e4"});
    ASSERT_GE(u.uci.mitschrift.warteAufAnfang("go "), 0);
    u.uci.beiStop = [&] {
        const Stellung_t st = u.uci.stellung();
        Stellung_t danach = st;
        Stellungsinfo_t info = infoVon(danach);
        const Zug_t e5 = textZuZug(st, "e7e5");
        macheSpielzug(danach, info, e5);
        u.ausgabe.ergebnis(st, e5, textZuZug(danach, "g1f3"));
    };
    u.xboard.eingabeEnde();
    EXPECT_EQ(u.ausgabe.mitschrift.zeilen().back(), "move e7e5");
    const auto zeilen = u.uci.mitschrift.zeilen();
    EXPECT_EQ(std::vector<std::string>(zeilen.end() - 4, zeilen.end()),
              (std::vector<std::string>{"go wtime           300000 btime           300000 winc                0 binc                0",
                                        "stop", "setoption name NoOutput value true", "quit"}));
}

TEST_F(Xboard, ResultsFromTheSearchThreadWhileCommandsArrive) {
    // The test thread is the input thread; a second thread answers every search
    // as the search thread would, racing with pings, hints and posts.
    Uebersetzer u;
    u.befehle({"new", "hard", "post"});
    std::atomic<bool> fertig{false};
    std::thread suche([&] {
        std::size_t ab = 0;
        while (!fertig) {
            const int go = u.uci.mitschrift.warte(
                [&](const std::string& z) { return fertig || z.rfind("go ", 0) == 0; }, ab);
            if (go < 0 || fertig) break;
            ab = std::size_t(go) + 1;
            const Stellung_t st = u.uci.stellungBeiGo(std::size_t(go));
            Stellung_t kopie = st;
            ZugEintrag_t liste[MaxZuege];
            ZugEintrag_t* ende = wurzelzuege(infoVon(kopie), kopie, "", true, liste);
            if (ende == liste) continue;
            const Zug_t z = zugAusEintrag(liste[0]);
            u.ausgabe.hauptvariante(st, &z, 1, 10, -1000000, 1000000, 2, 2, 10, 100, 0, false);
            u.ausgabe.ergebnis(st, z, 0);
        }
    });
    Stellung_t st;
    setzeGrundstellungMitHistorie(st);
    int pings = 0;
    for (int runde = 0; runde < 30; ++runde) {
        u.befehle({"ping " + std::to_string(++pings), "hint", "post", "."});
        u.befehl("force");
        u.befehl("go");
        ASSERT_GE(u.ausgabe.mitschrift.warteAuf("pong " + std::to_string(pings)), 0);
    }
    fertig = true;
    u.uci.befehl("go stop-the-helper");
    suche.join();
    const auto x = u.xboardZeilen();
    EXPECT_TRUE(std::none_of(x.begin(), x.end(), [](const std::string& z) { return z.rfind("Illegal", 0) == 0; }));
}
