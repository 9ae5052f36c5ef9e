/*
 * Turns the text opening book into a flat array of (position key, weight, move) entries sorted by
 * key. Zerleger cuts the text into whitespace-separated tokens and counts lines for the error
 * messages. leseText walks these tokens with a stack of positions, one for each open list. A move
 * is played on a copy of the top position, its weight is read, a positive weight is recorded under
 * the key of the position before the move, and the copy is pushed as the new list; a "*" pops it.
 * eintraege then finds a position's entries by binary search.
 */
#include "textbuch.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "dateiablage.h"
#include "normierung.h"

namespace halveric {

namespace {

// A longer run is split: "e2e4abcdefgh" yields "e2e4abcde" and then "fgh".
constexpr std::size_t Tokenlaenge = 9;
// Lines deeper than any opening; a file nested deeper is taken as damaged
// rather than followed without end.
constexpr std::size_t HoechsteTiefe = 1000;

class Zerleger {
public:
    explicit Zerleger(const std::string& text) : text_(text) {}

    // The next token of at most 9 characters (a longer run of characters is
    // cut into several); false at the end of the text.
    bool naechstes(std::string& token) {
        // Every byte up to and including the space, control characters among them, separates
        // tokens. Newlines are counted for the line number in messages.
        while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') {
            if (text_[pos_] == '\n') ++zeile_;
            ++pos_;
        }
        if (pos_ >= text_.size()) return false;
        const std::size_t anfang = pos_;
        while (pos_ < text_.size() && pos_ - anfang < Tokenlaenge && static_cast<unsigned char>(text_[pos_]) > ' ')
            ++pos_;
        token.assign(text_, anfang, pos_ - anfang);
        return true;
    }
    long zeile() const { return zeile_; }

private:
    const std::string& text_;
    std::size_t pos_ = 0;
    long zeile_ = 1;
};

bool leseGewicht(const std::string& token, std::int32_t& gewicht) {
    errno = 0;
    char* ende = nullptr;
    const long long wert = std::strtoll(token.c_str(), &ende, 10);
    // The whole token must be a decimal integer: "12x" fails. Values outside the 32-bit range are
    // clamped to its ends.
    if (ende == token.c_str() || *ende) return false;
    gewicht = std::int32_t(std::clamp<long long>(wert, INT32_MIN, INT32_MAX));
    return true;
}

}  // namespace

bool Textbuch_t::lade(const std::string& datei, std::string& fehler) {
    // Cleared first, so a file that cannot be read leaves the book empty.
    eintraege_.clear();
    std::string inhalt, grund;
    if (liesDatei(datei, inhalt, &grund) != Lesung::Gelesen) {
        fehler = "cannot open " + datei + ": " + grund;
        return false;
    }
    return leseText(inhalt, fehler);
}

bool Textbuch_t::leseText(const std::string& text, std::string& fehler) {
    eintraege_.clear();
    std::vector<Bucheintrag_t> gelesen;
    struct Ebene {
        Stellung_t st;
        Stellungsinfo_t info;
    };
    // pfad[0] is the top level; a size of 1 means no list is open.
    std::vector<Ebene> pfad(1);
    setzeGrundstellungMitHistorie(pfad[0].st);
    berechneInfo(pfad[0].st, pfad[0].info);
    Zerleger z(text);
    std::string token;
    const auto scheitern = [&](const std::string& was) {
        fehler = was + " (line " + std::to_string(z.zeile()) + ")";
        return false;
    };
    for (;;) {
        // Text that runs out before the top-level "*" fails. Anything after that "*" is never
        // read.
        if (!z.naechstes(token)) return scheitern("the book ends inside a list");
        // token is never empty here, because naechstes only returns runs of at least one
        // character.
        if (token[0] == '*') {
            if (pfad.size() == 1) break;
            pfad.pop_back();
            continue;
        }
        // Only at the top level; inside a list "startpos" is read as a move and fails.
        if (pfad.size() == 1 && token == "startpos") {
            setzeGrundstellungMitHistorie(pfad[0].st);
            berechneInfo(pfad[0].st, pfad[0].info);
            continue;
        }
        // A copy of the parent, so every sibling move in a list starts from the same position.
        Ebene kind = pfad.back();
        const Zug_t zug = textZuZug(kind.st, token.c_str());
        // Key and normalised move come from the position before the move, because macheSpielzug
        // changes kind.st.
        const std::uint64_t schluessel = normierterSchluessel(kind.st);
        const Zug_t normiert = normierterZug(kind.st, zug);
        if (!zug || !macheSpielzug(kind.st, kind.info, zug)) return scheitern("illegal move " + token);
        std::string gewichtText;
        std::int32_t gewicht;
        if (!z.naechstes(gewichtText) || !leseGewicht(gewichtText, gewicht))
            return scheitern("no weight after " + token);
        // An item with weight 0 or below is not stored, but its list is still opened and read.
        if (gewicht > 0) gelesen.push_back({schluessel, gewicht, normiert});
        // Checked before the push, so the stack never holds more than 1001 levels.
        if (pfad.size() > HoechsteTiefe) return scheitern("lines nested deeper than 1000 moves");
        pfad.push_back(kind);
    }
    // A stable sort keeps the book's order among entries with the same key. A position reached by
    // several lines gathers entries from each of them.
    std::stable_sort(gelesen.begin(), gelesen.end(),
                     [](const Bucheintrag_t& a, const Bucheintrag_t& b) { return a.schluessel < b.schluessel; });
    eintraege_ = std::move(gelesen);
    return true;
}

std::span<const Bucheintrag_t> Textbuch_t::eintraege(const Stellung_t& st) const {
    const std::uint64_t k = normierterSchluessel(st);
    // Compares keys only, so the probe's weight and move do not matter; a missing position gives
    // an empty span.
    const auto [von, bis] = std::equal_range(
        eintraege_.begin(), eintraege_.end(), Bucheintrag_t{k, 0, 0},
        [](const Bucheintrag_t& a, const Bucheintrag_t& b) { return a.schluessel < b.schluessel; });
    return {von, bis};
}

}  // namespace halveric
