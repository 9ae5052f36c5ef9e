// Static exchange tests: the captures on one square played out with the least
// valuable attacker first, judged without searching. None of them changes the
// position; each takes the position before the move.
#pragma once

#include "board/position.h"

namespace varnok {

// Exchange values by piece type. The king's 999 puts every exchange in which
// a king is taken, or would have to be, beyond the early-exit margins.
constexpr int ExchangeValue[PieceTypeCount] = {0, 1, 3, 3, 5, 9, 999};

constexpr int NoAttacker = SquareCount;

// The square of the least valuable piece of colour c among `occupied` that
// attacks square s (pawns, knights, bishops, rooks, queens, then the king
// unless kings are barred), the lowest square among several of one kind, or
// NoAttacker.
int leastAttacker(const Position& pos, Color c, int s, Bitboard occupied, bool kingsBarred);

// Whether the move loses material on its target square. The mover is the
// owner of the piece on the move's origin, so the tests also judge a threat
// of the side that is not to move.
bool seeLoses(const Position& pos, Move m);

// The exchange value of the move for its mover, from -99 to 99.
int seeGains(const Position& pos, Move m);

// Whether the piece on the move's origin is safe there: its owner's opponent
// cannot win it by capturing it where it stands.
bool originSafe(const Position& pos, Move m);

}  // namespace varnok
