// The staged move picker of the search's ordinary nodes: hash move, good
// captures, killers, quiet moves by history, bad captures.
#pragma once

#include "types.h"

namespace tovek {

enum class Stage : std::uint8_t {
    HashMove, GenerateCaptures, GoodCaptures, Killer1, Killer2, GenerateQuiets, Quiets,
    BadCaptures, Done,
};

class MovePicker {
public:
    explicit MovePicker(MoveCode hashMove);

    // The next move to try, or NoMove when none is left.
    MoveCode next_move();
    // The stage of the move last returned.
    Stage stage() const { return stage_; }

private:
    bool usable_killer(MoveCode killer) const;

    Stage stage_ = Stage::HashMove;
    MoveCode hashMove_;
    MoveCode killer1_ = NoMove, killer2_ = NoMove;
    // Captures not yet tried stand at [nextCapture_, count); the ones put
    // aside by the exchange test collect at [0, badCount_).
    MoveList captures_;
    int nextCapture_ = 0;
    int badCount_ = 0;
    MoveList quiets_;
    int nextQuiet_ = 0;
};

}  // namespace tovek
