// The bitbase cache on files with known bits: eviction, the cache-only
// mode, damaged files, the probe through the colour-swapped file, and
// several threads sharing one cache (also run under the thread sanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board/stellung.h"
#include "knowledge/bitbase_cache.h"
#include "knowledge/bitbase_datei.h"
#include "knowledge/bitbase_index.h"
#include "knowledge/bitbasen.h"
#include "fehlerausgabe.h"
#include "temp_ordner.h"

using namespace halveric;

namespace {

// KDKT has 1280 blocks: far more than a small cache holds.
constexpr std::uint64_t Bits = 20ull << 18;

// The expected bit for each index is computed from the index alone, so the file writer and every
// check agree without storing the pattern.
int musterBit(std::uint64_t i) { return int(((i * 0x9E3779B97F4A7C15ULL) >> 61) & 1); }

void schreibeMuster(const std::string& pfad) {
    // Bits are packed eight to a byte, bit i in byte i >> 3 at position i & 7: 20 << 18 bits make
    // 655360 bytes.
    std::vector<std::uint8_t> bits(Bits / 8);
    for (std::uint64_t i = 0; i < Bits; ++i)
        if (musterBit(i)) bits[i >> 3] |= std::uint8_t(1 << (i & 7));
    // A failed ASSERT here only leaves this helper; the calling test goes on.
    ASSERT_TRUE(write_bitbase(pfad, bits.data(), bits.size()));
}

}  // namespace

TEST(BitbaseCache, SmallCacheAnswersEveryBitWhileEvicting) {
    TempOrdner ordner;
    schreibeMuster(ordner.datei("KDKT.abb"));
    BitbaseCache_t cache;
    ASSERT_TRUE(cache.set_cache_size(1));  // raised to the smallest size
    cache.setzePfad(ordner.pfad.string());
    // Integer division gives 97 entries, far fewer than the 1280 blocks, so random reads must
    // evict.
    EXPECT_EQ(cache.eintragsgrenze(), 53200u / 544);
    std::mt19937_64 zufall(1);
    for (int k = 0; k < 4000; ++k) {
        const std::uint64_t i = zufall() % Bits;
        ASSERT_EQ(cache.read_bit("KDKT", i, false), musterBit(i)) << i;
        ASSERT_LE(cache.eintraege(), cache.eintragsgrenze());
    }
    // After 4000 reads the cache is exactly full, and no read took it above its limit.
    EXPECT_EQ(cache.eintraege(), cache.eintragsgrenze());
    // Recently used blocks stay: read one block again and again between others.
    const std::uint64_t oft = 12345;
    cache.read_bit("KDKT", oft, false);
    for (int k = 0; k < 2000; ++k) {
        cache.read_bit("KDKT", zufall() % Bits, false);
        // The cache-only read returns -1 unless the block of oft is still held, so this fails as
        // soon as a block used between every other read is evicted.
        ASSERT_EQ(cache.read_bit("KDKT", oft, true), musterBit(oft)) << "evicted after " << k;
    }
}

TEST(BitbaseCache, CacheOnlyDisabledAndMissing) {
    TempOrdner ordner;
    schreibeMuster(ordner.datei("KDKT.abb"));
    BitbaseCache_t cache;
    // Size 0 answers -1 even before a path is set.
    EXPECT_EQ(cache.read_bit("KDKT", 5, false), -1) << "a new cache has size 0";
    cache.set_cache_size(1 << 20);
    cache.setzePfad(ordner.pfad.string());
    const std::uint64_t i = 777777;
    // A cache-only read does not load the block; the next normal read does.
    EXPECT_EQ(cache.read_bit("KDKT", i, true), -1) << "not cached yet";
    EXPECT_EQ(cache.read_bit("KDKT", i, false), musterBit(i));
    // i ^ 1 differs only in the lowest bit, so it lies in the block just loaded and the cache-only
    // read can answer.
    EXPECT_EQ(cache.read_bit("KDKT", i ^ 1, true), musterBit(i ^ 1)) << "same block";
    EXPECT_EQ(cache.read_bit("KTKD", i, false), -1) << "no such file";
    EXPECT_EQ(cache.read_bit("KXK", 1, false), -1) << "no such material";
    // Bits is one past the last valid index.
    EXPECT_EQ(cache.read_bit("KDKT", Bits, false), -1) << "beyond the material";
    cache.set_cache_size(0);
    EXPECT_FALSE(cache.aktiv());
    EXPECT_EQ(cache.read_bit("KDKT", i, false), -1);
    // Size 0 both disables the cache and drops its entries.
    EXPECT_EQ(cache.eintraege(), 0u);
}

TEST(BitbaseCache, DamagedFileIsReportedOnceAndNotUsedAgain) {
    TempOrdner ordner;
    const std::string pfad = ordner.datei("KDKT.abb");
    schreibeMuster(pfad);
    const auto groesse = std::filesystem::file_size(pfad);
    std::filesystem::copy_file(pfad, ordner.datei("gut"));
    // An unchanged copy is kept as gut for the restore further down.
    std::filesystem::resize_file(pfad, groesse / 2);  // the later payloads are gone

    BitbaseCache_t cache;
    cache.set_cache_size(1 << 20);
    cache.setzePfad(ordner.pfad.string());
    const std::uint64_t spaet = Bits - 10;
    std::string meldung;
    {
        Fehlerausgabe fehler(ordner.datei("stderr"));
        EXPECT_EQ(cache.read_bit("KDKT", 10, false), musterBit(10)) << "a block before the damage";
        EXPECT_EQ(cache.read_bit("KDKT", spaet, false), -1);
        // After the failed read the whole file is refused, even for a block that reads fine.
        EXPECT_EQ(cache.read_bit("KDKT", spaet - 5000, false), -1) << "the file is not used any more";
        meldung = fehler.text();
    }
    // Three reads, one of them failing, produce exactly one line on stderr, and that line names
    // the file.
    EXPECT_EQ(std::count(meldung.begin(), meldung.end(), '\n'), 1) << meldung;
    EXPECT_NE(meldung.find("KDKT.abb"), std::string::npos) << meldung;

    std::filesystem::remove(pfad);
    std::filesystem::copy_file(ordner.datei("gut"), pfad);
    EXPECT_EQ(cache.read_bit("KDKT", spaet, false), -1) << "still refused until the settings change";
    // Changing the cache size clears the refusal, so the restored file answers again.
    cache.set_cache_size(2 << 20);
    EXPECT_EQ(cache.read_bit("KDKT", spaet, false), musterBit(spaet));
}

// KDK with Black to move: a 1 in KDK means White wins; a 0 sends the probe
// to KKD, the colour-swapped position with White to move, whose 1 means
// Black wins and whose 0 means a draw.
TEST(BitbaseCache, ProbeReadsTheColourSwappedFile) {
    initialisiereBrett();
    TempOrdner ordner;
    Stellung_t st;
    ASSERT_TRUE(leseFenMitZaehlern(st, "8/8/8/8/2Q5/8/1K6/7k b - - 0 1"));
    Bitbasestellung_t d;
    ASSERT_TRUE(beschreibeStellung(st, d));
    ASSERT_STREQ(d.name, "KDK");
    const Bitbasestellung_t v = farbvertauscht(d);
    ASSERT_STREQ(v.name, "KKD");
    // The swapped description has White to move.
    EXPECT_EQ(v.amZug, 0);

    auto schreibe = [&](const char* name, std::uint64_t bit, bool gesetzt) {
        // Each written file holds 20 * 64 * 64 bits with at most the probed bit set, so every
        // other position reads 0.
        std::vector<std::uint8_t> bits(20 * 64 * 64 / 8);
        if (gesetzt) bits[bit >> 3] |= std::uint8_t(1 << (bit & 7));
        ASSERT_TRUE(write_bitbase(ordner.datei(std::string(name) + ".abb"), bits.data(), bits.size()));
    };
    auto probe = [&]() {
        // A fresh cache on each call, so no block read before a file was rewritten is reused.
        BitbaseCache_t cache;
        cache.set_cache_size(1 << 20);
        cache.setzePfad(ordner.pfad.string());
        int ergebnis = 7;
        // 99 marks a probe that returned false, so a missing answer cannot pass as -1, 0 or 1.
        return probe_bitbase(st, cache, false, ergebnis) ? ergebnis : 99;
    };
    schreibe("KDK", bitbase_index(d), true);
    EXPECT_EQ(probe(), 1) << "White wins; KKD is not needed";
    schreibe("KDK", bitbase_index(d), false);
    EXPECT_EQ(probe(), 99) << "KKD missing: no answer";
    schreibe("KKD", bitbase_index(v), true);
    // KDK gives 0 and KKD gives 1, so Black wins.
    EXPECT_EQ(probe(), -1);
    schreibe("KKD", bitbase_index(v), false);
    // Both files give 0, which means a draw.
    EXPECT_EQ(probe(), 0);
}

TEST(BitbaseCache, ThreadsShareOneCache) {
    TempOrdner ordner;
    schreibeMuster(ordner.datei("KDKT.abb"));
    BitbaseCache_t cache;
    // The smallest cache, so the threads' reads keep evicting each other's blocks.
    cache.set_cache_size(1);
    cache.setzePfad(ordner.pfad.string());
    // One counter per thread, so no two threads write to the same element.
    std::vector<int> falsch(4, 0);
    std::vector<std::thread> faeden;
    for (int t = 0; t < 4; ++t)
        faeden.emplace_back([&, t] {
            // Seeds 1 to 4 give each thread its own sequence of indices.
            std::mt19937_64 zufall(std::uint64_t(t) + 1);
            for (int k = 0; k < 1500; ++k) {
                const std::uint64_t i = zufall() % Bits;
                falsch[std::size_t(t)] += cache.read_bit("KDKT", i, false) != musterBit(i);
            }
        });
    for (auto& f : faeden) f.join();
    EXPECT_EQ(falsch, std::vector<int>(4, 0));
    // Concurrent eviction must still keep the entry count within the limit.
    EXPECT_LE(cache.eintraege(), cache.eintragsgrenze());
}
