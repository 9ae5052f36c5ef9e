/*
 * Compresses one block by walking it front to back: at each position it measures the run of equal
 * bytes, the successor chain and four-successor group the model predicts, and the best earlier
 * copies, then emits the first code, in a fixed order, whose tests pass. After each code the model
 * learns every byte the code stands for, as the decoder's writes do, so both predict alike. Trial
 * predictions go through Probelauf, which undoes its changes.
 */
#include "bitbase_kompression.h"

#include <algorithm>
#include <cstring>

namespace halveric {

// Each list starts as the byte itself, wdh0, 0x0F, 0xF0. The lines after this loop replace entries
// that would repeat slot 0 of the same list, and the first byte is predicted as following wdh0.
void Nachfolgermodell_t::beginne(std::uint8_t wdh0) {
    for (int x = 0; x < 256; ++x) {
        liste[x][0] = std::uint8_t(x);
        liste[x][1] = wdh0;
        liste[x][2] = 0x0F;
        liste[x][3] = 0xF0;
    }
    if (wdh0 == 0x00) liste[0x00][1] = 0xFF;
    if (wdh0 == 0xFF) liste[0xFF][1] = 0x00;
    liste[0x0F][2] = 0x1F;
    liste[0xF0][3] = 0xF8;
    letztes = wdh0;
}

namespace {

// The high nibble that occurs least (the lowest of equals), so that literals
// which need escaping are rare.
int waehleMarke(const std::uint8_t* d) {
    int anzahl[16] = {};
    for (int i = 0; i < Blockgroesse; ++i) ++anzahl[d[i] >> 4];
    int marke = 0;
    // Stops at once when the current choice never occurs, e.g. the mark is 0 when high nibble 0 is
    // absent.
    for (int n = 1; n < 16 && anzahl[marke] != 0; ++n)
        if (anzahl[n] < anzahl[marke]) marke = n;
    return marke;
}

// 0xFF when runs of 0xFF would be cheaper to write with the short run codes
// than runs of 0x00, else 0x00.
std::uint8_t waehleWdh0(const std::uint8_t* d) {
    // c00 and cFF score the bytes saved by each choice of wdh0 for runs of two or more 0x00 or
    // 0xFF; ties keep 0x00. Example: a single run of five 0xFF gives cFF 2 (one-byte run code) and
    // c00 1 (two-byte wdh1 code), so 0xFF wins.
    int c00 = 0, cFF = 0;
    int i = 1;
    while (i < Blockgroesse) {
        const std::uint8_t x = d[i];
        int n = 1;
        if (x == 0x00 || x == 0xFF)
            while (i + n < Blockgroesse && d[i + n] == x) ++n;
        if ((x == 0x00 || x == 0xFF) && n >= 2) {
            const int istFF = x == 0xFF, ist00 = x == 0x00;
            // Runs of 10 to 26 score once for each choice; runs of 27 to 258 score only for the
            // choice that makes the byte wdh1.
            if (n >= 10) {
                if (n <= 26) {
                    cFF += istFF;
                    c00 += ist00;
                }
                if (n <= 258) {
                    cFF += ist00;
                    c00 += istFF;
                }
            } else {
                const int b = n == 2 ? 1 : 2;
                cFF += b * istFF;
                c00 += b * ist00;
                if (n > 2) {
                    cFF += ist00;
                    c00 += istFF;
                }
            }
        }
        i += n;
    }
    return c00 < cFF ? 0xFF : 0x00;
}

// Trial updates of the successor model that are taken back afterwards.
class Probelauf {
public:
    explicit Probelauf(Nachfolgermodell_t& m) : m_(m), letztes_(m.letztes) {}
    // Restores the newest save first, so a list changed twice ends up with its oldest copy.
    ~Probelauf() {
        while (anzahl_ > 0) {
            --anzahl_;
            std::memcpy(m_.liste[gesichert_[anzahl_].wert], gesichert_[anzahl_].liste, 4);
        }
        m_.letztes = letztes_;
    }
    void lerne(std::uint8_t y) {
        gesichert_[anzahl_].wert = m_.letztes;
        std::memcpy(gesichert_[anzahl_].liste, m_.liste[m_.letztes], 4);
        ++anzahl_;
        m_.lerne(y);
    }

private:
    struct Sicherung {
        std::uint8_t wert;
        std::uint8_t liste[4];
    };
    Nachfolgermodell_t& m_;
    std::uint8_t letztes_;
    Sicherung gesichert_[8];
    int anzahl_ = 0;
};

// Length (at most 7) of the chain of first or second successors starting at
// d[p]; the bits mark second successors.
int nachfolgerkette(Nachfolgermodell_t& m, const std::uint8_t* d, int p, int& bits) {
    Probelauf probe(m);
    const int grenze = std::min(7, Blockgroesse - p);
    bits = 0;
    int i = 0;
    for (; i < grenze; ++i) {
        const std::uint8_t* l = m.liste[m.letztes];
        if (d[p + i] == l[1])
            bits |= 1 << i;
        else if (d[p + i] != l[0])
            break;
        probe.lerne(d[p + i]);
    }
    return i;
}

// Whether the next four bytes are each among the four successors of their
// predecessor; `stellen` gets their places, two bits each.
bool vierNachfolger(Nachfolgermodell_t& m, const std::uint8_t* d, int p, int& stellen) {
    Probelauf probe(m);
    stellen = 0;
    for (int j = 0; j < 4; ++j) {
        const std::uint8_t* l = m.liste[m.letztes];
        int k = 0;
        while (k < 4 && l[k] != d[p + j]) ++k;
        if (k == 4) return false;
        stellen |= k << (2 * j);
        probe.lerne(d[p + j]);
    }
    return true;
}

struct Rueckverweise {
    int kurz = 0, kurzAbstand = 0;  // best short copy
    int lang = 0, langAbstand = 0;  // best long copy
};

Rueckverweise suche_rueckverweise(const std::uint8_t* d, int p, int b) {
    Rueckverweise r;
    // Needs three bytes before and after p. Sources are scanned nearest first and must end before
    // p, so of two copies of equal length the nearest is kept.
    if (p < 3 || p < b || Blockgroesse - p < 3) return r;
    const std::uint8_t x = d[p];
    for (int s = b < 4 ? p - 3 : p - b; s >= 0; --s) {
        if (d[s] != x) continue;
        int k = 0;
        while (p + k < Blockgroesse && s + k < p && d[s + k] == d[p + k]) ++k;
        if (k > 2 && k > r.kurz) {
            // The gap between the source's end and p, as the decoder subtracts it. Short codes
            // hold 3 to 6 bytes with gaps up to 63, or 7 to 21 bytes with gaps up to 15.
            const int abstand = p - k - s;
            if ((k >= 7 && k <= 21 && abstand <= 15) || (k <= 6 && abstand <= 63)) {
                r.kurz = k;
                r.kurzAbstand = abstand;
            }
        }
        if (k > 3) {
            // Capped at 259 so that Q - 4 fits in a byte; the gap is counted from the capped end.
            const int kk = std::min(k, 259);
            const int abstand = p - kk - s;
            if (kk > r.lang && abstand <= 255) {
                r.lang = kk;
                r.langAbstand = abstand;
            }
        }
    }
    return r;
}

}  // namespace

int encode_block(std::uint8_t* block) {
    const std::uint8_t* d = block;
    // Spare room: a code of up to three bytes may start while n is 511.
    std::uint8_t aus[Blockgroesse + 8];
    const int marke = waehleMarke(d);
    const std::uint8_t wdh0 = waehleWdh0(d);
    const std::uint8_t wdh1 = std::uint8_t(~wdh0);
    const int mk = marke << 4;
    int n = 0;
    // The mark goes in the high nibble, and bit 0 is set when wdh0 is 0xFF; the other bits stay
    // clear.
    aus[n++] = std::uint8_t(mk | (wdh0 == 0xFF ? 1 : 0));
    Nachfolgermodell_t modell;
    modell.beginne(wdh0);

    int p = 0;
    while (p < Blockgroesse && n < Blockgroesse) {
        const std::uint8_t x = d[p];
        int b = 1;
        while (p + b < Blockgroesse && d[p + b] == x) ++b;

        int kettenBits = 0;
        const int i = b <= 7 ? nachfolgerkette(modell, d, p, kettenBits) : 0;
        int stellen = 0;
        const bool vier = b < 4 && Blockgroesse - p >= 4 && vierNachfolger(modell, d, p, stellen);
        const Rueckverweise rv = suche_rueckverweise(d, p, b);
        const int S = rv.kurz, Q = rv.lang;

        int vor;  // bytes of the block the code stands for
        // Runs of wdh0 of 10 to 18 are cut to 9 for the one-byte code, and the rest is coded next;
        // e.g. 14 zero bytes with wdh0 0 take two bytes.
        const int b0a = b >= 10 && b <= 18 ? 9 : b;
        const int b1 = b >= 260 ? 258 : b;
        if (x == wdh0 && b >= 19 && b <= 26 && b >= S && Q - 3 < b) {
            aus[n++] = std::uint8_t(mk + 3);
            aus[n++] = std::uint8_t(b - 19);
            vor = b;
        } else if (x == wdh0 && b0a >= 2 && b0a <= 9 && b0a >= S - 1 && Q - 4 < b) {
            aus[n++] = std::uint8_t(mk + b0a + 6);
            vor = b0a;
        } else if (x == wdh1 && b1 >= 3 && b1 <= 258 && b1 >= S && Q - 3 < b1) {
            aus[n++] = std::uint8_t(mk + 7);
            aus[n++] = std::uint8_t(b1 - 3);
            vor = b1;
        } else if (b > 3 && S < b && i < b && Q - 1 < b) {
            vor = std::min(b, 259);
            aus[n++] = std::uint8_t(mk + 6);
            aus[n++] = std::uint8_t(vor - 4);
            aus[n++] = x;
        } else if (i >= 3 && S < i && i >= Q) {
            aus[n++] = std::uint8_t(mk + 3);
            // The leading 1 bit gives the decoder the length as its bit position and keeps the
            // byte at 8 or more, apart from the 19..26 run code. E.g. three steps with only the
            // second a second successor give 8 + 2 = 10.
            aus[n++] = std::uint8_t((1 << i) + kettenBits);
            vor = i;
        } else if (vier && S <= 3 && Q <= 4) {
            aus[n++] = std::uint8_t(mk + 4);
            aus[n++] = std::uint8_t(stellen);
            vor = 4;
        } else if (b == 3 && b >= S && Q <= 4) {
            aus[n++] = std::uint8_t(mk + 5);
            aus[n++] = x;
            vor = 3;
        } else if (S >= 3 && S >= Q - 1) {
            if (S >= 7) {
                aus[n++] = std::uint8_t(mk + 0);
                aus[n++] = std::uint8_t((S - 6) * 16 + rv.kurzAbstand);
            } else {
                aus[n++] = std::uint8_t(mk + 1);
                aus[n++] = std::uint8_t((S - 3) * 64 + rv.kurzAbstand);
            }
            vor = S;
        } else if (Q >= 4) {
            aus[n++] = std::uint8_t(mk + 2);
            aus[n++] = std::uint8_t(Q - 4);
            aus[n++] = std::uint8_t(rv.langAbstand);
            vor = Q;
        } else if ((x >> 4) == marke) {
            aus[n++] = std::uint8_t(mk + 0);
            aus[n++] = std::uint8_t(x & 0x0F);
            vor = 1;
        } else {
            aus[n++] = x;
            vor = 1;
        }
        for (int k = 0; k < vor; ++k) modell.lerne(d[p + k]);
        p += vor;
    }
    if (n >= Blockgroesse) return Blockgroesse;
    std::memcpy(block, aus, std::size_t(n));
    return n;
}

}  // namespace halveric
