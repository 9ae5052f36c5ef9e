#include "front/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <span>
#include <string>

#include "eval/eval_caches.h"
#include "eval/eval_tables.h"
#include "eval/parameters.h"
#include "front/book.h"
#include "front/log.h"
#include "front/option_values.h"
#include "front/tokenizer.h"
#include "search/report.h"
#include "search/search_state.h"
#include "search/threads.h"
#include "search/transposition.h"

namespace varnok {

OptionValues optionValues;
int cpuSwitch = 0;

namespace {

struct CheckOption {
    const char* name;
    int* value;
    // Whether this edition has the option at all.
    bool present = true;
};

struct SpinOption {
    const char* name;
    int* value;
    int minimum;
    int maximum;
    // Whether this edition has the option at all.
    bool present = true;
};

const CheckOption checkOptions[] = {
    {"UCI_AnalyseMode", &optionValues.analyseMode},
    {"Use Lmr", &optionValues.useLmr},
    {"Null Move pruning", &optionValues.nullMovePruning},
    {"Deterministic", &optionValues.deterministic, EarlyOptionSet},
    {"Special Node Level", &optionValues.specialNodeLevel, EarlyOptionSet},
    {"Best Book Line", &optionValues.bestBookLine},
    {"Minimal Reporting", &optionValues.minimalReporting, !EarlyOptionSet},
};

const SpinOption currentSpinOptions[] = {
    {"table memory", &optionValues.tableMemory, 1, 256, HasTableMemoryOption},
    {"Threads", &optionValues.threads, 1, 64, HasThreadsOption},
    {"move overhead milliseconds", &optionValues.moveOverhead, 0, 50000},
    {"Drawscore", &optionValues.drawScore, -200, 200},
    {"time usage aggressiveness", &optionValues.aggressiveness, -9, 9},
};

// The early edition has spins of its own, and its "Drawscore" comes before
// the move overhead.
const SpinOption earlySpinOptions[] = {
    {"cppn", &optionValues.internalDeepeningDepth, 0, 16},
    {"fut", &optionValues.futilityPlies, 0, 10},
    {"Drawscore", &optionValues.drawScore, -200, 200},
    {"move overhead milliseconds", &optionValues.moveOverhead, 0, 50000},
    {"time usage aggressiveness", &optionValues.aggressiveness, -9, 9},
};

const std::span<const SpinOption> spinOptions =
    EarlyOptionSet ? std::span<const SpinOption>(earlySpinOptions) : std::span<const SpinOption>(currentSpinOptions);

constexpr int MinMultiPv = 1, MaxMultiPv = 99;
constexpr std::size_t MaxBookFileName = 511;
constexpr std::size_t MaxLogFileName = 1023;

// The "Hash" size that built the table in force; none at start-up, so the
// first "Hash" setting always builds a new table.
int hashInForce = 0;

// Set when an option asked for the derived evaluation tables while a search
// ran: rebuilding them clears the transposition table the search uses.
bool evalTablesStale = false;

// "setoption" lines that change the table, kept while a search runs.
std::vector<std::string> deferredLines;

std::string lowerCase(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const char* boolText(int value) { return value ? "true" : "false"; }

// Words joined by single blanks.
std::string joinedWords(std::span<const std::string_view> words) {
    std::string text;
    for (const std::string_view word : words) text.append(text.empty() ? "" : " ").append(word);
    return text;
}

// A decimal number with an optional sign; text that does not parse reads as 0.
int readNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) return text.front() == '-' ? -2147483647 : 2147483647;
    return error == std::errc() ? int(std::clamp<long long>(value, -2147483647, 2147483647)) : 0;
}

void informString(const char* format, const std::string& text) {
    std::printf(format, text.c_str());
    std::fflush(stdout);
}

void setHash(std::string_view value) {
    const int megabytes = std::clamp(readNumber(value), MinHash, MaxHash);
    if (megabytes == 0) {
        ttFree();
        optionValues.hash = hashInForce = 0;
        std::printf("info string Hash tables turned OFF\n");
        std::fflush(stdout);
        logLine("Hash tables turned off\n");
        return;
    }
    if (megabytes == hashInForce) {
        ttClear();
        return;
    }
    ttAllocate(megabytes);
    optionValues.hash = hashInForce = megabytes;
    std::printf("info string Hash table size is now %d meg\n", megabytes);
    std::fflush(stdout);
}

void rebuildEvalTables() {
    if (searching) evalTablesStale = true;
    else rebuildEvaluation();
}

// What only an idle engine may do: rebuild the evaluation tables an option
// asked for, and give the evaluation caches a changed "table memory", which
// restarts the threads with their new shares.
void applyIdleChanges() {
    if (searching) return;
    if (evalTablesStale) {
        rebuildEvaluation();
        evalTablesStale = false;
    }
    if (optionValues.tableMemory != threadCacheMegabytes()) {
        stopThreads();
        startThreads(optionValues.threads, optionValues.tableMemory);
    }
}

// A changed "Threads" takes effect at once while no search runs.
void applyThreadOption() {
    if (searching || !applyThreadCount(optionValues.threads)) return;
    printThreadCount(activeThreads);
}

// A spin or check option: its table entry takes the value.
bool setTableOption(const std::string& name, const std::string& value) {
    for (const SpinOption& o : spinOptions) {
        if (o.present && lowerCase(o.name) == name) {
            // A value outside the range could overflow the thread records or
            // starve the tables, so it is brought into the range.
            *o.value = std::clamp(readNumber(value), o.minimum, o.maximum);
            rebuildEvalTables();
            return true;
        }
    }
    for (const CheckOption& o : checkOptions) {
        if (o.present && lowerCase(o.name) == name) {
            const std::string word = lowerCase(value);
            if (word == "true") *o.value = 1;
            else if (word == "false") *o.value = 0;
            else informString("info string %s not recognized as checkbox argument\n", value);
            rebuildEvalTables();
            return true;
        }
    }
    return false;
}

}  // namespace

void rebuildEvaluation() {
    deriveEvalTables();
    // The scores the table holds were computed with the old weights.
    ttClear();
}

SearchOptions searchOptionsInForce() {
    const OptionValues& v = optionValues;
    return SearchOptions{.multiPV = v.multiPV,
                         .useLmr = v.useLmr != 0,
                         .nullMovePruning = v.nullMovePruning != 0,
                         .analyseMode = v.analyseMode != 0,
                         .minimalReporting = v.minimalReporting != 0,
                         .threads = v.threads,
                         .internalDeepeningDepth = v.internalDeepeningDepth,
                         .futilityDepth = 2 * v.futilityPlies,
                         .clearTableEachSearch = v.deterministic != 0,
                         .pollInterval = cpuSwitch > 0 ? cpuSwitch * 1024 : DefaultPollInterval};
}

void printOptionLines() {
    const OptionValues& v = optionValues;
    std::printf("option name Ponder type check default true\n");
    std::printf("option name Hash type spin default %d min %d max %d\n", v.hash, MinHash, MaxHash);
    std::printf("option name OwnBook type check default %s\n", boolText(v.ownBook));
    std::printf("option name MultiPV type spin default %d min %d max %d\n", v.multiPV, MinMultiPv, MaxMultiPv);
    std::printf("option name Book File type string default %s\n", v.bookFile.c_str());
    if constexpr (!EarlyOptionSet) std::printf("option name Log File type string default %s\n", v.logFile.c_str());
    std::printf("option name Clear Hash type button\n");
    for (const CheckOption& o : checkOptions)
        if (o.present) std::printf("option name %s type check default %s\n", o.name, boolText(*o.value));
    for (const SpinOption& o : spinOptions)
        if (o.present)
            std::printf("option name %s type spin default %d min %d max %d\n", o.name, *o.value, o.minimum, o.maximum);
    std::fputs(evalParameterOptionLines().c_str(), stdout);
}

void setOption(const std::vector<std::string_view>& tokens, std::string_view rawLine) {
    // Words after "name" form the name, joined by single blanks; the value
    // is the rest of the raw line after "value" and one character, so file
    // names keep their blanks.
    std::string name;
    std::string value = "  ";
    bool inName = false;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        if (tokens[i] == "name") {
            inName = true;
        } else if (tokens[i] == "value") {
            if constexpr (LowerCaseOptionValues) {
                value = joinedWords(std::span(tokens).subspan(i + 1));
            } else {
                const std::size_t at = rawLine.find("value");
                value = std::string(rawLine.substr(std::min(rawLine.size(), at + 6)));
            }
            break;
        } else if (inName) {
            name.append(name.empty() ? "" : " ").append(tokens[i]);
        }
    }
    name = lowerCase(name);
    if constexpr (LowerCaseOptionValues) value = lowerCase(value);

    // The table must not change under a running search: a new size or a
    // clearing waits for the search to end.
    if (searching && (name == "hash" || name == "clear hash")) {
        deferredLines.emplace_back(rawLine);
        return;
    }

    if (setEvalParameter(name, readNumber(value))) {
        rebuildEvalTables();
        return;
    }
    const bool tableOption = setTableOption(name, value);
    applyThreadOption();
    applyIdleChanges();
    if (tableOption) return;
    if (name == "hash") {
        setHash(value);
    } else if (name == "multipv") {
        optionValues.multiPV = std::clamp(readNumber(value), MinMultiPv, MaxMultiPv);
    } else if (name == "ownbook") {
        optionValues.ownBook = lowerCase(value) == "true";
        openBook();
    } else if (name == "ponder") {
        optionValues.ponder = lowerCase(value) == "true";
        if constexpr (EarlyFrontEnd) logLine("Ponder set to %d\n", optionValues.ponder);
    } else if (name == "book file") {
        optionValues.bookFile = value.substr(0, MaxBookFileName);
        informString("info string book file is %s\n", optionValues.bookFile);
        openBook();
    } else if (name == "log file" && !EarlyFrontEnd) {
        optionValues.logFile = value.substr(0, MaxLogFileName);
        informString("info log file is %s\n", optionValues.logFile);
        openLog(optionValues.logFile);
    } else if (name == "clear hash") {
        ttClear();
        std::printf("info string Clearing Hash\n");
        std::fflush(stdout);
    } else {
        informString("info string %s not recognized\n", name);
    }
}

void applyDeferredOptions() {
    std::vector<std::string> lines;
    lines.swap(deferredLines);
    for (const std::string& line : lines) setOption(tokenize(line), line);
    applyIdleChanges();
}

}  // namespace varnok
