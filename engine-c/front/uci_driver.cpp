#include "uci_driver.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "board.h"
#include "clock.h"
#include "game_history.h"
#include "hash_table.h"
#include "identity.h"
#include "input.h"
#include "input_poll.h"
#include "movegen.h"
#include "notation.h"
#include "output.h"
#include "perft.h"
#include "search.h"
#include "settings.h"
#include "words.h"

namespace tovek {

namespace {

using Words = std::vector<std::string_view>;

constexpr std::size_t LineLimit = 8191;
static_assert(LineLimit <= input::KeptLineLimit);
// Far beyond what finishes, and well inside the state stack.
constexpr int MaxPerftDepth = 64;

// "setoption name Hash value N": only the hash size is an option.
void set_option(const Words& words) {
    if (!equal_ignoring_case(word_at(words, 2), "Hash")) return;
    const auto megabytes = std::uint16_t(read_unsigned(word_at(words, 4)));
    resize_hash(megabytes);
    say("info string hash " + std::to_string(megabytes));
}

// "position startpos [moves ...]" or "position fen <FEN> [moves ...]". A move
// that is no move of its position ends the list: the ones after it would be
// played in the wrong position.
void set_position(std::string_view line, const Words& words) {
    Words moves;
    if (word_at(words, 1) == "fen") {
        // The FEN runs up to the "m" of "moves".
        const std::string_view text = text_after_words(line, 2);
        const std::size_t movesAt = std::min(text.find('m'), text.size());
        set_from_fen(text.substr(0, movesAt));
        moves = split_words(text.substr(movesAt));
    } else {
        set_from_fen(StartFen);
        moves = split_words(text_after_words(line, 2));
    }
    // moves[0] is the word "moves", or whatever stands in its place.
    for (std::size_t i = 1; i < moves.size(); ++i) {
        const MoveCode m = parse_move(moves[i]);
        if (!m || !play_game_move(m)) break;
    }
}

// "go perft N": leaf counts per legal root move, then their total. The count
// listens to its input as a search does; when "stop" ends it early, no total
// is given, since it would be wrong.
void divide(int depth) {
    MoveList list;
    generate_all(list);
    poll_input = poll_during_perft;
    std::uint64_t total = 0;
    bool finished = true;
    for (const MoveEntry& e : list) {
        if (!make_move(e.move)) continue;
        const std::uint64_t count = perft(depth - 1);
        unmake_move(e.move);
        if (search_stopped) {
            finished = false;
            break;
        }
        total += count;
        say(move_to_text(e.move, Notation::Coordinate) + ": " + std::to_string(count));
    }
    poll_input = poll_for_input;
    if (!finished) return;
    say("");
    say("Nodes searched: " + std::to_string(total));
}

void go(const Words& words) {
    if (word_at(words, 1) == "perft") {
        const std::int64_t depth = read_integer(word_at(words, 2));
        if (depth >= 1 && depth <= MaxPerftDepth) divide(int(depth));
        return;
    }
    settings.own_time = settings.own_increment = settings.moves_to_go = settings.fixed_time = 0;
    settings.depth_limit = 100;
    const bool white = board.side == White;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view key = words[i];
        const bool known = key == "wtime" || key == "winc" || key == "btime" || key == "binc" ||
                           key == "movestogo" || key == "depth" || key == "movetime";
        if (!known) continue;
        const std::uint32_t value = read_unsigned(word_at(words, ++i));
        if (key == (white ? "wtime" : "btime")) settings.own_time = value;
        if (key == (white ? "winc" : "binc")) settings.own_increment = value;
        if (key == "movestogo") settings.moves_to_go = value;
        if (key == "depth") settings.depth_limit = std::uint8_t(value);
        if (key == "movetime") settings.fixed_time = value;
    }
    const MoveCode best = think();
    // No legal move: the null move of the protocol.
    answer("bestmove " + (best ? move_to_text(best, Notation::Coordinate) : std::string("0000")));
}

}  // namespace

void run_uci_driver() {
    settings.uci_mode = true;
    say(std::string("id name ") + EngineName + " UCI");
    say(std::string("id author ") + Author);
    say("option name Hash type spin default 128 min 1 max 1024");
    say("uciok");
    open_log("_uci");
    poll_input = poll_for_input;

    std::string line;
    while (input::read_line(line, LineLimit)) {
        if (line.empty()) continue;
        log_input("> ", line);
        const Words words = split_words(line);
        if (words.empty()) continue;
        const std::string_view command = words[0];
        if (command == "quit") return;
        if (command == "isready") answer("readyok");
        else if (command == "setoption") set_option(words);
        else if (command == "position") set_position(line, words);
        else if (command == "go") go(words);
        if (quit_requested) return;
    }
}

}  // namespace tovek
