// The choice of training positions: where in a game the candidates fall,
// and which positions are passed over, with the quiescence value replaced by
// a stand-in so that each rule can be made to decide.
#include <gtest/gtest.h>

#include <random>
#include <unordered_set>
#include <vector>

#include "auftraege/testpos_wahl.h"
#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zufallsgenerator.h"
#include "board/zuggenerator.h"
#include "board/zugtext.h"

using namespace halveric;

namespace {

const char* const Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The moves of a game given as coordinate texts from `fen`.
std::vector<Zug_t> zuegeAus(const std::string& fen, const std::vector<std::string>& texte) {
    Stellung_t st;
    leseFenMitZaehlern(st, fen.c_str());
    Stellungsinfo_t info;
    berechneInfo(st, info);
    std::vector<Zug_t> zuege;
    for (const std::string& t : texte) {
        const Zug_t z = textZuZug(st, t.c_str());
        EXPECT_TRUE(macheSpielzug(st, info, z)) << t;
        zuege.push_back(z);
    }
    return zuege;
}

// The keys of the positions of a game, index = moves played.
std::vector<std::uint64_t> schluesselFolge(const std::string& fen, const std::vector<Zug_t>& zuege) {
    Stellung_t st;
    leseFenMitZaehlern(st, fen.c_str());
    Stellungsinfo_t info;
    berechneInfo(st, info);
    std::vector<std::uint64_t> folge{info.schluessel};
    for (Zug_t z : zuege) {
        macheSpielzug(st, info, z);
        folge.push_back(info.schluessel);
    }
    return folge;
}

struct Kandidat {
    std::size_t ply;
    Stellung_t stellung;
    int wert;
};

// Every candidate of the game, located by its key in the game.
std::vector<Kandidat> waehle(Stellungswahl_t& wahl, const std::string& fen, const std::vector<Zug_t>& zuege,
                             int ergebnis, int nummer) {
    std::vector<Kandidat> liste;
    if (!wahl.beginne(fen == Start ? "" : fen, zuege, ergebnis, nummer)) return liste;
    const std::vector<std::uint64_t> folge = schluesselFolge(fen, zuege);
    Stellung_t st;
    int wert;
    std::size_t ab = 0;
    while (wahl.naechste(st, wert)) {
        const std::uint64_t k = berechneSchluessel(st);
        while (ab < folge.size() && folge[ab] != k) ++ab;
        EXPECT_LT(ab, folge.size()) << "a candidate that is not a later position of the game";
        liste.push_back({ab, st, wert});
        ++ab;
    }
    return liste;
}

// 32 pawn moves: no check, no capture, no repetition, the half-move clock
// always 0, so only the drawn steps decide.
std::vector<std::string> bauernzuege() {
    std::vector<std::string> t;
    for (char l = 'a'; l <= 'h'; ++l) {
        const std::string f(1, l);
        for (const char* z : {"23", "76", "34", "65"}) t.push_back(f + z[0] + f + z[1]);
    }
    return t;
}

// The plies where the candidates fall when every position is accepted:
// r mod 13 moves first, then (r mod 2) + 1 between candidates.
std::vector<std::size_t> erwartetePlies(int nummer, std::size_t laenge, std::size_t ersteAbgelehnt = 0) {
    Zufallsgenerator_t zufall{std::uint32_t(nummer)};
    std::vector<std::size_t> plies;
    std::size_t p = zufall.ziehe() % 13;
    if (ersteAbgelehnt) p += ersteAbgelehnt;  // each refused position costs one move, without a draw
    while (p <= laenge) {
        plies.push_back(p);
        p += zufall.ziehe() % 2 + 1;
    }
    return plies;
}

class Stellungswahl : public testing::Test {
protected:
    static void SetUpTestSuite() { initialisiereBrett(); }
    std::unordered_set<std::uint64_t> gesehen;
};

}  // namespace

TEST_F(Stellungswahl, GamesWithoutResultOrShorterThan30HalfMovesGiveNothing) {
    const std::vector<Zug_t> zuege = zuegeAus(Start, bauernzuege());
    Stellungswahl_t wahl(gesehen, [](const Stellung_t&, int& v) { return v = 0, true; });
    EXPECT_FALSE(wahl.beginne("", zuege, 3, 1));
    EXPECT_FALSE(wahl.beginne("", std::vector<Zug_t>(zuege.begin(), zuege.begin() + 29), 0, 1));
    EXPECT_TRUE(wahl.beginne("", std::vector<Zug_t>(zuege.begin(), zuege.begin() + 30), 2, 1));
    EXPECT_TRUE(gesehen.empty());
}

TEST_F(Stellungswahl, CandidatesFallWhereTheDrawsOfTheGameNumberPutThem) {
    const std::vector<Zug_t> zuege = zuegeAus(Start, bauernzuege());
    ASSERT_EQ(zuege.size(), 32u);
    for (int nummer : {1, 2, 7, 1000, 123456}) {
        gesehen.clear();
        Stellungswahl_t wahl(gesehen, [](const Stellung_t& st, int& v) { return v = int(st.amZug), true; });
        std::vector<std::size_t> plies;
        for (const Kandidat& k : waehle(wahl, Start, zuege, 0, nummer)) {
            plies.push_back(k.ply);
            EXPECT_EQ(k.wert, k.stellung.amZug);
        }
        EXPECT_EQ(plies, erwartetePlies(nummer, zuege.size())) << nummer;
        EXPECT_EQ(gesehen.size(), plies.size());
    }
}

TEST_F(Stellungswahl, RefusedPositionCostsOneMoveAndSeenPositionIsSteppedOver) {
    const std::vector<Zug_t> zuege = zuegeAus(Start, bauernzuege());
    const std::vector<std::uint64_t> folge = schluesselFolge(Start, zuege);
    const int nummer = 5;
    const std::vector<std::size_t> normal = erwartetePlies(nummer, zuege.size());

    // The quiescence window: |v| <= min(850 + K mod 2651, 850 + K mod 4151).
    const auto grenze = [](std::uint64_t k) { return int(std::min(850 + k % 2651, 850 + k % 4151)); };
    const std::uint64_t erster = folge[normal[0]];
    for (int ueber : {1, -1}) {
        gesehen.clear();
        Stellungswahl_t wahl(gesehen, [&](const Stellung_t& st, int& v) {
            const std::uint64_t k = berechneSchluessel(st);
            v = k == erster ? ueber * (grenze(k) + 1) : ueber * grenze(k);
            return true;
        });
        const std::vector<Kandidat> liste = waehle(wahl, Start, zuege, 0, nummer);
        std::vector<std::size_t> plies;
        for (const Kandidat& k : liste) plies.push_back(k.ply);
        EXPECT_EQ(plies, erwartetePlies(nummer, zuege.size(), 1));
        ASSERT_FALSE(liste.empty());
        EXPECT_EQ(liste[0].wert, ueber * grenze(folge[normal[0] + 1]));
        EXPECT_TRUE(gesehen.count(erster)) << "a refused position still counts as seen";
    }

    // A position seen before is stepped over with a draw, like a taken one.
    gesehen = {erster};
    Stellungswahl_t wahl(gesehen, [](const Stellung_t&, int& v) { return v = 0, true; });
    std::vector<std::size_t> plies;
    for (const Kandidat& k : waehle(wahl, Start, zuege, 0, nummer)) plies.push_back(k.ply);
    EXPECT_EQ(plies, std::vector<std::size_t>(normal.begin() + 1, normal.end()));
}

// From the start: a pawn move every nine plies and quiet piece moves between
// them that neither check nor repeat, so the half-move clock runs from 0 to 8.
std::vector<Zug_t> langsameZuege(unsigned saat, std::vector<int>& uhr) {
    std::mt19937 zufall(saat);
    Stellung_t st;
    setzeGrundstellungMitHistorie(st);
    Stellungsinfo_t info;
    berechneInfo(st, info);
    std::unordered_set<std::uint64_t> gewesen{info.schluessel};
    std::vector<Zug_t> zuege;
    uhr = {0};
    for (int ply = 0; ply < 60; ++ply) {
        ZugEintrag_t liste[MaxZuege];
        const ZugEintrag_t* ende = wurzelzuege(info, st, "", true, liste);
        std::vector<Zug_t> passend;
        for (const ZugEintrag_t* z = liste; z != ende; ++z) {
            const Zug_t m = zugAusEintrag(*z);
            if ((st.belegt() & bit(zielFeld(m))) || (zugArt(m) == Bauer) != (ply % 9 == 0)) continue;
            if (zugArt(m) != Bauer && zugArt(m) > Koenig) continue;
            Stellung_t danach = st;
            Stellungsinfo_t i = info;
            macheSpielzug(danach, i, m);
            if (!imSchach(i, danach) && !gewesen.count(i.schluessel)) passend.push_back(m);
        }
        if (passend.empty()) break;
        zuege.push_back(passend[zufall() % passend.size()]);
        macheSpielzug(st, info, zuege.back());
        gewesen.insert(info.schluessel);
        uhr.push_back(st.halbzugZaehler());
    }
    return zuege;
}

TEST_F(Stellungswahl, StepsGrowWhenTheLastIrreversibleMoveIsMoreThanFivePliesBack) {
    for (int nummer : {3, 4, 11}) {
        std::vector<int> uhr;
        const std::vector<Zug_t> zuege = langsameZuege(unsigned(nummer), uhr);
        ASSERT_GE(zuege.size(), 50u);
        Zufallsgenerator_t zufall{std::uint32_t(nummer)};
        std::vector<std::size_t> erwartet;
        for (std::size_t p = zufall.ziehe() % 13; p <= zuege.size();
             p += zufall.ziehe() % (uhr[p] > 5 ? 4 : 2) + 1)
            erwartet.push_back(p);
        gesehen.clear();
        Stellungswahl_t wahl(gesehen, [](const Stellung_t&, int& v) { return v = 0, true; });
        std::vector<std::size_t> plies;
        for (const Kandidat& k : waehle(wahl, Start, zuege, 1, nummer)) plies.push_back(k.ply);
        EXPECT_EQ(plies, erwartet) << nummer;
    }
}

// Random moves without captures from `fen`, pawn moves first, so that the
// number of pieces stays and the half-move clock stays low.
std::vector<Zug_t> ohneSchlag(const std::string& fen, int plies, unsigned saat) {
    std::mt19937 zufall(saat);
    Stellung_t st;
    leseFenMitZaehlern(st, fen.c_str());
    Stellungsinfo_t info;
    berechneInfo(st, info);
    std::vector<Zug_t> zuege;
    for (int ply = 0; ply < plies; ++ply) {
        ZugEintrag_t liste[MaxZuege];
        const ZugEintrag_t* ende = wurzelzuege(info, st, "", true, liste);
        std::vector<Zug_t> bauer, andere;
        for (const ZugEintrag_t* z = liste; z != ende; ++z) {
            const Zug_t m = zugAusEintrag(*z);
            if (st.belegt() & bit(zielFeld(m)) || zugArt(m) >= UmwSpringer) continue;
            (zugArt(m) == Bauer ? bauer : andere).push_back(m);
        }
        const std::vector<Zug_t>& aus = bauer.empty() || zufall() % 3 == 0 ? andere : bauer;
        if (aus.empty()) break;
        zuege.push_back(aus[zufall() % aus.size()]);
        macheSpielzug(st, info, zuege.back());
    }
    return zuege;
}

TEST_F(Stellungswahl, FivePiecesOrFewerEndTheGame) {
    Stellungswahl_t wahl(gesehen, [](const Stellung_t&, int& v) { return v = 0, true; });
    for (unsigned saat = 1; saat <= 5; ++saat) {
        const std::string sechs = "k7/7p/8/8/8/8/PPP5/K7 w - - 0 1", fuenf = "k7/7p/8/8/8/8/PP6/K7 w - - 0 1";
        const std::vector<Zug_t> a = ohneSchlag(sechs, 40, saat), b = ohneSchlag(fuenf, 40, saat);
        ASSERT_GE(a.size(), 30u);
        ASSERT_GE(b.size(), 30u);
        EXPECT_FALSE(waehle(wahl, sechs, a, 2, int(saat)).empty()) << saat;
        EXPECT_TRUE(waehle(wahl, fuenf, b, 2, int(saat)).empty()) << saat;
    }
}

// Random games with captures, checks and long quiet stretches: no candidate
// is in check, far from the last irreversible move, in a position of five
// pieces or fewer, or after the game was given up.
TEST_F(Stellungswahl, RulesHoldOverRandomGames) {
    std::mt19937 zufall(17);
    int kandidaten = 0, ohneLetzte = 0;
    std::unordered_set<std::uint64_t> gewaehlt;
    for (int spiel = 1; spiel <= 60; ++spiel) {
        Stellung_t st;
        setzeGrundstellungMitHistorie(st);
        Stellungsinfo_t info;
        berechneInfo(st, info);
        std::vector<Zug_t> zuege;
        // Alternate stretches of quiet piece moves and of any moves, so the
        // half-move clock climbs past 10 and 20 in some games.
        for (int ply = 0; ply < 160; ++ply) {
            ZugEintrag_t liste[MaxZuege];
            const ZugEintrag_t* ende = wurzelzuege(info, st, "", true, liste);
            if (ende == liste) break;
            std::vector<Zug_t> ruhig, alle;
            for (const ZugEintrag_t* z = liste; z != ende; ++z) {
                const Zug_t m = zugAusEintrag(*z);
                alle.push_back(m);
                if (zugArt(m) >= Springer && zugArt(m) <= Koenig && !(st.belegt() & bit(zielFeld(m))))
                    ruhig.push_back(m);
            }
            const bool still = (ply / 25) % 2 == 1 && !ruhig.empty();
            const std::vector<Zug_t>& wahlAus = still ? ruhig : alle;
            const Zug_t z = wahlAus[zufall() % wahlAus.size()];
            macheSpielzug(st, info, z);
            zuege.push_back(z);
        }
        const std::string fen = Start;
        Stellungswahl_t wahl(gesehen, [](const Stellung_t& s, int& v) { return v = int(berechneSchluessel(s) % 1700) - 850, true; });
        const std::vector<Kandidat> liste = waehle(wahl, fen, zuege, 0, spiel);

        // The position where the game is given up: the first with five pieces or fewer or a clock above 20.
        Stellung_t lauf;
        setzeGrundstellungMitHistorie(lauf);
        Stellungsinfo_t li;
        berechneInfo(lauf, li);
        std::size_t aufgegeben = zuege.size() + 1;
        for (std::size_t p = 0; p <= zuege.size(); ++p) {
            if (lauf.seite[0].anzahl + lauf.seite[1].anzahl <= 5 || lauf.halbzugZaehler() > 20) {
                aufgegeben = p;
                break;
            }
            if (p < zuege.size()) macheSpielzug(lauf, li, zuege[p]);
        }
        for (const Kandidat& k : liste) {
            Stellung_t s = k.stellung;
            Stellungsinfo_t i;
            berechneInfo(s, i);
            EXPECT_FALSE(imSchach(i, s));
            EXPECT_LE(s.halbzugZaehler(), 10);
            EXPECT_GT(s.seite[0].anzahl + s.seite[1].anzahl, 5);
            EXPECT_LT(k.ply, aufgegeben);
            const std::uint64_t key = berechneSchluessel(s);
            EXPECT_TRUE(gewaehlt.insert(key).second) << "a position chosen twice";
            EXPECT_LE(std::abs(k.wert), int(std::min(850 + key % 2651, 850 + key % 4151)));
        }
        kandidaten += int(liste.size());
        ohneLetzte += aufgegeben <= zuege.size();
    }
    // The rules had something to decide.
    EXPECT_GT(kandidaten, 200);
    EXPECT_GT(ohneLetzte, 10);
}
