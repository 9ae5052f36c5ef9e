/*
 * Writes a readable text dump of one bitbase file next to it. explain_bitbase checks the name,
 * loads the whole file into memory and then writes two sections. The first lists every index
 * record with its offset, size range and whether it shares a payload. The second gives the
 * decoding of each distinct payload, once, under the first block that uses it. dekodiere drives a
 * Spur, which turns every code into a line and tracks the output position for the closing line of
 * each block.
 */
#include "bitbase_dump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bitbase_datei.h"
#include "bitbase_index.h"
#include "bitbase_kompression.h"
#include "dateiablage.h"

namespace halveric {

namespace {

// Longer names are refused before any file name is built from them.
constexpr std::size_t MaxNamenslaenge = 1019;

// Writes one line per code of a decoding; remembers where the output stands.
class Spur {
public:
    explicit Spur(std::FILE* f) : f_(f) {}
    int position() const { return r_; }

    void kopf(const Kopfinfo_t& k) {
        std::fprintf(f_, "   0: %02x       Markierung %02x..%02x; Wdh0=0x%02x, Wdh1=0x%02x\n", k.kopf, k.marke,
                     k.marke + 15, k.wdh0, k.wdh1);
        wdh0_ = k.wdh0;
        wdh1_ = k.wdh1;
    }

    void code(const Codeinfo_t& c) {
        const std::uint8_t* b = c.bytes;
        const int r = c.position;
        switch (c.art) {
        case Blockcode::Literal: std::fprintf(f_, "%4d: %02x\n", r, b[0]); break;
        case Blockcode::Wiederholung0a:
            std::fprintf(f_, "%4d: %02x       Wiederholung 0a (0x%02x), L\xe4nge %d\n", r, b[0], wdh0_, c.laenge);
            break;
        case Blockcode::MarkiertesZeichen:
            std::fprintf(f_, "%4d: %02x %02x    Markiertes Zeichen 0x%02x\n", r, b[0], b[1], c.wert);
            break;
        case Blockcode::KurzeKopieA:
        case Blockcode::KurzeKopieB:
            std::fprintf(f_, "%4d: %02x %02x    kurze Kopie (%c): %d Zeichen ab Position %d\n", r, b[0], b[1],
                         c.art == Blockcode::KurzeKopieA ? 'a' : 'b', c.laenge, c.quelle);
            break;
        case Blockcode::LangeKopie:
            std::fprintf(f_, "%4d: %02x %02x %02x lange Kopie: %d Zeichen ab Position %d\n", r, b[0], b[1], b[2],
                         c.laenge, c.quelle);
            break;
        case Blockcode::Nachfolgerkette:
            std::fprintf(f_, "%4d: %02x %02x    letzte/vorletzte Nachfolger (0x%02x), L\xe4nge %d\n", r, b[0], b[1],
                         b[1], c.laenge);
            break;
        case Blockcode::Wiederholung0b:
            std::fprintf(f_, "%4d: %02x %02x    Wiederholung 0b (0x%02x), L\xe4nge %d\n", r, b[0], b[1], wdh0_,
                         c.laenge);
            break;
        case Blockcode::VierNachfolger:
            std::fprintf(f_, "%4d: %02x %02x    letzte 4 Nachfolger\n", r, b[0], b[1]);
            break;
        case Blockcode::DreiGleiche:
            std::fprintf(f_, "%4d: %02x %02x    genau 3 Zeichen Wiederholung (0x%02x)\n", r, b[0], b[1], b[1]);
            break;
        case Blockcode::Wiederholung:
            std::fprintf(f_, "%4d: %02x %02x %02x Wiederholung (0x%02x), L\xe4nge %d\n", r, b[0], b[1], b[2], b[2],
                         c.laenge);
            break;
        case Blockcode::Wiederholung1:
            std::fprintf(f_, "%4d: %02x %02x    Wiederholung 1 (0x%02x), L\xe4nge %d\n", r, b[0], b[1], wdh1_,
                         c.laenge);
            break;
        }
        // The next position is this code's start plus the bytes it produced, so after the last
        // code position() is the decoded length, or the point where decoding stopped.
        r_ = r + c.laenge;
    }

private:
    std::FILE* f_;
    int r_ = 0;
    std::uint8_t wdh0_ = 0, wdh1_ = 0;
};

// Prints the group of sizes a code covers, the inverse of groessencode: 150 prints 200..202, 125
// prints 125..127 and 0 prints 512.
void schreibeGroesse(std::FILE* f, int code) {
    if (code == 0)
        std::fprintf(f, "512");
    else if (code > 124)
        std::fprintf(f, "%d..%d", 3 * code - 250, 3 * code - 248);
    else
        std::fprintf(f, "%d", code);
}

void schreibeBlock(std::FILE* f, const std::vector<std::uint8_t>& datei, std::size_t k, const std::uint8_t* e) {
    std::fprintf(f, "\n##########################\n###   Block %-8ld   ###\n##########################\n\n", long(k));
    // A code-0 block is stored raw, so there is nothing to decode.
    if (e[4] == 0) {
        std::fprintf(f, "unkomprimierte Daten\n");
        return;
    }
    // Offset and length are clamped to the file so that a damaged record cannot read past the
    // buffer; an offset beyond the end leaves an empty payload.
    const std::size_t offset = std::min<std::size_t>(eintragsOffset(e), datei.size());
    const std::size_t n = std::min<std::size_t>(std::size_t(lesegroesse(e[4])), datei.size() - offset);
    Spur spur(f);
    std::uint8_t aus[Blockgroesse];
    std::size_t verbraucht = 0;
    if (dekodiere(datei.data() + offset, n, aus, spur, verbraucht))
        std::fprintf(f, "%4d: komprimiert zu %d Bytes\n", spur.position(), int(verbraucht));
    else
        std::fprintf(f, "%4d: Fehler\n", spur.position());
}

}  // namespace

int explain_bitbase(const char* name) {
    if (std::strlen(name) > MaxNamenslaenge) {
        std::fprintf(stderr, "bitbase name longer than %zu characters\n", MaxNamenslaenge);
        return 1;
    }
    const std::string eingabe = std::string(name) + ".abb";
    // Only the part after the last slash names the material; the input and output files keep the
    // folder.
    const char* schraeg = std::strrchr(name, '/');
    Bitbasestellung_t material;
    if (!materialAusName(schraeg ? schraeg + 1 : name, material)) {
        std::fprintf(stderr, "'%s' is not a bitbase material name\n", name);
        return 1;
    }
    std::string inhalt, grund;
    if (liesDatei(eingabe, inhalt, &grund) != Lesung::Gelesen) {
        std::fprintf(stderr, "cannot read %s: %s\n", eingabe.c_str(), grund.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> datei(inhalt.begin(), inhalt.end());
    // Eight positions per byte and Blockgroesse bytes per block, the same count kannErstellen
    // passes to leseBlock.
    const std::size_t bloecke = std::size_t(anzahlStellungen(material) / 8 / Blockgroesse);
    // Only the index is checked here; payload offsets are clamped when decoded.
    if (datei.size() < bloecke * Indexeintrag) {
        std::fprintf(stderr, "%s is shorter than its index\n", eingabe.c_str());
        return 1;
    }
    const std::string ausgabe = std::string(name) + ".txt";
    std::FILE* f = std::fopen(ausgabe.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", ausgabe.c_str());
        return 1;
    }
    std::fprintf(f, "#################\n###   Index   ###\n#################\n\n");
    std::uint32_t groessterOffset = 0;
    for (std::size_t k = 0; k < bloecke; ++k) {
        const std::uint8_t* e = &datei[k * Indexeintrag];
        std::fprintf(f, "%8ld: %02x %02x %02x %02x %02x ", long(k), e[0], e[1], e[2], e[3], e[4]);
        if (istKonstant(e)) {
            // Any constant record with a nonzero first byte prints as ff; write_bitbase writes
            // only 00 and ff.
            std::fprintf(f, e[0] == 0 ? "00 .. 00\n" : "ff .. ff\n");
            continue;
        }
        // Most significant byte first, so the offset reads as one hex number.
        std::fprintf(f, "Position %02x%02x%02x%02x ", e[3], e[2], e[1], e[0]);
        schreibeGroesse(f, e[4]);
        std::fprintf(f, " Bytes");
        // write_bitbase appends each new payload after all earlier ones, so an offset not above
        // the largest seen so far points at a payload an earlier block already uses.
        if (eintragsOffset(e) <= groessterOffset) std::fprintf(f, " Wiederholung");
        groessterOffset = std::max(groessterOffset, eintragsOffset(e));
        std::fprintf(f, "\n");
    }
    // The same test now keeps only the first block of each payload, so each payload is decoded
    // once.
    groessterOffset = 0;
    for (std::size_t k = 0; k < bloecke; ++k) {
        const std::uint8_t* e = &datei[k * Indexeintrag];
        if (istKonstant(e) || eintragsOffset(e) <= groessterOffset) continue;
        groessterOffset = eintragsOffset(e);
        schreibeBlock(f, datei, k, e);
    }
    // Only a failed close makes the run fail at this point; the print calls are not checked.
    const bool ok = std::fclose(f) == 0;
    if (!ok) std::fprintf(stderr, "cannot write %s\n", ausgabe.c_str());
    return ok ? 0 : 1;
}

}  // namespace halveric
