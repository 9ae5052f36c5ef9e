// Search speed with one and with two threads: each benchmark position is
// searched to a fixed depth from an empty table, and the nodes, the time to
// reach the depth and the nodes per second are printed with the totals and
// the two-thread speed-up.
// Usage: halveric_suche_bench [depth] [hash MiB] [threads]; defaults 11, 64,
// and both one and two threads (a thread count runs only that one, e.g. 1
// for an instruction profile whose node totals repeat exactly).
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "auftraege/test_ausgabe.h"
#include "board/zugtext.h"
#include "neuro/zeitkontrolle.h"
#include "search/optionen.h"
#include "search/suche.h"

namespace {

constexpr const char* Stellungen[] = {
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "r4q1k/p2bR1rp/2p2Q1N/5p2/5p2/2P5/PP3PPP/R5K1 w - - 0 1",
    "r1b2rk1/ppbn1ppp/4p3/1QP4q/3P4/N4N2/5PPP/R1B2RK1 w - - 0 1",
    "r1bqk2r/ppp1nppp/4p3/n5N1/2BPp3/P1P5/2P2PPP/R1BQK2R w KQkq - 0 1",
    "3r2k1/1p1b1pp1/pq5p/8/3NR3/2PQ3P/PP3PP1/6K1 b - - 0 1",
    "r2q2k1/pp1rbppp/4pn2/2P5/1P3B2/6P1/P3QPBP/1R3RK1 w - - 0 1",
    "1r3r2/4q1kp/b1pp2p1/5p2/pPn1N3/6P1/P3PPBP/2QRR1K1 w - - 0 1",
    "6k1/p4p1p/1p3np1/2q5/4p3/4P1N1/PP3PPP/3Q2K1 w - - 0 1",
    "2r5/2rk2pp/1pn1pb2/pN1p4/P2P4/1N2B3/nPR1KPPP/3R4 b - - 0 1",
    "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - - 0 1",
};

struct Summe {
    std::uint64_t knoten = 0;
    std::int64_t ms = 0;
};

Summe lauf(int threads, int tiefe, int hashMiB) {
    using namespace halveric;
    Suche_t sucher;
    Optionen_t optionen(Optionstabelle);
    optionen.setze(OptHash, hashMiB, std::to_string(hashMiB));
    optionen.setze(OptNumberOfProcessors, threads, std::to_string(threads));
    TestAusgabe_t ausgabe;
    Zeitkontrolle_t zeit;
    Summe summe;
    std::printf("%d thread%s, depth %d\n", threads, threads > 1 ? "s" : "", tiefe);
    for (const char* fen : Stellungen) {
        Stellung_t st;
        leseFenMitZaehlern(st, fen);
        optionen.setze(OptClearHash, 1, "true");
        GoParameter_t go;
        go.tiefe = tiefe;
        zeit.zuteilen(go);
        sucher.go(nullptr, nullptr, SucheImAufrufer, st, &optionen, &zeit, &ausgabe);
        const std::int64_t ms = jetztMs() - zeit.start;
        summe.knoten += sucher.knoten();
        summe.ms += ms;
        std::printf("  %-6s %10" PRIu64 " nodes %7" PRId64 " ms  %s\n", zugText(st, ausgabe.besterZug()).c_str(),
                    sucher.knoten(), ms, fen);
    }
    std::printf("  total %" PRIu64 " nodes in %" PRId64 " ms, %" PRId64 " nodes per second\n", summe.knoten, summe.ms,
                summe.ms ? std::int64_t(summe.knoten * 1000 / std::uint64_t(summe.ms)) : 0);
    return summe;
}

}  // namespace

int main(int argc, char** argv) {
    halveric::initialisiereBrett();
    const int tiefe = argc > 1 ? std::atoi(argv[1]) : 11;
    const int hash = argc > 2 ? std::atoi(argv[2]) : 64;
    const int threads = argc > 3 ? std::atoi(argv[3]) : 0;
    if (threads > 0) {
        lauf(threads, tiefe, hash);
        return 0;
    }
    const Summe eins = lauf(1, tiefe, hash);
    const Summe zwei = lauf(2, tiefe, hash);
    if (eins.ms && zwei.ms)
        std::printf("two threads: time to depth %.2fx faster, nodes per second %.2fx\n", double(eins.ms) / double(zwei.ms),
                    (double(zwei.knoten) / double(zwei.ms)) / (double(eins.knoten) / double(eins.ms)));
    return 0;
}
