#include "eval/king_pawn_table.h"

#include <memory>

#include "board/attacks.h"

namespace varnok {

namespace {

std::array<std::uint8_t, KingPawnTableBits / 8> kingPawnBits;

// In the table's frame the pawn stands on files a to d, ranks 2 to 7, and
// moves toward rank 1.
constexpr int PawnSquares = 24;
constexpr int pawnSlot(int pawn) { return 4 * (rankOf(pawn) - 1) + fileOf(pawn); }
constexpr int tableIndex(int pawn, int strongKing, int weakKing, bool strongToMove) {
    return ((pawnSlot(pawn) * 64 + strongKing) * 64 + weakKing) * 2 + int(strongToMove);
}

// The squares next to any member of b.
Bitboard kingSpread(Bitboard b) {
    Bitboard spread = 0;
    while (b) spread |= kingAttacks[popLowest(b)];
    return spread;
}

// The pawn has just promoted on q and the weak king is to move. A queen
// wins unless it is taken or gives stalemate; where it stalemates, a rook
// may still win.
bool promotionWins(int strongKing, int weakKing, int q) {
    for (const bool queen : {true, false}) {
        // The weak king does not shelter the squares behind it from the piece.
        const Bitboard blockers = squareBB(strongKing);
        const Bitboard pieceAttacks = queen ? queenAttacks(q, blockers) : rookAttacks(q, blockers);
        const Bitboard moves = kingAttacks[weakKing] & ~kingAttacks[strongKing] & ~pieceAttacks;
        if (moves & squareBB(q)) return false;
        if (moves) return true;
        if (pieceAttacks & squareBB(weakKing)) return true;
    }
    return false;
}

// Won positions by the strong king's square, one bit per weak king square.
using WinSets = std::array<std::array<Bitboard, SquareCount>, PawnSquares>;

// Solves the positions of one pawn square; every square closer to
// promotion is solved already.
void solvePawnSquare(int pawn, WinSets& strongToMove, WinSets& weakToMove) {
    const int slot = pawnSlot(pawn);
    const Bitboard pawnAttacks = pawnAttacksBB(Black, squareBB(pawn));
    const int push = pawn - 8;

    std::array<Bitboard, SquareCount> legal{}, decided{};
    for (int sk = 0; sk < SquareCount; ++sk) {
        if (sk == pawn) continue;
        legal[sk] = ~(kingAttacks[sk] | squareBB(sk) | squareBB(pawn));
        // The pawn takes the king.
        Bitboard wins = legal[sk] & pawnAttacks;
        if (push != sk) {
            if (rankOf(pawn) == 1) {
                for (Bitboard b = legal[sk] & ~squareBB(push); b;) {
                    const int wk = popLowest(b);
                    if (promotionWins(sk, wk, push)) wins |= squareBB(wk);
                }
            } else {
                wins |= weakToMove[pawnSlot(push)][sk] & legal[sk];
                if (rankOf(pawn) == 6 && push - 8 != sk)
                    wins |= weakToMove[pawnSlot(push - 8)][sk] & legal[sk] & ~squareBB(push);
            }
        }
        decided[sk] = wins;
    }

    std::array<Bitboard, SquareCount>& strong = strongToMove[slot];
    std::array<Bitboard, SquareCount>& weak = weakToMove[slot];
    strong = decided;
    for (bool changed = true; changed;) {
        changed = false;
        for (int sk = 0; sk < SquareCount; ++sk) {
            if (sk == pawn) continue;
            // Taking an undefended pawn is a step onto a square that is never won.
            const Bitboard steps = ~(kingAttacks[sk] | squareBB(sk) | pawnAttacks);
            const Bitboard canMove = kingSpread(steps);
            const Bitboard canEscape = kingSpread(steps & ~strong[sk]);
            weak[sk] = legal[sk] & ~canEscape & (canMove | pawnAttacks);
        }
        for (int sk = 0; sk < SquareCount; ++sk) {
            if (sk == pawn) continue;
            Bitboard wins = decided[sk];
            for (Bitboard b = kingAttacks[sk] & ~squareBB(pawn); b;) wins |= weak[popLowest(b)] & legal[sk];
            if (wins != strong[sk]) {
                strong[sk] = wins;
                changed = true;
            }
        }
    }
}

}  // namespace

void buildKingPawnTable() {
    const auto strongToMove = std::make_unique<WinSets>();
    const auto weakToMove = std::make_unique<WinSets>();
    for (int rank = 1; rank <= 6; ++rank)
        for (int file = 0; file < 4; ++file) solvePawnSquare(rank * 8 + file, *strongToMove, *weakToMove);

    kingPawnBits.fill(0);
    for (int rank = 1; rank <= 6; ++rank)
        for (int file = 0; file < 4; ++file) {
            const int pawn = rank * 8 + file;
            for (int sk = 0; sk < SquareCount; ++sk)
                for (int wk = 0; wk < SquareCount; ++wk)
                    for (const bool strongMoves : {false, true}) {
                        const WinSets& wins = strongMoves ? *strongToMove : *weakToMove;
                        if (!((wins[pawnSlot(pawn)][sk] >> wk) & 1)) continue;
                        const int index = tableIndex(pawn, sk, wk, strongMoves);
                        kingPawnBits[index >> 3] |= std::uint8_t(1 << (index & 7));
                    }
        }
}

bool kingPawnTableBit(int index) { return (kingPawnBits[index >> 3] >> (index & 7)) & 1; }

bool kingPawnWins(Color strong, int strongKing, int weakKing, int pawn, bool strongToMove) {
    int flip = strong == White ? 56 : 0;
    if (fileOf(pawn) >= 4) flip ^= 7;
    pawn ^= flip;
    // A hand-made position may hold a pawn on its first or last rank.
    if (rankOf(pawn) < 1 || rankOf(pawn) > 6) return false;
    return kingPawnTableBit(tableIndex(pawn, strongKing ^ flip, weakKing ^ flip, strongToMove));
}

}  // namespace varnok
