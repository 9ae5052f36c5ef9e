// The block codec of the bitbase files: one 512-byte block of bits becomes a
// header byte and a sequence of codes (literals, runs, back references and a
// move-to-front model of byte successors), and back.
#pragma once

#include <cstddef>
#include <cstdint>

namespace halveric {

inline constexpr int Blockgroesse = 512;

// For every byte value the four bytes that followed it most recently, most
// recent first, and the byte written last. Encoder and decoder keep it alike.
struct Nachfolgermodell_t {
    std::uint8_t liste[256][4];
    std::uint8_t letztes;

    void beginne(std::uint8_t wdh0);
    // y has just been written after `letztes`.
    void lerne(std::uint8_t y) {
        std::uint8_t* l = liste[letztes];
        if (l[0] != y) {
            if (l[1] == y) {
                l[1] = l[0];
            } else if (l[2] == y) {
                l[2] = l[1];
                l[1] = l[0];
            } else {
                l[3] = l[2];
                l[2] = l[1];
                l[1] = l[0];
            }
            l[0] = y;
        }
        letztes = y;
    }
};

// The codes a payload is made of, for whoever watches a decoding.
enum class Blockcode {
    Literal,
    Wiederholung0a,
    MarkiertesZeichen,
    KurzeKopieA,
    KurzeKopieB,
    LangeKopie,
    Nachfolgerkette,
    Wiederholung0b,
    VierNachfolger,
    DreiGleiche,
    Wiederholung,
    Wiederholung1,
};

// What a decoding tells its watcher: the header, then every code with the
// output position before it, its bytes and what it produced.
struct Codeinfo_t {
    Blockcode art;
    int position;            // output position before the code
    const std::uint8_t* bytes;
    int anzahlBytes;         // bytes of the code in the payload
    int laenge;              // bytes it produced
    int quelle;              // copies: where the copied bytes start
    std::uint8_t wert;       // runs: the repeated byte; marked literal: the byte
};

struct Kopfinfo_t {
    std::uint8_t kopf, marke, wdh0, wdh1;
};

struct StummerBeobachter {
    void kopf(const Kopfinfo_t&) {}
    void code(const Codeinfo_t&) {}
};

// Decodes a payload of `laenge` bytes into 512 bytes. False for a code that
// would write beyond 512 bytes, copy from before the start, or read beyond
// the payload, and for a header with its reserved bits set.
// `verbraucht` receives the payload bytes used.
template <class Beobachter>
bool dekodiere(const std::uint8_t* payload, std::size_t laenge, std::uint8_t* aus, Beobachter& b,
               std::size_t& verbraucht);

inline bool decode_block(const std::uint8_t* payload, std::size_t laenge, std::uint8_t* aus) {
    StummerBeobachter b;
    std::size_t verbraucht;
    return dekodiere(payload, laenge, aus, b, verbraucht);
}

// Compresses a 512-byte block in place; returns the compressed length, or 512
// when compression does not pay (the block is then left as it was).
int encode_block(std::uint8_t* block);

template <class Beobachter>
bool dekodiere(const std::uint8_t* p, std::size_t n, std::uint8_t* aus, Beobachter& b, std::size_t& verbraucht) {
    if (n < 1 || (p[0] & 0x0E)) return false;
    const int marke = p[0] >> 4;
    const std::uint8_t wdh0 = (p[0] & 1) ? 0xFF : 0x00;
    const std::uint8_t wdh1 = std::uint8_t(~wdh0);
    b.kopf({p[0], std::uint8_t(marke << 4), wdh0, wdh1});
    Nachfolgermodell_t modell;
    modell.beginne(wdh0);
    int r = 0;
    std::size_t i = 1;
    auto schreibe = [&](std::uint8_t y) {
        aus[r++] = y;
        modell.lerne(y);
    };
    while (r < Blockgroesse) {
        if (i >= n) return false;
        const std::uint8_t c = p[i];
        Codeinfo_t info{Blockcode::Literal, r, p + i, 1, 1, 0, 0};
        if ((c >> 4) != marke) {
            schreibe(c);
            ++i;
            b.code(info);
            continue;
        }
        const int h = c & 0x0F;
        if (h >= 8) {
            info = {Blockcode::Wiederholung0a, r, p + i, 1, h - 6, 0, wdh0};
        } else {
            const int bytesNoetig = h == 2 || h == 6 ? 3 : 2;
            if (i + std::size_t(bytesNoetig) > n) return false;
            const std::uint8_t v = p[i + 1];
            const std::uint8_t w = bytesNoetig == 3 ? p[i + 2] : 0;
            info.anzahlBytes = bytesNoetig;
            switch (h) {
            case 0:
                if (v <= 15)
                    info = {Blockcode::MarkiertesZeichen, r, p + i, 2, 1, 0, std::uint8_t(marke * 16 + v)};
                else
                    info = {Blockcode::KurzeKopieA, r, p + i, 2, (v >> 4) + 6, 0, 0};
                if (v > 15) info.quelle = r - info.laenge - (v & 0x0F);
                break;
            case 1:
                info = {Blockcode::KurzeKopieB, r, p + i, 2, (v >> 6) + 3, 0, 0};
                info.quelle = r - info.laenge - (v & 0x3F);
                break;
            case 2:
                info = {Blockcode::LangeKopie, r, p + i, 3, v + 4, 0, 0};
                info.quelle = r - info.laenge - w;
                break;
            case 3:
                if (v >= 8)
                    info = {Blockcode::Nachfolgerkette, r, p + i, 2, 31 - __builtin_clz(v), 0, v};
                else
                    info = {Blockcode::Wiederholung0b, r, p + i, 2, v + 19, 0, wdh0};
                break;
            case 4: info = {Blockcode::VierNachfolger, r, p + i, 2, 4, 0, v}; break;
            case 5: info = {Blockcode::DreiGleiche, r, p + i, 2, 3, 0, v}; break;
            case 6: info = {Blockcode::Wiederholung, r, p + i, 3, v + 4, 0, w}; break;
            default: info = {Blockcode::Wiederholung1, r, p + i, 2, v + 3, 0, wdh1}; break;
            }
        }
        if (r + info.laenge > Blockgroesse) return false;
        switch (info.art) {
        case Blockcode::KurzeKopieA:
        case Blockcode::KurzeKopieB:
        case Blockcode::LangeKopie:
            if (info.quelle < 0) return false;
            for (int k = 0; k < info.laenge; ++k) schreibe(aus[info.quelle + k]);
            break;
        case Blockcode::Nachfolgerkette:
            for (int k = 0; k < info.laenge; ++k) schreibe(modell.liste[modell.letztes][(info.wert >> k) & 1]);
            break;
        case Blockcode::VierNachfolger:
            for (int k = 0; k < 4; ++k) schreibe(modell.liste[modell.letztes][(info.wert >> (2 * k)) & 3]);
            break;
        default:
            for (int k = 0; k < info.laenge; ++k) schreibe(info.wert);
            break;
        }
        i += std::size_t(info.anzahlBytes);
        b.code(info);
    }
    verbraucht = i;
    return true;
}

}  // namespace halveric
