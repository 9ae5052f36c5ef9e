#include "eval/pawns.h"

#include <cstring>

#include "eval/bit_count.h"
#include "eval/eval_caches.h"
#include "eval/eval_tables.h"
#include "eval/masks.h"
#include "eval/weights.h"

namespace varnok {

namespace {

using namespace masks;

// A pawn on its first or last rank exists only in a hand-made position; it
// takes no part, so every pawn looked at has a square ahead, and at most one
// pawn per file and side can be passed.
constexpr Bitboard PawnRanks = ~(Rank1BB | Rank8BB);

template <Color Us>
constexpr int forward(int s) { return Us == White ? s + 8 : s - 8; }

// The shelter of the pawns on `files` standing on the king's rank or ahead
// of it; a pawn on `kingFile` counts twice.
template <class Bits, Color Us>
TaperedScore shelterOf(Bitboard ours, unsigned files, int kingFile, int kingSquare) {
    TaperedScore shelter;
    for (Bitboard b = ours & filesBB(files) & ~ranksBehind(Us, kingSquare); b;) {
        const int s = popLowest<Bits>(b);
        const TaperedScore value = evalTables.shelter[relativeRank(Us, s)];
        shelter += fileOf(s) == kingFile ? value * 2 : value;
    }
    return shelter;
}

// Us's own total, with the terms that the opponent's king earns from Us's
// passed pawns already taken off. Fills Us's passed-pawn list in `entry`.
template <class Bits, Color Us>
TaperedScore sideTotal(const Position& pos, PawnCacheEntry& entry) {
    constexpr Color Them = ~Us;
    const EvalWeights& w = evalWeights;
    const EvalTables& t = evalTables;
    const Bitboard ours = pos.pieces(Us, Pawn) & PawnRanks;
    const Bitboard theirs = pos.pieces(Them, Pawn) & PawnRanks;
    const Bitboard allPawns = ours | theirs;
    const Bitboard ourAttacks = pawnAttacksBB<Us>(ours);
    const Bitboard theirAttacks = pawnAttacksBB<Them>(theirs);
    const unsigned ourFiles = fileSet(ours);
    const Bitboard opposed = ours & filesBB(fileSet(theirs));

    TaperedScore total = t.pawnIslands[ourFiles];

    const Bitboard blocked = ours & down<Us>(theirs);
    total += w.pawnBesideBlockedPawn * Bits::count(ours & beside(blocked));
    total += w.blockerAttackedByPawn * Bits::count(up<Us>(blocked) & ourAttacks);
    total += w.doubledPawn * (Bits::count(ours) - Bits::count(ourFiles));
    total += w.squareAttackedByPawn * Bits::count(ourAttacks);

    const Bitboard isolated = ours & filesBB(ourFiles & ~((ourFiles << 1) | (ourFiles >> 1)));
    total += w.isolatedPawnOpposed * Bits::count(isolated & opposed);
    total += w.isolatedPawnUnopposed * Bits::count(isolated & ~opposed);

    const Bitboard withNeighbour = ours & beside(ours);
    const Bitboard defended = ours & ourAttacks;
    total += w.pawnWithNeighbour * Bits::count(withNeighbour);
    total += w.defendedPawn * Bits::count(defended);
    total += w.pawnWithNeighbourAndDefended * Bits::count(withNeighbour & defended);

    // The front pawn of a file has no own pawn ahead of it.
    const Bitboard front = ours & ~fillBehind<Us>(down<Us>(ours));
    const Bitboard doubledFronts = front & filesBB(fileSet(ours & ~front));
    total += w.doubledFrontUndefended * Bits::count(doubledFronts & ~ourAttacks);
    total += w.doubledFrontIsolatedOpposed * Bits::count(doubledFronts & isolated & opposed);
    total += w.doubledFrontIsolatedUnopposed * Bits::count(doubledFronts & isolated & ~opposed);

    // Backward: every own pawn on the files beside stands ahead of it (the
    // front pawn of a doubled file may have one level with it).
    for (Bitboard b = ours & ~isolated; b;) {
        const int s = popLowest<Bits>(b);
        const Bitboard notAhead = (doubledFronts & squareBB(s)) ? ranksBehind(Us, s) : ~ranksAhead(Us, s);
        if (ours & adjacentFiles(s) & notAhead) continue;
        const int stop = forward<Us>(s);
        const Bitboard stopBB = squareBB(stop);
        if ((stopBB & allPawns) || (stopBB & theirAttacks)) total += w.backwardPawn;
        if ((stopBB & theirAttacks) && !((stopBB | aheadOnFile(Us, stop)) & theirs) && !(aheadOnFile(Us, stop) & ours))
            total += w.backwardPawnOnFreeFile;
    }

    constexpr Bitboard OwnHalf = Us == White ? 0x00000000FFFFFFFFULL : 0xFFFFFFFF00000000ULL;
    for (Bitboard b = ours & (FileABB | FileHBB) & OwnHalf & ~filesBB(fileSet(theirs)) & beside(ours); b;) {
        const int s = popLowest<Bits>(b);
        total += w.edgePawn;
        const int twoAheadInside = forward<Us>(forward<Us>(s)) + (fileOf(s) == 0 ? 1 : -1);
        if (!(theirs & squareBB(twoAheadInside))) total += w.edgePawn;
    }

    // Passed: open, and no enemy pawn can ever take it or stop it by capture.
    Bitboard passed = 0;
    for (Bitboard b = front; b;) {
        const int s = popLowest<Bits>(b);
        if (!(theirs & (aheadOnFile(Us, s) | (ranksAhead(Us, s) & adjacentFiles(s))))) passed |= squareBB(s);
    }
    const int ourKing = pos.kingSquare(Us), theirKing = pos.kingSquare(Them);
    int listed = 0;
    for (Bitboard b = passed; b;) {
        const int s = popLowest<Bits>(b);
        entry.passed[Us][listed++] = std::uint8_t(s);
        // Both kings earn by their distance to the stop square; the
        // opponent's share is taken off here, which is the same difference.
        const int stop = forward<Us>(s);
        total += t.kingProximity[Distance[ourKing][stop]];
        total -= t.kingProximity[Distance[theirKing][stop]];
        if ((beside(squareBB(s)) | pawnAttacksBB<Them>(squareBB(s))) & passed) total += t.connectedPassed[Us * 64 + s];
    }
    if (listed >= 2) total += w.severalPassedPawns;

    // Candidates: open, not passed, and supported at least as well as they are watched.
    for (Bitboard b = front & ~passed & (withNeighbour | defended); b;) {
        const int s = popLowest<Bits>(b);
        if (aheadOnFile(Us, s) & theirs) continue;
        Bitboard supporters = front & adjacentFiles(s) & ~ranksAhead(Us, s);
        if (const Bitboard levelEnemies = beside(squareBB(s)) & theirs) supporters &= ~filesBB(fileSet(levelEnemies));
        const Bitboard sentries = theirs & adjacentFiles(s) & ranksAhead(Us, s);
        if (Bits::count(supporters) >= Bits::count(sentries)) total += t.candidatePassed[Us * 64 + s];
    }

    // Shelter before the own king; from the central home square the king may
    // still castle short, so that shelter counts when it is the better one.
    TaperedScore shelter = shelterOf<Bits, Us>(ours, kingWindowFiles(ourKing), fileOf(ourKing), ourKing);
    constexpr int HomeSquare = Us == White ? E1 : E8;
    constexpr int ShortCastleSquare = Us == White ? G1 : G8;
    if (ourKing == HomeSquare) {
        const TaperedScore castled = shelterOf<Bits, Us>(ours, kingWindowFiles(ShortCastleSquare), fileOf(ShortCastleSquare), ShortCastleSquare);
        if (castled.open() > shelter.open()) shelter = castled;
    }
    total += shelter;

    // Storm against the enemy king; colour-symmetric, so Black's storm pawns
    // mirror White's.
    const unsigned enemyWindow = kingWindowFiles(theirKing);
    for (Bitboard b = ours & filesBB(enemyWindow); b;) {
        const int s = popLowest<Bits>(b);
        const int r = relativeRank(Us, s);
        total += (aheadOnFile(Us, s) & theirs) ? t.stormOpposed[r] : t.stormFree[r];
    }
    total += t.openFilesToKing[Bits::count(ourFiles & enemyWindow)];

    if (relativeRank(Us, ourKing) == 0) {
        const Bitboard ahead = up<Us>(squareBB(ourKing));
        const Bitboard pocket = ahead | beside(ahead);
        if ((pocket & ours) == pocket) total += w.backRankPocket;
    }
    return total;
}

}  // namespace

template <class Bits>
TaperedScore pawnEvaluate(const Position& pos, const PawnCacheEntry*& entryOut) {
    const Key key = pos.pawnKingKey;
    PawnCacheEntry& entry = pos.threadCaches.pawn->slot(key);
    entryOut = &entry;
    if (keyMatches(entry.keyLow, entry.keyHigh, key)) return entry.value;
    pos.threadCaches.pawn->written = true;
    entry.keyLow = std::uint32_t(key);
    entry.keyHigh = std::uint32_t(key >> 32);
    std::memset(entry.passed, 0, sizeof entry.passed);
    entry.value = sideTotal<Bits, White>(pos, entry) - sideTotal<Bits, Black>(pos, entry);
    return entry.value;
}

template TaperedScore pawnEvaluate<SoftwareBits>(const Position&, const PawnCacheEntry*&);
template TaperedScore pawnEvaluate<HardwareBits>(const Position&, const PawnCacheEntry*&);

}  // namespace varnok
