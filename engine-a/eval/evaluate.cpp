/*
 * Computes the static evaluation of a position from the side to move's view and caches it per
 * thread under the position key. computeEvaluation takes material and a scale first; unless the
 * scale is 0 it calls positionalTerms. That function gets the pawn entry, seeds each side's pawn,
 * knight and king attacks, runs the piece loop for White then Black, merges the attack maps, and
 * runs the after-loop terms, which also score passed pawns. The positional sum is blended by
 * phase, scaled, added to material and given the mover's sign, and tempo is added last.
 */
#include "eval/evaluate.h"

#include <algorithm>
#include <bit>
#include <initializer_list>

#include "board/attacks.h"
#include "board/exchange.h"
#include "eval/eval_caches.h"
#include "eval/eval_tables.h"
#include "eval/masks.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/weights.h"

namespace varnok {

// Selects which Bits instantiation evaluate calls; false keeps software counting.
bool useHardwarePopcount = false;

namespace {

using namespace masks;

// Halves go away from zero.
constexpr std::int64_t nearestDivide(std::int64_t x, std::int64_t d) { return x >= 0 ? (x + d / 2) / d : (x - d / 2) / d; }

// What one side's piece loop leaves for the terms after it.
struct SideState {
    TaperedScore score;
    Bitboard pawnAttacks;
    Bitboard knightAttacks;
    Bitboard bishopAttacks;
    Bitboard rookAttacks;
    Bitboard queenAttacks;
    Bitboard kingAttacks;
    // Pawns, knights, bishops, rooks and queens; the king's attacks stay apart.
    Bitboard allAttacks;
    int pieceCount;
};

template <Color Us>
constexpr Bitboard relativeRankBB(int r) { return rankBB(Us == White ? r : 7 - r); }

template <Color Us>
constexpr Bitboard relativeSquares(std::initializer_list<int> whiteSquares) {
    Bitboard b = 0;
    for (int s : whiteSquares) b |= squareBB(Us == White ? s : flipRank(s));
    return b;
}

// King-attack units the attacker starts with, by the king's square seen from the king's side.
template <Color KingSide>
int baseKingUnits(int kingSquare) {
    const int s = KingSide == White ? kingSquare : flipRank(kingSquare);
    // Only the first three ranks from the king's own side (squares below 24) have their own
    // entries; a king higher up gets one shared value.
    return s < 24 ? profile::KingAttackBase[s] : profile::KingAttackBaseHigh;
}

template <class Bits, Color Us>
void pieceLoop(const Position& pos, SideState (&side)[ColorCount]) {
    constexpr Color Them = ~Us;
    using namespace profile;
    const EvalWeights& w = evalWeights;
    const EvalTables& t = evalTables;
    SideState& us = side[Us];
    const SideState& them = side[Them];

    const int ourKing = pos.kingSquare(Us), theirKing = pos.kingSquare(Them);
    const Bitboard occupied = pos.occupied;
    const Bitboard ourPawns = pos.pieces(Us, Pawn), theirPawns = pos.pieces(Them, Pawn);
    const Bitboard theirPieces = pos.byColour(Them);
    const Bitboard theirNonPawns = theirPieces & ~theirPawns;

    TaperedScore score;
    // A right counts while castleBlock has no bit on the king's square or on that rook's corner.
    constexpr Bitboard KingSideRight = relativeSquares<Us>({E1, H1});
    constexpr Bitboard QueenSideRight = relativeSquares<Us>({E1, A1});
    if (!(pos.castleBlock & KingSideRight)) score += w.kingSideCastlingRight;
    if (!(pos.castleBlock & QueenSideRight)) score += w.queenSideCastlingRight;

    const Bitboard kingZone = kingAttacks[theirKing];
    // Minor pieces count their mobility where no enemy pawn hits them, heavy
    // pieces also where no enemy knight does, unless an enemy piece stands
    // there to be taken.
    const Bitboard pieceArea = ~ourPawns & (~them.pawnAttacks | theirNonPawns);
    const Bitboard heavyArea = pieceArea & (~them.knightAttacks | theirNonPawns);
    // Checking squares: not held by our own piece or the enemy king, and either not hit by an
    // enemy pawn or holding an enemy piece.
    const Bitboard checkArea = ~pos.byColour(Us) & ~squareBB(theirKing) & (~them.pawnAttacks | theirPieces);
    const Bitboard knightChecks = knightAttacks[theirKing];
    const Bitboard bishopChecks = bishopAttacks(theirKing, occupied);
    const Bitboard rookChecks = rookAttacks(theirKing, occupied);

    const Bitboard stormPawns = ourPawns & filesBB(kingWindowFiles(theirKing));
    // Our pawns in the enemy king's file window add 2 units each on relative ranks 5 and 4 and 1
    // unit on relative rank 3, counted from 0.
    int units = baseKingUnits<Them>(theirKing) + 2 * Bits::count(stormPawns & relativeRankBB<Us>(5)) +
                2 * Bits::count(stormPawns & relativeRankBB<Us>(4)) + Bits::count(stormPawns & relativeRankBB<Us>(3));
    int queenCheckUnits = 0;
    int pieces = 0;

    // pieces grows once per piece across all four loops, so it counts knights, bishops, rooks and
    // queens for the surplus term.
    for (Bitboard b = pos.pieces(Us, Knight); b; ++pieces) {
        const int s = popLowest<Bits>(b);
        const Bitboard attacks = knightAttacks[s];
        score += t.knightNearOwnKing[Distance[s][ourKing]];
        const Bitboard reach = attacks & pieceArea;
        // Reach squares on ranks ahead count twice: 3 squares, 2 of them ahead, read entry 5.
        score += t.knightMobility[Bits::count(reach) + Bits::count(reach & ranksAhead(Us, s))];
        if (attacks & kingZone) units += KnightAttackUnits;
        units += KnightCheckUnits * Bits::count(attacks & checkArea & knightChecks);
    }

    const Bitboard allPawns = ourPawns | theirPawns;
    const bool severalBishops = Bits::count(pos.pieces(Us, Bishop)) > 1;
    constexpr Bitboard TheirHalf = Them == White ? 0x00000000FFFFFFFFULL : 0xFFFFFFFF00000000ULL;
    const Bitboard watchingKnights = pos.pieces(Them, Knight) & TheirHalf;
    for (Bitboard b = pos.pieces(Us, Bishop); b; ++pieces) {
        const int s = popLowest<Bits>(b);
        const Bitboard attacks = bishopAttacks(s, occupied);
        us.bishopAttacks |= attacks;
        score += t.bishopMobilityThroughPawns[Bits::count(bishopAttacks(s, allPawns))];
        score += t.bishopMobility[Bits::count(attacks & pieceArea)];
        const Bitboard sameColour = sameColourSquares(s);
        const TaperedScore sameColourPawns = w.bishopOwnPawnSameColour * (Bits::count(ourPawns & sameColour) - 2);
        score += sameColourPawns;
        score += w.bishopOwnPawnOtherColour * (Bits::count(ourPawns & ~sameColour) - 2);
        // With more than one bishop and no enemy bishop on this one's colour, the same-colour term
        // counts twice: 5 such pawns give (5 - 2) x 2 = 6 times the weight.
        if (severalBishops && !(pos.pieces(Them, Bishop) & sameColour)) score += sameColourPawns;
        if (attacks & kingZone) units += BishopAttackUnits;
        units += BishopCheckUnits * Bits::count(attacks & checkArea & bishopChecks);
        // s + 24 and s - 24 are the same file three ranks away, each taken only if it lies on the
        // board.
        const Bitboard threeRanksAway = (s + 24 < 64 ? squareBB(s + 24) : 0) | (s >= 24 ? squareBB(s - 24) : 0);
        if (watchingKnights & threeRanksAway) score += w.bishopPattern;
    }

    for (Bitboard b = pos.pieces(Us, Rook); b; ++pieces) {
        const int s = popLowest<Bits>(b);
        const Bitboard attacks = rookAttacks(s, occupied);
        us.rookAttacks |= attacks;
        score += w.rook;
        score += t.rookMobility[Bits::count(attacks & heavyArea)];
        if (attacks & kingZone) units += RookAttackUnits;
        // Relative ranks 6 and 7 counted from 0: a rook on the seventh rank facing a king on the
        // eighth.
        if (relativeRank(Us, s) == 6 && relativeRank(Us, theirKing) == 7) score += w.rookOnSeventh;
        if (fileOf(s) == fileOf(theirKing) && !(betweenBB[s * 64 + theirKing] & ourPawns)) units += RookOnKingFileUnits;
        const Bitboard file = fileBB(fileOf(s));
        // Only on files without our pawns: an enemy pawn there that an enemy pawn defends scores
        // as a defended pawn, any other enemy pawn as half-open, and no pawn at all as open.
        if (!(file & ourPawns)) {
            const Bitboard enemyPawns = file & theirPawns;
            score += !enemyPawns                       ? w.rookOnOpenFile
                     : (enemyPawns & them.pawnAttacks) ? w.rookFacingDefendedPawn
                                                       : w.rookOnHalfOpenFile;
        }
        units += RookCheckUnits * Bits::count(attacks & checkArea & rookChecks);
    }

    for (Bitboard b = pos.pieces(Us, Queen); b; ++pieces) {
        const int s = popLowest<Bits>(b);
        const Bitboard diagonal = bishopAttacks(s, occupied), straight = rookAttacks(s, occupied);
        const Bitboard attacks = diagonal | straight;
        us.queenAttacks |= attacks;
        score += t.queenMobility[Bits::count(diagonal & heavyArea) + Bits::count(straight & heavyArea)];
        if (attacks & kingZone) units += QueenAttackUnits;
        // Each square from which the queen could check counts once: outside the king zone as
        // distant, next to the king as losing when the exchange evaluator scores the queen's move
        // there below 0.
        for (Bitboard checks = attacks & checkArea & (bishopChecks | rookChecks); checks;) {
            const int c = popLowest<Bits>(checks);
            if (!(kingZone & squareBB(c))) queenCheckUnits += QueenDistantCheck;
            else queenCheckUnits += seeGains(pos, encodeMove(s, c)) < 0 ? QueenContactCheckLosing : QueenContactCheck;
        }
    }

    // Queen-check units are capped on their own, then the whole sum is capped at the last danger
    // entry, 255.
    const int danger = std::min(units + std::min(queenCheckUnits, MaxQueenCheckUnits), int(t.kingDanger.size()) - 1);
    score += t.kingDanger[danger];
    us.score = score;
    us.pieceCount = pieces;
}

template <class Bits, Color Us>
void passedPawnTerms(const Position& pos, SideState (&side)[ColorCount], const PawnCacheEntry& pawnEntry) {
    constexpr Color Them = ~Us;
    const EvalWeights& w = evalWeights;
    const EvalTables& t = evalTables;
    SideState& us = side[Us];
    SideState& them = side[Them];
    const int ourKing = pos.kingSquare(Us), theirKing = pos.kingSquare(Them);
    const Bitboard theirHeavies = pos.pieces(Them, Rook) | pos.pieces(Them, Queen);

    // The list ends at its first 0 or after 8 entries.
    for (int i = 0; i < PassedListSize && pawnEntry.passed[Us][i]; ++i) {
        const int s = pawnEntry.passed[Us][i];
        const int m = relativeRank(Us, s) - 1;
        us.score += t.passedPawn[m];
        // Pawns on their second and third ranks (m of 0 and 1) get only the rank value.
        if (m < 2) continue;

        const int stop = Us == White ? s + 8 : s - 8;
        const int promotion = Us == White ? A8 + fileOf(s) : A1 + fileOf(s);
        us.score += t.passedPawnOwnKing[9 * m + Distance[ourKing][stop]];
        us.score += t.passedPawnEnemyKing[9 * m + Distance[theirKing][stop]];
        if (Distance[ourKing][promotion] <= 1) us.score += w.kingNearPromotionSquare;
        if (Distance[theirKing][promotion] <= 1) them.score += w.kingNearPromotionSquare;
        const Bitboard behind = behindOnFile(Us, s);
        // Rooks behind a pawn on its fourth rank (m = 2) are not counted.
        if (m != 2) {
            us.score += w.rookBehindPassedPawn * Bits::count(pos.pieces(Us, Rook) & behind);
            them.score += w.rookBehindPassedPawn * Bits::count(pos.pieces(Them, Rook) & behind);
        }
        // A pawn whose stop square is occupied gets no support or path terms.
        if (pos.board[stop] != NoPiece) continue;

        // Path terms scale by m(m - 1): 2 on the fourth rank up to 20 on the seventh.
        const int steps = m * (m - 1);
        // Support means a pawn of ours beside it on its rank or on the square behind it; the bonus
        // is m - 1 times the weight.
        if ((beside(squareBB(s)) | down<Us>(squareBB(s))) & pos.pieces(Us, Pawn)) us.score += w.passedPawnSupported * (m - 1);
        const Bitboard path = aheadOnFile(Us, s);
        Bitboard contested = path & (them.allAttacks | pos.byColour(Them));
        // An enemy rook or queen behind the pawn, seen through nothing but
        // empty squares and its own heavy pieces, covers the whole path.
        if (const Bitboard heaviesBehind = theirHeavies & behind) {
            // For White the lowest square is the heavy piece farthest behind the pawn; for Black
            // it is the highest.
            const int farthest = Us == White ? lowestSquare(heaviesBehind) : std::bit_width(heaviesBehind) - 1;
            if (!(betweenBB[farthest * 64 + s] & pos.occupied & ~theirHeavies)) contested = path;
        }
        if (contested)
            us.score += (contested & ~us.allAttacks ? w.passedPathContested : w.passedPathContestedCovered) * steps;
        else
            us.score += (path & ~us.allAttacks ? w.passedPathFree : w.passedPathFreeCovered) * steps;
        // Added on top of the contested or free term.
        if (!(path & pos.byColour(Us))) us.score += w.passedPathNoOwnPiece * steps;
    }
}

template <class Bits, Color Us>
void afterLoopTerms(const Position& pos, SideState (&side)[ColorCount], const PawnCacheEntry& pawnEntry) {
    constexpr Color Them = ~Us;
    const EvalWeights& w = evalWeights;
    const EvalTables& t = evalTables;
    SideState& us = side[Us];
    SideState& them = side[Them];
    const int ourKing = pos.kingSquare(Us);
    const Bitboard ourPawns = pos.pieces(Us, Pawn), ourKnights = pos.pieces(Us, Knight), ourBishops = pos.pieces(Us, Bishop);
    const Bitboard theirPieces = pos.byColour(Them);
    const Bitboard theirPawns = pos.pieces(Them, Pawn), theirKnights = pos.pieces(Them, Knight);
    const Bitboard theirBishops = pos.pieces(Them, Bishop), theirRooks = pos.pieces(Them, Rook);
    const Bitboard theirQueens = pos.pieces(Them, Queen);

    // Each square attacked by our pawns or pieces counts once; the king's squares are left out.
    us.score += w.attackedSquare * Bits::count(us.allAttacks);

    const Bitboard threatened = ((theirPieces & ~theirPawns) & us.pawnAttacks) |
                                ((theirRooks | theirQueens) & (us.knightAttacks | us.bishopAttacks)) |
                                (theirQueens & us.rookAttacks);
    // Loose: enemy pieces that no enemy pawn, piece or king defends.
    const Bitboard loose = theirPieces & ~them.allAttacks & ~them.kingAttacks;
    const Bitboard hanging = loose & ((us.knightAttacks & (theirPawns | theirBishops)) |
                                      (us.bishopAttacks & (theirPawns | theirKnights)) |
                                      (us.rookAttacks & (theirPawns | theirKnights | theirBishops)) |
                                      (us.queenAttacks & ~theirQueens) | us.kingAttacks);
    // A piece that is both threatened and hanging counts twice in the index.
    us.score += t.threats[Bits::count(threatened) + Bits::count(hanging)];
    // Enemy pieces we attack that they defend with pieces but not with pawns.
    us.score += w.contestedPieceAttacked * Bits::count(theirPieces & us.allAttacks & them.allAttacks & ~them.pawnAttacks);

    constexpr Bitboard TrappingKing = relativeSquares<Us>({F1, G1});
    constexpr Bitboard TrappedRook = relativeSquares<Us>({G1, H1, G2, H2});
    // The king on f1 or g1 together with a rook on g1, h1, g2 or h2, mirrored for Black.
    if ((pos.pieces(Us, King) & TrappingKing) && (pos.pieces(Us, Rook) & TrappedRook)) us.score += w.rookTrappedByKing;

    // pieceCount holds only knights, bishops, rooks and queens, so two or more extra such pieces
    // earn this.
    if (us.pieceCount - them.pieceCount >= 2) us.score += w.pieceCountSurplus;

    // Runs only now, after allAttacks has been filled for both sides, because its path tests read
    // those maps.
    passedPawnTerms<Bits, Us>(pos, side, pawnEntry);

    // A square is safe for Us when no enemy pawn can ever attack it.
    const Bitboard safe = ~fillBehind<Us>(pawnAttacksBB<Them>(theirPawns));
    constexpr Bitboard OutpostZone = (fileBB(2) | fileBB(3) | fileBB(4) | fileBB(5)) &
                                     (relativeRankBB<Us>(3) | relativeRankBB<Us>(4) | relativeRankBB<Us>(5));
    // Knights on files c to f and relative ranks 3 to 5 counted from 0, defended by one of our
    // pawns and on a square no enemy pawn can attack.
    const Bitboard outposts = ourKnights & OutpostZone & us.pawnAttacks & safe;
    us.score += w.knightOutpost * Bits::count(outposts);
    // When the enemy has no knights, an outpost also earns a bonus if no enemy bishop stands on
    // its colour.
    if (!theirKnights)
        for (Bitboard b = outposts; b;) {
            const int s = popLowest<Bits>(b);
            if (!(theirBishops & sameColourSquares(s))) us.score += w.uncontestedOutpost;
        }
    // down<Us>(theirPawns) holds the squares enemy pawns would advance to, so this counts our
    // knights blocking them on such squares.
    us.score += w.knightBeforeEnemyPawn * Bits::count(ourKnights & down<Us>(theirPawns) & safe);
    us.score += w.safePiece * Bits::count((ourKnights | ourBishops | pos.pieces(Us, Rook)) & safe);

    const Bitboard blockedPawns = ourPawns & down<Us>(pos.occupied);
    us.score += w.blockedPawn * Bits::count(blockedPawns);
    constexpr Bitboard WingWithKingRight = relativeSquares<Us>({B2, C2, D2, E2});
    constexpr Bitboard WingWithKingLeft = relativeSquares<Us>({D2, E2, F2, G2});
    // The weight goes to the opponent's score: blocked pawns on b2 to e2 when our king is on files
    // e to h, otherwise on d2 to g2, mirrored for Black.
    them.score += w.blockedWingPawn * Bits::count(blockedPawns & (fileOf(ourKing) >= 4 ? WingWithKingRight : WingWithKingLeft));

    us.score += w.pawnDefendedPiece * Bits::count((pos.byColour(Us) & ~ourPawns) & us.pawnAttacks);
    us.score += w.minorBehindPawn * Bits::count((ourKnights | ourBishops) & down<Us>(ourPawns));
    // A bishop standing directly in front of its own king.
    if (ourBishops & up<Us>(squareBB(ourKing))) us.score += w.bishopBeforeKing;
}

template <class Bits>
int computeEvaluation(const Position& pos) {
    double scale;
    const std::int64_t material = materialEvaluate<Bits>(pos, scale);
    const bool blackToMove = pos.sideToMove() == Black;
    // Without both kings (only a hand-made position) nothing but material is scored.
    if (scale == 0.0 || !pos.pieces(White, King) || !pos.pieces(Black, King))
        return int(nearestDivide(blackToMove ? -material : material, 960));

    const PositionalTerms terms = positionalTerms<Bits>(pos);
    const TaperedScore sum = terms.side[White] - terms.side[Black] + pos.pstScore + terms.pawns;
    const int phase = std::min<int>(pos.phase, MaxPhase);
    // Example: phase 48 with open 100 and end 60 gives 48 x 100 + 48 x 60 = 7680; with scale 1 and
    // material 0 this is 80 after the division by 96.
    const std::int64_t blended = std::int64_t(phase) * sum.open() + std::int64_t(MaxPhase - phase) * sum.end();
    const auto positional = std::int64_t(double(blended) * scale);
    std::int64_t s = nearestDivide(positional + material, 96);
    // The sign flips before tempo is added, so tempo is counted from the mover's view.
    if (blackToMove) s = -s;
    // Continuing the example: 80 plus a tempo of 5 makes 85, and (85 + 5) / 10 = 9.
    return int(nearestDivide(s + evalTables.tempo[phase], 10));
}

}  // namespace

template <class Bits>
PositionalTerms positionalTerms(const Position& pos) {
    const PawnCacheEntry* pawnEntry;
    PositionalTerms terms{};
    // pawnEvaluate points pawnEntry at the cache entry whose passed-pawn lists the later terms
    // read.
    terms.pawns = pawnEvaluate<Bits>(pos, pawnEntry);

    SideState side[ColorCount]{};
    // Pawn, knight and king attacks are set for both sides before either loop, so each side's
    // mobility and check areas can use the other side's maps.
    for (Color c : {White, Black}) {
        side[c].pawnAttacks = pawnAttacksBB(c, pos.pieces(c, Pawn));
        for (Bitboard b = pos.pieces(c, Knight); b;) side[c].knightAttacks |= knightAttacks[popLowest<Bits>(b)];
        side[c].kingAttacks = kingAttacks[pos.kingSquare(c)];
    }
    // Neither loop reads the maps the other loop builds, so their order does not change the
    // result.
    pieceLoop<Bits, White>(pos, side);
    pieceLoop<Bits, Black>(pos, side);
    for (SideState& s : side)
        s.allAttacks = s.pawnAttacks | s.knightAttacks | s.bishopAttacks | s.rookAttacks | s.queenAttacks;
    // Each call also adds to the other side's score, for kings near the promotion square, rooks
    // behind passers and blocked wing pawns.
    afterLoopTerms<Bits, White>(pos, side, *pawnEntry);
    afterLoopTerms<Bits, Black>(pos, side, *pawnEntry);

    terms.side[White] = side[White].score;
    terms.side[Black] = side[Black].score;
    return terms;
}

template <class Bits>
int evaluateWith(const Position& pos) {
    const Key key = pos.key;
    EvalCacheEntry& cached = pos.threadCaches.eval->slot(key);
    // A hit needs both 32-bit halves of the key to match.
    if (keyMatches(cached.keyLow, cached.keyHigh, key)) return cached.score;
    const int score = computeEvaluation<Bits>(pos);
    cached = {std::uint32_t(key), std::uint32_t(key >> 32), score, 0};
    // Marks that this thread's evaluation table now holds entries.
    pos.threadCaches.eval->written = true;
    return score;
}

int evaluate(const Position& pos) {
    return useHardwarePopcount ? evaluateWith<HardwareBits>(pos) : evaluateWith<SoftwareBits>(pos);
}

// Both counting variants are instantiated here for callers in other files.
template int evaluateWith<SoftwareBits>(const Position&);
template int evaluateWith<HardwareBits>(const Position&);
template PositionalTerms positionalTerms<SoftwareBits>(const Position&);
template PositionalTerms positionalTerms<HardwareBits>(const Position&);

}  // namespace varnok
