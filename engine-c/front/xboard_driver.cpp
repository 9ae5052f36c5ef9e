/*
 * Plays the xboard protocol over standard input and output. An XboardDriver keeps the engine's
 * colour, force mode and the moves per time period, and shares the board, settings and
 * pending_command with the search. run loops: the engine moves when it is on move and not forced,
 * the search analyses while analyse mode is on, then one line is handled. A line the search
 * stopped for is taken before a new one is read. handle acts on commands by changing the board and
 * settings, and treats any line it does not know as a move.
 */
#include "xboard_driver.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "board.h"
#include "evaluate.h"
#include "game_end.h"
#include "game_history.h"
#include "identity.h"
#include "input.h"
#include "input_poll.h"
#include "notation.h"
#include "output.h"
#include "search.h"
#include "settings.h"
#include "words.h"

namespace tovek {

namespace {

using Words = std::vector<std::string_view>;

constexpr std::size_t LineLimit = 511;

// Commands that change nothing here, whatever follows them on the line.
constexpr std::string_view IgnoredCommands[] = {
    "hard", "easy", "random", "hint", "bk", "result", "otim", "computer", "accepted", "rejected", "draw",
    // Sent only while the engine searches: "?" when it has just moved, "."
    // when an analysis has just ended.
    "?", ".",
};

void announce_features() {
    say(std::string("feature myname=\"") + EngineName + "\"");
    say("feature ping=1");
    say("feature setboard=1");
    say("feature playother=1");
    say("feature draw=0");
    say("feature analyze=1");
    say("feature variants=\"normal\"");
    say("feature name=0");
    say("feature done=1");
}

// The product is taken in 64 bits and capped; "time 30000" centiseconds gives 300000 ms.
std::uint32_t saturated_product(std::uint32_t value, std::uint32_t factor) {
    return std::uint32_t(std::min<std::uint64_t>(std::uint64_t(value) * factor, UINT32_MAX));
}

// Puts `side` on move. The game so far is set aside with the old side: its
// moves could not be taken back with the other side on move, and the keys
// and the check flag belong to the side on move.
void put_on_move(Color side) {
    if (board.side == side) return;
    std::string fen = write_fen();
    // In write_fen's text, the letter after the first space is the side to move.
    fen[fen.find(' ') + 1] = side == White ? 'w' : 'b';
    set_from_fen(fen);
}

class XboardDriver {
public:
    void run();

private:
    void play_engine_move();
    // False for "quit".
    bool handle(std::string_view line);
    void play_user_move(std::string_view line);
    void take_back(int moves);
    void new_position(std::string_view fen);

    // The driver starts in force mode, so the engine plays nothing until "new", "go" or
    // "playother" clears it.
    Color engineColour_ = Black;
    bool force_ = true;
    // The value that refills moves_to_go, taken from "level"; it is 0 when the period has no move
    // count.
    std::uint32_t movesPerPeriod_ = 0;
};

void XboardDriver::run() {
    std::string line;
    for (;;) {
        if (!force_ && board.side == engineColour_) play_engine_move();
        // think's move is dropped here. The loop comes back after each handled line, so analysis
        // restarts on the changed position.
        if (settings.analyse_mode && pending_command.empty()) think();  // thinking lines only
        if (!pending_command.empty()) {
            line = std::move(pending_command);
            // A moved-from string is left in an unspecified state; clearing it ensures the next
            // pass reads input.
            pending_command.clear();
        } else {
            if (!input::read_line(line, LineLimit)) return;
            if (line.empty()) continue;
            log_input("> ", line);
        }
        if (!handle(line)) return;
    }
}

void XboardDriver::play_engine_move() {
    const MoveCode m = think();
    // A search stopped for "new" belongs to an abandoned game, so its move is not played and the
    // loop handles "new" next.
    if (equal_ignoring_case(pending_command, "new")) return;
    if (!m) {
        // No legal move: the game is already over.
        announce_game_end();
        force_ = true;
        return;
    }
    answer("move " + move_to_text(m, Notation::Coordinate));
    play_game_move(m);
    // This counts down the period. With "level 40 ...", left goes 40, 39, ..., 1, and the move
    // made at 1 refills it to 40. A value of 0 means no move count and stays 0.
    if (std::uint32_t& left = settings.moves_to_go; left > 0) left = left == 1 ? movesPerPeriod_ : left - 1;
    if (announce_game_end()) force_ = true;
    log_line("Eval = " + std::to_string(static_eval()));
}

void XboardDriver::play_user_move(std::string_view line) {
    const MoveCode m = parse_move(line);
    if (!m || !play_game_move(m)) {
        answer("Illegal move: " + std::string(line));
        return;
    }
    if (announce_game_end()) force_ = true;
}

void XboardDriver::take_back(int moves) {
    for (int i = 0; i < moves; ++i) take_back_game_move();
}

void XboardDriver::new_position(std::string_view fen) {
    set_from_fen(fen);
    settings.depth_limit = 100;
}

bool XboardDriver::handle(std::string_view line) {
    const Words words = split_words(line);
    if (words.empty()) return true;
    const std::string_view command = words[0];
    const std::string_view argument = word_at(words, 1);
    if (command == "quit") return false;
    if (std::find(std::begin(IgnoredCommands), std::end(IgnoredCommands), command) != std::end(IgnoredCommands))
        return true;

    if (command == "protover") {
        announce_features();
    } else if (command == "new") {
        new_position(StartFen);
        engineColour_ = Black;
        if (!settings.analyse_mode) force_ = false;
    } else if (command == "setboard") {
        new_position(text_after_words(line, 1));
        // The engine takes the side that is not on move in the new position.
        engineColour_ = ~board.side;
    } else if (command == "force") {
        force_ = true;
    } else if (command == "white" || command == "black") {
        const Color side = command == "white" ? White : Black;
        put_on_move(side);
        engineColour_ = ~side;
    } else if (command == "playother") {
        engineColour_ = ~board.side;
        force_ = false;
    } else if (command == "go") {
        engineColour_ = board.side;
        force_ = false;
    } else if (command == "level") {
        settings.fixed_time = 0;
        // For "level MPS BASE INC", only MPS and INC are read here: "level 40 5 0" sets 40 moves
        // and no increment.
        movesPerPeriod_ = settings.moves_to_go = read_unsigned(argument);
        settings.own_increment = read_seconds_as_ms(word_at(words, 3));
    } else if (command == "st") {
        settings.fixed_time = saturated_product(read_unsigned(argument), 1000);
    } else if (command == "sd") {
        settings.depth_limit = std::uint8_t(read_unsigned(argument));
    } else if (command == "time") {
        settings.own_time = saturated_product(read_unsigned(argument), 10);
    } else if (command == "undo") {
        take_back(1);
    } else if (command == "remove") {
        take_back(2);
        // Two plies back give the engine one move back. Left 39 becomes 40, and left at the full
        // period becomes 1, which undoes the refill.
        if (std::uint32_t& left = settings.moves_to_go; left > 0) left = left >= movesPerPeriod_ ? 1 : left + 1;
    } else if (command == "post" || command == "nopost") {
        settings.post = command == "post";
    } else if (command == "ping") {
        answer("pong " + std::string(argument));
    } else if (command == "analyze") {
        settings.analyse_mode = true;
        // Force mode keeps the engine from moving during analysis, and "exit" leaves it set.
        force_ = true;
    } else if (command == "exit") {
        settings.analyse_mode = false;
    } else {
        // Any other line is tried as a move.
        play_user_move(line);
    }
    return true;
}

}  // namespace

void run_xboard_driver() {
    settings.xboard_mode = true;
    open_log("_wb");
    poll_input = poll_for_input;
    XboardDriver().run();
}

}  // namespace tovek
