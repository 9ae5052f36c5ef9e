#include "evaluate.h"

#include <array>
#include <initializer_list>

#include "board.h"
#include "eval_tables.h"
#include "psq.h"

namespace tovek {

namespace {

constexpr int PawnTableSize = 2048;

// Slot i starts with a key whose low bits are not i, so no probe can take an
// unfilled slot for a hit (a pawnless position has pawn key 0).
std::array<PawnEntry, PawnTableSize> PawnTable = [] {
    std::array<PawnEntry, PawnTableSize> table{};
    for (int i = 0; i < PawnTableSize; ++i) table[i].key = Key(i ^ 1);
    return table;
}();

// Indexed by a pawn's rank from its own side (0 = its first rank).
constexpr int PassedBonus[8] = {0, 0, 0, 400, 800, 1600, 3200, 0};
constexpr int CandidateBonus[8] = {0, 0, 0, 256, 512, 0, 0, 0};
constexpr int PathFreeOfOwn[8] = {0, 0, 0, 32, 64, 128, 256, 0};
constexpr int PathFreeOfEnemy[8] = {0, 0, 0, 192, 384, 768, 1536, 0};
constexpr int PathUncontrolled[8] = {0, 0, 0, 192, 384, 768, 1536, 0};
constexpr int EnemyKingFactor[8] = {0, 0, 0, 128, 384, 768, 1280, 0};
constexpr int OwnKingFactor[8] = {0, 0, 0, 64, 192, 384, 640, 0};
constexpr int UnstoppablePawn = 24000;

constexpr int KingAttackScale[8] = {0, 0, 50, 75, 100, 100, 100, 100};
constexpr int PatternPenalty = 1600;
constexpr int Tempo = 96;

struct Pair {
    int mg = 0, eg = 0;
};

template <Color Us>
constexpr Square relative_square(Square s) {
    return Us == White ? s : mirror_square(s);
}

template <Color Us>
Bitboard pawn_attacks(Bitboard pawns) {
    return Us == White ? ((pawns >> 7) & ~FileABB) | ((pawns >> 9) & ~FileHBB)
                       : ((pawns << 7) & ~FileHBB) | ((pawns << 9) & ~FileABB);
}

template <Color Us>
int shelter_pattern(Bitboard ownPawns, int firstFile) {
    int pattern = 0;
    for (int k = 0; k < 4; ++k) {
        const int row = Us == White ? 6 - k : 1 + k;
        for (int f = 0; f < 3; ++f)
            if (ownPawns & square_bb(row * 8 + firstFile + f)) pattern |= 1 << (3 * k + f);
    }
    return pattern;
}

// Pawn structure of colour Us, from White's view when Us is White.
template <Color Us>
Pair pawn_structure(PawnEntry& entry) {
    constexpr Color Them = ~Us;
    constexpr int Up = Us == White ? -8 : 8;
    const Bitboard own = board.pieces_of(Us, Pawn), enemy = board.pieces_of(Them, Pawn);
    const Bitboard all = own | enemy;
    Pair score;
    entry.passed[Us] = 0;
    Bitboard pawns = own;
    while (pawns) {
        const Square s = pop_lsb(pawns);
        const int r = relative_rank<Us>(s);
        const bool closed = FileAhead[Us][s] & all;
        const bool isolated = !(AdjacentFiles[file_of(s)] & own);
        const bool passed = !(PassedSpan[Us][s] & enemy) && !(FileAhead[Us][s] & own);
        if (isolated) {
            score.mg -= closed ? 96 : 480;
            score.eg -= closed ? 288 : 800;
        } else if (r < 7 && !(AdjacentLevelOrBehind[Us][s] & own)) {
            const Square front = s + Up;
            const bool frontAttacked = PawnAttacks[Us][front] & enemy;
            const bool secondAttacked = r < 6 && (PawnAttacks[Us][front + Up] & enemy) &&
                                        !(PawnAttacks[Us][s] & own);
            if (frontAttacked || secondAttacked) {
                score.mg -= closed ? 64 : 320;
                score.eg -= closed ? 224 : 640;
            }
        }
        if (passed) {
            score.mg += PassedBonus[r];
            score.eg += PassedBonus[r];
            entry.passed[Us] |= square_bb(s);
        } else if (!closed && popcount(AdjacentLevelOrBehind[Us][s] & own) >=
                                  popcount(PassedSpan[Us][s] & enemy)) {
            score.mg += CandidateBonus[r];
            score.eg += CandidateBonus[r];
        }
    }
    entry.shelter[Us][0] = ShelterValues[shelter_pattern<Us>(own, 5)];
    entry.shelter[Us][1] = ShelterValues[shelter_pattern<Us>(own, 0)];
    entry.shelter[Us][2] = ShelterValues[shelter_pattern<Us>(own, 3)];
    return score;
}

// What the piece loop learns about each side, shared by the later terms.
struct AttackInfo {
    Bitboard pawnAttacks[2];
    Bitboard attacked[2];      // every square a colour attacks
    Bitboard kingZone[2];
    int zoneAttackers[2];      // attackers of a colour's king zone
    int zoneWeight[2];
};

// Mobility, king attack and rook files of colour Us's pieces.
template <Color Us>
int piece_terms(AttackInfo& ai) {
    constexpr Color Them = ~Us;
    const Bitboard occupied = board.occupied();
    const Bitboard own = board.colours[Us];
    const Bitboard safe = ~own & ~ai.pawnAttacks[Them];
    const Bitboard enemyPieces = board.colours[Them] & ~board.pieces_of(Them, Pawn);
    const Bitboard enemyHeavy = board.pieces_of(Them, Rook) | board.pieces_of(Them, Queen);
    const Bitboard ownPawns = board.pieces_of(Us, Pawn), enemyPawns = board.pieces_of(Them, Pawn);
    int score = 0;

    auto count_piece = [&](Bitboard attacks, Bitboard sameClass, int weight) {
        ai.attacked[Us] |= attacks;
        score += 64 * popcount(attacks & (safe | (~own & sameClass)));
        if (attacks & ai.kingZone[Them]) {
            ++ai.zoneAttackers[Them];
            ai.zoneWeight[Them] += weight;
        }
    };
    for (Bitboard b = board.pieces_of(Us, Knight); b;)
        count_piece(KnightAttacks[pop_lsb(b)], enemyPieces, 288);
    for (Bitboard b = board.pieces_of(Us, Bishop); b;)
        count_piece(bishop_attacks(pop_lsb(b), occupied), enemyPieces, 288);
    for (Bitboard b = board.pieces_of(Us, Rook); b;) {
        const Square s = pop_lsb(b);
        count_piece(rook_attacks(s, occupied), enemyHeavy, 480);
        if (!(FileAhead[Us][s] & ownPawns)) score += (FileAhead[Us][s] & enemyPawns) ? 160 : 640;
    }
    for (Bitboard b = board.pieces_of(Us, Queen); b;)
        count_piece(queen_attacks(pop_lsb(b), occupied), board.pieces_of(Them, Queen), 864);
    return score;
}

// The king-safety penalty of colour Us's king (positive = bad for Us).
template <Color Us>
int king_danger(const AttackInfo& ai, const PawnEntry& pawns) {
    const int file = file_of(board.king_square(Us));
    const std::int16_t* shelter = pawns.shelter[Us];
    int value;
    if (file >= 5) {
        value = shelter[0];
    } else if (file <= 2) {
        value = shelter[1];
    } else {
        // In the centre, a king that may still castle counts part of the
        // better shelter it could reach.
        constexpr std::uint8_t Short = Us == White ? WhiteShort : BlackShort;
        constexpr std::uint8_t Long = Us == White ? WhiteLong : BlackLong;
        int h = shelter[2];
        if ((board.st->castling & Short) && shelter[0] - 4 < h) h = shelter[0] - 4;
        if ((board.st->castling & Long) && shelter[1] + 6 < h) h = shelter[1] + 6;
        value = (shelter[2] + h) / 2;
    }
    const int attackers = ai.zoneAttackers[Us] < 7 ? ai.zoneAttackers[Us] : 7;
    return ai.zoneWeight[Us] * KingAttackScale[attackers] / 32 + value;
}

// Endgame terms of colour Us's passed pawns.
template <Color Us>
int passed_terms(const AttackInfo& ai, Bitboard passed) {
    constexpr Color Them = ~Us;
    constexpr int Up = Us == White ? -8 : 8;
    const Square ownKing = board.king_square(Us), enemyKing = board.king_square(Them);
    const bool enemyKingAndPawns =
        !(board.colours[Them] & ~board.pieces_of(Them, Pawn) & ~board.pieces_of(Them, King));
    const bool ownToMove = board.side == Us;
    int eg = 0;
    while (passed) {
        const Square s = pop_lsb(passed);
        const int r = relative_rank<Us>(s);
        const Bitboard path = FileAhead[Us][s];
        const bool noOwnPiece = !(path & board.colours[Us]);
        if (noOwnPiece) eg += PathFreeOfOwn[r];
        if (!(path & board.colours[Them])) eg += PathFreeOfEnemy[r];
        if (!(path & ai.attacked[Them] & ~ai.attacked[Us])) eg += PathUncontrolled[r];
        if (enemyKingAndPawns && noOwnPiece &&
            (!(PawnSquare[Us][ownToMove][s] & square_bb(enemyKing)) ||
             (EscortZone[Us][s] & square_bb(ownKing))))
            eg += UnstoppablePawn;
        if (r >= 1 && r <= 6) {
            const Square front = s + Up;
            eg += Distance[enemyKing][front] * EnemyKingFactor[r] -
                  Distance[ownKing][front] * OwnKingFactor[r];
        }
    }
    return eg;
}

// Fixed patterns from Us's view: trapped bishops, blocked bishops and rooks
// shut in by their own king.
template <Color Us>
Pair pattern_terms() {
    constexpr Color Them = ~Us;
    auto has = [](Piece p, Square whiteView) {
        return board.mailbox[relative_square<Us>(whiteView)] == p;
    };
    constexpr Piece OwnBishop = make_piece(Us, Bishop), OwnRook = make_piece(Us, Rook);
    constexpr Piece OwnPawn = make_piece(Us, Pawn), OwnKing = make_piece(Us, King);
    constexpr Piece EnemyPawn = make_piece(Them, Pawn);
    // Squares named from White's side: a8 = 0 ... h1 = 63.
    enum : Square { A8 = 0, B8 = 1, G8 = 6, A7 = 8, C7 = 10, F7 = 13, H7 = 15, A6 = 16, B6 = 17,
                    G6 = 22, H6 = 23, B5 = 25, G5 = 30, D3 = 43, E3 = 44, D2 = 51, E2 = 52,
                    H2 = 55, A2 = 48, A1 = 56, B1 = 57, C1 = 58, F1 = 61, G1 = 62, H1 = 63 };
    Pair p;
    // Every pattern needs an own bishop or the own king on one of a few
    // squares; most positions have neither.
    constexpr auto squares = [](std::initializer_list<Square> list) {
        Bitboard b = 0;
        for (Square s : list) b |= square_bb(relative_square<Us>(s));
        return b;
    };
    constexpr Bitboard BishopSquares = squares({A7, B8, A6, G8, H7, H6, C1, F1});
    constexpr Bitboard KingSquares = squares({F1, G1, B1, C1});
    if (!(board.pieces[OwnBishop] & BishopSquares) && !(board.pieces[OwnKing] & KingSquares))
        return p;
    constexpr Square trapped[6][2] = {{A7, B6}, {B8, C7}, {A6, B5}, {G8, F7}, {H7, G6}, {H6, G5}};
    for (const auto& t : trapped) {
        if (has(OwnBishop, t[0]) && has(EnemyPawn, t[1])) {
            p.mg -= PatternPenalty;
            p.eg -= PatternPenalty;
        }
    }
    if (has(OwnBishop, C1) && has(OwnPawn, D2) && !has(Empty, D3)) p.mg -= PatternPenalty;
    if (has(OwnBishop, F1) && has(OwnPawn, E2) && !has(Empty, E3)) p.mg -= PatternPenalty;
    if ((has(OwnRook, H1) || has(OwnRook, G1) || has(OwnRook, H2)) &&
        (has(OwnKing, F1) || has(OwnKing, G1)))
        p.mg -= PatternPenalty;
    if ((has(OwnRook, A1) || has(OwnRook, B1) || has(OwnRook, A2)) &&
        (has(OwnKing, B1) || has(OwnKing, C1)))
        p.mg -= PatternPenalty;
    return p;
}

bool light_square(Square s) { return (s + s / 8) % 2 == 0; }

}  // namespace

const PawnEntry& probe_pawn_table() {
    const Key key = board.st->pawn_key;
    PawnEntry& entry = PawnTable[key & (PawnTableSize - 1)];
    if (entry.key == key) return entry;
    entry.key = key;
    Pair white = pawn_structure<White>(entry), black = pawn_structure<Black>(entry);
    entry.mg = std::int16_t(white.mg - black.mg);
    entry.eg = std::int16_t(white.eg - black.eg);
    return entry;
}

namespace {

int evaluate_position() {
    const StateRecord& st = *board.st;
    // A signature outside the table (more pieces than a game can have) reads
    // the last entry instead of memory beyond the table.
    const MaterialEntry& material =
        MaterialTable[st.material < MaterialEntries ? st.material : MaterialEntries - 1];
    int mg = st.psq_mg + material.value, eg = st.psq_eg + material.value;

    const Bitboard occupied = board.occupied();
    const Bitboard whitePawns = board.pieces[WhitePawn], blackPawns = board.pieces[BlackPawn];
    const int blocked = popcount((blackPawns << 8) & occupied) - popcount((whitePawns >> 8) & occupied);
    mg += 92 * blocked;
    eg += 320 * blocked;

    AttackInfo ai;
    const Square whiteKing = board.king_square(White), blackKing = board.king_square(Black);
    ai.pawnAttacks[White] = pawn_attacks<White>(whitePawns);
    ai.pawnAttacks[Black] = pawn_attacks<Black>(blackPawns);
    ai.kingZone[White] = KingAttacks[whiteKing];
    ai.kingZone[Black] = KingAttacks[blackKing];
    for (Color c : {White, Black}) {
        ai.zoneAttackers[c] = (ai.pawnAttacks[~c] & ai.kingZone[c]) ? 1 : 0;
        ai.zoneWeight[c] = 0;
        ai.attacked[c] = ai.pawnAttacks[c] | ai.kingZone[c];
    }
    const int pieces = piece_terms<White>(ai) - piece_terms<Black>(ai);
    mg += pieces;
    eg += pieces;

    const PawnEntry& pawns = probe_pawn_table();
    mg += pawns.mg;
    eg += pawns.eg;

    // King safety counts only against a queen with support; the king then
    // also loses its pull to the centre.
    if (material.flags & WhiteKingSafety) {
        eg -= Psq[WhiteKing][whiteKing].eg;
        mg -= king_danger<White>(ai, pawns);
    }
    if (material.flags & BlackKingSafety) {
        eg -= Psq[BlackKing][blackKing].eg;
        mg += king_danger<Black>(ai, pawns);
    }

    eg += passed_terms<White>(ai, pawns.passed[White]) - passed_terms<Black>(ai, pawns.passed[Black]);

    const Pair whitePatterns = pattern_terms<White>(), blackPatterns = pattern_terms<Black>();
    mg += whitePatterns.mg - blackPatterns.mg;
    eg += whitePatterns.eg - blackPatterns.eg;

    if ((material.flags & OppositeBishops) &&
        light_square(lsb(board.pieces[WhiteBishop])) != light_square(lsb(board.pieces[BlackBishop]))) {
        mg /= 2;
        eg /= 2;
    }

    const int tempo = board.side == White ? Tempo : -Tempo;
    mg += tempo;
    eg += tempo;

    const int phase = material.phase;
    const int result = ((24 - phase) * mg + phase * eg) / 24 / 32;
    return board.side == White ? result : -result;
}

// The evaluation depends on nothing but the position, and the search asks
// for many a position's more than once (a third of the calls): the last
// scores are kept by key. An entry holds the key's upper 48 bits and the
// score in the lower 16; the slot number supplies the key's lower 16 bits,
// and an entry of 0 is empty (a key whose score is 0 and whose upper bits
// are all 0 is simply never kept, nor is a score beyond 16 bits).
constexpr int EvalCacheBits = 16;
std::array<std::uint64_t, 1 << EvalCacheBits> EvalCache{};
constexpr std::uint64_t ScoreBits = 0xFFFF;

}  // namespace

int static_eval() {
    const Key key = board.st->key;
    std::uint64_t& entry = EvalCache[key & ((1 << EvalCacheBits) - 1)];
    if (entry && !((entry ^ key) & ~ScoreBits)) return std::int16_t(entry & ScoreBits);
    const int score = evaluate_position();
    if (score == std::int16_t(score)) entry = (key & ~ScoreBits) | std::uint16_t(score);
    return score;
}

}  // namespace tovek
