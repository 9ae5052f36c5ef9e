// Quick judgements of a position that steer pruning and extensions: what
// the last move threatens, what the side not to move threatens in all, and
// whether a move checks.
#pragma once

#include "board/position.h"

namespace varnok {

// What the piece the last move placed threatens among the pieces of the side
// now to move: 2 for a pawn attacking a piece, a minor piece attacking a rook
// or queen, or a rook attacking a queen; 1 when it can win a lesser piece by
// a capture whose exchange value is positive; else 0 (also when no move was
// made).
int createsThreat(const Position& pos);

// What the side not to move threatens, 0 to 19: 15 for a pawn on its seventh
// rank, else the largest gain of one capture on the scale pawn 2, knight 6,
// bishop 7, rook 10, queen 19.
int threatLevel(const Position& pos);

// Whether the pseudo-legal move m checks the enemy king, worked out without
// making it.
bool givesCheck(const Position& pos, Move m);

// givesCheck for the moves of one node. On its first question it notes the
// enemy king's square and the own sliders that at most one piece keeps from
// it; an ordinary move or double step is then judged by a few mask tests,
// the rarer kinds by givesCheck itself.
class CheckTest {
public:
    explicit CheckTest(const Position& pos) : pos_(pos) {}

    bool operator()(Move m);

private:
    // An own slider on a line to the enemy king, the squares between them,
    // and which of those hold a piece (none or one).
    struct SliderLine {
        Bitboard slider;
        Bitboard between;
        Bitboard blocker;
    };

    void prepare();

    const Position& pos_;
    bool prepared_ = false;
    int kingSquare_ = SquareCount;
    int lineCount_ = 0;
    // A side has at most 15 pieces besides its king.
    SliderLine lines_[16];
};

// Legal moves of the side to move, counting stops at 3.
int countLegalReplies(const Position& pos);

}  // namespace varnok
