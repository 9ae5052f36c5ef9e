// Reads games from a PGN file, one at a time: tags, the moves of the main line
// (each checked legal on the board as it is read) and the result. Comments,
// variations, move numbers and annotation glyphs are skipped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "board/stellung.h"

namespace halveric {

using PgnTags_t = std::map<std::string, std::string>;

// Result codes of naechstesSpiel.
enum PgnErgebnis : int { WeissGewinnt = 0, SchwarzGewinnt = 1, Remis = 2, KeinErgebnis = 3 };

class PgnLeser_t {
public:
    // Opens the file and reads its first character. A file that cannot be
    // opened (a folder among them) is reported ("Cannot open file") and the
    // reader stays closed.
    explicit PgnLeser_t(const std::string& datei);
    ~PgnLeser_t();
    PgnLeser_t(const PgnLeser_t&) = delete;
    PgnLeser_t& operator=(const PgnLeser_t&) = delete;

    bool istOffen() const { return datei_ != nullptr; }
    // Opened, and no read error so far (a read error is reported once and
    // then counts as the end of the file).
    bool fehlerfrei() const { return istOffen() && !lesefehler_; }

    enum class Gelesen { Spiel, Fehler, Ende };
    // One game. A malformed game is reported on standard error with its line
    // and column and passed over up to its end, so that the next read starts
    // at the following game.
    Gelesen leseSpiel(std::vector<Zug_t>& zuege, PgnTags_t& tags);

    // The next well-formed game whose ratings are not below -1, with its
    // result code, "FEN" tag (empty without one) and the two ratings; false
    // at the end of the file. Malformed games are skipped (and counted).
    bool naechstesSpiel(std::vector<Zug_t>& zuege, PgnTags_t* tags = nullptr, int* ergebnis = nullptr,
                        std::string* fen = nullptr, int* weissElo = nullptr, int* schwarzElo = nullptr);

    // The position after the last game's moves.
    const Stellung_t& stellung() const { return stellung_; }
    // Malformed games met so far.
    int fehlerhafteSpiele() const { return fehlerhafte_; }

    void schliessen();

private:
    enum class Token { Ende, Text, Nag, Einzel, Symbol, Zahl };

    int zeichen() const { return vorschau_; }
    void weiter();
    void fuelle();
    void ueberspringeFuellstoff();
    Token liesToken();
    void gibZurueck(Token t) {
        zurueck_ = true;
        zurueckToken_ = t;
    }
    bool fehler(const char* meldung, bool mitText = false);
    void ueberspringeSpiel(bool zugtextBegonnen);

    std::FILE* datei_ = nullptr;
    std::string name_;
    std::vector<unsigned char> puffer_;
    std::size_t pufferPos_ = 0, pufferEnde_ = 0;
    int vorschau_ = EOF;
    long zeile_ = 1, spalte_ = 1;
    bool lesefehler_ = false;
    // Where the last token began: the error resynchronisation asks whether a
    // "[" stands first on its line.
    long tokenSpalte_ = 0;
    bool tokenZeilenanfang_ = false;
    bool zeileLeer_ = true;  // nothing but white space so far on the look-ahead's line
    std::string text_;
    char einzel_ = 0;
    bool zurueck_ = false;
    Token zurueckToken_ = Token::Ende;

    Stellung_t stellung_{};
    int fehlerhafte_ = 0;
};

// Leading optional sign and decimal digits, 0 when there are none; saturated.
int pgnZahl(const std::string& text);
int pgnErgebnisCode(const std::string& ergebnis);

}  // namespace halveric
