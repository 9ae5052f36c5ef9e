#include "front/book_key.h"

#include "board/bitboard.h"
#include "front/book_random.h"

namespace varnok {

Key bookKey(const Position& pos) {
    using namespace book;
    Key key = 0;
    for (Bitboard b = pos.occupied; b;) {
        const int s = popLowest(b);
        const Piece pc = pos.board[s];
        // The format orders the kinds black pawn, white pawn, black knight, ...
        const int kind = 2 * (typeOf(pc) - 1) + (colorOf(pc) == White ? 1 : 0);
        key ^= Random64[PieceIndex + 64 * kind + s];
    }
    constexpr Square rights[4][2] = {{E1, H1}, {E1, A1}, {E8, H8}, {E8, A8}};
    for (int r = 0; r < 4; ++r)
        if (!(pos.castleBlock & (squareBB(rights[r][0]) | squareBB(rights[r][1])))) key ^= Random64[CastleIndex + r];
    // A position sets epSquare only when a pawn of the side to move stands
    // beside the pawn that stepped twice, which is the format's rule too.
    if (pos.epSquare) key ^= Random64[EnPassantIndex + fileOf(lowestSquare(pos.epSquare))];
    if (pos.sideToMove() == White) key ^= Random64[TurnIndex];
    return key;
}

}  // namespace varnok
