// Castling moves of every shape, as a UCI GUI in Chess960 mode writes them
// (king takes own rook), with the position each one leads to.
#pragma once

#include <string>
#include <vector>

namespace halveric::test {

struct Rochadefall {
    const char* name;
    std::string fen;         // white to move
    std::string zug;         // king takes own rook
    std::string koenigszug;  // the king's two-step, also read where the king starts on e1 ("" elsewhere)
    std::string danach;      // the position after castling
};

inline const std::vector<Rochadefall> Rochadefaelle = {
    {"usual squares, king side", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", "e1h1", "e1g1",
     "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 b kq - 1 1"},
    {"usual squares, queen side", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", "e1a1", "e1c1",
     "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/2KR3R b kq - 1 1"},
    {"king stays on g1", "r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha - 0 1", "g1h1", "",
     "r5kr/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 b ha - 1 1"},
    {"queen side from g1", "r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha - 0 1", "g1a1", "",
     "r5kr/pppppppp/8/8/8/8/PPPPPPPP/2KR3R b ha - 1 1"},
    {"king lands on the rook's square", "1r3kr1/pppppppp/8/8/8/8/PPPPPPPP/1R3KR1 w GBgb - 0 1", "f1g1", "",
     "1r3kr1/pppppppp/8/8/8/8/PPPPPPPP/1R3RK1 b gb - 1 1"},
    {"queen side from f1", "1r3kr1/pppppppp/8/8/8/8/PPPPPPPP/1R3KR1 w GBgb - 0 1", "f1b1", "",
     "1r3kr1/pppppppp/8/8/8/8/PPPPPPPP/2KR2R1 b gb - 1 1"},
    {"rook stays on f1", "3rkr2/pppppppp/8/8/8/8/PPPPPPPP/3RKR2 w FDfd - 0 1", "e1f1", "e1g1",
     "3rkr2/pppppppp/8/8/8/8/PPPPPPPP/3R1RK1 b fd - 1 1"},
    {"rook stays on d1", "3rkr2/pppppppp/8/8/8/8/PPPPPPPP/3RKR2 w FDfd - 0 1", "e1d1", "e1c1",
     "3rkr2/pppppppp/8/8/8/8/PPPPPPPP/2KR1R2 b fd - 1 1"},
    {"king from b1 to g1", "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1", "b1h1", "",
     "rk5r/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 b ha - 1 1"},
    {"king from b1 to c1", "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1", "b1a1", "",
     "rk5r/pppppppp/8/8/8/8/PPPPPPPP/2KR3R b ha - 1 1"},
};

}  // namespace halveric::test
