#include "eval/endings.h"

#include <algorithm>
#include <cstdlib>

#include "eval/king_pawn_table.h"
#include "eval/masks.h"

namespace varnok {

namespace {

using masks::Distance;

// The side that holds the ending's pieces, and its frame: every square seen
// so that it advances toward rank 8.
struct StrongSide {
    Color colour;
    int sign;

    StrongSide(const Position& pos, PieceType onlyStrongHas)
        : colour(pos.pieces(White, onlyStrongHas) ? White : Black), sign(colour == White ? 1 : -1) {}

    int relative(int s) const { return colour == White ? s : masks::flipRank(s); }
    int relativeRank(int s) const { return masks::relativeRank(colour, s); }
    // The square on the strong side's eighth rank in front of the pawn.
    int queeningSquare(int pawn) const { return colour == White ? 56 + fileOf(pawn) : fileOf(pawn); }
};

int manhattan(int a, int b) { return std::abs(fileOf(a) - fileOf(b)) + std::abs(rankOf(a) - rankOf(b)); }

bool onLightSquare(int s) { return (masks::LightSquares >> s) & 1; }

bool isRookFile(int s) { return fileOf(s) == 0 || fileOf(s) == 7; }

}  // namespace

int evaluateBishopKnightMate(const Position& pos, double& scale) {
    scale = 0.0;
    const StrongSide strong(pos, Knight);
    const int weakKing = pos.kingSquare(~strong.colour);
    const int bishop = lowestSquare(pos.pieces(strong.colour, Bishop));
    const int knight = lowestSquare(pos.pieces(strong.colour, Knight));
    // The mate needs a corner that the bishop covers.
    const int cornerDist = onLightSquare(bishop) ? std::min(manhattan(weakKing, A8), manhattan(weakKing, H1))
                                                 : std::min(manhattan(weakKing, A1), manhattan(weakKing, H8));
    return strong.sign * (5000 - 200 * cornerDist - 80 * Distance[pos.kingSquare(strong.colour)][weakKing] -
                          40 * Distance[weakKing][knight]);
}

int evaluateKingPawn(const Position& pos, double& scale) {
    scale = 0.0;
    const StrongSide strong(pos, Pawn);
    const int pawn = lowestSquare(pos.pieces(strong.colour, Pawn));
    const bool wins = kingPawnWins(strong.colour, pos.kingSquare(strong.colour), pos.kingSquare(~strong.colour), pawn,
                                   pos.sideToMove() == strong.colour);
    return strong.sign * (wins ? 6500 + 160 * strong.relativeRank(pawn) : 30);
}

int evaluateKnightPawn(const Position& pos, double& scale) {
    scale = 0.0;
    const StrongSide strong(pos, Pawn);
    const int pawn = lowestSquare(pos.pieces(strong.colour, Pawn));
    const int knight = lowestSquare(pos.pieces(strong.colour, Knight));
    const int strongKing = pos.kingSquare(strong.colour), weakKing = pos.kingSquare(~strong.colour);
    const int queening = strong.queeningSquare(pawn);
    const int rank = strong.relativeRank(pawn);
    // The knight cannot drive the king out of the corner in front of a rook pawn.
    if (isRookFile(pawn) && rank == 6 && Distance[weakKing][queening] <= 1)
        return strong.sign * 5 * (10 - Distance[strongKing][queening]);
    return strong.sign * (4200 + 50 * Distance[weakKing][pawn] - 50 * Distance[strongKing][pawn] - 100 * (7 - rank) -
                          30 * Distance[knight][pawn]);
}

int evaluateBishopPawn(const Position& pos, double& scale) {
    scale = 0.0;
    const StrongSide strong(pos, Pawn);
    const int pawn = lowestSquare(pos.pieces(strong.colour, Pawn));
    const int bishop = lowestSquare(pos.pieces(strong.colour, Bishop));
    const int queening = strong.queeningSquare(pawn);
    const int w = Distance[pos.kingSquare(~strong.colour)][queening];
    const int k = Distance[pos.kingSquare(strong.colour)][queening];
    const int d = 7 - strong.relativeRank(pawn);
    const int t = pos.sideToMove() != strong.colour;
    // The wrong bishop cannot drive the defending king from the queening corner.
    const bool wrongBishop = onLightSquare(bishop) != onLightSquare(queening);
    if (isRookFile(pawn) && wrongBishop && d + t >= w && w < k + t) return strong.sign * 10 * std::max(5, w - k - d + 12);
    return strong.sign * (4400 + 20 * w - 20 * k - 100 * d);
}

int evaluateRookPawn(const Position& pos, double& scale) {
    const StrongSide strong(pos, Pawn);
    const int pawn = strong.relative(lowestSquare(pos.pieces(strong.colour, Pawn)));
    const int weakKing = strong.relative(pos.kingSquare(~strong.colour));
    const int weakRook = strong.relative(lowestSquare(pos.pieces(~strong.colour, Rook)));
    const bool pawnFar = rankOf(pawn) >= 5;
    if (rankOf(weakKing) < 6 || fileOf(weakKing) != fileOf(pawn)) {
        scale = 0.5;
        return strong.sign * 500;
    }
    // The defending king blocks the pawn: its rook checks from behind once
    // the pawn is far, or holds its sixth rank while the pawn is not.
    if (rankOf(weakRook) <= 1 && pawnFar) {
        scale = 0.158;
        return strong.sign * 50;
    }
    if (pawnFar || rankOf(weakRook) != 5) {
        scale = 0.387;
        return strong.sign * 300;
    }
    scale = 0.158;
    return strong.sign * 50;
}

}  // namespace varnok
