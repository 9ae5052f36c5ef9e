// The real halveric in xboard mode with two search threads: commands arrive
// while it searches and while it ponders, so that the input thread, the queue's
// worker and the search threads all meet. Run under the thread sanitizer too.
#include <gtest/gtest.h>

#include <algorithm>

#include "xboard_prozess.h"

using namespace xboard_test;

TEST(XboardFaeden, CommandsWhileTheEngineSearchesAndPonders) {
    halveric::initialisiereBrett();
    Halveric h;
    for (const char* b : {"cores 2", "memory 16", "new", "hard", "post", "level 0 0:40 0"}) h.p.send(b);
    std::vector<std::string> partie;
    std::string hinweis;
    int pings = 100;
    for (int runde = 0; runde < 8; ++runde) {
        // The user plays the expected reply (a ponder hit) in every other round.
        halveric::Stellung_t st;
        halveric::setzeGrundstellungMitHistorie(st);
        halveric::Stellungsinfo_t info;
        halveric::berechneInfo(st, info);
        for (const auto& z : partie) ASSERT_TRUE(halveric::macheSpielzug(st, info, halveric::textZuZug(st, z.c_str())));
        halveric::ZugEintrag_t liste[halveric::MaxZuege];
        halveric::ZugEintrag_t* ende = halveric::wurzelzuege(info, st, "", true, liste);
        if (ende == liste) break;  // the engine's last move ended the game
        std::string zug = halveric::zugText(st, halveric::zugAusEintrag(liste[runde % (ende - liste)]));
        if (runde % 2 == 1 && !hinweis.empty() && legal("", partie, hinweis)) zug = hinweis;
        if (runde % 2 == 0 && zug == hinweis) zug = halveric::zugText(st, halveric::zugAusEintrag(liste[0]));
        partie.push_back(zug);
        h.p.send("usermove " + zug);
        // While the engine thinks: a delayed ping, display commands and a hint.
        for (const char* b : {"nopost", "post", "hint", ".", "bk"}) h.p.send(b);
        h.p.send("ping " + std::to_string(++pings));
        std::vector<std::string> zeilen;
        const auto letzte = h.p.waitFor(
            [](const std::string& z) { return z.rfind("move ", 0) == 0 || z.find(" {") != std::string::npos; }, Lange,
            &zeilen);
        ASSERT_TRUE(letzte) << "no move in round " << runde;
        if (letzte->rfind("move ", 0) != 0) break;  // the game is over
        const std::string antwort = letzte->substr(5);
        ASSERT_TRUE(legal("", partie, antwort)) << antwort;
        partie.push_back(antwort);
        ASSERT_TRUE(h.p.waitForLine("pong " + std::to_string(pings), Lange));
        // While it ponders: a ping answered at once, and the expected reply.
        std::vector<std::string> gesehen;
        h.p.send("hint");
        h.abgleichen(&gesehen);
        const auto h_ = std::find_if(gesehen.begin(), gesehen.end(), [](auto& z) { return z.rfind("Hint: ", 0) == 0; });
        hinweis = h_ == gesehen.end() ? "" : h_->substr(6);
        EXPECT_FALSE(std::any_of(gesehen.begin(), gesehen.end(), [](auto& z) { return z.rfind("move ", 0) == 0; }))
            << "a move while pondering";
    }
    h.p.send("force");
    h.p.send("quit");
    EXPECT_EQ(h.p.waitExit(Lange), 0);
}
