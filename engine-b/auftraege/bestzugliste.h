// The best-move job ("--CSVN"): every position of a file is searched for one
// second by four workers, and each is written back with its best move as an
// EPD "bm" operation, in the order of the input.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace halveric {

// Finished lines waiting for their turn. Once more than 100 wait, the lowest
// ones that follow the last written line without a gap are written, at most
// 60 in one piece; the rest goes at the end.
class Bestzugtabelle_t {
public:
    explicit Bestzugtabelle_t(std::function<void(const std::string&)> schreibe) : schreibe_(std::move(schreibe)) {}

    // The result of input line `zeile` (from 1); no text writes nothing for it.
    void lege(long zeile, std::optional<std::string> text);
    void leere();

private:
    void schreibeBis(std::size_t hoechstens, bool luecken);

    std::function<void(const std::string&)> schreibe_;
    std::map<long, std::optional<std::string>> wartend_;
    long naechste_ = 1;
};

// The best-move text of one position (its first FEN fields; what follows them
// is ignored): the coordinate move, or "(not found)" when the search finds no
// legal move or the text is not a position.
std::string bestzugVon(const std::string& position);

// The whole job; the program's exit status.
int bestzugliste(const std::string& eingabe, const std::string& ausgabe);

}  // namespace halveric
