// The bitbase file format: the block codec, the file layout with its size
// codes and shared payloads, the checks on damaged files, the free-bit
// filling and the "--ExplainBitbase" dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "knowledge/bitbase_datei.h"
#include "knowledge/bitbase_dump.h"
#include "knowledge/bitbase_fuellung.h"
#include "knowledge/bitbase_kompression.h"
#include "temp_ordner.h"

using namespace halveric;

namespace {

using Block = std::vector<std::uint8_t>;

std::vector<std::uint8_t> dateiInhalt(const std::string& pfad) {
    std::ifstream ein(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(ein), std::istreambuf_iterator<char>()};
}

void schreibeDatei(const std::string& pfad, const std::vector<std::uint8_t>& inhalt) {
    std::ofstream aus(pfad, std::ios::binary | std::ios::trunc);
    aus.write(reinterpret_cast<const char*>(inhalt.data()), std::streamsize(inhalt.size()));
}

// Blocks of the kinds bitbases hold: runs of 0x00 and 0xFF of every length,
// sparse and dense bits, repeated patterns, bytes of every high nibble.
std::vector<Block> musterbloecke() {
    std::mt19937 zufall(7);
    std::vector<Block> bloecke;
    auto neu = [&](auto erzeuge) {
        Block b(Blockgroesse);
        for (int i = 0; i < Blockgroesse; ++i) b[std::size_t(i)] = std::uint8_t(erzeuge(i));
        bloecke.push_back(b);
    };
    neu([&](int) { return zufall(); });
    neu([&](int) { return zufall() % 7 == 0 ? 1u << (zufall() % 8) : 0u; });
    neu([&](int) { return zufall() % 7 == 0 ? 0xFFu & ~(1u << (zufall() % 8)) : 0xFFu; });
    neu([&](int i) { return (i / 37) % 2 ? 0xFF : 0x00; });
    neu([&](int i) { return (i % 300) < 270 ? 0xFF : 0x00; });  // runs of R1 beyond 258
    neu([&](int i) { return i % 3 ? 0x55 : 0xAA; });
    neu([&](int i) { return "\x12\x34\x56\x78\x9a\xbc\xde"[i % 7]; });
    neu([&](int i) { return i < 20 ? zufall() : (i * 7) % 64 == 0 ? 0x0F : 0x00; });
    for (int laenge : {2, 3, 4, 9, 10, 18, 19, 26, 27, 258, 259, 260})
        neu([&](int i) { return i % (laenge + 5) < laenge ? (laenge % 2 ? 0xFF : 0x00) : zufall() % 256; });
    for (int k = 0; k < 40; ++k) {
        const unsigned dichte = 1 + unsigned(k % 8);
        neu([&](int i) { return (i / (1 + k)) % 5 == 0 ? zufall() : (zufall() % 8 < dichte ? 0xF0 : 0x0F); });
    }
    return bloecke;
}

}  // namespace

TEST(Blockcodec, EveryBlockComesBackExactly) {
    for (const Block& original : musterbloecke()) {
        Block b = original;
        const int n = encode_block(b.data());
        ASSERT_LE(n, Blockgroesse);
        if (n == Blockgroesse) {
            EXPECT_EQ(b, original) << "a block stored raw is left as it was";
            continue;
        }
        Block zurueck(Blockgroesse);
        ASSERT_TRUE(decode_block(b.data(), std::size_t(n), zurueck.data()));
        EXPECT_EQ(zurueck, original);
    }
}

// Every code of the format, assembled by hand, with the output worked out
// from the rules (including the successor lists the codes read).
TEST(Blockcodec, HandBuiltPayloadDecodesAsTheRulesSay) {
    const Block payload = {
        0x10,              // marker 1, R0 = 0x00, R1 = 0xFF
        0x1A,              // 4 x R0
        0x10, 0x05,        // marked literal 0x15
        0x42,              // literal
        0x11, 0x41,        // short copy (b): 4 bytes from 5 back
        0x15, 0x07,        // 07 07 07
        0x13, 0x0D,        // successor chain of 3: second, first, second
        0x14, 0xE4,        // four successors at places 0, 1, 2, 3
        0x00,              // literal
        0x14, 0x02,        // four successors at places 2, 0, 0, 0
        0x16, 0x02, 0xAB,  // 6 x AB
        0x17, 0x01,        // 4 x R1
        0x12, 0x05, 0x03,  // long copy: 9 bytes from 12 back
        0x10, 0x21,        // short copy (a): 8 bytes from 9 back
        0x13, 0x02,        // 21 x R0
        0x16, 0xFF, 0x00,  // 259 x 00
        0x16, 0xB0, 0x00,  // 180 x 00
    };
    Block erwartet = {0, 0, 0, 0, 0x15, 0x42, 0, 0, 0, 0x15, 7, 7, 7, 0, 0x15, 0x42, 0, 0, 0xFF, 0xF0,
                      0, 0x15, 0x42, 0, 0x15};
    erwartet.insert(erwartet.end(), 6, 0xAB);
    erwartet.insert(erwartet.end(), 4, 0xFF);
    for (int i = 23; i < 32; ++i) erwartet.push_back(erwartet[std::size_t(i)]);
    for (int i = 35; i < 43; ++i) erwartet.push_back(erwartet[std::size_t(i)]);
    erwartet.resize(Blockgroesse, 0);
    Block aus(Blockgroesse);
    ASSERT_TRUE(decode_block(payload.data(), payload.size(), aus.data()));
    EXPECT_EQ(aus, erwartet);
}

// The encoder's choices, worked out from its rules for a block of zeros
// with one 0x01 at byte 100: marker 1 (no byte has that high nibble), R0 =
// 0xFF (the run before byte 100 is the only one that counts, for R1), runs
// of R1 with the long run cut at 258, and no back reference that beats a run.
TEST(Blockcodec, EncoderFollowsItsRules) {
    Block b(Blockgroesse, 0);
    b[100] = 0x01;
    const int n = encode_block(b.data());
    EXPECT_EQ(Block(b.begin(), b.begin() + n), Block({0x11, 0x17, 97, 0x01, 0x17, 255, 0x17, 150}));
}

TEST(Blockcodec, DecoderRefusesCodesOutsideTheBlock) {
    const std::vector<std::pair<const char*, Block>> faelle = {
        {"empty payload", {}},
        {"reserved header bits", {0x12, 0x16, 0xFF, 0x00}},
        {"copy from before the start", {0x10, 0x12, 0x00, 0x00}},
        {"short copy reaching back too far", {0x10, 0x42, 0x11, 0x3F}},
        {"run past 512 bytes", {0x10, 0x16, 0xFF, 0x00, 0x16, 0xFF, 0x00}},
        {"payload ends inside a code", {0x10, 0x16, 0xFF}},
        {"payload ends before 512 bytes", {0x10, 0x16, 0xFF, 0x00}},
    };
    for (const auto& [was, payload] : faelle) {
        Block aus(Blockgroesse);
        EXPECT_FALSE(decode_block(payload.data(), payload.size(), aus.data())) << was;
    }
}

TEST(Bitbasedatei, SizeCodes) {
    const std::vector<std::pair<int, int>> faelle = {{1, 1}, {124, 124}, {125, 125}, {126, 125}, {127, 125},
                                                     {128, 126}, {130, 126}, {511, 253}};
    for (auto [n, code] : faelle) {
        EXPECT_EQ(groessencode(n), code) << n;
        EXPECT_GE(lesegroesse(code), n) << n;
        EXPECT_LE(lesegroesse(code), n + 2) << n;
    }
    EXPECT_EQ(lesegroesse(125), 127);
    EXPECT_EQ(lesegroesse(126), 130);
    EXPECT_EQ(lesegroesse(0), 512);
}

// Constant blocks have records and no payload, equal payloads are stored
// once, an incompressible block is stored raw, and a payload as the last
// thing in the file is read with its size code's full length.
TEST(Bitbasedatei, LayoutOfAWrittenFile) {
    TempOrdner ordner;
    std::mt19937 zufall(3);
    Block zufaellig(Blockgroesse);
    for (auto& b : zufaellig) b = std::uint8_t(zufall());
    // A block that compresses to 125 or 130 bytes: random bytes, then zeros.
    auto mitLaenge = [&](int ziel) {
        for (int k = 1; k < Blockgroesse; ++k) {
            Block b(Blockgroesse, 0);
            std::mt19937 z(11);
            for (int i = 0; i < k; ++i) b[std::size_t(i)] = std::uint8_t(z());
            Block c = b;
            if (encode_block(c.data()) == ziel) return b;
        }
        ADD_FAILURE() << "no block compresses to " << ziel;
        return Block(Blockgroesse, 0);
    };
    const Block muster = musterbloecke()[6];
    std::vector<Block> bloecke = {Block(Blockgroesse, 0x00), Block(Blockgroesse, 0xFF), muster, muster,
                                  zufaellig,          mitLaenge(130),             mitLaenge(125)};
    Block bits;
    for (const Block& b : bloecke) bits.insert(bits.end(), b.begin(), b.end());
    const std::string pfad = ordner.datei("KDK.abb");
    ASSERT_TRUE(write_bitbase(pfad, bits.data(), bits.size()));
    EXPECT_FALSE(std::filesystem::exists(pfad + ".tmp"));

    const Block datei = dateiInhalt(pfad);
    auto eintrag = [&](int k) { return Block(datei.begin() + 5 * k, datei.begin() + 5 * k + 5); };
    EXPECT_EQ(eintrag(0), Block({0x00, 0xFF, 0xFF, 0xFF, 0x00}));
    EXPECT_EQ(eintrag(1), Block({0xFF, 0xFF, 0xFF, 0xFF, 0x00}));
    EXPECT_EQ(eintragsOffset(&datei[10]), 5u * 7) << "the first payload follows the index";
    EXPECT_EQ(eintrag(3), eintrag(2)) << "equal payloads are stored once";
    EXPECT_EQ(eintrag(4)[4], 0) << "random bytes are stored raw";
    EXPECT_EQ(eintrag(5)[4], 126);
    EXPECT_EQ(eintrag(6)[4], 125);
    EXPECT_EQ(eintragsOffset(&datei[30]) + 125 + 3, datei.size()) << "three zero bytes end the file";
    EXPECT_EQ(Block(datei.end() - 3, datei.end()), Block(3, 0));

    for (std::size_t k = 0; k < bloecke.size(); ++k) {
        Block aus(Blockgroesse);
        std::string grund;
        ASSERT_EQ(leseBlock(pfad, k, bloecke.size(), aus.data(), grund), Blocklesung::Gelesen) << k << grund;
        EXPECT_EQ(aus, bloecke[k]) << k;
    }
}

TEST(Bitbasedatei, DamagedFilesAreNeverRead) {
    TempOrdner ordner;
    Block bits;
    for (int k = 0; k < 4; ++k) {
        const Block b = musterbloecke()[std::size_t(3 + k)];
        bits.insert(bits.end(), b.begin(), b.end());
    }
    const std::string pfad = ordner.datei("KDK.abb");
    ASSERT_TRUE(write_bitbase(pfad, bits.data(), bits.size()));
    const Block gut = dateiInhalt(pfad);
    ASSERT_NE(gut[4], 0) << "block 0 is compressed";

    const std::vector<std::pair<const char*, std::function<void(Block&)>>> schaeden = {
        {"shorter than its index", [](Block& d) { d.resize(12); }},
        {"cut inside the payloads", [](Block& d) { d.resize(d.size() - 40); }},
        {"offset past the end", [](Block& d) { d[3] = 0x7F; }},
        {"offset inside the index", [](Block& d) { d[0] = 2; d[1] = d[2] = d[3] = 0; }},
        {"bad constant record", [](Block& d) { d[0] = 0x12; d[1] = d[2] = d[3] = 0xFF; d[4] = 0; }},
        {"size code beyond any payload", [](Block& d) { d[4] = 255; }},
        {"payload that does not decode", [](Block& d) {
             const std::size_t o = eintragsOffset(&d[0]);
             d[o + 1] = std::uint8_t(d[o] | 0x02);  // a long copy from before the start
             d[o + 2] = 0xFF;
             d[o + 3] = 0xFF;
         }},
    };
    // Every block reads either correctly or not at all, and the damage is found.
    for (const auto& [was, schaden] : schaeden) {
        Block d = gut;
        schaden(d);
        schreibeDatei(pfad, d);
        int defekt = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            Block aus(Blockgroesse);
            std::string grund;
            const Blocklesung l = leseBlock(pfad, k, 4, aus.data(), grund);
            ASSERT_NE(l, Blocklesung::KeineDatei) << was;
            if (l == Blocklesung::Defekt) {
                ++defekt;
                EXPECT_FALSE(grund.empty()) << was;
            } else {
                EXPECT_EQ(aus, Block(bits.begin() + std::ptrdiff_t(k) * Blockgroesse,
                                     bits.begin() + std::ptrdiff_t(k + 1) * Blockgroesse))
                    << was << " block " << k;
            }
        }
        EXPECT_GT(defekt, 0) << was;
    }
    Block aus(Blockgroesse);
    std::string grund;
    EXPECT_EQ(leseBlock(ordner.datei("KTK.abb"), 0, 4, aus.data(), grund), Blocklesung::KeineDatei);
}

// Every byte ends inside its bounds; whole blocks that are fixed, won-free
// or entirely free take the obvious value; a run of compatible bytes takes
// one common value.
TEST(FreieBits, FillingStaysWithinTheBoundsAndMakesRuns) {
    std::mt19937 zufall(5);
    for (int k = 0; k < 200; ++k) {
        Block w(Blockgroesse), s(Blockgroesse);
        for (int i = 0; i < Blockgroesse; ++i) {
            const std::uint8_t a = std::uint8_t(zufall()), b = std::uint8_t(zufall());
            const std::uint8_t frei = k % 3 == 0 ? std::uint8_t(zufall() & zufall()) : b;
            w[std::size_t(i)] = std::uint8_t(a & ~frei & (k % 2 ? 0xFF : 0x0F));
            s[std::size_t(i)] = std::uint8_t(w[std::size_t(i)] | frei);
        }
        const Block wAlt = w, sAlt = s;
        fuelleFreieBits(w.data(), s.data());
        for (int i = 0; i < Blockgroesse; ++i) {
            const auto j = std::size_t(i);
            ASSERT_EQ(w[j] & wAlt[j], wAlt[j]) << "won bits stay set";
            ASSERT_EQ(w[j] & ~sAlt[j], 0) << "bits outside the bound stay clear";
        }
    }

    Block w(Blockgroesse, 0), s(Blockgroesse, 0xFF);
    fuelleFreieBits(w.data(), s.data());
    EXPECT_EQ(w, Block(Blockgroesse, 0)) << "nothing won: all zero";

    w.assign(Blockgroesse, 0);
    s.assign(Blockgroesse, 0xFF);
    w[100] = 0x10;
    fuelleFreieBits(w.data(), s.data());
    EXPECT_EQ(w, Block(Blockgroesse, 0xFF)) << "everything free but one won bit: all set";

    // Bytes 0-9 free in their upper half, won in bit 0: one run of 0x01 or
    // a common value; bytes 10.. fixed at 0x80.
    w.assign(Blockgroesse, 0x80);
    s.assign(Blockgroesse, 0x80);
    for (int i = 0; i < 10; ++i) {
        w[std::size_t(i)] = i % 2 ? 0x01 : 0x00;
        s[std::size_t(i)] = 0xF1;
    }
    fuelleFreieBits(w.data(), s.data());
    for (int i = 1; i < 10; ++i) EXPECT_EQ(w[std::size_t(i)], w[0]) << i;
    EXPECT_EQ(w[0] & 0x01, 0x01);
    EXPECT_EQ(w[10], 0x80);
}

TEST(BitbaseDump, IndexAndBlocksAsSpecified) {
    TempOrdner ordner;
    std::mt19937 zufall(9);
    Block zufaellig(Blockgroesse);
    for (auto& b : zufaellig) b = std::uint8_t(zufall());
    const Block muster = musterbloecke()[5];  // 0x55 / 0xAA
    std::vector<Block> bloecke(20, Block(Blockgroesse, 0));  // KDK has 20 blocks
    bloecke[1].assign(Blockgroesse, 0xFF);
    bloecke[2] = muster;
    bloecke[3] = zufaellig;
    bloecke[4] = muster;
    Block bits;
    for (const Block& b : bloecke) bits.insert(bits.end(), b.begin(), b.end());
    const std::string name = ordner.datei("KDK");
    ASSERT_TRUE(write_bitbase(name + ".abb", bits.data(), bits.size()));
    const Block datei = dateiInhalt(name + ".abb");
    const std::uint32_t offset2 = eintragsOffset(&datei[10]);
    const int code2 = datei[14];

    ASSERT_EQ(explain_bitbase(name.c_str()), 0);
    std::ifstream ein(name + ".txt", std::ios::binary);
    std::vector<std::string> zeilen;
    for (std::string z; std::getline(ein, z);) zeilen.push_back(z);
    ASSERT_GT(zeilen.size(), 30u);

    char puffer[200];
    EXPECT_EQ(zeilen[0], "#################");
    EXPECT_EQ(zeilen[1], "###   Index   ###");
    EXPECT_EQ(zeilen[3], "");
    EXPECT_EQ(zeilen[4], "       0: 00 ff ff ff 00 00 .. 00");
    EXPECT_EQ(zeilen[5], "       1: ff ff ff ff 00 ff .. ff");
    std::snprintf(puffer, sizeof puffer, "       2: %02x %02x %02x %02x %02x Position %08x %d Bytes", datei[10],
                  datei[11], datei[12], datei[13], datei[14], offset2, code2);
    EXPECT_EQ(zeilen[6], puffer);
    EXPECT_EQ(zeilen[7], "       3: " + [&] {
        std::snprintf(puffer, sizeof puffer, "%02x %02x %02x %02x 00 Position %08x 512 Bytes", datei[15], datei[16],
                      datei[17], datei[18], eintragsOffset(&datei[15]));
        return std::string(puffer);
    }());
    EXPECT_TRUE(zeilen[8].ends_with(" Bytes Wiederholung")) << "block 4 repeats block 2: " << zeilen[8];

    // The blocks: block 2 decoded code by code, block 3 raw, block 4 not again.
    const auto block2 = std::find(zeilen.begin(), zeilen.end(), "###   Block 2          ###");
    ASSERT_NE(block2, zeilen.end());
    std::snprintf(puffer, sizeof puffer, "   0: %02x       Markierung %02x..%02x; Wdh0=0x", datei[offset2],
                  datei[offset2] & 0xF0, (datei[offset2] & 0xF0) + 15);
    EXPECT_EQ(block2[3].substr(0, std::strlen(puffer)), puffer);
    const auto ende2 = std::find_if(block2, zeilen.end(), [](const std::string& z) {
        return z.find("komprimiert zu") != std::string::npos;
    });
    ASSERT_NE(ende2, zeilen.end());
    EXPECT_EQ(ende2->substr(0, 6), " 512: ");
    const auto block3 = std::find(zeilen.begin(), zeilen.end(), "###   Block 3          ###");
    ASSERT_NE(block3, zeilen.end());
    EXPECT_EQ(block3[3], "unkomprimierte Daten");
    EXPECT_EQ(std::find(zeilen.begin(), zeilen.end(), "###   Block 4          ###"), zeilen.end());
    const Block roh = dateiInhalt(name + ".txt");
    const std::string text(roh.begin(), roh.end());
    EXPECT_NE(text.find("L\xe4nge"), std::string::npos) << "written in Windows-1252";

    // A payload that stops decoding is traced up to the bad code.
    Block kaputt = datei;
    kaputt[offset2 + 1] = std::uint8_t((kaputt[offset2] & 0xF0) | 0x02);
    kaputt[offset2 + 2] = 0x10;
    kaputt[offset2 + 3] = 0x00;
    schreibeDatei(name + ".abb", kaputt);
    ASSERT_EQ(explain_bitbase(name.c_str()), 0);
    const Block fehlerRoh = dateiInhalt(name + ".txt");
    const std::string fehlerText(fehlerRoh.begin(), fehlerRoh.end());
    EXPECT_NE(fehlerText.find("\n   0: Fehler\n"), std::string::npos);

    EXPECT_NE(explain_bitbase(ordner.datei("KTK").c_str()), 0) << "no file";
    EXPECT_NE(explain_bitbase(std::string(1020, 'K').c_str()), 0) << "name too long";
}
