// PGN reading speed: every game of a file is read (each move made legal on
// the board) and the games, moves, malformed games and games per second are
// printed, once per pass.
// Usage: halveric_pgn_bench FILE [passes]; default 3 passes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "knowledge/pgn_leser.h"

int main(int argc, char** argv) {
    using namespace halveric;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [passes]\n", argv[0]);
        return 2;
    }
    const int durchgaenge = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    initialisiereBrett();
    for (int d = 1; d <= durchgaenge; ++d) {
        const auto anfang = std::chrono::steady_clock::now();
        PgnLeser_t leser(argv[1]);
        if (!leser.istOffen()) return 1;
        std::vector<Zug_t> zuege;
        long spiele = 0, zugsumme = 0;
        while (leser.naechstesSpiel(zuege)) {
            ++spiele;
            zugsumme += long(zuege.size());
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - anfang).count();
        std::printf("pass %d: %ld games, %ld moves, %d malformed, %.3f s, %.0f games/s, %.0f moves/s\n", d, spiele,
                    zugsumme, leser.fehlerhafteSpiele(), s, spiele / s, zugsumme / s);
    }
    return 0;
}
