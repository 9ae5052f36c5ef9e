#include "input_poll.h"

#include <cstdlib>
#include <string_view>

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

// Each returns true when the poll goes on reading, false once it has stopped
// the search.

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

bool handle_line(std::string_view line) {
    const std::vector<std::string_view> words = split_words(line);
    if (words.empty()) return true;
    if (settings.uci_mode) return handle_during_uci(words[0]);
    if (settings.analyse_mode) return handle_during_analysis(words[0], line);
    return handle_during_xboard_search(words[0], line);
}

}  // namespace

bool poll_for_input() {
    std::string line;
    while (input::line_waiting()) {
        if (!input::read_line(line, PollLineLimit)) {
            handle_line("quit");
            return true;
        }
        if (line.empty()) return false;
        log_input(">>", line);
        if (!handle_line(line)) break;
    }
    return true;
}

}  // namespace tovek
