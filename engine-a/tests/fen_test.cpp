/*
 * Tests reading a position from FEN text and writing it back, and the hash keys that reading
 * produces. Each case builds a Position through the fromFen helper or readFen, then checks
 * writeFen output, the key, pawnKingKey and materialKey, or fields such as epSquare and
 * castleBlock. computeKey recomputes the key from scratch, so a match shows the incrementally
 * built key agrees with it. The last test covers moveText, which turns an encoded move into
 * coordinate text.
 */
#include <set>

#include <gtest/gtest.h>

#include "board/keys.h"
#include "board_helpers.h"

namespace varnok {
namespace {

using test::fromFen;

// Empty text reads as StartFen: all three keys match, and a freshly read position starts at ply
// zero with no previous position and points at thread 0's history table.
TEST(Fen, EmptyTextIsTheStartPosition) {
    const Position empty = fromFen("");
    const Position start = fromFen(std::string(StartFen));
    EXPECT_EQ(empty.key, start.key);
    EXPECT_EQ(empty.pawnKingKey, start.pawnKingKey);
    EXPECT_EQ(empty.materialKey, start.materialKey);
    EXPECT_EQ(writeFen(empty), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    EXPECT_EQ(empty.ply, 0);
    EXPECT_EQ(empty.previous, nullptr);
    EXPECT_EQ(empty.historyTable, &threadRecords[0].historyTable);
}

// The en passant field is kept only when the side to move has a pawn that can capture there.
// Otherwise epSquare stays empty and the key equals the key without the field, though lastMove is
// still set.
TEST(Fen, EnPassantFieldSetsTheSquareOnlyWhenACaptureIsPossible) {
    const Position afterE4 = fromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(afterE4.lastMove, 0x031C);
    EXPECT_EQ(afterE4.epSquare, 0u);
    EXPECT_EQ(afterE4.key, fromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1").key);

    const Position capturable = fromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
    EXPECT_EQ(capturable.lastMove, 0x0CE3);
    EXPECT_EQ(capturable.epSquare, squareBB(D6));
    EXPECT_EQ(capturable.key, computeKey(capturable));
    EXPECT_NE(capturable.key, fromFen("4k3/8/8/3pP3/8/8/8/4K3 w - -").key);
    EXPECT_EQ(writeFen(capturable), "4k3/8/8/3pP3/8/8/8/4K3 w - d6");

    // A field that does not fit the side to move, or names no pawn that
    // stepped, offers no capture.
    EXPECT_EQ(fromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d3").epSquare, 0u);
    EXPECT_EQ(fromFen("4k3/8/8/4P3/8/8/8/4K3 w - d6").epSquare, 0u);
}

// writeFen emits exactly placement, side, castling and en passant, so four-field text survives a
// round trip; the d3 case keeps its field because the e4 pawn can take.
TEST(Fen, WriterReturnsTheFourFieldsRead) {
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", "r3k2r/8/8/8/8/8/8/R3K2R b Kq -",
                            "4k3/8/8/8/3Pp3/8/8/4K3 b - d3"}) {
        EXPECT_EQ(writeFen(fromFen(fen)), fen);
    }
}

// castleBlock bits on b1 and g8 leave computeKey unchanged, while a bit on h1 alters it.
TEST(Fen, KeysSeparateSideToMoveButIgnoreCastleBlockOutsideTheCorners) {
    EXPECT_NE(fromFen("4k3/8/8/8/8/8/8/4K3 w - -").key, fromFen("4k3/8/8/8/8/8/8/4K3 b - -").key);
    Position pos = fromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    const Key before = computeKey(pos);
    pos.castleBlock |= squareBB(B1) | squareBB(G8);
    EXPECT_EQ(computeKey(pos), before);
    pos.castleBlock |= squareBB(H1);
    EXPECT_NE(computeKey(pos), before);
}

// Every one of the 64 subsets of these six squares must give a distinct castleKey.
TEST(Fen, EveryStateOfTheSixCastlingSquaresHasItsOwnKey) {
    std::set<Key> keys;
    const int corners[6] = {A1, E1, H1, A8, E8, H8};
    for (int state = 0; state < 64; ++state) {
        Bitboard block = 0;
        for (int i = 0; i < 6; ++i)
            if (state >> i & 1) block |= squareBB(corners[i]);
        keys.insert(castleKey(block));
    }
    EXPECT_EQ(keys.size(), 64u);
}

// Bishops count by square colour, not square: c1 and a3, both dark, give the same material key.
TEST(Fen, MaterialKeyCountsBishopsBySquareColour) {
    const Key darkBishop = fromFen("4k3/8/8/8/8/8/8/2B1K3 w - -").materialKey;  // c1 is dark
    const Key lightBishop = fromFen("4k3/8/8/8/8/8/8/3BK3 w - -").materialKey;
    EXPECT_NE(darkBishop, lightBishop);
    EXPECT_EQ(darkBishop, fromFen("4k3/8/8/8/8/B7/8/4K3 w - -").materialKey);  // a3 is dark too
}

// readFen fails on a side letter other than w or b, or when the side field is absent; fields after
// it may be missing.
TEST(Fen, SideToMoveMustBeWOrB) {
    Position pos;
    EXPECT_FALSE(readFen(pos, "4k3/8/8/8/8/8/8/4K3 x - -"));
    EXPECT_FALSE(readFen(pos, "4k3/8/8/8/8/8/8/4K3"));
    EXPECT_TRUE(readFen(pos, "4k3/8/8/8/8/8/8/4K3 b"));
}

TEST(Fen, MalformedPlacementStaysOnTheBoard) {
    // Squares past h1 and unknown letters are dropped instead of written anywhere.
    const Position pos = fromFen("rnbqkbnr/pppppppp/99999999/xx/8/8/PPPPPPPP/RNBQKBNRRRRR w KQkq -");
    // Every piece that was placed lies on ranks 1, 2, 7 or 8, and the key still matches a full
    // recomputation.
    EXPECT_EQ(pos.occupied & ~(Rank1BB | Rank2BB | Rank7BB | Rank8BB), 0u);
    EXPECT_EQ(pos.key, computeKey(pos));
}

// Rights for a side whose king is off its e-file home square are dropped on reading, and the other
// side's rights are kept.
TEST(Fen, CastlingRightsNeedTheKingAtHome) {
    EXPECT_EQ(writeFen(fromFen("4k3/8/8/8/8/8/8/R2K3R w KQkq -")), "4k3/8/8/8/8/8/8/R2K3R w kq -");
    EXPECT_EQ(writeFen(fromFen("r3k2r/8/8/8/8/8/8/R4K1R w KQkq -")), "r3k2r/8/8/8/8/8/8/R4K1R w kq -");
}

// The null move prints as 0000, and only promotions add a letter; castling and double steps print
// as plain coordinates.
TEST(MoveText, CoordinatesWithPromotionLetter) {
    EXPECT_EQ(moveText(NullMove), "0000");
    EXPECT_EQ(moveText(encodeMove(B7, A8, PromoteKnight)), "b7a8n");
    EXPECT_EQ(moveText(encodeMove(E1, G1, Castling)), "e1g1");
    EXPECT_EQ(moveText(encodeMove(E2, E4, DoubleStep)), "e2e4");
}

}  // namespace
}  // namespace varnok
