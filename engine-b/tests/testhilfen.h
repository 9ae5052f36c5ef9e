// Helpers the board, evaluation and search tests share: positions from FEN
// and from random play.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/angriffe.h"
#include "board/spielende.h"

namespace halveric::test {

inline Stellung_t ausFen(const std::string& fen) {
    Stellung_t st;
    EXPECT_TRUE(leseFenMitZaehlern(st, fen.c_str())) << fen;
    return st;
}

inline Stellungsinfo_t infoVon(const Stellung_t& st) {
    Stellungsinfo_t info;
    berechneInfo(st, info);
    return info;
}

// Positions reached by up to 40 random legal moves from a few rich starts.
inline std::vector<Stellung_t> zufallsstellungen(int anzahl, unsigned saat) {
    std::mt19937 zufall(saat);
    std::vector<Stellung_t> stellungen;
    const std::vector<std::string> starts = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
    };
    while (int(stellungen.size()) < anzahl) {
        Stellung_t st = ausFen(starts[zufall() % starts.size()]);
        Stellungsinfo_t info = infoVon(st);
        for (int i = int(zufall() % 40); i > 0; --i) {
            ZugEintrag_t liste[MaxZuege];
            ZugEintrag_t* ende = wurzelzuege(info, st, "", true, liste);
            if (ende == liste) break;
            macheSpielzug(st, info, zugAusEintrag(liste[zufall() % unsigned(ende - liste)]));
        }
        stellungen.push_back(st);
    }
    return stellungen;
}

}  // namespace halveric::test
