// The staged move picker: hands out the moves of one node one at a time, in
// search order, generating each stage's moves only when the stage is reached.
// Moves are pseudo-legal; the caller makes each and rejects those that leave
// its own king attacked.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace varnok {

// Which stage sequence a picker runs (see PickerSequences in the source).
enum PickerKind : std::uint8_t {
    PickNormal = 0,         // hash move, captures, killer, quiet moves, losing captures
    PickFutilityDeep = 1,   // hash move, captures, quiet checks, losing captures and checks
    PickTacticalChecks = 2, // hash move, winning captures, safe quiet checks
    PickCaptures = 3,       // hash move, winning captures
    PickEvasions = 4,       // hash move, evasions, losing evasions
};

struct MovePicker {
    const Position* position;
    PickerKind kind;
    std::uint8_t step;
    std::uint8_t stage;
    // The moves of the current stage start at slot 1; slot 0 holds an entry
    // that outranks every move, so the sort never runs past the start.
    MoveEntry slots[MaxMoves + 1];
    int count;
    int next;
    Move hashMove, killer1, killer2;
    // Moves handed out by the hash-move and killer stages, skipped later.
    Move tried[4];
    int triedCount;
    // Moves set aside as losing; a stage never yields more moves than the
    // list holds, and the stages that defer yield disjoint sets.
    Move deferred[MaxMoves];
    int deferredCount;

    MoveEntry* list() { return slots + 1; }
};

void openPicker(const Position& pos, MovePicker& picker, PickerKind kind, Move hashMove, Move killer1, Move killer2);

// The next move, or NullMove once the picker is exhausted.
Move nextMove(MovePicker& picker);

}  // namespace varnok
