/*
 * Solves endgames of up to five pieces on demand and answers, for a FEN, whether the side to move
 * wins (+1), draws (0) or loses (-1). Each material, given as White's and Black's piece lists,
 * gets one table, which loese builds the first time tabellenwert needs it. loese decodes each
 * position from its index, marks the impossible ones and repeats one-move lookahead passes until
 * no value changes. einZugWert generates the legal moves and builds each successor, switching to
 * the new material after a capture or promotion. It reads the successor's value from a table, or
 * searches it recursively when the successor has an en-passant square, since such positions are
 * never stored. leseFen turns a FEN into a Pos and checks that it is legal.
 */
#include "endspielorakel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace orakel {

namespace {

constexpr char Staerke[] = "KQRBNP";  // material lists run in this order
constexpr int MaxSteine = 5;
// Table marker for impossible positions; it lies outside the values -1, 0 and 1.
constexpr std::int8_t Illegal = 3;

// rang gives a piece letter's strength index, from 0 for K to 5 for P; lower means stronger.
int rang(char art) { return int(std::strchr(Staerke, art) - Staerke); }
// Squares run from a1 = 0 to h8 = 63, eight per rank.
int linie(int s) { return s & 7; }
int reihe(int s) { return s >> 3; }

// The eight symmetries of the board; bit 0 flips the files, bit 1 the
// ranks, bit 2 swaps files and ranks.
int abbilden(int t, int s) {
    // With t = 1, g1 (6) becomes b1 (1); with t = 4, b1 (1) becomes a2 (8).
    int f = linie(s), r = reihe(s);
    if (t & 1) f = 7 - f;
    if (t & 2) r = 7 - r;
    if (t & 4) std::swap(f, r);
    return r * 8 + f;
}

// Without pawns the white king is brought into a1-d1-d4, with pawns onto
// files a-d; its place there is the top of the table index.
int dreieckPlatz(int s) {
    // The ten squares of the triangle in table order; any other square gives -1.
    static const int Plaetze[10] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};
    for (int i = 0; i < 10; ++i)
        if (Plaetze[i] == s) return i;
    return -1;
}
int dreieckFeld(int platz) {
    static const int Plaetze[10] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};
    return Plaetze[platz];
}

// More pieces make a side stronger; at equal counts the first differing piece decides by rang, so
// KQ beats KR, and equal lists are stronger in neither order.
bool staerker(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() > b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return rang(a[i]) < rang(b[i]);
    return false;
}

const int Springer[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
const int Koenig[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// Returns -1 when the step leaves the board, which ends slider walks and skips pawn and king
// targets.
int schritt(int s, int df, int dr) {
    const int f = linie(s) + df, r = reihe(s) + dr;
    return f < 0 || f > 7 || r < 0 || r > 7 ? -1 : r * 8 + f;
}

}  // namespace

struct Endspielorakel::Material {
    std::string weiss, schwarz;  // e.g. "KQ" and "KR"
    // art and farbe run in parallel over the pieces, White's first; tabellenwert and loese treat
    // index 0 as White's king.
    std::vector<char> art;
    std::vector<int> farbe;
    int n = 0;
    bool bauern = false;
    Material* gespeichert = this;  // the material whose table holds the values
    int zustand = 0;               // 0 unsolved, 1 being solved, 2 solved
    std::vector<std::int8_t> wert;

    // The table has 10 king places without pawns or 32 with them, 64 squares for each further
    // piece and 2 sides to move: KQK needs 10 << 13 = 81920 entries.
    std::uint64_t groesse() const { return std::uint64_t(bauern ? 32 : 10) << (6 * (n - 1) + 1); }
};

struct Endspielorakel::Pos {
    Material* m = nullptr;
    // Squares follow the order of m's pieces; stm is 0 for White, and ep is the en-passant square
    // or -1.
    int sq[MaxSteine] = {};
    int stm = 0;
    int ep = -1;
};

namespace {

using Pos = Endspielorakel::Pos;

struct Brett {
    // Maps each square to the index of the piece on it, or -1; when two pieces share a square the
    // later index wins, and the legality checks catch this by comparing stueck[sq[i]] with i.
    int8_t stueck[64];
    explicit Brett(const Pos& p) {
        std::memset(stueck, -1, sizeof stueck);
        for (int i = 0; i < p.m->n; ++i) stueck[p.sq[i]] = int8_t(i);
    }
};

// True when a piece of colour von attacks ziel; only sliders look at the board, walking towards
// ziel until a piece blocks them.
bool angegriffen(const Pos& p, const Brett& b, int ziel, int von) {
    for (int i = 0; i < p.m->n; ++i) {
        if (p.m->farbe[i] != von) continue;
        const int s = p.sq[i];
        const int df = linie(ziel) - linie(s), dr = reihe(ziel) - reihe(s);
        switch (p.m->art[i]) {
        case 'K':
            if (s != ziel && std::abs(df) <= 1 && std::abs(dr) <= 1) return true;
            break;
        case 'N':
            if ((std::abs(df) == 1 && std::abs(dr) == 2) || (std::abs(df) == 2 && std::abs(dr) == 1)) return true;
            break;
        case 'P':
            // White pawns attack one rank up and Black's one rank down.
            if (std::abs(df) == 1 && dr == (von == 0 ? 1 : -1)) return true;
            break;
        default: {
            const char a = p.m->art[i];
            const bool gerade = df == 0 || dr == 0, schraeg = std::abs(df) == std::abs(dr);
            // Bishops skip straight lines and rooks diagonals, the queen takes both, and a square
            // on neither kind of line is not attacked.
            if (s == ziel || !((gerade && a != 'B') || (schraeg && a != 'R'))) break;
            const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
            int t = schritt(s, sf, sr);
            while (t != ziel && b.stueck[t] < 0) t = schritt(t, sf, sr);
            if (t == ziel) return true;
        }
        }
    }
    return false;
}

// Returns the square of that colour's king, or -1 when it has none.
int koenigVon(const Pos& p, int farbe) {
    for (int i = 0; i < p.m->n; ++i)
        if (p.m->art[i] == 'K' && p.m->farbe[i] == farbe) return p.sq[i];
    return -1;
}

}  // namespace

Endspielorakel::Endspielorakel() = default;
Endspielorakel::~Endspielorakel() = default;

// Each material lives in its own heap object under the key "white.black", so the pointers in
// gespeichert and Pos stay valid when more materials are added.
Endspielorakel::Material& Endspielorakel::material(const std::string& weiss, const std::string& schwarz) {
    auto& platz = materialien_[weiss + "." + schwarz];
    if (platz) return *platz;
    platz = std::make_unique<Material>();
    Material& m = *platz;
    m.weiss = weiss;
    m.schwarz = schwarz;
    for (char a : weiss) {
        m.art.push_back(a);
        m.farbe.push_back(0);
    }
    for (char a : schwarz) {
        m.art.push_back(a);
        m.farbe.push_back(1);
    }
    m.n = int(m.art.size());
    m.bauern = (weiss + schwarz).find('P') != std::string::npos;
    // Only one colour order of a material is solved; the other reads it mirrored.
    if (staerker(schwarz, weiss)) m.gespeichert = &material(schwarz, weiss);
    return m;
}

// Looks up a position without an ep square in its stored table, solving the table first when
// needed; an Illegal entry reads as 0.
int Endspielorakel::tabellenwert(const Pos& p) {
    Pos q = p;
    Material& m = *p.m->gespeichert;
    if (&m != p.m) {
        // Colours swapped: Black's pieces first, ranks mirrored.
        const int schwarzAb = int(p.m->weiss.size());
        int k = 0;
        // XOR 56 flips the rank, so e2 (12) becomes e7 (52); with Black's pieces listed first the
        // position fits the stored material, and the value stays relative to the side to move.
        for (int i = schwarzAb; i < p.m->n; ++i) q.sq[k++] = p.sq[i] ^ 56;
        for (int i = 0; i < schwarzAb; ++i) q.sq[k++] = p.sq[i] ^ 56;
        q.stm = p.stm ^ 1;
        q.m = &m;
    }
    // A table that is being solved (zustand 1) is read as it stands, so lookups made from inside
    // loese do not start it again.
    if (m.zustand == 0) loese(m);
    int t = 0;
    if (m.bauern) {
        // With pawns only the file mirror is allowed, which puts the white king on files a-d;
        // without pawns the first of the eight symmetries that brings it into the triangle is
        // used.
        t = linie(q.sq[0]) >= 4 ? 1 : 0;
    } else {
        while (dreieckPlatz(abbilden(t, q.sq[0])) < 0) ++t;
    }
    const int k = abbilden(t, q.sq[0]);
    // The index is the king's place, then 6 bits for each further piece, then the side to move:
    // KQK with the king on a1, the queen on d4 and the black king on h8, White to move, gives ((0
    // << 6 | 27) << 6 | 63) << 1 = 3582.
    std::uint64_t index = std::uint64_t(m.bauern ? reihe(k) * 4 + linie(k) : dreieckPlatz(k));
    for (int i = 1; i < m.n; ++i) index = index << 6 | std::uint64_t(abbilden(t, q.sq[i]));
    const std::int8_t w = m.wert[index << 1 | std::uint64_t(q.stm)];
    return w == Illegal ? 0 : w;
}

// +1 when a move reaches a position lost for the opponent, -1 when every
// move (at least one) reaches a won one or the side is mated, else 0.
int Endspielorakel::einZugWert(const Pos& p) {
    const Material& m = *p.m;
    const Brett brett(p);
    const int s = p.stm;
    bool alleGewonnen = true;
    int zuege = 0;
    bool gefunden = false;

    auto betrachte = [&](int i, int nach, int opfer, char umwandlung, int neuesEp) {
        if (gefunden) return;
        // The successor's pieces, in the order of its material.
        struct Stein {
            int farbe, rang;
            char art;
            int feld;
        } steine[MaxSteine];
        int n = 0;
        for (int j = 0; j < m.n; ++j) {
            if (j == opfer) continue;
            const char art = j == i && umwandlung ? umwandlung : m.art[j];
            steine[n++] = {m.farbe[j], rang(art), art, j == i ? nach : p.sq[j]};
        }
        Pos q;
        // A capture or promotion changes the material, so the pieces are re-sorted by colour and
        // rang to find it; otherwise the piece order stays as it is.
        if (opfer >= 0 || umwandlung) {
            std::stable_sort(steine, steine + n,
                             [](const Stein& a, const Stein& b) { return a.farbe != b.farbe ? a.farbe < b.farbe : a.rang < b.rang; });
            std::string w, b;
            for (int j = 0; j < n; ++j) (steine[j].farbe == 0 ? w : b) += steine[j].art;
            q.m = &material(w, b);
        } else {
            q.m = p.m;
        }
        for (int j = 0; j < n; ++j) q.sq[j] = steine[j].feld;
        q.stm = s ^ 1;
        q.ep = neuesEp;
        const Brett danach(q);
        // A move that leaves the mover's own king attacked is skipped and not counted.
        if (angegriffen(q, danach, koenigVon(q, s), s ^ 1)) return;
        ++zuege;
        // Successors with an en-passant square are in no table, so they are searched one move
        // deeper.
        const int v = q.ep >= 0 ? einZugWert(q) : tabellenwert(q);
        // A successor lost for the opponent ends the search at once; alleGewonnen survives only if
        // every successor is won for the opponent.
        if (v == -1) gefunden = true;
        if (v != 1) alleGewonnen = false;
    };

    for (int i = 0; i < m.n && !gefunden; ++i) {
        if (m.farbe[i] != s) continue;
        const int von = p.sq[i];
        const char art = m.art[i];
        if (art == 'P') {
            const int vor = s == 0 ? 1 : -1;
            const int letzte = s == 0 ? 7 : 0;
            auto pawnZiel = [&](int nach, int opfer) {
                if (reihe(nach) == letzte)
                    for (char u : {'Q', 'R', 'B', 'N'}) betrachte(i, nach, opfer, u, -1);
                else
                    betrachte(i, nach, opfer, 0, -1);
            };
            const int eins = schritt(von, 0, vor);
            if (eins >= 0 && brett.stueck[eins] < 0) {
                pawnZiel(eins, -1);
                const int zwei = schritt(eins, 0, vor);
                // A double step needs the start rank and both squares empty; the ep square is set
                // to the skipped square only when an enemy pawn stands beside the arrival square,
                // matching the rule in leseFen.
                if (reihe(von) == (s == 0 ? 1 : 6) && brett.stueck[zwei] < 0) {
                    int ep = -1;
                    for (int df : {-1, 1}) {
                        const int neben = schritt(zwei, df, 0);
                        if (neben >= 0 && brett.stueck[neben] >= 0 && m.art[brett.stueck[neben]] == 'P' &&
                            m.farbe[brett.stueck[neben]] != s)
                            ep = eins;
                    }
                    betrachte(i, zwei, -1, 0, ep);
                }
            }
            for (int df : {-1, 1}) {
                const int nach = schritt(von, df, vor);
                if (nach < 0) continue;
                const int opfer = brett.stueck[nach];
                if (opfer >= 0 && m.farbe[opfer] != s) pawnZiel(nach, opfer);
                // En passant captures the pawn one rank behind the target square.
                if (nach == p.ep) betrachte(i, nach, brett.stueck[schritt(nach, 0, -vor)], 0, -1);
            }
            continue;
        }
        const bool gleitend = art == 'Q' || art == 'R' || art == 'B';
        // Knights use the knight offsets and every other piece the king directions; rooks then
        // drop the diagonals and bishops the straight lines.
        const int(*richtungen)[2] = art == 'N' ? Springer : Koenig;
        for (int r = 0; r < 8; ++r) {
            const int df = richtungen[r][0], dr = richtungen[r][1];
            if (gleitend && ((art == 'R' && df && dr) || (art == 'B' && !(df && dr)))) continue;
            int nach = schritt(von, df, dr);
            while (nach >= 0) {
                const int opfer = brett.stueck[nach];
                // A walk stops before an own piece, after a capture, and after one step for pieces
                // that do not slide.
                if (opfer >= 0 && m.farbe[opfer] == s) break;
                betrachte(i, nach, opfer, 0, -1);
                if (opfer >= 0 || !gleitend) break;
                nach = schritt(nach, df, dr);
            }
        }
    }
    if (gefunden) return 1;
    // With no legal move, the side is mated if in check and stalemated otherwise.
    if (zuege == 0) return angegriffen(p, brett, koenigVon(p, s), s ^ 1) ? -1 : 0;
    return alleGewonnen ? -1 : 0;
}

void Endspielorakel::loese(Material& m) {
    // The material is marked as being solved before its table exists, so successors of the same
    // material read this table instead of solving it again.
    m.zustand = 1;
    m.wert.assign(m.groesse(), 0);
    auto stellung = [&](std::uint64_t index) {
        Pos p;
        p.m = &m;
        p.stm = int(index & 1);
        std::uint64_t rest = index >> 1;
        // Decodes the index in the reverse order of tabellenwert: the lowest bit is the side to
        // move, then 6 bits per piece from the last one, and the rest is the king's place.
        for (int i = m.n - 1; i >= 1; --i) {
            p.sq[i] = int(rest & 63);
            rest >>= 6;
        }
        p.sq[0] = m.bauern ? int(rest / 4) * 8 + int(rest % 4) : dreieckFeld(int(rest));
        return p;
    };
    for (std::uint64_t index = 0; index < m.groesse(); ++index) {
        const Pos p = stellung(index);
        const Brett b(p);
        bool ok = true;
        for (int i = 0; i < m.n && ok; ++i) {
            ok = b.stueck[p.sq[i]] == i;
            if (m.art[i] == 'P') ok = ok && reihe(p.sq[i]) != 0 && reihe(p.sq[i]) != 7;
        }
        // A position is Illegal when two pieces share a square, when a pawn stands on rank 1 or 8,
        // or when the side not to move is in check.
        if (!ok || angegriffen(p, b, koenigVon(p, p.stm ^ 1), p.stm)) m.wert[index] = Illegal;
    }
    // Each pass looks one move ahead from every open position, using what
    // earlier positions of the same pass have just learned.
    for (bool geaendert = true; geaendert;) {
        geaendert = false;
        for (std::uint64_t index = 0; index < m.groesse(); ++index) {
            // Decided and Illegal entries are skipped and only entries still at 0 are tried again;
            // the loop ends after a pass that changes nothing.
            if (m.wert[index] != 0) continue;
            const int v = einZugWert(stellung(index));
            if (v != 0) {
                m.wert[index] = std::int8_t(v);
                geaendert = true;
            }
        }
    }
    m.zustand = 2;
}

bool Endspielorakel::leseFen(const std::string& fen, Pos& p) {
    struct Stein {
        int farbe, rang;
        char art;
        int feld;
    };
    std::vector<Stein> steine;
    int r = 7, f = 0;
    std::size_t i = 0;
    for (; i < fen.size() && fen[i] != ' '; ++i) {
        const char c = fen[i];
        if (c == '/') {
            --r;
            f = 0;
        } else if (c >= '1' && c <= '8') {
            f += c - '0';
        } else {
            const char art = char(std::toupper(c));
            // An unknown letter, a ninth file or a ninth rank makes the FEN fail.
            if (!std::strchr(Staerke, art) || f > 7 || r < 0) return false;
            steine.push_back({std::isupper(c) ? 0 : 1, rang(art), art, r * 8 + f});
            ++f;
        }
    }
    // The side to move is the character after the board field, so that character must exist.
    if (steine.size() > MaxSteine || i + 2 > fen.size()) return false;
    p.stm = fen[i + 1] == 'b' ? 1 : 0;
    std::stable_sort(steine.begin(), steine.end(),
                     [](const Stein& a, const Stein& b) { return a.farbe != b.farbe ? a.farbe < b.farbe : a.rang < b.rang; });
    std::string w, b;
    for (const Stein& s : steine) (s.farbe == 0 ? w : b) += s.art;
    // Sorting puts each king first, so each side must have exactly one king and it must head its
    // list.
    if (w.empty() || b.empty() || w[0] != 'K' || b[0] != 'K' || w.find('K', 1) != std::string::npos ||
        b.find('K', 1) != std::string::npos)
        return false;
    p.m = &material(w, b);
    for (std::size_t k = 0; k < steine.size(); ++k) p.sq[k] = steine[k].feld;
    // The en-passant field counts only where a pawn of the side to move can take.
    p.ep = -1;
    // Skips the side-to-move and castling fields to reach the ep field.
    const std::size_t epStelle = fen.find(' ', fen.find(' ', i + 1) + 1);
    if (epStelle != std::string::npos && epStelle + 2 < fen.size() && fen[epStelle + 1] >= 'a' &&
        fen[epStelle + 1] <= 'h') {
        // d6 gives (6 - 1) * 8 + 3 = 43; with White to move, a white pawn on c5 or e5 keeps it,
        // and otherwise ep stays -1.
        const int ep = (fen[epStelle + 2] - '1') * 8 + (fen[epStelle + 1] - 'a');
        for (int k = 0; k < p.m->n; ++k) {
            const int s = p.sq[k];
            if (p.m->art[k] == 'P' && p.m->farbe[k] == p.stm && std::abs(linie(s) - linie(ep)) == 1 &&
                reihe(ep) - reihe(s) == (p.stm == 0 ? 1 : -1))
                p.ep = ep;
        }
    }
    const Brett brett(p);
    for (int k = 0; k < p.m->n; ++k) {
        // These are the same legality rules as in loese: no shared square, no pawn on rank 1 or 8,
        // and the side not to move not in check.
        if (brett.stueck[p.sq[k]] != k) return false;
        if (p.m->art[k] == 'P' && (reihe(p.sq[k]) == 0 || reihe(p.sq[k]) == 7)) return false;
    }
    return !angegriffen(p, brett, koenigVon(p, p.stm ^ 1), p.stm);
}

bool Endspielorakel::legal(const std::string& fen) {
    Pos p;
    return leseFen(fen, p);
}

int Endspielorakel::wert(const std::string& fen) {
    Pos p;
    // Illegal or unreadable positions throw instead of returning a value.
    if (!leseFen(fen, p)) throw std::invalid_argument("not a position the endgame solver takes: " + fen);
    return p.ep >= 0 ? einZugWert(p) : tabellenwert(p);
}

}  // namespace orakel
