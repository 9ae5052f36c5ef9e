/*
 * Caches decoded bitbase blocks, keyed by material name and block offset, in a power-of-two array
 * of chain heads. read_bit takes the lock and calls leseBitGesperrt. On a hit, that function moves
 * the entry to the front of its chain. On a miss, it reads the block from the file into a new
 * entry while fewer than grenze_ exist, or else into an entry taken by verdraengen. set_cache_size
 * and setzePfad drop every entry and the list of damaged files.
 */
#include "bitbase_cache.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "bitbase_datei.h"
#include "bitbase_index.h"
#include "bitbase_kompression.h"

namespace halveric {

namespace {

// Smaller nonzero sizes are raised to this: 53200 / 1088 = 48, whose bit_floor 32 doubles to 64
// chains, and 53200 / 544 allows 97 entries.
constexpr std::size_t Mindestgroesse = 53200;
// The memory budget per entry; grenze_ = bytes / 544.
constexpr std::size_t BytesJeEintrag = 544;
constexpr int Stichproben = 5;
// The step is odd, so with a power-of-two chain count the walk reaches every chain before it
// repeats.
constexpr std::size_t Schritt = 113;

// Spread the material name over the chains; any fixed values serve.
constexpr std::uint64_t Namensfaktor[8] = {
    0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL, 0x165667B19E3779F9ULL, 0xD6E8FEB86659FD93ULL,
    0xFF51AFD7ED558CCDULL, 0xC4CEB9FE1A85EC53ULL, 0x94D049BB133111EBULL, 0xBF58476D1CE4E5B9ULL,
};

}  // namespace

BitbaseCache_t::~BitbaseCache_t() { leeren(); }

void BitbaseCache_t::leeren() {
    for (Eintrag*& kopf : ketten_) {
        while (kopf) {
            Eintrag* e = kopf;
            kopf = e->naechster;
            delete e;
        }
    }
    ketten_.clear();
    // The head array itself is released too; callers that keep the cache enabled allocate it
    // again.
    ketten_.shrink_to_fit();
    anzahl_ = 0;
    zaehler_ = 0;
}

bool BitbaseCache_t::set_cache_size(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(sperre_);
    // An unchanged size keeps both the entries and the damaged-file list.
    if (bytes == groesse_) return true;
    leeren();
    defekt_.clear();
    if (bytes > 0 && bytes < Mindestgroesse) bytes = Mindestgroesse;
    groesse_ = bytes;
    grenze_ = bytes / BytesJeEintrag;
    if (bytes == 0) return true;
    // 1 MiB gives 1048576 / 1088 = 963, bit_floor 512, so 1024 chains for 1927 entries. The count
    // must be a power of two for the masks in kette and verdraengen.
    const std::size_t anzahlKetten = std::bit_floor(bytes / 1088) << 1;
    try {
        ketten_.assign(anzahlKetten, nullptr);
    } catch (const std::bad_alloc&) {
        groesse_ = 0;
        grenze_ = 0;
        return false;
    }
    return true;
}

void BitbaseCache_t::setzePfad(const std::string& pfad) {
    std::lock_guard<std::mutex> lock(sperre_);
    if (pfad == pfad_) return;
    leeren();
    // The new folder may hold sound copies of files found damaged before.
    defekt_.clear();
    // Rebuilds the chain heads that leeren freed, with the same count that set_cache_size
    // computes.
    if (groesse_ != 0) ketten_.assign(std::bit_floor(groesse_ / 1088) << 1, nullptr);
    pfad_ = pfad;
}

std::size_t BitbaseCache_t::kette(const char* name, std::uint64_t bit) const {
    // Shifting by 12 drops the bit's position within a 4096-bit block, so every bit of one block
    // hashes to the same chain; only the first 8 name characters count.
    std::uint64_t h = bit >> 12;
    for (int i = 0; i < 8 && name[i]; ++i) h += std::uint64_t(std::uint8_t(name[i])) * Namensfaktor[i];
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 32;
    return std::size_t(h) & (ketten_.size() - 1);
}

int BitbaseCache_t::read_bit(const char* name, std::uint64_t bit, bool nurCache) {
    std::lock_guard<std::mutex> lock(sperre_);
    return leseBitGesperrt(name, bit, nurCache);
}

bool BitbaseCache_t::istDefekt(const char* name) const {
    return std::find(defekt_.begin(), defekt_.end(), name) != defekt_.end();
}

BitbaseCache_t::Eintrag* BitbaseCache_t::verdraengen(std::uint64_t bit) {
    const std::size_t maske = ketten_.size() - 1;
    // The walk starts from the low bits of `bit`, not from its hashed chain, and moves 113 chains
    // at a time.
    std::size_t k = std::size_t(bit) & maske;
    Eintrag* opfer = nullptr;
    std::size_t opferKette = 0;
    int gesehen = 0;
    for (std::size_t schritte = 0; schritte < ketten_.size() && gesehen < Stichproben; ++schritte) {
        if (Eintrag* e = ketten_[k]) {
            while (e->naechster) e = e->naechster;
            // Ages in unsigned arithmetic survive the use counter wrapping.
            if (!opfer || std::uint32_t(zaehler_ - e->stempel) > std::uint32_t(zaehler_ - opfer->stempel)) {
                opfer = e;
                opferKette = k;
            }
            ++gesehen;
        }
        k = (k + Schritt) & maske;
    }
    // With no entry anywhere, nothing can be reused and the caller gets -1.
    if (!opfer) return nullptr;
    Eintrag** platz = &ketten_[opferKette];
    while (*platz != opfer) platz = &(*platz)->naechster;
    *platz = nullptr;
    --anzahl_;
    return opfer;
}

int BitbaseCache_t::leseBitGesperrt(const char* name, std::uint64_t bit, bool nurCache) {
    if (groesse_ == 0) return -1;
    // Every lookup, hit or miss, advances the counter that serves as the entries' age.
    ++zaehler_;
    // With 512-byte blocks, bit 10000 lies in byte 1250, in the block starting at 1024; antwort
    // reads byte 226 of that block, bit 0.
    const std::uint32_t blockStart = std::uint32_t((bit >> 3) & ~std::uint64_t(Blockgroesse - 1));
    const std::size_t k = kette(name, bit);
    auto antwort = [&](const Eintrag* e) { return (e->daten[(bit >> 3) - blockStart] >> (bit & 7)) & 1; };
    for (Eintrag** platz = &ketten_[k]; *platz; platz = &(*platz)->naechster) {
        Eintrag* e = *platz;
        // A match needs the same block and the same name, compared over at most 8 characters.
        if (e->blockStart != blockStart || std::strncmp(e->name, name, sizeof e->name) != 0) continue;
        *platz = e->naechster;
        e->naechster = ketten_[k];
        ketten_[k] = e;
        e->stempel = zaehler_;
        return antwort(e);
    }
    // A file found damaged is never read again; a missing file is not recorded, so each later miss
    // tries it again.
    if (nurCache || istDefekt(name)) return -1;
    Bitbasestellung_t material;
    // A bit past the end of the material's position count is refused before any file is opened.
    if (!materialAusName(name, material) || bit >= anzahlStellungen(material)) return -1;

    Eintrag* e = nullptr;
    // A failed allocation falls back to evicting an entry, just as a full cache does.
    if (anzahl_ < grenze_) e = new (std::nothrow) Eintrag;
    if (!e) e = verdraengen(bit);
    if (!e) return -1;
    std::string grund;
    const std::string datei = bitbaseDatei(pfad_, name);
    const std::size_t bloecke = std::size_t(anzahlStellungen(material) / 8 / Blockgroesse);
    const Blocklesung lesung = leseBlock(datei, std::size_t(bit >> 12), bloecke, e->daten, grund);
    if (lesung != Blocklesung::Gelesen) {
        // An evicted entry was already unlinked and uncounted, so deleting it here keeps anzahl_
        // correct.
        delete e;
        if (lesung == Blocklesung::Defekt) {
            std::fprintf(stderr, "bitbase %s is damaged (%s) and is not used\n", datei.c_str(), grund.c_str());
            defekt_.push_back(name);
        }
        return -1;
    }
    e->blockStart = blockStart;
    // An 8-character name fills the field without a terminator, which the bounded strncmp above
    // allows.
    std::memcpy(e->name, name, std::min(std::strlen(name) + 1, sizeof e->name));
    e->stempel = zaehler_;
    e->naechster = ketten_[k];
    ketten_[k] = e;
    ++anzahl_;
    return antwort(e);
}

}  // namespace halveric
