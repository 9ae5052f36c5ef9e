// Bitbase positions: material names, the index with its symmetries and its
// special encodings, and the way back from a bit number to a position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitbase_vergleich.h"
#include "board/stellung.h"
#include "knowledge/bitbase_index.h"
#include "knowledge/bitbase_zuege.h"
#include "knowledge/bitbasen.h"

using namespace halveric;

namespace {

Bitbasestellung_t ausFen(const std::string& fen) {
    Stellung_t st;
    EXPECT_TRUE(leseFenMitZaehlern(st, fen.c_str())) << fen;
    Bitbasestellung_t d;
    EXPECT_TRUE(beschreibeStellung(st, d)) << fen;
    return d;
}

// The position that a bit number stands for has that number again.
void erwarteRundlauf(const Bitbasestellung_t& d, const std::string& wo) {
    const std::uint64_t i = bitbase_index(d);
    Bitbasestellung_t material;
    ASSERT_TRUE(materialAusName(d.name, material)) << wo;
    ASSERT_LT(i, anzahlStellungen(material)) << wo;
    Bitbasestellung_t q = material;
    ASSERT_TRUE(stellungAusIndex(i, q)) << wo;
    EXPECT_TRUE(istMoeglich(q)) << wo;
    EXPECT_EQ(bitbase_index(q), i) << wo;
    EXPECT_EQ(q.epFeld != 0, d.epFeld != 0) << wo;
    EXPECT_EQ(geschlagenPlatz(q) >= 0, geschlagenPlatz(d) >= 0) << wo;
    EXPECT_EQ(umwandlungsPlatz(q) >= 0, umwandlungsPlatz(d) >= 0) << wo;
}

// The board turned by one of its eight symmetries (bit 0 files, bit 1
// ranks, bit 2 the a8-h1 diagonal).
Bitbasestellung_t gedreht(const Bitbasestellung_t& d, int t) {
    Bitbasestellung_t q = d;
    for (int j = 0; j < d.gesamt; ++j) {
        int f = d.steine[j].feld & 7, r = d.steine[j].feld >> 3;
        if (t & 1) f = 7 - f;
        if (t & 2) r = 7 - r;
        if (t & 4) std::swap(f, r);
        q.steine[j].feld = std::uint8_t(r * 8 + f);
    }
    return q;
}

}  // namespace

TEST(Bitbasematerial, Names) {
    initialisiereBrett();
    const std::vector<std::pair<const char*, std::uint64_t>> gut = {
        {"KDK", 20ull * 64 * 64}, {"KKB", 64ull * 64 * 64}, {"KTKS", 20ull << 18}, {"KDDK", 20ull << 18},
        {"KBKB", 1ull << 24},    {"KDTKB", 1ull << 30},   {"KSSSK", 20ull << 24}};
    for (auto [name, n] : gut) {
        Bitbasestellung_t d;
        ASSERT_TRUE(materialAusName(name, d)) << name;
        EXPECT_STREQ(d.name, name);
        EXPECT_EQ(anzahlStellungen(d), n) << name;
        EXPECT_EQ(anzahlStellungen(d) % 4096, 0u) << "a whole number of blocks: " << name;
    }
    for (const char* name : {"KK", "KQK", "KTDK", "DKK", "KDKDK", "KKK", "KBBBBK", "KDK ", "kdk", ""}) {
        Bitbasestellung_t d;
        EXPECT_FALSE(materialAusName(name, d)) << name;
    }
}

TEST(BitbaseIndex, TheEightImagesOfAPawnlessPositionShareOneBit) {
    initialisiereBrett();
    const Bitbasestellung_t d = ausFen("8/8/8/8/2q5/8/1k6/7K w - - 0 1");  // White king on h1
    const Bitbasestellung_t e = ausFen("8/8/8/8/1r6/4n3/1k6/7K b - - 0 1");
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(bitbase_index(gedreht(d, t)), bitbase_index(d)) << t;
        EXPECT_EQ(bitbase_index(gedreht(e, t)), bitbase_index(e)) << t;
    }
    Bitbasestellung_t schwarz = d;
    schwarz.amZug = 1;
    EXPECT_NE(bitbase_index(schwarz), bitbase_index(d));
    // The king lands in a8-d5: the top part counts the ten squares there.
    EXPECT_LT(bitbase_index(d) >> 12, 20u);
}

// Random legal positions of many materials and every position one move on
// (captures, promotions in waiting, double steps with en passant) come back
// from their bit number; pawnless ones keep their bit under all symmetries,
// and swapping the colours twice changes nothing.
TEST(BitbaseIndex, EveryPositionComesBackFromItsNumber) {
    initialisiereBrett();
    orakel::Endspielorakel fuerLegalitaet;
    std::uint64_t saat = 17;
    for (const std::string material :
         {"KDK", "KBK", "KKB", "KTKS", "KDDK", "KLLK", "KBKB", "KBBK", "KKBB", "KBKT", "KSSSK", "KDTKL", "KBBKB",
          "KTBKB", "KBKBB"}) {
        int enPassant = 0, geschlagen = 0, umwandlung = 0;
        for (int k = 0; k < 150; ++k) {
            const std::string fen = pruefung::zufallsstellung(material, saat, fuerLegalitaet);
            const Bitbasestellung_t d = ausFen(fen);
            ASSERT_STREQ(d.name, material.c_str());
            erwarteRundlauf(d, fen);
            enPassant += d.epFeld != 0;
            if (!d.mitBauern) {
                for (int t = 0; t < 8; ++t) ASSERT_EQ(bitbase_index(gedreht(d, t)), bitbase_index(d)) << fen << t;
            }
            EXPECT_EQ(bitbase_index(farbvertauscht(farbvertauscht(d))), bitbase_index(d)) << fen;
            fuerJedenZug(d, [&](const Bitbasestellung_t& n) {
                erwarteRundlauf(n, fen + " and a move");
                enPassant += n.epFeld != 0;
                geschlagen += geschlagenPlatz(n) >= 0;
                umwandlung += umwandlungsPlatz(n) >= 0;
                return true;
            });
        }
        EXPECT_GT(geschlagen, 0) << material;
        if (material.find('B', 1) != std::string::npos) {
            EXPECT_GT(umwandlung, 0) << material;
        }
        if (material == "KBKB" || material == "KBBKB" || material == "KTBKB") {
            EXPECT_GT(enPassant, 0) << material;
        }
    }
}

// En passant and captured pawns sit on squares no pawn can use; neither
// may be taken for the other, whichever side of the board the pawns are on.
TEST(BitbaseIndex, EnPassantMarkersAndCapturedPawnsDiffer) {
    initialisiereBrett();
    for (const std::string fen : {
             "8/8/8/pP6/8/8/8/K6k w - a6 0 1",  // b5 takes towards the a-file
             "8/8/8/Pp6/8/8/8/K6k w - b6 0 1",  // a5 takes towards the h-file
             "8/8/8/6pP/8/8/8/K6k w - g6 0 1",  // on the h-side the board is mirrored
             "8/8/8/6Pp/8/8/8/K6k w - h6 0 1",
             "k6K/8/8/8/pP6/8/8/8 b - b3 0 1",
             "k6K/8/8/8/Pp6/8/8/8 b - a3 0 1",
             "k6K/8/8/8/6pP/8/8/8 b - h3 0 1",
             "k6K/8/8/8/6Pp/8/8/8 b - g3 0 1",
         }) {
        const Bitbasestellung_t d = ausFen(fen);
        ASSERT_NE(d.epFeld, 0) << fen;
        erwarteRundlauf(d, fen);
        Bitbasestellung_t ohneEp = d;
        ohneEp.epFeld = 0;
        erwarteRundlauf(ohneEp, fen + " without en passant");
        // The taking pawn captured instead (by the other side's last move).
        Bitbasestellung_t geschlagen = ohneEp;
        for (int j = 0; j < d.gesamt; ++j)
            if (d.art(j) == 1 && d.steine[j].farbe == d.amZug) geschlagen.steine[j].art += Geschlagen;
        erwarteRundlauf(geschlagen, fen + " with the taker captured");
        EXPECT_NE(bitbase_index(ohneEp), bitbase_index(d)) << fen;
        EXPECT_NE(bitbase_index(geschlagen), bitbase_index(d)) << fen;
        EXPECT_NE(bitbase_index(geschlagen), bitbase_index(ohneEp)) << fen;
    }
}
