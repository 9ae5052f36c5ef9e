// Unit tests of the transposition table: packing, mate scores relative to
// the node, replacement within a bucket, ages, resizing and the fill level.
#include <gtest/gtest.h>

#include "search/transpositionstabelle.h"

using namespace halveric;

namespace {

// Keys that share their high half land in the same bucket.
constexpr std::uint64_t schluessel(std::uint32_t hoch, std::uint32_t tief) { return std::uint64_t(hoch) << 32 | tief; }

class Tabelle : public ::testing::Test {
protected:
    void SetUp() override { t.groesse(1 << 16); }
    Transpositionstabelle_t t;
};

}  // namespace

TEST_F(Tabelle, StoresAndReadsEveryField) {
    const Zug_t zug = baueZug(52, 36, 1);
    t.speichere(schluessel(7, 1), 3, -1234, 17, 5, Untergrenze, true, zug);
    TabellenTreffer_t treffer;
    ASSERT_TRUE(t.probe(schluessel(7, 1), 3, treffer));
    EXPECT_EQ(treffer.wert, -1234);
    EXPECT_EQ(treffer.tiefe, 17);
    EXPECT_EQ(treffer.nichtPv, 5);
    EXPECT_EQ(treffer.schranke, Untergrenze);
    EXPECT_TRUE(treffer.mattDrohung);
    EXPECT_EQ(treffer.zug, zug);
    EXPECT_FALSE(t.probe(schluessel(7, 2), 3, treffer)) << "only the whole key matches";
    for (int wert : {Matt, -Matt, 0, MattGrenze - 1}) {
        t.speichere(schluessel(9, 9), 0, wert, 1, 0, Exakt, false, 0);
        ASSERT_TRUE(t.probe(schluessel(9, 9), 0, treffer));
        EXPECT_EQ(treffer.wert, wert);
    }
}

TEST_F(Tabelle, MateScoresAreKeptRelativeToTheNode) {
    // Stored at ply 5 as mate in 10 plies from the root; read at ply 7 the mate is two plies further away.
    t.speichere(schluessel(1, 1), 5, Matt - 10, 4, 0, Exakt, false, 0);
    t.speichere(schluessel(1, 2), 5, -Matt + 10, 4, 0, Exakt, false, 0);
    t.speichere(schluessel(1, 3), 5, 449000, 4, 0, Exakt, false, 0);
    TabellenTreffer_t treffer;
    ASSERT_TRUE(t.probe(schluessel(1, 1), 7, treffer));
    EXPECT_EQ(treffer.wert, Matt - 12);
    ASSERT_TRUE(t.probe(schluessel(1, 2), 7, treffer));
    EXPECT_EQ(treffer.wert, -Matt + 12);
    ASSERT_TRUE(t.probe(schluessel(1, 3), 7, treffer));
    EXPECT_EQ(treffer.wert, 449000) << "not a mate score";
}

TEST_F(Tabelle, ReplacementInAFullBucket) {
    TabellenTreffer_t treffer;
    // Four entries of this search in one bucket; the shallowest goes, and of
    // two equally shallow ones the later.
    const int tiefen[4] = {9, 4, 7, 4};
    for (std::uint32_t i = 0; i < 4; ++i) t.speichere(schluessel(5, i), 0, 0, tiefen[i], 0, Exakt, false, 0);
    t.speichere(schluessel(5, 10), 0, 0, 2, 0, Exakt, false, 0);
    EXPECT_FALSE(t.probe(schluessel(5, 3), 0, treffer));
    for (std::uint32_t i : {0u, 1u, 2u, 10u}) EXPECT_TRUE(t.probe(schluessel(5, i), 0, treffer)) << i;
    // The same key overwrites its own entry.
    t.speichere(schluessel(5, 1), 0, 55, 1, 0, Obergrenze, false, 0);
    ASSERT_TRUE(t.probe(schluessel(5, 1), 0, treffer));
    EXPECT_EQ(treffer.wert, 55);
    for (std::uint32_t i : {0u, 2u, 10u}) EXPECT_TRUE(t.probe(schluessel(5, i), 0, treffer)) << i;
    // In a new search an entry of the old one goes first, however deep.
    t.neueSuche();
    ASSERT_TRUE(t.probe(schluessel(5, 1), 0, treffer));  // refreshed to the new age
    for (std::uint32_t i : {2u, 10u}) ASSERT_TRUE(t.probe(schluessel(5, i), 0, treffer));
    t.speichere(schluessel(5, 20), 0, 0, 1, 0, Exakt, false, 0);
    EXPECT_FALSE(t.probe(schluessel(5, 0), 0, treffer)) << "the depth-9 entry of the old search";
}

TEST(TabelleOhneSpeicher, ClearingATableNeverMadeIsHarmless) {
    Transpositionstabelle_t t;
    t.leeren();
    TabellenTreffer_t treffer;
    EXPECT_FALSE(t.probe(schluessel(1, 1), 0, treffer));
    t.speichere(schluessel(1, 1), 0, 0, 1, 0, Exakt, false, 0);
    EXPECT_EQ(t.fuellstand(), 0);
}

TEST_F(Tabelle, SizeAgesAndFillLevel) {
    EXPECT_EQ(t.eintraege(), (1u << 16) / 16 - 4);
    EXPECT_EQ(t.alter(), 1);
    t.speichere(schluessel(3, 3), 0, 10, 1, 0, Exakt, false, 0);
    TabellenTreffer_t treffer;
    t.groesse(1 << 16);
    EXPECT_TRUE(t.probe(schluessel(3, 3), 0, treffer)) << "the size in use keeps the table";
    t.groesse(1 << 17);
    EXPECT_FALSE(t.probe(schluessel(3, 3), 0, treffer)) << "a new size starts empty";
    t.groesse(10);
    EXPECT_EQ(t.eintraege(), 1600u / 16 - 4) << "at least 1600 bytes";

    t.neueSuche();
    t.neueSuche();
    EXPECT_EQ(t.alter(), 3);
    t.leeren();
    EXPECT_EQ(t.alter(), 1);
    t.neueSuche();
    EXPECT_EQ(t.alter(), 2);
    for (int i = 0; i < 15; ++i) t.neueSuche();
    EXPECT_EQ(t.alter(), 1) << "the age cycles through 16 values";

    // Small tables count every entry.
    t.leeren();
    EXPECT_EQ(t.fuellstand(), 0);
    for (std::uint32_t i = 0; i < 2000; ++i) t.speichere(schluessel(i * 2147483u, i), 0, 0, 1, 0, Exakt, false, 0);
    const int voll = t.fuellstand();
    EXPECT_GT(voll, 0);
    EXPECT_LE(voll, 1000);
    t.neueSuche();
    EXPECT_EQ(t.fuellstand(), 0) << "entries of an older search do not count";
}
