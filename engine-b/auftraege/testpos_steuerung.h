// The files of the training-position job besides the games: the control
// file, and how a finished game's lines reach the positions file, which other
// jobs may append to as well.
//
// A game's lines are held back until the game is finished and then appended
// in one write, so the positions file never holds the lines of an unfinished
// game and a restart never has to cut anything off it. The step from "lines
// appended" to "game counted in the control file" is covered by a note
// beside the control file ("<control>.anhang": the game number, then its
// lines), written before the append and removed after the count: a restart
// that finds it completes the step, appending the lines only if the positions
// file does not hold them yet.
#pragma once

#include <string>

namespace halveric {

// The control file: the positions file, the number of games done, the PGN file.
struct Steuerung_t {
    std::string positionen;
    long spiele = 0;
    std::string pgn;
};

// Reads the three lines (trailing white space cut; a fourth line, written by
// an earlier version, is ignored). False when the file cannot be read or
// names no positions or PGN file.
bool leseSteuerung(const std::string& datei, Steuerung_t& s);
bool schreibeSteuerung(const std::string& datei, const Steuerung_t& s);

std::string anhangsnotiz(const std::string& steuerdatei);

class Anhaengedatei_t;

// Appends the lines of finished game `spiel` to the positions file (open for
// appending) and counts the game in the control file, by the steps above.
// False (and a message on standard error) when a step fails.
bool schreibeSpiel(const std::string& steuerdatei, Steuerung_t& s, Anhaengedatei_t& positionen, long spiel,
                   const std::string& zeilen);

// Completes a step cut short by a stop, before the job reads the positions
// file. False (and a message on standard error) when it cannot.
bool vollendeAnhang(const std::string& steuerdatei, Steuerung_t& s);

}  // namespace halveric
