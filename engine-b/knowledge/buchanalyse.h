// Measures of a text book: how likely each position is to be reached when
// both sides play from the book by its weights, the entropy of that
// distribution, and the exit positions where the book ends.
#pragma once

#include <string>

#include "textbuch.h"

namespace halveric {

// Entropy in bits over the positions the book reaches.
double buchEntropie(const Textbuch_t& buch);

// Writes "probability FEN" for every position all of whose weighted moves
// lead out of the book, each once. False when the file cannot be written.
bool schreibeAustritte(const Textbuch_t& buch, const std::string& datei);

}  // namespace halveric
