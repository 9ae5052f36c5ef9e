// Probes per second through the bitbase cache, cold (every block read from
// its file first) and warm (every block already decoded in the cache).
//
//   halveric_bitbase_bench [--ordner=DIR] [--material=NAME] [benchmark flags]
//
// Without --ordner the bench creates KTK and KKT in a temporary folder and
// probes KTK; with it, it probes NAME (default KTKS) from the files in DIR,
// which must hold NAME and its colour-swapped twin.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "bitbase_vergleich.h"
#include "board/stellung.h"
#include "knowledge/bitbase_ersteller.h"
#include "knowledge/bitbasen.h"

namespace {

using namespace halveric;

constexpr int Stellungen = 20000;

std::string ordner;
std::string material = "KTK";
std::vector<Stellung_t> stellungen;

void probiereAlle(benchmark::State& state, BitbaseCache_t& cache) {
    int bekannt = 0;
    for (const Stellung_t& st : stellungen) {
        int ergebnis;
        bekannt += probe_bitbase(st, cache, false, ergebnis);
    }
    if (bekannt != Stellungen) state.SkipWithError("a probe found no answer");
}

void BM_ProbeKalt(benchmark::State& state) {
    BitbaseCache_t cache;
    cache.setzePfad(ordner);
    for (auto _ : state) {
        state.PauseTiming();
        cache.set_cache_size(0);  // drops every entry
        cache.set_cache_size(std::size_t(64) << 20);
        state.ResumeTiming();
        probiereAlle(state, cache);
    }
    state.SetItemsProcessed(state.iterations() * Stellungen);
}

void BM_ProbeWarm(benchmark::State& state) {
    BitbaseCache_t cache;
    cache.setzePfad(ordner);
    cache.set_cache_size(std::size_t(64) << 20);
    probiereAlle(state, cache);
    for (auto _ : state) probiereAlle(state, cache);
    state.SetItemsProcessed(state.iterations() * Stellungen);
}

BENCHMARK(BM_ProbeKalt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeWarm)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    initialisiereBrett();
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ordner=", 9) == 0) {
            ordner = argv[i] + 9;
            material = "KTKS";
        } else if (std::strncmp(argv[i], "--material=", 11) == 0) {
            material = argv[i] + 11;
        } else {
            rest.push_back(argv[i]);
        }
    }
    std::filesystem::path temp;
    if (ordner.empty()) {
        temp = std::filesystem::temp_directory_path() / ("halveric_bitbase_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(temp);
        ordner = temp.string();
        for (const char* name : {"KTK", "KKT"})
            if (create_bitbase(name, ordner) != 0) return 1;
    }
    orakel::Endspielorakel fuerLegalitaet;
    std::uint64_t saat = 42;
    for (int i = 0; i < Stellungen; ++i) {
        Stellung_t st;
        leseFenMitZaehlern(st, pruefung::zufallsstellung(material, saat, fuerLegalitaet).c_str());
        stellungen.push_back(st);
    }
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!temp.empty()) std::filesystem::remove_all(temp);
    return 0;
}
