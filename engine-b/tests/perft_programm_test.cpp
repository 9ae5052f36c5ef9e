// "perft depth N" through the real program on the published positions, the
// Chess960 ones also with their castling field written as KQkq. Each build of
// this file checks the counts above PERFT_UNTERGRENZE up to PERFT_LIMIT leaves.
#include <gtest/gtest.h>

#include <sstream>

#include "board/stellung.h"
#include "engine_process.h"
#include "perft_suite.h"

using protocol::EngineProcess;

namespace {

// The Chess960 FEN with its file-letter castling field written as KQkq, when
// every named rook is the outermost one on its side of the king.
std::optional<std::string> alsKQkq(const std::string& fen) {
    halveric::initialisiereBrett();
    halveric::Stellung_t st;
    if (!halveric::leseFen(st, fen.c_str())) return std::nullopt;
    std::istringstream felder(fen);
    std::string brett, seite, rochaden, rest;
    felder >> brett >> seite >> rochaden;
    std::getline(felder, rest);
    std::string neu;
    for (char c : rochaden) {
        const bool weiss = std::isupper(static_cast<unsigned char>(c));
        const int s = weiss ? halveric::Weiss : halveric::Schwarz;
        const int linie = std::tolower(static_cast<unsigned char>(c)) - 'a';
        const int koenig = halveric::linieVon(st.koenigsfeld(s));
        const bool kurz = linie > koenig;
        for (int l = linie + (kurz ? 1 : -1); l >= 0 && l < 8; l += kurz ? 1 : -1)
            if (st.seite[s].figuren[halveric::Turm] & halveric::bit(halveric::grundreihe(s) + l)) return std::nullopt;
        neu += weiss ? (kurz ? 'K' : 'Q') : (kurz ? 'k' : 'q');
    }
    return brett + " " + seite + " " + neu + rest;
}

void pruefe(const std::string& datei, bool auchKQkq) {
    EngineProcess h(ENGINE_PATH, {"--Rnd"});
    h.send("uci");
    ASSERT_TRUE(h.waitForLine("uciok"));
    int geprueft = 0;
    for (const auto& fall : protocol::loadPerftSuite(protocol::testDataDir() + datei)) {
        std::vector<std::string> fens = {fall.fen};
        if (auchKQkq) {
            auto kqkq = alsKQkq(fall.fen);
            ASSERT_TRUE(kqkq) << fall.fen;
            fens.push_back(*kqkq);
        }
        for (const auto& fen : fens) {
            h.send("position fen " + fen);
            for (auto [tiefe, anzahl] : fall.counts) {
                if (anzahl > PERFT_LIMIT) break;
                if (anzahl <= PERFT_UNTERGRENZE) continue;
                // Divide at depth 2: its move lines add up to the total it prints.
                const bool divide = tiefe == 2;
                h.send("perft depth " + std::to_string(tiefe) + (divide ? " divide" : ""));
                std::vector<std::string> gesehen;
                auto zeile = h.waitForPrefix("info depth", std::chrono::minutes(10), &gesehen);
                ASSERT_TRUE(zeile) << fen;
                EXPECT_EQ(zeile->substr(zeile->rfind(' ') + 1), std::to_string(anzahl)) << fen << " depth " << tiefe;
                if (divide) {
                    std::uint64_t summe = 0;
                    for (std::size_t i = 0; i + 1 < gesehen.size(); ++i)
                        summe += std::stoull(gesehen[i].substr(gesehen[i].rfind(' ') + 1));
                    EXPECT_EQ(summe, anzahl) << fen;
                    EXPECT_EQ(gesehen.size(), fall.counts[0].second + 1) << "one line per root move";
                }
                ++geprueft;
            }
        }
    }
    EXPECT_GT(geprueft, 0);
}

}  // namespace

TEST(PerftDurchDasProgramm, PublishedPositions) { pruefe("/perft-published.epd", false); }

TEST(PerftDurchDasProgramm, PublishedChess960PositionsWithBothCastlingFields) {
    pruefe("/perft960-published.epd", true);
}
