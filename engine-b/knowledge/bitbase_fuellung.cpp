/*
 * Chooses the free bits of one block so that it compresses well. For each byte, w holds the bits
 * that must be 1 and s the bits that may be 1, any value between them is allowed, and on return w
 * holds the chosen bytes. Whole-block shortcuts come first, then runs of bytes that can share one
 * value are merged, and the remaining bytes take the values already most frequent in the block,
 * with fewer bit changes breaking ties.
 */
#include "bitbase_fuellung.h"

#include <bit>

#include "bitbase_kompression.h"

namespace halveric {

namespace {

// Changes between neighbouring bits in 0, bit 0 ... bit 7, 0.
int wechsel(int x) {
    // Counts the changes along 0, b0..b7, 0: 0x00 gives 0, 0x0F and 0xFF give 2, 0x55 gives 8.
    const unsigned y = unsigned(x) << 1;
    return std::popcount((y ^ (y >> 1)) & 0x1FFu);
}

// run[i]: how many bytes from i on can all take one common value (the OR of
// their w lies inside the AND of their s). The run ends move forward with i,
// so one sliding window with per-bit counts finds them all.
void laeufe(const std::uint8_t* w, const std::uint8_t* s, int* run) {
    int gesetzt[8] = {}, verboten[8] = {};
    auto passt = [&](int k) {
        for (int b = 0; b < 8; ++b) {
            const bool g = gesetzt[b] || ((w[k] >> b) & 1);
            const bool v = verboten[b] || !((s[k] >> b) & 1);
            if (g && v) return false;
        }
        return true;
    };
    auto zaehle = [&](int k, int schritt) {
        for (int b = 0; b < 8; ++b) {
            gesetzt[b] += schritt * ((w[k] >> b) & 1);
            verboten[b] += schritt * !((s[k] >> b) & 1);
        }
    };
    int ende = 0;
    for (int i = 0; i < Blockgroesse; ++i) {
        // An empty window takes byte i without a test, since a single byte always fits.
        if (ende == i) {
            zaehle(i, 1);
            ++ende;
        }
        while (ende < Blockgroesse && passt(ende)) zaehle(ende++, 1);
        run[i] = ende - i;
        zaehle(i, -1);
    }
}

}  // namespace

void fuelleFreieBits(std::uint8_t* w, std::uint8_t* s) {
    int fest = 0, null = 0, voll = 0;
    for (int i = 0; i < Blockgroesse; ++i) {
        fest += w[i] == s[i];
        null += w[i] == 0;
        voll += s[i] == 0xFF;
    }
    if (fest == Blockgroesse || null == Blockgroesse) return;
    if (voll == Blockgroesse) {
        for (int i = 0; i < Blockgroesse; ++i) w[i] = 0xFF;
        return;
    }

    int run[Blockgroesse];
    laeufe(w, s, run);
    for (int i = 0; i < Blockgroesse - 1;) {
        const int r = run[i];
        if (r >= 2 && r >= run[i + 1] && (i == Blockgroesse - 2 || r >= run[i + 2])) {
            std::uint8_t oder = 0, und = 0xFF;
            for (int k = i; k < i + r; ++k) {
                oder |= w[k];
                und &= s[k];
            }
            for (int k = i; k < i + r; ++k) {
                w[k] = oder;
                s[k] = und;  // equal to `oder` when the run has a single value
            }
            i += r + 1;
        } else {
            ++i;
        }
    }
    bool fertig = true;
    for (int i = 0; i < Blockgroesse && fertig; ++i) fertig = w[i] == s[i];
    if (fertig) return;

    int h[256] = {};
    for (int i = 0; i < Blockgroesse; ++i)
        if (w[i] == s[i]) ++h[w[i]];
    for (int i = 0; i < Blockgroesse; ++i) {
        // Bytes with one free bit take the more frequent of their two values, e.g. w 0x10 and s
        // 0x18 with counts 3 and 5 become 0x18; ties wait for the next loop.
        if (std::popcount(unsigned(w[i] ^ s[i])) != 1 || h[w[i]] == h[s[i]]) continue;
        const std::uint8_t wahl = h[w[i]] > h[s[i]] ? w[i] : s[i];
        w[i] = s[i] = wahl;
        ++h[wahl];
    }
    for (int i = 0; i < Blockgroesse; ++i) {
        const int frei = w[i] ^ s[i];
        if (!frei) continue;
        int bester = w[i];
        for (int teil = frei; teil; teil = (teil - 1) & frei) {
            const int kandidat = w[i] ^ teil;
            if (h[kandidat] > h[bester] || (h[kandidat] == h[bester] && wechsel(kandidat) < wechsel(bester)))
                bester = kandidat;
        }
        // Example: for w 0x01 and s 0xFF no candidate has fewer than 2 changes, so bester stays
        // 0x01; as all three have 2 and none has been seen, s's 0 zeros against w's 1 one pick
        // 0xFF.
        if (h[bester] == 0 && wechsel(w[i]) == wechsel(s[i]) && wechsel(s[i]) == wechsel(bester)) {
            const int nullenS = 8 - std::popcount(unsigned(s[i])), einsenW = std::popcount(unsigned(w[i]));
            bester = nullenS < einsenW || (nullenS == einsenW && h[0xFF] > h[0]) ? s[i] : w[i];
        }
        w[i] = s[i] = std::uint8_t(bester);
        ++h[bester];
    }
}

}  // namespace halveric
