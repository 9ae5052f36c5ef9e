/*
 * Turns the tokens after "go" into a GoRequest. A leading "perft" takes only a depth. Otherwise
 * key words set the limits, and a "searchmoves" list collects move texts until the next key word.
 */
#include "front/go_command.h"

#include <algorithm>

#include "front/tokenizer.h"

namespace varnok {

GoRequest parseGo(std::span<const std::string_view> tokens) {
    GoRequest go;
    if (!tokens.empty() && tokens[0] == "perft") {
        go.perft = true;
        // The depth is capped at 2^30 so that it fits an int; for example, a token of 5000000000
        // gives 1073741824.
        go.perftDepth = tokens.size() > 1 ? int(std::min<std::uint64_t>(parseNumber(tokens[1]), 1u << 30)) : 0;
        return go;
    }
    bool inSearchMoves = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string_view t = tokens[i];
        // Takes the next token as the number and steps past it; a key word that ends the tokens
        // reads 0.
        const auto value = [&] { return i + 1 < tokens.size() ? parseNumber(tokens[++i]) : 0; };
        const bool keyWord = t == "infinite" || t == "ponder" || t == "wtime" || t == "btime" || t == "winc" ||
                             t == "binc" || t == "movestogo" || t == "movetime" || t == "depth" || t == "nodes" ||
                             t == "searchmoves";
        // Any key word closes a running searchmoves list, so "searchmoves e2e4 depth 5" collects
        // only "e2e4 ".
        if (keyWord) inSearchMoves = false;
        if (t == "infinite") go.infinite = true;
        else if (t == "ponder") go.ponder = true;
        else if (t == "wtime") go.whiteTime = value();
        else if (t == "btime") go.blackTime = value();
        else if (t == "winc") go.whiteIncrement = value();
        else if (t == "binc") go.blackIncrement = value();
        else if (t == "movestogo") go.movesToGo = value();
        else if (t == "movetime") go.moveTime = value();
        else if (t == "depth") go.depth = value();
        else if (t == "nodes") go.nodeLimit = value();
        else if (t == "searchmoves") inSearchMoves = true;
        else if (inSearchMoves) go.searchMoves.append(t).append(" ");
        else break;
    }
    return go;
}

}  // namespace varnok
