// The "book" command family: building, keeping and exporting the learning
// store, and measuring text books.
#pragma once

#include <memory>

namespace halveric {

class Ausgabe_t;
struct Lernspeicher_t;

// Carries out one "book ..." line on the store (made or discarded as the
// command asks). The entropy and one "info string book ..." line that names
// the sub-command that ran and what it did go to the output channel; errors
// and progress go to standard error.
void buchBefehl(std::unique_ptr<Lernspeicher_t>& speicher, const char* zeile, Ausgabe_t& ausgabe);

}  // namespace halveric
