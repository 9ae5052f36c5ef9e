// The book calculation with small searches, so that a test can run a few
// cycles in seconds.
// Usage: halveric_buch_lauf BUDGET WORKERS --book [print | write FILE [T] | pgn FILE]
#include <cstdlib>

#include "board/stellung.h"
#include "knowledge/buchberechnung.h"

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    halveric::initialisiereBrett();
    halveric::Buchrahmen_t rahmen;
    rahmen.restzeit = std::atoll(argv[1]);
    rahmen.arbeiter = std::atoi(argv[2]);
    rahmen.hashMiB = 4;
    return halveric::buchberechnung(argc - 2, argv + 2, rahmen);  // argv[2] stands for the program name
}
