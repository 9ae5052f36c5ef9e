// The export of the learning store as a text book: the results are backed up
// the move tree from the initial position, each move gets a value from its
// mean result and its weight, and the moves within a window of the best are
// written with weights 0..99.
#pragma once

#include <string>

#include "lernspeicher.h"

namespace halveric {

// Backs a copy of the store up (filling value, mean and spread of every
// record reachable from the initial position, and blending the children's
// sums into their parents) and writes the book; `breite` is the value window
// at the root. The store itself is left as it was, so that a failed export can
// be tried again and a store saved after it is the one learned. False when
// the file cannot be written.
bool exportiereTextbuch(Lernspeicher_t speicher, const std::string& datei, double breite);

}  // namespace halveric
