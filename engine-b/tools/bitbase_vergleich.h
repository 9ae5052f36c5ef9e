// Checks bitbase files against the independent endgame solver on random
// legal positions of a material, en-passant positions among them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "endspielorakel.h"

namespace halveric::pruefung {

struct Vergleich {
    int stellungen = 0;
    int enPassant = 0;       // positions with an en-passant capture possible
    int unbekannt = 0;       // probes without an answer
    int abweichungen = 0;
    std::vector<std::string> beispiele;  // the first mismatches, as FEN and both values
};

// A random legal position of `material` (a bitbase name such as KTKB) as FEN.
// When both sides have pawns, every third position has an en-passant square.
std::string zufallsstellung(const std::string& material, std::uint64_t& zustand, orakel::Endspielorakel& orakel);

// Probes `anzahl` random positions through a bitbase cache reading `ordner`
// and compares each answer with the solver's.
Vergleich vergleiche(const std::string& material, const std::string& ordner, int anzahl, std::uint64_t saat,
                     orakel::Endspielorakel& orakel);

// Random positions of `material` with what the bitbases in `ordner` say
// about them: +1 won, 0 drawn, -1 lost for the side to move; 3 when only the
// material's own file is there and says White does not win; 2 for no
// answer. For checks by other programs.
std::vector<std::pair<std::string, int>> bitbasenwerte(const std::string& material, const std::string& ordner,
                                                       int anzahl, std::uint64_t saat,
                                                       orakel::Endspielorakel& fuerLegalitaet);

struct Rundlauf {
    bool lesbar = false;
    std::size_t bloecke = 0, konstant = 0, roh = 0, komprimiert = 0;
    std::size_t abweichend = 0;  // blocks whose payload the encoder does not give back byte for byte
};

// Decodes every stored block of ORDNER/NAME.abb, encodes it again and
// compares the result with the stored payload; decodes that again too.
Rundlauf rundlauf(const std::string& ordner, const std::string& name);

}  // namespace halveric::pruefung
