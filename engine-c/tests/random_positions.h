// Positions from random legal play (fixed seed), for property tests: calls
// `visit` at every position reached, with the board set to it.
#pragma once

#include <functional>
#include <random>

#include "board.h"
#include "movegen.h"

namespace tovek::testing {

inline constexpr const char* PlayStartFens[] = {
    StartFen,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
};

// `visit` runs before every move and once more at each game's end; `afterMove`
// (optional) right after each move is made and again after it is taken back.
inline void play_random_games(int gamesPerStart, int maxPlies, const std::function<void()>& visit,
                              const std::function<void()>& afterMove = {}) {
    std::mt19937 random(20240613);
    for (const char* fen : PlayStartFens) {
        for (int game = 0; game < gamesPerStart; ++game) {
            set_from_fen(fen);
            for (int ply = 0; ply < maxPlies; ++ply) {
                visit();
                MoveList list;
                generate_all(list);
                std::shuffle(list.begin(), list.end(), random);
                MoveCode played = NoMove;
                for (const MoveEntry& e : list) {
                    if (!make_move(e.move)) continue;
                    if (afterMove) {
                        afterMove();
                        unmake_move(e.move);
                        afterMove();
                        make_move(e.move);
                    }
                    played = e.move;
                    break;
                }
                if (!played) break;
            }
            visit();
        }
    }
}

}  // namespace tovek::testing
