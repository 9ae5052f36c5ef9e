// The board: FEN, make and take-back details, keys, move text, game-end rules
// and the attack tables.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board.h"
#include "movegen.h"
#include "notation.h"
#include "rules.h"
#include "tables.h"

namespace tovek {
namespace {

// Plays moves given as text; fails the test when one is not accepted.
void play(std::initializer_list<const char*> moves) {
    // A failed ASSERT in this helper returns from the helper only, not from the test, and the
    // remaining moves are not played.
    for (const char* text : moves) {
        MoveCode m = parse_move(text);
        ASSERT_NE(m, NoMove) << text << " in " << write_fen();
        ASSERT_TRUE(make_move(m)) << text;
    }
}

// True when the move is among those that generate_all puts in the list for the side on move.
bool generated(MoveCode m) {
    MoveList list;
    generate_all(list);
    for (const MoveEntry& e : list)
        if (e.move == m) return true;
    return false;
}

TEST(Tables, MagicAttacksMatchRayWalking) {
    // A fixed seed gives the same occupancies on every run.
    std::mt19937_64 random(7);
    for (Square s = 0; s < 64; ++s) {
        for (int i = 0; i < 200; ++i) {
            // ANDing two random words sets each bit with a chance of one quarter, giving boards of
            // about 16 pieces.
            Bitboard occupied = random() & random();
            ASSERT_EQ(rook_attacks(s, occupied), slow_rook_attacks(s, occupied)) << s;
            ASSERT_EQ(bishop_attacks(s, occupied), slow_bishop_attacks(s, occupied)) << s;
        }
    }
}

TEST(Tables, LinesAndDistance) {
    // a8 = 0, h1 = 63: the long diagonal.
    EXPECT_EQ(popcount(Between[0][63]), 6);
    // Seen from b7 (9), the line to h1 loses b7 itself, which is now an end point.
    EXPECT_EQ(Between[9][63], Between[0][63] & ~square_bb(9));
    EXPECT_EQ(popcount(Between[0][7]), 6);
    // a8 and c7 (10) share no rank, file or diagonal, so nothing lies between them.
    EXPECT_EQ(Between[0][10], 0u);
    EXPECT_EQ(Distance[0][63], 7);
    // Distance is the larger of the file and rank gaps: a8 to c7 is 2 files and 1 rank.
    EXPECT_EQ(Distance[0][10], 2);
}

TEST(Fen, RoundTripsAndIgnoresMoveCounters) {
    const char* fens[] = {
        StartFen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - -",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
        "4k3/8/8/8/8/8/8/R3K3 w Q -",
    };
    for (const char* fen : fens) {
        set_from_fen(fen);
        EXPECT_EQ(write_fen(), fen);
        const Key key = board.st->key;
        // Move counters after the four fields must not change the text written back or the key.
        set_from_fen(std::string(fen) + " 12 40");
        EXPECT_EQ(write_fen(), fen);
        EXPECT_EQ(board.st->key, key);
    }
}

TEST(Fen, DropsCastlingAndEnPassantThatCannotBeReal) {
    // No rook on h1 and a8; no pawn that could take on e3.
    set_from_fen("r3k3/8/8/8/4P3/8/8/R3K3 b KQkq e3");
    // Only Q and q stay, the rights whose rook stands on a1 or a8. e3 goes because no black pawn
    // stands on d4 or f4.
    EXPECT_EQ(write_fen(), "r3k3/8/8/8/4P3/8/8/R3K3 b Qq -");
}

TEST(Make, DoubleStepLeavesEnPassantOnlyBesideAnEnemyPawn) {
    set_from_fen(StartFen);
    play({"e2e4"});
    EXPECT_EQ(board.st->ep, 0);
    const Key reached = board.st->key;
    set_from_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
    // The key after e2e4 matches a FEN that gives e3, because loading drops that square too.
    EXPECT_EQ(board.st->key, reached);

    set_from_fen("rnbqkbnr/ppp1pppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR w KQkq -");
    play({"e2e4"});
    EXPECT_EQ(write_fen(), "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
    // With a black pawn on d4 the square stays, and the capture d4e3 parses.
    EXPECT_NE(parse_move("d4e3"), NoMove);
}

TEST(Make, RefusedMoveLeavesTheBoardAsItWas) {
    // The knight on e2 is pinned by the rook on e8; the knight on b3 covers d2.
    set_from_fen("4r1k1/8/8/8/8/1n6/4N3/4K3 w - -");
    const std::string before = write_fen();
    // The root record is copied so its key can be compared after each refused try.
    const StateRecord root = *board.st;
    for (const char* text : {"e2c3", "e1d2"}) {
        const MoveCode m = parse_move(text);
        ASSERT_NE(m, NoMove) << text;
        EXPECT_FALSE(make_move(m)) << text;
        EXPECT_EQ(write_fen(), before);
        // The state pointer back at the stack's base shows that the refused move left no record
        // pushed.
        EXPECT_EQ(board.st, board.stack);
        EXPECT_EQ(board.side, White);
        EXPECT_EQ(board.st->key, root.key);
        // White's only men stay on e2 (52) and e1 (60).
        EXPECT_EQ(board.colours[White], square_bb(52) | square_bb(60));
    }
}

TEST(Castling, NotThroughAttackedSquaresNorOutOfCheck) {
    // Squares: e1 = 60, g1 = 62, c1 = 58.
    const MoveCode shortCastle = make_move_code(60, 62, Castling);
    const MoveCode longCastle = make_move_code(60, 58, Castling);
    set_from_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    EXPECT_TRUE(generated(shortCastle));
    EXPECT_TRUE(generated(longCastle));
    // A black rook on f8 covers f1; one on d8 covers d1.
    set_from_fen("r3kr2/8/8/8/8/8/8/R3K2R w KQq -");
    EXPECT_FALSE(generated(shortCastle));
    EXPECT_TRUE(generated(longCastle));
    set_from_fen("r2rk3/8/8/8/8/8/8/R3K2R w KQ -");
    EXPECT_TRUE(generated(shortCastle));
    EXPECT_FALSE(generated(longCastle));
    // b1 may be attacked: the king does not pass it.
    set_from_fen("1r2k3/8/8/8/8/8/8/R3K2R w KQ -");
    EXPECT_TRUE(generated(longCastle));
    // In check by the rook on e8.
    set_from_fen("4r1k1/8/8/8/8/8/8/R3K2R w KQ -");
    EXPECT_FALSE(generated(shortCastle));
    EXPECT_FALSE(generated(longCastle));
}

TEST(Castling, RightsLostByKingAndRookMovesAndCaptures) {
    set_from_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    play({"e1e2"});
    // A king move drops both white rights and leaves black's.
    EXPECT_EQ(board.st->castling, BlackShort | BlackLong);
    set_from_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    play({"h1h5", "a8a7"});
    // h1h5 loses white's short right, and a8a7 loses black's long one.
    EXPECT_EQ(board.st->castling, WhiteLong | BlackShort);
    set_from_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    play({"a1a8"});
    // a1a8 both moves white's a1 rook and takes black's a8 rook, so both long rights go.
    EXPECT_EQ(board.st->castling, WhiteShort | BlackShort);

    set_from_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    play({"e1g1", "e8c8"});
    // Castling moves the rook as well and leaves no right for either side.
    EXPECT_EQ(write_fen(), "2kr3r/8/8/8/8/8/8/R4RK1 w - -");
}

TEST(Notation, WritesEveryForm) {
    // White has a rook on a1, a king on e1 with the long right, a knight on g1 and pawns on e4 and
    // e7. Black has a rook on a8, a king on h8 and a pawn on d5.
    set_from_fen("r6k/4P3/8/3p4/4P3/8/8/R3K1N1 w Q -");
    struct Case {
        const char* coordinate;
        const char* shortForm;
        const char* fileForm;
        const char* longForm;
    };
    const Case cases[] = {
        {"g1f3", "Nf3", "Ngf3", "Ng1f3"},
        {"e4d5", "exd5", "exd5", "exd5"},
        {"e4e5", "e5", "e5", "e5"},
        {"e7e8q", "e8Q", "e8Q", "e8Q"},
        {"e7e8n", "e8N", "e8N", "e8N"},
        {"e1c1", "Kc1", "Kec1", "Ke1c1"},
    };
    // Castling e1c1 is written as a king move in every algebraic form.
    for (const Case& c : cases) {
        MoveCode m = parse_move(c.coordinate);
        ASSERT_NE(m, NoMove) << c.coordinate;
        EXPECT_EQ(move_to_text(m, Notation::Coordinate), c.coordinate);
        EXPECT_EQ(move_to_text(m, Notation::ShortAlgebraic), c.shortForm);
        EXPECT_EQ(move_to_text(m, Notation::FileDisambiguated), c.fileForm);
        EXPECT_EQ(move_to_text(m, Notation::LongAlgebraic), c.longForm);
    }
    EXPECT_EQ(parse_move("e1c1"), make_move_code(60, 58, Castling));
    // The promotion piece is the third part of the code, with e7 = 12 and e8 = 4.
    EXPECT_EQ(parse_move("e7e8n"), make_move_code(12, 4, WhiteKnight));
    EXPECT_EQ(parse_move("e7e8q"), make_move_code(12, 4, WhiteQueen));
}

TEST(Notation, ParsesTheFormsIgnoringCaseAndRejectsTheRest) {
    set_from_fen(StartFen);
    const MoveCode knight = make_move_code(62, 45);
    for (const char* text : {"g1f3", "G1F3", "Ng1f3", "Nf3", "nf3", "Ngf3"})
        EXPECT_EQ(parse_move(text), knight) << text;
    EXPECT_EQ(parse_move("e2e4"), make_move_code(52, 36, DoubleStep));
    EXPECT_EQ(parse_move("E2E4"), make_move_code(52, 36, DoubleStep));
    // Castling letters, a check sign, a move no piece can make, empty text, a knight square no
    // knight reaches and junk all give NoMove.
    for (const char* text : {"O-O", "Nf3+", "e2e5", "", "Nf4", "xyz"})
        EXPECT_EQ(parse_move(text), NoMove) << text;
    play({"e2e4"});
    // After e2e4 Black is on move, and the knight move g8f6 (6 to 21) parses in either case.
    EXPECT_EQ(parse_move("nf6"), make_move_code(6, 21));
    EXPECT_EQ(parse_move("Nf6"), make_move_code(6, 21));
    // A black piece's letter is written in lower case.
    EXPECT_EQ(move_to_text(make_move_code(6, 21), Notation::ShortAlgebraic), "nf6");
}

TEST(Notation, ShortFormsNeedALegalMove) {
    // The knight on c3 is pinned: "Nd5" names no legal move, "c3d5" still parses.
    set_from_fen("4k3/8/8/b7/8/2N5/8/4K3 w - -");
    EXPECT_EQ(parse_move("Nd5"), NoMove);
    // Forms that name both squares parse without the legality check; c3 = 42 and d5 = 27.
    EXPECT_EQ(parse_move("Nc3d5"), make_move_code(42, 27));
    EXPECT_EQ(parse_move("c3d5"), make_move_code(42, 27));
}

TEST(Rules, CheckmateAndStalemate) {
    // Black's queen on h4 gives mate after f3 and g4.
    set_from_fen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -");
    EXPECT_TRUE(is_checkmate());
    EXPECT_FALSE(is_stalemate());
    // Black's king on h8 has no move and is not in check.
    set_from_fen("7k/5Q2/6K1/8/8/8/8/8 b - -");
    EXPECT_TRUE(is_stalemate());
    EXPECT_FALSE(is_checkmate());
    set_from_fen(StartFen);
    EXPECT_FALSE(is_checkmate());
    EXPECT_FALSE(is_stalemate());
}

TEST(Rules, ThreefoldRepetitionCountsEarlierOccurrences) {
    set_from_fen(StartFen);
    play({"g1f3", "g8f6", "f3g1", "f6g8"});
    EXPECT_FALSE(is_threefold_repetition()) << "twice so far";
    play({"g1f3", "g8f6", "f3g1"});
    EXPECT_FALSE(is_threefold_repetition());
    play({"f6g8"});
    // The fourth return of the knights makes the start position appear a third time.
    EXPECT_TRUE(is_threefold_repetition());

    // A pawn move in between starts the count anew.
    set_from_fen(StartFen);
    // The pawn moves make the positions before them unreachable, so the later cycle reaches the
    // same position only twice.
    play({"g1f3", "g8f6", "f3g1", "f6g8", "e2e3", "e7e6", "g1f3", "g8f6", "f3g1", "f6g8"});
    EXPECT_FALSE(is_threefold_repetition());
}

TEST(Rules, FiftyMovesNeedHundredReversiblePlies) {
    set_from_fen("4k3/8/8/8/8/8/8/R3K3 w - -");
    const char* cycle[] = {"a1a2", "e8d8", "a2a1", "d8e8"};
    // 99 plies of rook and king shuffles leave the counter one short.
    for (int i = 0; i < 99; ++i) play({cycle[i % 4]});
    EXPECT_FALSE(is_fifty_move_draw());
    // The hundredth reversible ply reaches the draw.
    play({cycle[99 % 4]});
    EXPECT_TRUE(is_fifty_move_draw());
}

TEST(Rules, SeeOnlyTheRecordsKeptAfterDroppingTheOldest) {
    set_from_fen(StartFen);
    play({"e2e4", "e7e5", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"});
    const Key key = board.st->key;
    drop_oldest_records(8);  // the position after e7e5 and the seven moves since
    EXPECT_EQ(board.ply_from_root(), 7);
    EXPECT_EQ(board.st->key, key);
    // stack[0] is the position after e7e5 and stack[4] the one after the first f6g8: the same
    // position, with the knights at home.
    EXPECT_EQ(board.stack[0].key, board.stack[4].key) << "after e7e5 and after f6g8";
    play({"f6g8"});
    EXPECT_TRUE(is_threefold_repetition()) << "the third occurrence is still seen";
    unmake_move(board.st[-1].move);
    unmake_move(board.st[-1].move);
    EXPECT_EQ(board.ply_from_root(), 6);
    // Two take-backs from ply 8 reach ply 6, the position after the second g8f6, which equals
    // stack[2] after the first.
    EXPECT_EQ(board.st->key, board.stack[2].key) << "take-back walks the kept records";

    // Keeping as many records as there are, or more, changes nothing.
    drop_oldest_records(100);
    EXPECT_EQ(board.ply_from_root(), 6);
}

TEST(Rules, InsufficientMaterial) {
    struct Case {
        const char* fen;
        bool insufficient;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - -", true},
        {"4k3/8/8/8/8/8/8/4KN2 w - -", true},
        {"4k3/8/8/8/8/8/8/4KB2 w - -", true},
        {"4kb2/8/8/8/8/8/8/2B1K3 w - -", true},   // f8 and c1: both dark
        {"4kb2/8/8/8/8/8/8/3BK3 w - -", false},   // f8 dark, d1 light
        {"4k3/8/8/8/8/8/8/2BBK3 w - -", false},   // two white bishops
        {"4k3/8/8/8/8/8/8/3NKN2 w - -", false},
        {"4k3/8/8/8/8/8/4P3/4K3 w - -", false},
        {"4k3/8/8/8/8/8/8/4K2R w - -", false},
    };
    for (const Case& c : cases) {
        set_from_fen(c.fen);
        EXPECT_EQ(is_insufficient_material(), c.insufficient) << c.fen;
    }
}

TEST(Mirror, ReflectsBoardSideAndRights) {
    set_from_fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w Kq -");
    mirror_position();
    // The board flips top to bottom with the colours swapped. White's K becomes k, Black's q
    // becomes Q, and White on move becomes Black.
    EXPECT_EQ(write_fen(), "r3k2r/pppbbppp/2n2q1P/1P2p3/3pn3/BN2PNP1/P1PPQPB1/R3K2R b Qk -");
    // Each incrementally kept value must equal the one computed afresh from the mirrored board.
    EXPECT_EQ(board.st->key, scratch_key());
    EXPECT_EQ(board.st->pawn_key, scratch_pawn_key());
    EXPECT_EQ(board.st->psq_mg, scratch_psq().mg);
    EXPECT_EQ(board.st->material, scratch_material());
}

}  // namespace
}  // namespace tovek
