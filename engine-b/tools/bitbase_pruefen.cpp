// Checks built bitbases.
//
//   bitbase_pruefen ORDNER [-n ANZAHL] [--saat S] NAME ...
//       compares ANZAHL random positions of each material (default 5000)
//       with the independent endgame solver;
//   bitbase_pruefen --rundlauf ORDNER NAME ...
//       decodes every stored block, encodes it again and checks that the
//       encoder gives back the stored payload byte for byte;
//   bitbase_pruefen --liste ORDNER ANZAHL NAME ...
//       prints random positions with the bitbases' value for the side to
//       move (1, 0, -1; 3 "White does not win" when the colour-swapped file
//       is missing; 2 for no answer), "FEN;value" a line, for checks by
//       another program (tools/bitbase_stockfish.py);
//   bitbase_pruefen --wert ORDNER FEN ...
//       prints the solver's and the bitbases' value (side to move) of each
//       position, e.g. to check positions chosen for games.
//
// Exits with 1 when anything differs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bitbase_vergleich.h"
#include "board/stellung.h"
#include "knowledge/bitbasen.h"

using namespace halveric;

int main(int argc, char** argv) {
    initialisiereBrett();
    if (argc >= 3 && std::strcmp(argv[1], "--rundlauf") == 0) {
        bool ok = true;
        for (int i = 3; i < argc; ++i) {
            const pruefung::Rundlauf r = pruefung::rundlauf(argv[2], argv[i]);
            std::printf("%-6s %8zu blocks: %8zu constant %8zu raw %8zu compressed, %zu differing%s\n", argv[i],
                        r.bloecke, r.konstant, r.roh, r.komprimiert, r.abweichend, r.lesbar ? "" : " (no file)");
            ok &= r.lesbar && r.abweichend == 0;
        }
        return ok ? 0 : 1;
    }
    if (argc >= 5 && std::strcmp(argv[1], "--liste") == 0) {
        orakel::Endspielorakel fuerLegalitaet;
        for (int i = 4; i < argc; ++i)
            for (const auto& [fen, wert] :
                 pruefung::bitbasenwerte(argv[i], argv[2], std::atoi(argv[3]), std::uint64_t(i), fuerLegalitaet))
                std::printf("%s;%d\n", fen.c_str(), wert);
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "--wert") == 0) {
        orakel::Endspielorakel orakel;
        BitbaseCache_t cache;
        cache.set_cache_size(std::size_t(64) << 20);
        cache.setzePfad(argv[2]);
        bool ok = true;
        for (int i = 3; i < argc; ++i) {
            Stellung_t st;
            if (!orakel.legal(argv[i]) || !leseFenMitZaehlern(st, argv[i])) {
                std::printf("%s: not a legal position of at most five pieces\n", argv[i]);
                ok = false;
                continue;
            }
            int weiss = 0;
            const bool bekannt = probe_bitbase(st, cache, false, weiss);
            const int soll = orakel.wert(argv[i]);
            const int bitbase = st.amZug == Weiss ? weiss : -weiss;
            std::printf("%s: solver %d, bitbases %s\n", argv[i], soll,
                        bekannt ? std::to_string(bitbase).c_str() : "no answer");
            ok &= bekannt && bitbase == soll;
        }
        return ok ? 0 : 1;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: bitbase_pruefen ORDNER [-n ANZAHL] [--saat S] NAME ...\n"
                             "       bitbase_pruefen --rundlauf ORDNER NAME ...\n"
                             "       bitbase_pruefen --liste ORDNER ANZAHL NAME ...\n"
                             "       bitbase_pruefen --wert ORDNER FEN ...\n");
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
