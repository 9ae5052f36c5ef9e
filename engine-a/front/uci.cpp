#include "front/uci.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "board/perft.h"
#include "edition.h"
#include "eval/evaluate.h"
#include "front/game_history.h"
#include "front/go_command.h"
#include "front/go_search.h"
#include "front/input_queue.h"
#include "front/log.h"
#include "front/options.h"
#include "front/tokenizer.h"
#include "search/attention.h"
#include "search/search_state.h"
#include "search/threads.h"

namespace varnok {

std::atomic<bool> quitRequested{false};

namespace {

GameHistory gameHistory;
bool started = false;
// Set while "go perft" counts; its input poll runs this handler meanwhile.
bool perftRunning = false;

[[noreturn]] void quitNow() {
    // The early edition's input thread may still wait for a line that will
    // never come; the current one has ended at the "quit" it read.
    if constexpr (!EarlyFrontEnd) joinInputThread();
    stopThreads();
    endProcess(0);
}

// The end of input is the last word the engine will get: a search ends as
// "stop" ends it, with its answer, and an idle engine as "quit" ends it. A
// perft is counted to its end first, as a script that pipes it in expects.
void handleEndOfInput() {
    if (searching) stopFlagOf(0).store(true);
    else if (!perftRunning) quitNow();
}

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

// The count's input poll: "isready" is answered and "quit" ends the program
// as during a search, and "stop" ends the count.
bool perftInterrupted() {
    handleWaitingInput();
    return stopFlagOf(0).load();
}

// Stopped early, it lists only the root moves counted in full, without a total.
void runPerft(int depth) {
    // Its own copy: a "position" read during the count must not change it.
    const Position root = gameHistory.currentPosition();
    stopFlagOf(0).store(false);
    perftRunning = true;
    const std::vector<PerftCount> counts = perftDivide(root, depth, perftInterrupted);
    perftRunning = false;
    std::uint64_t total = 0;
    for (const PerftCount& c : counts) {
        std::printf("%s: %llu\n", moveText(c.move).c_str(), static_cast<unsigned long long>(c.leaves));
        total += c.leaves;
    }
    if (!stopFlagOf(0).load()) std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
    std::fflush(stdout);
}

// A "go" that arrives while a search or a count runs (the handler then runs
// inside its input poll) is dropped.
void go(const std::vector<std::string_view>& tokens) {
    if (searching || perftRunning) return;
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

enum class Command { Uci, IsReady, PonderHit, Position, Quit, Go, SetOption, Stop, Eval, Other };

// The early edition knows a command by a hash of its word alone: h starts
// at 5381 and takes h * 33 + c for each character c, as a signed byte.
constexpr std::uint32_t wordHash(std::string_view word) {
    std::uint32_t h = 5381;
    for (const char c : word) h = h * 33 + std::uint32_t(std::int32_t(static_cast<signed char>(c)));
    return h;
}

Command commandOf(std::string_view word) {
    if constexpr (EarlyFrontEnd) {
        switch (wordHash(word)) {
            case wordHash("uci"): return Command::Uci;
            case wordHash("isready"): return Command::IsReady;
            case wordHash("ponderhit"): return Command::PonderHit;
            case wordHash("position"): return Command::Position;
            case wordHash("quit"): return Command::Quit;
            case wordHash("go"): return Command::Go;
            case wordHash("setoption"): return Command::SetOption;
            case wordHash("stop"): return Command::Stop;
            default: return Command::Other;
        }
    }
    // "quit" is recognised by its first four characters before the line is
    // split; "ucinewgame" needs nothing.
    if (word == "uci") return Command::Uci;
    if (word == "isready") return Command::IsReady;
    if (word == "ponderhit") return Command::PonderHit;
    if (word == "position") return Command::Position;
    if (word == "go") return Command::Go;
    if (word == "setoption") return Command::SetOption;
    if (word == "stop") return Command::Stop;
    if (word == "eval") return Command::Eval;
    return Command::Other;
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
    if (quitRequested.load()) quitNow();
    const std::optional<std::string> taken = inputQueue.pop();
    if (!taken) {
        if (inputEnded()) handleEndOfInput();
        return;
    }
    std::string line = *taken;
    if (line.empty() || line[0] == 0 || static_cast<unsigned char>(line[0]) > 127) return;
    line.resize(std::min(line.size(), line.find_first_of("\r\n\f")));
    if constexpr (EarlyFrontEnd) {
        logLine("uci -> %s\n", line.c_str());
    } else if (line.compare(0, 4, "quit") == 0) {
        // Any line that starts with "quit" ends the program, as the input
        // thread stops reading at such a line.
        quitRequested = true;
        return;
    }
    const std::vector<std::string_view> tokens = tokenize(line);
    if (tokens.empty()) return;
    if constexpr (EarlyFrontEnd) logLine("cmd = %s\n", std::string(tokens[0]).c_str());
    switch (commandOf(tokens[0])) {
        case Command::Uci: identify(); break;
        case Command::IsReady:
            std::printf("readyok\n");
            std::fflush(stdout);
            break;
        case Command::PonderHit: searchLimits.pondering = false; break;
        case Command::Position: setPosition(tokens); break;
        case Command::Quit: quitRequested = true; break;
        case Command::Go: go(tokens); break;
        case Command::SetOption: setOption(tokens, line); break;
        case Command::Stop: stopFlagOf(0).store(true); break;
        case Command::Eval: printEvaluation(); break;
        case Command::Other: break;
    }
}

void handleWaitingInput() {
    if (!inputQueue.empty() || inputEnded()) handleCommand();
    // A "quit" just taken ends the process now, not after the search.
    if (quitRequested.load()) handleCommand();
    // The next line, if one waits, at the search's next node.
    if (!inputQueue.empty()) callMainThread();
}

void waitAndHandleCommand() {
    if constexpr (EarlyFrontEnd) {
        // No signal to wait on: look for a line every millisecond.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else if (inputQueue.empty() && !quitRequested.load() && !inputEnded()) {
        inputSignal.waitAndClear();
    }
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
