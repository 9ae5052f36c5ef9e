// Checks built bitbases.
//
//   bitbase_pruefen ORDNER [-n ANZAHL] [--saat S] NAME ...
//       compares ANZAHL random positions of each material (default 5000)
//       with the independent endgame solver;
//   bitbase_pruefen --rundlauf ORDNER NAME ...
//       decodes every stored block, encodes it again and checks that the
//       encoder gives back the stored payload byte for byte.
//
// Exits with 1 when anything differs.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bitbase_vergleich.h"
#include "board/stellung.h"
#include "knowledge/bitbase_datei.h"
#include "knowledge/bitbase_index.h"
#include "knowledge/bitbase_kompression.h"

using namespace halveric;

namespace {

bool rundlauf(const std::string& ordner, const std::string& name) {
    Bitbasestellung_t material;
    if (!materialAusName(name.c_str(), material)) {
        std::printf("%s: not a material\n", name.c_str());
        return false;
    }
    std::ifstream ein(ordner + "/" + name + ".abb", std::ios::binary);
    const std::vector<std::uint8_t> datei{std::istreambuf_iterator<char>(ein), std::istreambuf_iterator<char>()};
    const std::size_t bloecke = std::size_t(anzahlStellungen(material) / 8 / Blockgroesse);
    if (datei.size() < bloecke * Indexeintrag + 3) {
        std::printf("%s: missing or too short\n", name.c_str());
        return false;
    }
    std::size_t konstant = 0, roh = 0, komprimiert = 0, fehler = 0;
    for (std::size_t k = 0; k < bloecke; ++k) {
        const std::uint8_t* e = &datei[k * Indexeintrag];
        if (istKonstant(e)) {
            ++konstant;
            continue;
        }
        const std::size_t offset = eintragsOffset(e);
        const std::size_t n = std::size_t(lesegroesse(e[4]));
        std::uint8_t block[Blockgroesse];
        std::size_t laenge = Blockgroesse;
        if (offset + n > datei.size()) {
            ++fehler;
            continue;
        }
        if (e[4] == 0) {
            std::memcpy(block, &datei[offset], Blockgroesse);
            ++roh;
        } else {
            StummerBeobachter b;
            if (!dekodiere(&datei[offset], n, block, b, laenge)) {
                ++fehler;
                continue;
            }
            ++komprimiert;
        }
        std::uint8_t neu[Blockgroesse];
        std::memcpy(neu, block, Blockgroesse);
        const int m = encode_block(neu);
        const bool gleich = e[4] == 0 ? m == Blockgroesse
                                      : std::size_t(m) == laenge && std::memcmp(neu, &datei[offset], laenge) == 0;
        std::uint8_t zurueck[Blockgroesse];
        const bool dekodiert = m == Blockgroesse || (decode_block(neu, std::size_t(m), zurueck) &&
                                                    std::memcmp(zurueck, block, Blockgroesse) == 0);
        if (!gleich || !dekodiert) ++fehler;
    }
    std::printf("%-6s %8zu blocks: %8zu constant %8zu raw %8zu compressed, %zu differing\n", name.c_str(), bloecke,
                konstant, roh, komprimiert, fehler);
    return fehler == 0;
}

}  // namespace

int main(int argc, char** argv) {
    initialisiereBrett();
    if (argc >= 3 && std::strcmp(argv[1], "--rundlauf") == 0) {
        bool ok = true;
        for (int i = 3; i < argc; ++i) ok &= rundlauf(argv[2], argv[i]);
        return ok ? 0 : 1;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: bitbase_pruefen ORDNER [-n ANZAHL] [--saat S] NAME ...\n"
                             "       bitbase_pruefen --rundlauf ORDNER NAME ...\n");
        return 2;
    }
    const std::string ordner = argv[1];
    int anzahl = 5000;
    std::uint64_t saat = 1;
    orakel::Endspielorakel orakel;
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
            anzahl = std::atoi(argv[++i]);
            continue;
        }
        if (std::strcmp(argv[i], "--saat") == 0 && i + 1 < argc) {
            saat = std::strtoull(argv[++i], nullptr, 10);
            continue;
        }
        const auto anfang = std::chrono::steady_clock::now();
        const pruefung::Vergleich v = pruefung::vergleiche(argv[i], ordner, anzahl, saat, orakel);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - anfang).count();
        std::printf("%-6s %6d positions (%5d en passant): %d without answer, %d mismatches  [%.1f s]\n", argv[i],
                    v.stellungen, v.enPassant, v.unbekannt, v.abweichungen, s);
        for (const std::string& b : v.beispiele) std::printf("    %s\n", b.c_str());
        std::fflush(stdout);
        ok &= v.abweichungen == 0 && v.unbekannt == 0;
    }
    return ok ? 0 : 1;
}
