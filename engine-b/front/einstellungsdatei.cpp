/*
 * Splits the text at '\n', trims the end of each line and keeps, in order, the lines that begin
 * with "setoption ".
 */
#include "einstellungsdatei.h"

#include "search/befehlstext.h"

namespace halveric {

std::vector<std::string> einstellungsbefehle(const std::string& text) {
    std::vector<std::string> befehle;
    for (std::size_t anfang = 0; anfang < text.size();) {
        std::size_t ende = text.find('\n', anfang);
        if (ende == std::string::npos) ende = text.size();
        std::string zeile = text.substr(anfang, ende - anfang);
        schneideLeerzeichenAmEnde(zeile);
        // rfind from position 0 only tests the prefix, so a line with leading blanks is passed
        // over.
        if (zeile.rfind("setoption ", 0) == 0) befehle.push_back(std::move(zeile));
        // After a last line with no newline, anfang passes the end of the text and the loop stops.
        anfang = ende + 1;
    }
    return befehle;
}

}  // namespace halveric
