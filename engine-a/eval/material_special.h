// The special-material table: material configurations that the evaluation
// scores by rule instead of by its general terms (dead draws, endings with a
// known result, and endings with an evaluator of their own). The material
// evaluation consults it before it counts any material.
#pragma once

#include <cstdint>
#include <span>

#include "board/position.h"
#include "edition.h"

namespace varnok {

// Scores a special ending from White's view in tenths and sets the scale.
using EndingEvaluator = int (*)(const Position& pos, double& scale);

struct MaterialSpecialEntry {
    std::uint32_t keyLow;
    std::uint32_t keyHigh;
    // From White's view, in tenths.
    std::int32_t score;
    std::uint32_t spare;
    double scale;
    EndingEvaluator evaluator;
    std::uint32_t spare2;
};

// What filling the table does when a signature falls on a slot that an
// earlier one holds.
enum class SlotClash { LaterReplaces, EndsProgram };

struct MaterialSpecialLayout {
    // The slot is the low bits of the material key.
    int indexBits;
    SlotClash clash;
};

inline constexpr MaterialSpecialLayout FullMaterialSpecialLayout{16, SlotClash::LaterReplaces};
// The earlier edition's table: few slots, and a clash is a fault of the build.
inline constexpr MaterialSpecialLayout CompactMaterialSpecialLayout{12, SlotClash::EndsProgram};

inline constexpr MaterialSpecialLayout materialSpecialLayout =
    CompactMaterialSpecialTable ? CompactMaterialSpecialLayout : FullMaterialSpecialLayout;

constexpr int MaterialSpecialTableSize = 1 << materialSpecialLayout.indexBits;
extern MaterialSpecialEntry materialSpecialTable[MaterialSpecialTableSize];

// An entry counts only when both of its key words match the material key.
inline const MaterialSpecialEntry& materialSpecialSlot(Key materialKey) {
    return materialSpecialTable[materialKey & (MaterialSpecialTableSize - 1)];
}

// Builds the king-and-pawn table and fills materialSpecialTable from the
// signature list; once, at start-up, before the evaluation tables.
void buildMaterialSpecialTable();

// Clears the slots and writes every signature in both colourings: first with
// the capital side White, then Black with the score negated. Slots are taken
// by the low bits of the key that fit the span's size (a power of two).
void fillMaterialSpecialTable(std::span<MaterialSpecialEntry> slots, SlotClash clash);

// One configuration of the list: the non-king pieces of both sides, the
// capital side's first (P N R Q; B and C are bishops on dark and on light
// squares), and its score in tenths for the capital side.
struct MaterialSignature {
    const char* pieces;
    int score;
    EndingEvaluator evaluator;
};

std::span<const MaterialSignature> materialSignatures();

// The material key of a signature, with the capital side given the colour named.
Key signatureKey(const char* pieces, Color capitalSide);

}  // namespace varnok
