/*
 * Hands out one move per call from a stage machine whose cases fall through: the hash move,
 * captures passing see_ok in capture_score order, the two killers, quiets by history score, then
 * the captures that failed see_ok. Each list is generated only when its stage is first reached.
 * The hash move is removed from both lists, and the killers from the quiet list.
 */
#include "move_picker.h"

#include "board.h"
#include "move_order.h"
#include "movegen.h"
#include "see.h"

namespace tovek {

MovePicker::MovePicker(MoveCode hashMove) : hashMove_(hashMove) {}

bool MovePicker::usable_killer(MoveCode killer) const {
    // Rejecting the hash move here keeps it from being returned a second time as a killer.
    return killer != NoMove && killer != hashMove_ && move_is_valid(killer);
}

MoveCode MovePicker::next_move() {
    switch (stage_) {
    case Stage::HashMove:
        stage_ = Stage::GenerateCaptures;
        // stage_ already reads GenerateCaptures, so that is what stage() reports after the hash
        // move.
        if (hashMove_ != NoMove && move_is_valid(hashMove_)) return hashMove_;
        [[fallthrough]];
    case Stage::GenerateCaptures:
        generate_captures(captures_, board.colours[~board.side]);
        for (int i = 0; i < captures_.count;) {
            if (captures_.moves[i].move == hashMove_) {
                captures_.remove_at(i);
                continue;
            }
            captures_.moves[i].score = capture_score(captures_.moves[i].move);
            ++i;
        }
        stage_ = Stage::GoodCaptures;
        [[fallthrough]];
    case Stage::GoodCaptures:
        while (nextCapture_ < captures_.count) {
            const MoveEntry e = select_signed(captures_, nextCapture_++);
            if (see_ok(e.move)) return e.move;
            // badCount_ never passes the slot just consumed, so parking overwrites only entries
            // already taken, and the parked captures stay in descending score order.
            captures_.moves[badCount_++] = e;
        }
        stage_ = Stage::Killer1;
        killer1_ = board.st->killer1;
        killer2_ = board.st->killer2;
        if (usable_killer(killer1_)) return killer1_;
        [[fallthrough]];
    case Stage::Killer1:
        stage_ = Stage::Killer2;
        if (usable_killer(killer2_) && killer2_ != killer1_) return killer2_;
        [[fallthrough]];
    case Stage::Killer2:
    case Stage::GenerateQuiets:
        generate_quiets(quiets_);
        for (int i = 0; i < quiets_.count;) {
            MoveCode m = quiets_.moves[i].move;
            // Both killers are removed even when usable_killer rejected them.
            if (m == hashMove_ || m == killer1_ || m == killer2_) quiets_.remove_at(i);
            else ++i;
        }
        stage_ = Stage::Quiets;
        [[fallthrough]];
    case Stage::Quiets:
        if (nextQuiet_ < quiets_.count) return select_signed(quiets_, nextQuiet_++).move;
        stage_ = Stage::BadCaptures;
        // Cutting the count to badCount_ leaves only the parked captures and drops the good ones
        // already returned.
        captures_.count = badCount_;
        nextCapture_ = 0;
        [[fallthrough]];
    case Stage::BadCaptures:
        if (nextCapture_ < captures_.count) return select_signed(captures_, nextCapture_++).move;
        stage_ = Stage::Done;
        [[fallthrough]];
    case Stage::Done:
        return NoMove;
    }
    return NoMove;
}

}  // namespace tovek
