/*
 * Turns a position's material into White's phase-blended score and the scale for the positional
 * part, cached per thread by material key. A cache hit returns at once. Otherwise the
 * special-material table is tried, and only then are both sides counted by sideMaterial and the
 * scale chosen by materialScale.
 */
#include "eval/material.h"

#include <algorithm>

#include "eval/bit_count.h"
#include "eval/eval_caches.h"
#include "eval/eval_tables.h"
#include "eval/masks.h"
#include "eval/material_special.h"
#include "eval/weights.h"

namespace varnok {

namespace {

struct SideMaterial {
    TaperedScore value;
    // 24 per knight, 28 per bishop, 40 per rook, 72 per queen.
    int pieceIndex;
    int pawns;
};

// Knight, rook and queen values shift with the side's own pawn count away from five: with seven
// pawns and one rook, rookPawnAdjustment is added twice. A rook and a bishop give pieceIndex 68.
template <class Bits>
SideMaterial sideMaterial(const Position& pos, Color c) {
    const EvalWeights& w = evalWeights;
    const int p = Bits::count(pos.pieces(c, Pawn));
    const int n = Bits::count(pos.pieces(c, Knight));
    const int b = Bits::count(pos.pieces(c, Bishop));
    const int r = Bits::count(pos.pieces(c, Rook));
    const int q = Bits::count(pos.pieces(c, Queen));
    TaperedScore value = w.pawnValue * p;
    value += w.knightValue * n + w.knightPawnAdjustment * ((p - 5) * n);
    value += w.bishopValue * b;
    if (b >= 2) value += w.bishopPair;
    value += w.rookValue * r + w.rookPawnAdjustment * ((p - 5) * r);
    if (r >= 2) value += w.rookPair;
    value += w.queenValue * q + w.queenPawnAdjustment * ((p - 5) * q);
    if (q >= 1 && r >= 1) value += w.queenWithRook;
    return {value, 24 * n + 28 * b + 40 * r + 72 * q, p};
}

// The positional part shrinks where material is hard to convert.
double materialScale(const Position& pos, const SideMaterial (&side)[ColorCount], int score96) {
    const bool anyPawn = side[White].pawns + side[Black].pawns > 0;
    const int whiteIndex = side[White].pieceIndex, blackIndex = side[Black].pieceIndex;
    double scale = 1.0;
    if (anyPawn && whiteIndex == 0 && blackIndex == 0) scale = 1.3;
    // Only a single bishop sums to 28, so this is bishop against bishop, scaled down when the
    // bishops stand on opposite colours.
    if (whiteIndex == 28 && blackIndex == 28) {
        const bool whiteOnLight = pos.pieces(White, Bishop) & masks::LightSquares;
        const bool blackOnLight = pos.pieces(Black, Bishop) & masks::LightSquares;
        if (whiteOnLight != blackOnLight) scale = 0.6;
    }
    if (anyPawn) {
        // The side ahead needs pawns to win. With the balance exactly level
        // neither is ahead, and the side with more pawns is taken, so that
        // swapping the colours never changes the scale.
        const int pawns = score96 > 0   ? side[White].pawns
                          : score96 < 0 ? side[Black].pawns
                                        : std::max(side[White].pawns, side[Black].pawns);
        constexpr double fewPawns[5] = {0.4, 0.55, 0.7, 0.8, 0.9};
        // Factors multiply: opposite bishops with the leading side holding two pawns give 0.6
        // times 0.7, which is 0.42.
        if (pawns <= 4) scale *= fewPawns[pawns];
    } else {
        // Dividing by 8 rates knight and bishop 3, rook 5 and queen 9. Rook against bishop is 2
        // apart and scales to 0.1; queen against rook is 4 apart and scales to 0.4.
        const int d = std::abs(whiteIndex / 8 - blackIndex / 8);
        scale *= d <= 2 ? 0.1 : d == 3 ? 0.2 : 0.4;
    }
    return scale;
}

}  // namespace

template <class Bits>
int materialEvaluate(const Position& pos, double& scale) {
    const Key key = pos.materialKey;
    MaterialCacheEntry& entry = pos.threadCaches.material->slot(key);
    if (keyMatches(entry.keyLow, entry.keyHigh, key)) {
        scale = entry.scale;
        return entry.score;
    }

    const MaterialSpecialEntry& special = materialSpecialSlot(key);
    if (keyMatches(special.keyLow, special.keyHigh, key)) {
        // Entries with an evaluator are never cached, so the evaluator runs on every call; the
        // others are stored like a counted result.
        if (special.evaluator) {
            // Ending evaluators read both kings; a hand-made position without
            // them keeps the listed score, uncached like any evaluator's.
            if (pos.pieces(White, King) && pos.pieces(Black, King)) return special.evaluator(pos, scale) * 96;
            scale = special.scale;
            return special.score * 96;
        }
        entry = {std::uint32_t(key), std::uint32_t(key >> 32), special.scale, special.score * 96};
        pos.threadCaches.material->written = true;
        scale = special.scale;
        return entry.score;
    }

    const SideMaterial side[ColorCount] = {sideMaterial<Bits>(pos, White), sideMaterial<Bits>(pos, Black)};
    const TaperedScore balance = side[White].value - side[Black].value;
    // A phase above MaxPhase is clamped, which keeps the end weight from going negative.
    const int phase = std::min<int>(pos.phase, MaxPhase);
    const int score96 = phase * balance.open() + (MaxPhase - phase) * balance.end();
    scale = materialScale(pos, side, score96);
    // The stored score already carries the scale and is cut toward zero by the conversion; the
    // scale itself depends on the sign of the unscaled blend.
    entry = {std::uint32_t(key), std::uint32_t(key >> 32), scale, int(scale * score96)};
    pos.threadCaches.material->written = true;
    return entry.score;
}

// Both bit-counting builds are instantiated here, since the template is defined only in this file.
template int materialEvaluate<SoftwareBits>(const Position&, double&);
template int materialEvaluate<HardwareBits>(const Position&, double&);

}  // namespace varnok
