/*
 * Formats the search's report lines and writes each to the output; thinking lines also go to the
 * log when a log writer is set. print_thinking builds either a UCI info line, with a centipawn or
 * mate score and nodes per second, or an xboard line with the time in hundredths of a second. The
 * other two print only in UCI mode.
 */
#include "thinking.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "board.h"
#include "clock.h"
#include "notation.h"
#include "settings.h"

namespace tovek {

namespace {

// The log is written only when the caller asks and a log writer has been installed.
void emit(const char* line, bool toLog) {
    write_output(line);
    if (toLog && write_log) write_log(line);
}

}  // namespace

void print_thinking(int depth, int score, MoveCode move) {
    if (!settings.post) return;
    const std::uint32_t time = elapsed_ms();
    const std::uint64_t nodes = node_count;
    const std::string text = move_to_text(move, Notation::Coordinate);
    char line[160];
    if (settings.uci_mode) {
        // With no time elapsed yet, nodes per second is reported as 0 instead of dividing by zero.
        const unsigned nps = time ? unsigned(nodes * 1000 / time) : 0;
        if (std::abs(score) <= MateBound) {
            std::snprintf(line, sizeof line,
                          "info depth %u score cp %d time %u nodes %" PRIu64 " nps %u pv %s",
                          unsigned(depth), score, time, nodes, nps, text.c_str());
        } else {
            // Mate distance in moves: positive when the side to move mates.
            const int moves = score > 0 ? (32768 - score) / 2 : -(score + 32767) / 2;
            // Mate at ply 3 scores 32764, giving mate 2; mated at ply 2 scores -32765, giving mate
            // -1.
            std::snprintf(line, sizeof line,
                          "info depth %u score mate %d time %u nodes %" PRIu64 " nps %u pv %s",
                          unsigned(depth), moves, time, nodes, nps, text.c_str());
        }
    } else {
        // xboard wants centiseconds, so elapsed milliseconds are divided by 10.
        std::snprintf(line, sizeof line, "%u %d %u %" PRIu64 " %s", unsigned(depth), score, time / 10,
                      nodes, text.c_str());
    }
    emit(line, true);
}

void print_iteration_start(int depth) {
    if (!settings.uci_mode) return;
    char line[32];
    std::snprintf(line, sizeof line, "info depth %d", depth);
    emit(line, false);
}

void print_current_move(MoveCode move, int number) {
    if (!settings.uci_mode) return;
    char line[64];
    std::snprintf(line, sizeof line, "info currmove %s currmovenumber %d",
                  move_to_text(move, Notation::Coordinate).c_str(), number);
    emit(line, false);
}

}  // namespace tovek
