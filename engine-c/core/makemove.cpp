// The null move of the search: the side to move passes.
#include "board.h"
#include "keys.h"

namespace tovek {

void make_null_move() {
    StateRecord* prev = board.st;
    prev->move = NoMove;
    StateRecord* st = prev + 1;
    *st = *prev;
    st->key ^= EnPassantKeys[prev->ep] ^ SideKey;
    st->ep = 0;
    st->in_check = false;
    st->reversible = false;
    board.st = st;
    board.side = ~board.side;
    ++node_count;
}

void unmake_null_move() {
    --board.st;
    board.side = ~board.side;
}

}  // namespace tovek
