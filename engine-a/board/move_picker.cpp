#include "board/move_picker.h"

#include "board/exchange.h"
#include "board/movegen.h"
#include "board/stage_generation.h"

namespace varnok {

namespace {

enum Stage : std::uint8_t {
    HashMoveStage = 1,
    CaptureStage = 2,
    Killer1Stage = 3,
    Killer2Stage = 4,
    QuietStage = 5,
    EvasionStage = 6,
    QuietCheckStage = 7,
    DeferredStage = 8,
    EndStage = 9,
};

// Every sequence ends with EndStage. Kinds 2 and 3 have no deferred stage, so
// what their captures and checks stage set aside is never handed out.
constexpr Stage PickerSequences[5][6] = {
    {HashMoveStage, CaptureStage, Killer1Stage, QuietStage, DeferredStage, EndStage},
    {HashMoveStage, CaptureStage, QuietCheckStage, DeferredStage, EndStage, EndStage},
    {HashMoveStage, CaptureStage, QuietCheckStage, EndStage, EndStage, EndStage},
    {HashMoveStage, CaptureStage, EndStage, EndStage, EndStage, EndStage},
    {HashMoveStage, EvasionStage, DeferredStage, EndStage, EndStage, EndStage},
};

bool wasTried(const MovePicker& p, Move m) {
    for (int i = 0; i < p.triedCount; ++i)
        if (p.tried[i] == m) return true;
    return false;
}

// A stored move (hash move or killer) is handed out without generating a
// list when it is still pseudo-legal here. En-passant moves are never taken.
bool takeStoredMove(MovePicker& p, Move m) {
    if (m == NullMove || kindOf(m) == EnPassant || wasTried(p, m) || !isPlayable(*p.position, m)) return false;
    p.tried[p.triedCount++] = m;
    return true;
}

// Highest score first; equal scores keep their generation order. A score is
// the signed high half of its entry, so whole entries compared as signed
// words order by score: the move in the low half cannot lift a lower score
// past a higher one. list[-1] outranks everything and ends each insertion.
void sortByScore(MoveEntry* list, int count) {
    for (int i = 1; i < count; ++i) {
        const MoveEntry e = list[i];
        const auto bound = std::int32_t(e & 0xFFFF0000u);
        int j = i;
        for (; std::int32_t(list[j - 1]) < bound; --j) list[j] = list[j - 1];
        list[j] = e;
    }
}

bool defersLosingMoves(Stage s) { return s == CaptureStage || s == EvasionStage || s == QuietCheckStage; }

}  // namespace

void openPicker(const Position& pos, MovePicker& picker, PickerKind kind, Move hashMove, Move killer1, Move killer2) {
    picker.position = &pos;
    picker.kind = kind;
    picker.step = 0;
    picker.stage = 0;
    picker.slots[0] = 0x7FFFFFFFu;
    picker.count = 0;
    picker.next = 0;
    picker.hashMove = hashMove;
    picker.killer1 = killer1;
    picker.killer2 = killer2;
    picker.triedCount = 0;
    picker.deferredCount = 0;
}

Move nextMove(MovePicker& p) {
    for (;;) {
        while (p.next < p.count) {
            const Move m = entryMove(p.list()[p.next++]);
            if (wasTried(p, m)) continue;
            if (defersLosingMoves(Stage(p.stage)) && kindOf(m) <= DoubleStep && seeLoses(*p.position, m)) {
                if (p.deferredCount < MaxMoves) p.deferred[p.deferredCount++] = m;
                continue;
            }
            return m;
        }
        if (p.stage == EndStage) return NullMove;
        p.stage = PickerSequences[p.kind][p.step++];
        p.count = p.next = 0;
        switch (Stage(p.stage)) {
            case HashMoveStage:
                if (takeStoredMove(p, p.hashMove)) return p.hashMove;
                break;
            case Killer1Stage:
                if (takeStoredMove(p, p.killer1)) return p.killer1;
                break;
            case Killer2Stage:
                if (takeStoredMove(p, p.killer2)) return p.killer2;
                break;
            case CaptureStage:
                p.count = generateCaptureStage(*p.position, p.list());
                break;
            case QuietStage:
                p.count = generateQuietStage(*p.position, p.list());
                break;
            case EvasionStage:
                p.count = generateEvasionStage(*p.position, p.list());
                break;
            case QuietCheckStage:
                p.count = generateQuietCheckStage(*p.position, p.list());
                break;
            case DeferredStage:
                // Set aside in order and unscored: nothing to sort.
                for (int i = 0; i < p.deferredCount; ++i) p.list()[i] = p.deferred[i];
                p.count = p.deferredCount;
                continue;
            case EndStage:
                return NullMove;
        }
        sortByScore(p.list(), p.count);
    }
}

}  // namespace varnok
