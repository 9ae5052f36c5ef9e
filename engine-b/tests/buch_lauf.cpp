// The book calculation with small searches, so that a test can run a few
// cycles in seconds, and its progress line at a short interval.
// Usage: halveric_buch_lauf BUDGET WORKERS PROGRESS-MS --book [print | write FILE [T] | pgn FILE]
#include <chrono>
#include <cstdlib>

#include "auftraege/buchberechnung.h"
#include "board/stellung.h"

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    halveric::initialisiereBrett();
    halveric::Buchrahmen_t rahmen;
    rahmen.restzeit = std::atoll(argv[1]);
    rahmen.arbeiter = std::atoi(argv[2]);
    rahmen.fortschritt = std::chrono::milliseconds(std::atoll(argv[3]));
    rahmen.hashMiB = 4;
    return halveric::buchberechnung(argc - 3, argv + 3, rahmen);  // argv[3] stands for the program name
}
