/*
 * Reads and writes the three-line control file, and carries a finished game's lines into the
 * positions file in three ordered steps. First the note beside the control file is written, then
 * the lines are appended, then the count is rewritten and the note removed. On restart,
 * vollendeAnhang compares the note's game number with the control count to tell which step a stop
 * cut off, and appends again only when the positions file lacks the lines.
 */
#include "testpos_steuerung.h"

#include <algorithm>
#include <cstdio>

#include "knowledge/dateiablage.h"
#include "knowledge/pgn_leser.h"

namespace halveric {

namespace {

// Cuts every trailing byte up to and including the space, so a carriage return left by a CRLF line
// ending goes as well.
void schneideEnde(std::string& s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
}

// Whether `zeilen` stands in `text` as whole lines.
bool enthaeltZeilen(const std::string& text, const std::string& zeilen) {
    // Only a match that starts the text or follows a newline counts. An empty `zeilen` is found at
    // position 0, so it always counts as contained.
    for (std::size_t p = text.find(zeilen); p != std::string::npos; p = text.find(zeilen, p + 1))
        if (p == 0 || text[p - 1] == '\n') return true;
    return false;
}

}  // namespace

bool leseSteuerung(const std::string& datei, Steuerung_t& s) {
    std::string text;
    if (liesDatei(datei, text) != Lesung::Gelesen) return false;
    // Lines that are missing stay empty, which makes the final check fail for a missing first or
    // third line.
    std::string zeile[3];
    std::size_t anfang = 0;
    for (std::string& z : zeile) {
        if (anfang >= text.size()) break;
        // For a last line without a newline, find gives npos and the minimum clamps the end to the
        // text's size.
        const std::size_t ende = std::min(text.find('\n', anfang), text.size());
        z = text.substr(anfang, ende - anfang);
        anfang = ende + 1;
    }
    schneideEnde(zeile[0]);
    schneideEnde(zeile[2]);
    s.positionen = zeile[0];
    // A negative count is read as zero games done.
    s.spiele = std::max(0, pgnZahl(zeile[1]));
    s.pgn = zeile[2];
    return !s.positionen.empty() && !s.pgn.empty();
}

// Writes the same three lines that leseSteuerung reads back, each ending in a newline.
bool schreibeSteuerung(const std::string& datei, const Steuerung_t& s) {
    return ersetzeDatei(datei, s.positionen + "\n" + std::to_string(s.spiele) + "\n" + s.pgn + "\n");
}

std::string anhangsnotiz(const std::string& steuerdatei) { return steuerdatei + ".anhang"; }

namespace {

// The last step: the control file counts the game, and the note goes.
bool zaehleSpiel(const std::string& steuerdatei, Steuerung_t& s, long spiel) {
    s.spiele = spiel;
    if (!schreibeSteuerung(steuerdatei, s)) {
        std::fprintf(stderr, "cannot rewrite the control file %s\n", steuerdatei.c_str());
        return false;
    }
    // The note goes only after the count is written, so a failed rewrite leaves it for a restart
    // to finish.
    std::remove(anhangsnotiz(steuerdatei).c_str());
    return true;
}

}  // namespace

bool schreibeSpiel(const std::string& steuerdatei, Steuerung_t& s, Anhaengedatei_t& positionen, long spiel,
                   const std::string& zeilen) {
    const std::string notiz = anhangsnotiz(steuerdatei);
    // The note comes before the append. A stop right after it leaves a note whose number exceeds
    // the count while the lines are absent, and the restart then appends them.
    if (!ersetzeDatei(notiz, std::to_string(spiel) + "\n" + zeilen)) {
        std::fprintf(stderr, "cannot write %s\n", notiz.c_str());
        return false;
    }
    if (!positionen.schreibe(zeilen)) {
        std::fprintf(stderr, "cannot write to the positions file %s\n", s.positionen.c_str());
        return false;
    }
    return zaehleSpiel(steuerdatei, s, spiel);
}

// Example: the control file counts 41 and the note says 42. If the lines are not at a line start
// in the positions file, they are appended, and then 42 is counted.
bool vollendeAnhang(const std::string& steuerdatei, Steuerung_t& s) {
    const std::string notiz = anhangsnotiz(steuerdatei);
    std::string text, grund;
    const Lesung lesung = liesDatei(notiz, text, &grund);
    // With no note, no step was cut off.
    if (lesung == Lesung::Fehlt) return true;
    const std::size_t kopf = text.find('\n');
    if (lesung == Lesung::Unlesbar || kopf == std::string::npos) {
        std::fprintf(stderr, "cannot read %s%s%s\n", notiz.c_str(), grund.empty() ? "" : ": ", grund.c_str());
        return false;
    }
    const long spiel = pgnZahl(text.substr(0, kopf));
    const std::string zeilen = text.substr(kopf + 1);
    if (spiel > s.spiele) {
        std::string positionen;
        // A missing positions file reads as empty text, so the lines are appended.
        if (liesDatei(s.positionen, positionen, &grund) == Lesung::Unlesbar) {
            std::fprintf(stderr, "cannot read the positions file %s: %s\n", s.positionen.c_str(), grund.c_str());
            return false;
        }
        // Empty note lines always count as present, so only the count is written.
        if (!enthaeltZeilen(positionen, zeilen)) {
            Anhaengedatei_t datei;
            if (!datei.oeffne(s.positionen, false) || !datei.schreibe(zeilen)) {
                std::fprintf(stderr, "cannot write to the positions file %s\n", s.positionen.c_str());
                return false;
            }
            std::fprintf(stderr, "%s: appending the lines of game %ld, which a stop cut off\n",
                         s.positionen.c_str(), spiel);
        }
        return zaehleSpiel(steuerdatei, s, spiel);
    }
    // A note number at or below the count means the count was already written and only the removal
    // was cut off.
    std::remove(notiz.c_str());
    return true;
}

}  // namespace halveric
