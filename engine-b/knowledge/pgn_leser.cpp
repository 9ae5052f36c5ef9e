/*
 * Reads PGN games one at a time, character by character through a 64 KiB buffer, and replays each
 * main-line move on a board as soon as it is read. fuelle keeps one look-ahead character in
 * vorschau_. weiter moves past it, tracking line, column and whether the line held only white
 * space so far. liesToken builds tokens on top of these, and gibZurueck hands one token back to
 * the next liesToken call. leseSpiel drives the tokens through one game and, after a malformed
 * one, skips ahead so the next call starts at the following game; naechstesSpiel repeats leseSpiel
 * until a usable game or the end. Every error goes to standard error with file, line and column.
 */
#include "pgn_leser.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "dateiablage.h"

namespace halveric {

namespace {

// Bytes fetched by one fread, issued only once the previous block has been used up.
constexpr std::size_t Puffergroesse = 1 << 16;
// A damaged file may hold a quote that is never closed; a token never grows
// beyond this, whatever follows.
constexpr std::size_t HoechsteTokenlaenge = 1 << 16;

// Explicit comparisons rather than std::isspace, so EOF and bytes above 127 are simply not white
// space.
bool istWeiss(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool gehoertZumSymbol(int c) {
    // The c != 0 test is needed because strchr finds the string's terminating NUL when searching
    // for 0, which would make a NUL byte part of a symbol.
    return std::isalnum(c) || (c != 0 && std::strchr("_+#=:-/", c) != nullptr);
}

struct PflichtTag {
    const char* name;
    const char* meldung;
};
// Checked in this order once a game's marker has been read, so only the first missing tag of a
// game is reported.
constexpr PflichtTag PflichtTags[] = {
    {"White", "'White' missing (in game above current line)"},
    {"Black", "'Black' missing (in game above current line)"},
    {"Result", "'Result' missing (in game above current line)"},
};

// "*" is not among them: the tokenizer returns it as a single-character token, and leseSpiel
// handles it separately.
bool istErgebnis(const std::string& s) { return s == "1-0" || s == "0-1" || s == "1/2-1/2"; }

}  // namespace

// For example "+2450x" gives 2450, "-" or "?" gives 0, and a long digit run stops at INT_MAX (or
// -INT_MAX with a minus). Clamping inside the loop keeps the long long from overflowing, however
// many digits follow.
int pgnZahl(const std::string& text) {
    const char* p = text.c_str();
    bool negativ = false;
    if (*p == '-' || *p == '+') negativ = *p++ == '-';
    long long wert = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        wert = wert * 10 + (*p - '0');
        if (wert > INT_MAX) wert = INT_MAX;
    }
    return int(negativ ? -wert : wert);
}

// Any other text, "*" included, maps to KeinErgebnis.
int pgnErgebnisCode(const std::string& ergebnis) {
    if (ergebnis == "1-0") return WeissGewinnt;
    if (ergebnis == "0-1") return SchwarzGewinnt;
    if (ergebnis == "1/2-1/2") return Remis;
    return KeinErgebnis;
}

// On failure the buffer stays empty and vorschau_ stays EOF, so every later token read returns
// Ende and leseSpiel returns Ende at once.
PgnLeser_t::PgnLeser_t(const std::string& datei) : name_(datei) {
    datei_ = oeffneLesedatei(datei);
    if (!datei_) {
        fehler("Cannot open file");
        return;
    }
    puffer_.resize(Puffergroesse);
    fuelle();
}

PgnLeser_t::~PgnLeser_t() { schliessen(); }

void PgnLeser_t::schliessen() {
    if (datei_) std::fclose(datei_);
    datei_ = nullptr;
    // EOF in the look-ahead makes any further token read return Ende even though the buffer may
    // still hold bytes.
    vorschau_ = EOF;
}

void PgnLeser_t::fuelle() {
    // Refills only when every byte has been used. After a read error or a close, fread is not
    // called and pufferEnde_ becomes 0, so the look-ahead turns into EOF.
    if (pufferPos_ == pufferEnde_) {
        pufferEnde_ = datei_ && !lesefehler_ ? std::fread(puffer_.data(), 1, puffer_.size(), datei_) : 0;
        pufferPos_ = 0;
        // The games read so far stand; what could not be read counts as the end.
        if (datei_ && !lesefehler_ && std::ferror(datei_)) {
            lesefehler_ = true;
            fehler("read error");
        }
    }
    // Once at the end, each further call yields EOF again, so callers may keep asking.
    vorschau_ = pufferPos_ < pufferEnde_ ? puffer_[pufferPos_++] : EOF;
}

void PgnLeser_t::weiter() {
    // Line and column stop advancing at EOF, so an error at the end reports the position after the
    // last character. A "\r" counts as a column but leaves the line's blank state alone, being
    // white space.
    if (vorschau_ == EOF) return;
    if (vorschau_ == '\n') {
        ++zeile_;
        spalte_ = 1;
        zeileLeer_ = true;
    } else {
        ++spalte_;
        if (!istWeiss(vorschau_)) zeileLeer_ = false;
    }
    fuelle();
}

// Removes everything that carries no token: white space, ";" comments to the end of the line, "%"
// escape lines only when "%" stands in column 1, and "{...}" comments, which do not nest.
void PgnLeser_t::ueberspringeFuellstoff() {
    for (;;) {
        const int c = zeichen();
        if (istWeiss(c)) {
            weiter();
        } else if (c == ';' || (c == '%' && spalte_ == 1)) {
            while (zeichen() != EOF && zeichen() != '\n' && zeichen() != '\r') weiter();
        } else if (c == '{') {
            while (zeichen() != EOF && zeichen() != '}') weiter();
            // Consumes the closing "}"; an unclosed comment runs to EOF, where weiter does
            // nothing.
            weiter();
        } else {
            return;
        }
    }
}

PgnLeser_t::Token PgnLeser_t::liesToken() {
    // A pushed-back token comes back with text_ and einzel_ as they stand, so gibZurueck only
    // works when the next token read follows it directly.
    if (zurueck_) {
        zurueck_ = false;
        return zurueckToken_;
    }
    ueberspringeFuellstoff();
    // Recorded before the first character is consumed, so tokenZeilenanfang_ says whether the
    // token stands first on its line.
    tokenSpalte_ = spalte_;
    tokenZeilenanfang_ = zeileLeer_;
    const int c = zeichen();
    if (c == EOF) return Token::Ende;
    text_.clear();
    if (c == '"') {
        weiter();
        for (;;) {
            int z = zeichen();
            if (z == EOF) return Token::Ende;
            weiter();
            if (z == '"') break;
            if (z == '\\') {
                z = zeichen();
                if (z == EOF) return Token::Ende;
                weiter();
            }
            if (text_.size() < HoechsteTokenlaenge) text_ += char(z);
        }
        return Token::Text;
    }
    // A "$" without digits gives a Nag with empty text.
    if (c == '$') {
        weiter();
        while (std::isdigit(zeichen()) && text_.size() < HoechsteTokenlaenge) {
            text_ += char(zeichen());
            weiter();
        }
        return Token::Nag;
    }
    if (std::strchr("()*.[]", c)) {
        einzel_ = char(c);
        weiter();
        return Token::Einzel;
    }
    // The first character is taken whatever it is, so each call consumes at least one character
    // and the reader cannot stall on an unexpected byte.
    text_ += char(c);
    weiter();
    while (gehoertZumSymbol(zeichen()) && text_.size() < HoechsteTokenlaenge) {
        text_ += char(zeichen());
        weiter();
    }
    // Only all-digit tokens such as move number "12" are numbers (the dot after it is its own
    // token). "1-0" contains "-" and so is a Symbol.
    for (char z : text_)
        if (!std::isdigit(static_cast<unsigned char>(z))) return Token::Symbol;
    return Token::Zahl;
}

// Always returns false so that callers can return it directly; mitText appends the current token's
// text to the message.
bool PgnLeser_t::fehler(const char* meldung, bool mitText) {
    std::fprintf(stderr, "info string PGN-Parser: file %s line %ld char %ld: %s%s\n", name_.c_str(), zeile_, spalte_,
                 meldung, mitText ? text_.c_str() : "");
    return false;
}

// After an error the rest of the game is passed over: up to its termination
// marker, or, once the movetext has begun, up to a "[" that opens a line (the
// tags of the next game, when this one was cut short).
void PgnLeser_t::ueberspringeSpiel(bool zugtextBegonnen) {
    // The "*" or result that ends the skip is consumed, so the next game starts cleanly. A "[" is
    // only taken as the next game's start after movetext, since before that it opens a tag of the
    // same broken game.
    for (;;) {
        const Token t = liesToken();
        if (t == Token::Ende) return;
        if (t == Token::Einzel && einzel_ == '*') return;
        if (t == Token::Symbol && istErgebnis(text_)) return;
        if (t == Token::Einzel && einzel_ == '[' && zugtextBegonnen && tokenZeilenanfang_) {
            gibZurueck(t);
            return;
        }
    }
}

PgnLeser_t::Gelesen PgnLeser_t::leseSpiel(std::vector<Zug_t>& zuege, PgnTags_t& tags) {
    zuege.clear();
    tags.clear();
    // Defaults to "*" so that a game without a Result tag is accepted only with a "*" marker, and
    // is then rejected by the required-tag check as "'Result' missing". Ending it with "1-0"
    // instead is reported as a marker mismatch.
    std::string ergebnis = "*";
    setzeGrundstellungMitHistorie(stellung_);
    Stellungsinfo_t info;
    berechneInfo(stellung_, info);
    bool zugtext = false;

    // Skipping is turned off where the game's end has already been read (the marker), at EOF, or
    // where the "[" was handed back for the next game.
    const auto fehlerhaft = [&](const char* meldung, bool mitText, bool ueberspringen) {
        fehler(meldung, mitText);
        ++fehlerhafte_;
        if (ueberspringen) ueberspringeSpiel(zugtext);
        return Gelesen::Fehler;
    };

    if (!datei_) return Gelesen::Ende;
    for (;;) {
        Token t = liesToken();
        switch (t) {
            case Token::Ende:
                return Gelesen::Ende;
            case Token::Zahl:
            case Token::Nag:
                break;
            case Token::Text:
                return fehlerhaft("unexpected string ", true, true);
            case Token::Einzel:
                if (einzel_ == '.') break;
                // Variations are passed over by counting nested parentheses; their moves are never
                // checked or played.
                if (einzel_ == '(') {
                    for (int tiefe = 1; tiefe > 0;) {
                        t = liesToken();
                        if (t == Token::Ende) return fehlerhaft("unexpected end of file", false, false);
                        if (t == Token::Einzel && einzel_ == '(') ++tiefe;
                        if (t == Token::Einzel && einzel_ == ')') --tiefe;
                    }
                    break;
                }
                if (einzel_ == ')') return fehlerhaft("unexpected ')'", false, true);
                if (einzel_ == ']') return fehlerhaft("unexpected ']'", false, true);
                if (einzel_ == '[') {
                    // Tags opening a line after the moves began belong to the
                    // next game: this one was cut short.
                    if (zugtext && tokenZeilenanfang_) {
                        gibZurueck(t);
                        return fehlerhaft("termination marker missing", false, false);
                    }
                    t = liesToken();
                    if (t == Token::Ende) return Gelesen::Ende;
                    if (t != Token::Symbol) return fehlerhaft("symbol expected", false, true);
                    const std::string name = text_;
                    t = liesToken();
                    if (t == Token::Ende) return Gelesen::Ende;
                    if (t != Token::Text) return fehlerhaft("String erwartet", false, true);
                    // A repeated tag name keeps its last value.
                    tags[name] = text_;
                    if (name == "Result") {
                        ergebnis = text_;
                    } else if (name == "FEN") {
                        if (!leseFenMitZaehlern(stellung_, text_.c_str()))
                            return fehlerhaft("illegal FEN ", true, true);
                        berechneInfo(stellung_, info);
                    }
                    t = liesToken();
                    if (t == Token::Ende) return Gelesen::Ende;
                    if (t != Token::Einzel || einzel_ != ']') return fehlerhaft("']' expected", false, true);
                    break;
                }
                // "*": the termination marker of a game without result.
                text_.assign(1, '*');
                [[fallthrough]];
            case Token::Symbol:
                if (text_ == "*" || istErgebnis(text_)) {
                    if (text_ != ergebnis)
                        return fehlerhaft("Game termination marker different from Result", false, false);
                    for (const auto& [pflicht, meldung] : PflichtTags)
                        if (!tags.count(pflicht)) return fehlerhaft(meldung, false, false);
                    return Gelesen::Spiel;
                }
                // Set before the move is checked, so a failing first move already counts as
                // movetext when the game is skipped.
                zugtext = true;
                const Zug_t zug = sanZuZug(stellung_, text_.c_str());
                if (!zug || !macheSpielzug(stellung_, info, zug)) {
                    // A move cut off by the end of the file ends a game that has no marker anyway.
                    if (zeichen() == EOF) return Gelesen::Ende;
                    return fehlerhaft("illegal move ", true, true);
                }
                zuege.push_back(zug);
                break;
        }
    }
}

bool PgnLeser_t::naechstesSpiel(std::vector<Zug_t>& zuege, PgnTags_t* tags, int* ergebnis, std::string* fen,
                                int* weissElo, int* schwarzElo) {
    // Reset first so that, at the end of the file, the caller sees KeinErgebnis; the other outputs
    // keep their values then.
    if (ergebnis) *ergebnis = KeinErgebnis;
    PgnTags_t eigene;
    PgnTags_t& t = tags ? *tags : eigene;
    for (;;) {
        const Gelesen g = leseSpiel(zuege, t);
        if (g == Gelesen::Ende) return false;
        if (g == Gelesen::Fehler) continue;
        const auto wert = [&t](const char* name) {
            const auto it = t.find(name);
            return it == t.end() ? 0 : pgnZahl(it->second);
        };
        const int weiss = wert("WhiteElo"), schwarz = wert("BlackElo");
        // A missing or unreadable rating reads as 0 and passes. A game skipped here is not counted
        // among the malformed ones.
        if (weiss < -1 || schwarz < -1) continue;
        if (weissElo) *weissElo = weiss;
        if (schwarzElo) *schwarzElo = schwarz;
        if (fen) {
            const auto it = t.find("FEN");
            *fen = it == t.end() ? std::string() : it->second;
        }
        if (ergebnis) *ergebnis = pgnErgebnisCode(t.count("Result") ? t.at("Result") : std::string("*"));
        return true;
    }
}

}  // namespace halveric
