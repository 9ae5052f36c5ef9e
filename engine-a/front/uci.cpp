#include "front/uci.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/perft.h"
#include "eval/evaluate.h"
#include "front/edition.h"
#include "front/game_history.h"
#include "front/go_command.h"
#include "front/go_search.h"
#include "front/input_queue.h"
#include "front/options.h"
#include "front/tokenizer.h"
#include "search/search_state.h"

namespace varnok {

std::atomic<bool> quitRequested{false};

namespace {

GameHistory gameHistory;
bool started = false;

void reportPositionError() {
    std::fputs("Error here!\n", stderr);
    endProcess(1);
}

// "position startpos|fen <four fields> [...] [moves m1 m2 ...]"
void setPosition(const std::vector<std::string_view>& tokens) {
    if (tokens.size() < 2) reportPositionError();
    std::string fen;
    std::size_t scanFrom = 0;
    if (tokens[1] == "startpos") {
        fen = StartFen;
        scanFrom = 2;
    } else if (tokens[1] == "fen") {
        // All four fields must be there: a shorter FEN is as malformed as a bad start word.
        if (tokens.size() < 6) reportPositionError();
        for (std::size_t i = 2; i < 6; ++i) {
            if (tokens[i] == "moves") reportPositionError();
            fen.append(tokens[i]).append(i < 5 ? " " : "");
        }
        scanFrom = 5;
    } else {
        reportPositionError();
    }
    std::size_t movesAt = scanFrom;
    while (movesAt < tokens.size() && tokens[movesAt] != "moves") ++movesAt;
    const std::span<const std::string_view> moves =
        movesAt < tokens.size() ? std::span(tokens).subspan(movesAt + 1) : std::span<const std::string_view>();
    if (!gameHistory.setUp(fen, moves)) {
        std::fprintf(stderr, "Error in ctm for fen \"%s\"", fen.c_str());
        endProcess(1);
    }
}

void runPerft(int depth) {
    std::uint64_t total = 0;
    for (const PerftCount& c : perftDivide(gameHistory.currentPosition(), depth)) {
        std::printf("%s: %llu\n", moveText(c.move).c_str(), static_cast<unsigned long long>(c.leaves));
        total += c.leaves;
    }
    std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
    std::fflush(stdout);
}

// A "go" that arrives while a search runs (the handler then runs inside the
// search's input poll) is dropped.
void go(const std::vector<std::string_view>& tokens) {
    if (searching) return;
    const GoRequest request = parseGo(std::span(tokens).subspan(1));
    if (request.perft) {
        if (request.perftDepth >= 1 && request.perftDepth <= MaxPerftDepth) runPerft(request.perftDepth);
        return;
    }
    goSearch(request, gameHistory.currentPosition());
}

// Not a UCI command: shows testers the static evaluation of the current position.
void printEvaluation() {
    std::printf("info string eval %d\n", evaluate(gameHistory.currentPosition()));
    std::fflush(stdout);
}

void identify() {
    std::printf("id name Varnok %s 32-bit \n", VersionText);
    std::printf("id author %s\n", CreditText);
    printOptionLines();
    std::printf("uciok\n");
    std::fflush(stdout);
}

}  // namespace

void handleCommand() {
    if (!started) {
        gameHistory.setUp(StartFen, {});
        started = true;
    }
    if (quitRequested.load()) {
        joinInputThread();
        endProcess(0);
    }
    const std::optional<std::string> taken = inputQueue.pop();
    if (!taken) return;
    std::string line = *taken;
    if (line.empty() || line[0] == 0 || static_cast<unsigned char>(line[0]) > 127) return;
    line.resize(std::min(line.size(), line.find_first_of("\r\n\f")));
    // Any line that starts with "quit" ends the program, as the input thread
    // stops reading at such a line.
    if (line.compare(0, 4, "quit") == 0) {
        quitRequested = true;
        return;
    }
    const std::vector<std::string_view> tokens = tokenize(line);
    if (tokens.empty()) return;
    const std::string_view command = tokens[0];
    if (command == "uci") identify();
    else if (command == "isready") {
        std::printf("readyok\n");
        std::fflush(stdout);
    } else if (command == "position") setPosition(tokens);
    else if (command == "go") go(tokens);
    else if (command == "stop") stopFlagOf(0).store(true);
    else if (command == "ponderhit") searchLimits.pondering = false;
    else if (command == "setoption") setOption(tokens, line);
    else if (command == "eval") printEvaluation();
    // "ucinewgame" needs nothing.
}

void handleWaitingInput() {
    if (!inputQueue.empty()) handleCommand();
    // A "quit" just taken ends the process now, not after the search.
    if (quitRequested.load()) handleCommand();
}

void waitAndHandleCommand() {
    if (inputQueue.empty() && !quitRequested.load()) inputSignal.waitAndClear();
    handleCommand();
}

void runCommandLoop() {
    for (;;) waitAndHandleCommand();
}

void endProcess(int status) {
    // Not fflush(nullptr): that would wait for the stdin lock, which the
    // input thread holds while it blocks in a read.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

}  // namespace varnok
