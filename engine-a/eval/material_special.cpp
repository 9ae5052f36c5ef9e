/*
 * Turns the list of material signatures into the special-material table. Each signature's letters
 * become a material key by summing one material constant per piece. fillMaterialSpecialTable
 * writes each key under both colourings into the slot chosen by its low bits, with a scale derived
 * from the score. buildMaterialSpecialTable does this for the global table after it builds the
 * king-and-pawn table.
 */
#include "eval/material_special.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/keys.h"
#include "eval/endings.h"
#include "eval/eval_caches.h"
#include "eval/king_pawn_table.h"

namespace varnok {

MaterialSpecialEntry materialSpecialTable[MaterialSpecialTableSize];

namespace {

constexpr MaterialSignature Signatures[] = {
    {"", 0, nullptr},
    {"B", 10, nullptr},
    {"C", 10, nullptr},
    {"BCb", 60, nullptr},
    {"BCc", 60, nullptr},
    {"BC", 600, nullptr},
    {"BCn", 1000, nullptr},
    {"BN", 5000, evaluateBishopKnightMate},
    {"CN", 5000, evaluateBishopKnightMate},
    {"BNb", 50, nullptr},
    {"CNb", 50, nullptr},
    {"BNc", 50, nullptr},
    {"CNc", 50, nullptr},
    {"BNn", 60, nullptr},
    {"CNn", 60, nullptr},
    {"BP", 0, evaluateBishopPawn},
    {"CP", 0, evaluateBishopPawn},
    {"NP", 2000, evaluateKnightPawn},
    {"Bb", 0, nullptr},
    {"Cb", 0, nullptr},
    {"Bc", 0, nullptr},
    {"Cc", 0, nullptr},
    {"Bn", 0, nullptr},
    {"Cn", 0, nullptr},
    {"Bp", -20, nullptr},
    {"Cp", -20, nullptr},
    {"N", 10, nullptr},
    {"NN", 25, nullptr},
    {"NNb", 20, nullptr},
    {"NNc", 20, nullptr},
    {"NNp", 400, nullptr},
    {"NNn", 20, nullptr},
    {"Nn", 0, nullptr},
    {"Np", -80, nullptr},
    {"P", 0, evaluateKingPawn},
    {"Q", 8000, nullptr},
    {"Qb", 6000, nullptr},
    {"Qc", 6000, nullptr},
    {"Qn", 5000, nullptr},
    {"Qq", 0, nullptr},
    {"Qr", 3000, nullptr},
    {"R", 7000, nullptr},
    {"RPr", 500, evaluateRookPawn},
    {"RNr", 400, nullptr},
    {"RBr", 500, nullptr},
    {"RCr", 500, nullptr},
    {"Rb", 300, nullptr},
    {"Rc", 300, nullptr},
    {"Rn", 250, nullptr},
    {"Rr", 0, nullptr},
};

// The piece a signature letter names, and for a bishop a square of its colour.
struct LetterPiece {
    PieceType type;
    int square;
};

// A1 is a dark square and B1 a light one, which is all that separates B from C. Any other letter,
// in either case, ends the program.
LetterPiece letterPiece(char upper) {
    switch (upper) {
        case 'P': return {Pawn, A2};
        case 'N': return {Knight, A1};
        case 'B': return {Bishop, A1};
        case 'C': return {Bishop, B1};
        case 'R': return {Rook, A1};
        case 'Q': return {Queen, A1};
    }
    std::fprintf(stderr, "unknown piece letter %c in a material signature\n", upper);
    std::abort();
}

// Far from a decisive score the general terms count for little.
double scaleOf(int score) {
    const int magnitude = std::abs(score);
    // Example: a score of 500 gives 0.5, 60 gives about 0.17, and 0 gives 0, so a signature scored
    // 0 removes the positional part entirely.
    return magnitude >= 2000 ? 1.0 : std::sqrt(magnitude / 2000.0);
}

}  // namespace

std::span<const MaterialSignature> materialSignatures() { return Signatures; }

// Because the constants are added, the order of the letters does not change the key, and a
// repeated letter adds its constant again.
Key signatureKey(const char* pieces, Color capitalSide) {
    Key key = 0;
    for (const char* c = pieces; *c; ++c) {
        const bool capital = *c >= 'A' && *c <= 'Z';
        const LetterPiece piece = letterPiece(capital ? *c : char(*c - 'a' + 'A'));
        key += materialConstant(capital ? capitalSide : ~capitalSide, piece.type, piece.square);
    }
    return key;
}

void fillMaterialSpecialTable(std::span<MaterialSpecialEntry> slots, SlotClash clash) {
    std::memset(static_cast<void*>(slots.data()), 0, slots.size_bytes());
    // taken marks the slots written so far, so a clash is told apart from an untouched slot by
    // this record, not by the slot's contents.
    std::vector<bool> taken(slots.size());
    // The mask reaches every slot only when the size is a power of two.
    const Key mask = slots.size() - 1;
    for (const MaterialSignature& signature : Signatures)
        for (Color capitalSide : {White, Black}) {
            const Key key = signatureKey(signature.pieces, capitalSide);
            const int score = capitalSide == White ? signature.score : -signature.score;
            MaterialSpecialEntry& slot = slots[key & mask];
            // A signature whose colourings have one key (like Rr) meets itself.
            const bool clashes = taken[key & mask] && !keyMatches(slot.keyLow, slot.keyHigh, key);
            // Under LaterReplaces a clash is silent, and the later signature or colouring
            // overwrites the slot.
            if (clashes && clash == SlotClash::EndsProgram) {
                std::fputs("Hash conflict in ending tables\n", stderr);
                std::exit(1);
            }
            taken[key & mask] = true;
            // Evaluator entries also get a scale from their score; material evaluation uses it
            // when a position lacks a king and the evaluator cannot run.
            slot = {std::uint32_t(key), std::uint32_t(key >> 32), score, 0, scaleOf(score), signature.evaluator, 0};
        }
}

void buildMaterialSpecialTable() {
    buildKingPawnTable();
    fillMaterialSpecialTable(materialSpecialTable, materialSpecialLayout.clash);
}

}  // namespace varnok
