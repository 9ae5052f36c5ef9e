#include "input_poll.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "clock.h"
#include "input.h"
#include "output.h"
#include "settings.h"
#include "words.h"

namespace tovek {

std::string pending_command;
bool quit_requested = false;

namespace {

constexpr std::size_t PollLineLimit = 127;

// Each handler returns true when the poll goes on reading, false once it has
// stopped the job.

bool handle_during_uci(std::string_view word) {
    if (word == "isready") {
        answer("readyok");
        return true;
    }
    if (word == "stop" || word == "quit") {
        // A quit is kept, not dropped: the driver answers the search first.
        quit_requested = word == "quit";
        search_stopped = true;
        return false;
    }
    return true;  // everything else waits for no one: dropped
}

bool keep_for_driver(std::string_view line) {
    pending_command = line;
    search_stopped = true;
    return false;
}

bool handle_during_analysis(std::string_view word, std::string_view line) {
    if (word == "exit") {
        settings.analyse_mode = false;
        search_stopped = true;
        return false;
    }
    // Status requests and book or hint queries leave the analysis running.
    if (word == "." || word == "bk" || word == "hint") return true;
    return keep_for_driver(line);
}

bool handle_during_xboard_search(std::string_view word, std::string_view line) {
    if (word == "quit") std::exit(0);
    if (word == "?") {
        search_stopped = true;
        return false;
    }
    if (word == "draw") return true;
    return keep_for_driver(line);
}

bool handle_during_search(std::string_view line) {
    const std::vector<std::string_view> words = split_words(line);
    if (words.empty()) return true;
    if (settings.uci_mode) return handle_during_uci(words[0]);
    if (settings.analyse_mode) return handle_during_analysis(words[0], line);
    return handle_during_xboard_search(words[0], line);
}

// No more commands will come: the search ends with what it has, as a GUI's
// stop would end it, and its answer is given before the program ends.
void end_of_input_during_search() {
    search_stopped = true;
    if (settings.uci_mode) quit_requested = true;
    else settings.analyse_mode = false;
}

bool handle_during_perft(std::string_view word) {
    if (word == "isready") answer("readyok");
    if (word != "stop" && word != "quit") return true;
    quit_requested = word == "quit";
    search_stopped = true;
    return false;
}

// Reads the waiting lines and gives each one's first word to `handle` until
// it returns false; empty lines are skipped. False at the end of input.
template <typename Handler>
bool read_waiting_words(Handler handle) {
    std::string line;
    while (input::line_waiting()) {
        if (!input::read_line(line, PollLineLimit)) return false;
        if (line.empty()) continue;
        log_input(">>", line);
        const std::vector<std::string_view> words = split_words(line);
        if (!words.empty() && !handle(words[0])) break;
    }
    return true;
}

}  // namespace

bool poll_for_input() {
    std::string line;
    while (input::line_waiting()) {
        if (!input::read_line(line, PollLineLimit)) {
            end_of_input_during_search();
            return true;
        }
        if (line.empty()) return false;
        log_input(">>", line);
        if (!handle_during_search(line)) break;
    }
    return true;
}

bool poll_during_perft() {
    // At the end of input the count finishes first; the driver then ends.
    if (!read_waiting_words(handle_during_perft)) quit_requested = true;
    return true;
}

bool poll_for_quit() {
    read_waiting_words([](std::string_view word) {
        if (word == "quit") std::exit(0);
        return true;
    });
    return true;
}

}  // namespace tovek
