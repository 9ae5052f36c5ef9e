// " makepos ": every position of a file of exit positions ("probability FEN")
// that is likely enough and still open is searched to a node limit, and the
// best move and score are written in the form " addpos " reads.
#pragma once

#include <optional>
#include <string>

namespace halveric {

// `knoten` is N (the search stops near 5 N nodes), `hashMiB` the table size.
// The number of positions searched; nothing (after a message on standard
// error) when a file cannot be opened, read or written, or both names are
// the same file.
std::optional<long> sucheStellungen(const std::string& eingabe, const std::string& ausgabe, long knoten,
                                    int hashMiB);

}  // namespace halveric
