// What the protocol tests of the book share: three games long enough to be
// learned, and the top moves of a text book written by an export.
#pragma once

#include <set>
#include <sstream>
#include <string>

#include "temp_ordner.h"

const char* const SpielE4 =
    "[White \"a\"][Black \"b\"][Result \"1-0\"]\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 "
    "7. Bb3 d6 8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 11. c4 c6 12. cxb5 axb5 13. Nc3 Bb7 14. Bg5 b4 15. Nb1 h6 "
    "16. Bh4 c5 17. dxe5 Nxe4 18. Bxe7 Qxe7 19. exd6 Qf6 20. Nbd2 Nxd6 1-0\n\n";
const char* const SpielD4 =
    "[White \"a\"][Black \"b\"][Result \"0-1\"]\n1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 5. e3 O-O 6. Nf3 Nbd7 "
    "7. Rc1 c6 8. Bd3 dxc4 9. Bxc4 Nd5 10. Bxe7 Qxe7 11. O-O Nxc3 12. Rxc3 e5 13. Qc2 exd4 14. exd4 Nf6 "
    "15. Re1 Qd6 16. Ne5 Be6 17. Bxe6 fxe6 18. Nc4 Qd5 19. Ne3 Qd6 20. Qb3 b6 0-1\n\n";
const char* const SpielC4 =
    "[White \"a\"][Black \"b\"][Result \"1-0\"]\n1. c4 e5 2. Nc3 Nf6 3. g3 d5 4. cxd5 Nxd5 5. Bg2 Nb6 6. Nf3 Nc6 "
    "7. O-O Be7 8. d3 O-O 9. a3 Be6 10. b4 f6 11. Bb2 Qe8 12. Ne4 Qf7 13. Nc5 Bxc5 14. bxc5 Nd5 15. Qc2 Rfd8 "
    "16. Rfc1 Rd7 17. Nd2 Rad8 1-0\n\n";

// The moves (first token) of the top list of a text book written by the
// export: one per line at the line's start.
inline std::set<std::string> wurzelzuege(const std::string& buch, bool mitGewicht) {
    std::set<std::string> z;
    for (const std::string& zeile : zeilenVon(buch)) {
        std::istringstream ein(zeile);
        std::string zug;
        int gewicht;
        if (zeile.rfind("  ", 0) == 0 && zeile.size() > 2 && zeile[2] != ' ' && (ein >> zug >> gewicht) &&
            (!mitGewicht || gewicht > 0))
            z.insert(zug);
    }
    return z;
}

