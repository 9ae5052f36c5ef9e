#include "bitbase_index.h"

#include <algorithm>
#include <cstring>

namespace halveric {

namespace {

constexpr int Bauer_ = 1, Koenig_ = 6;

constexpr int reihe(int feld) { return feld >> 3; }  // 0 = rank 8
constexpr int linie(int feld) { return feld & 7; }
constexpr int diagonal(int feld) { return linie(feld) * 8 + reihe(feld); }

// The king squares of the pawnless top part, by t / 2.
constexpr int Koenigsfelder[10] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};

// Insertion sort: at most five numbers.
void sortiere(int* a, int n) {
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && a[j - 1] > a[j]; --j) std::swap(a[j - 1], a[j]);
}

bool gleicheGruppe(const Bitbasestellung_t& d, int a, int b) {
    return d.steine[a].farbe == d.steine[b].farbe && d.art(a) == d.art(b);
}

// Sorts each run of pieces of one colour and kind by its code, so that pieces
// of a kind never count in more than one order.
void sortiereGruppen(const Bitbasestellung_t& d, const int* stueck, int* code, int n) {
    if (!d.gleicheArten) return;
    for (int a = 0; a < n;) {
        int b = a + 1;
        while (b < n && gleicheGruppe(d, stueck[a], stueck[b])) ++b;
        sortiere(code + a, b - a);
        a = b;
    }
}

// With the first king on the long diagonal, the position and its reflection
// in that diagonal are alike. The reflection is chosen that puts the first
// piece group that is not symmetric in the diagonal above it (row < file);
// for a group of one piece that is the piece itself.
bool diagonalSpiegeln(const Bitbasestellung_t& d, const int* feld) {
    if (!d.gleicheArten) {
        for (int j = 1; j < d.gesamt; ++j)
            if (!d.geschlagen(j) && diagonal(feld[j]) != feld[j]) return diagonal(feld[j]) < feld[j];
        return false;
    }
    for (int a = 1; a < d.gesamt;) {
        int b = a + 1;
        while (b < d.gesamt && gleicheGruppe(d, a, b)) ++b;
        int s[MaxBitbaseSteine], t[MaxBitbaseSteine], n = 0;
        for (int j = a; j < b; ++j)
            if (!d.geschlagen(j)) {
                s[n] = feld[j];
                t[n] = diagonal(feld[j]);
                ++n;
            }
        sortiere(s, n);
        sortiere(t, n);
        for (int k = 0; k < n; ++k)
            if (s[k] != t[k]) return t[k] < s[k];
        a = b;
    }
    return false;
}

std::uint64_t indexOhneBauern(const Bitbasestellung_t& d) {
    int s0 = d.steine[0].feld;
    const int m = (reihe(s0) >= 4 ? 56 : 0) | (linie(s0) >= 4 ? 7 : 0);
    s0 ^= m;
    int feld[MaxBitbaseSteine];
    for (int j = 1; j < d.gesamt; ++j) feld[j] = d.steine[j].feld ^ m;
    const int f0 = linie(s0), r0 = reihe(s0);
    if (r0 > f0 || (r0 == f0 && diagonalSpiegeln(d, feld))) {
        s0 = diagonal(s0);
        for (int j = 1; j < d.gesamt; ++j) feld[j] = diagonal(feld[j]);
    }
    int stueck[MaxBitbaseSteine] = {}, code[MaxBitbaseSteine] = {};
    for (int j = 1; j < d.gesamt; ++j) {
        stueck[j - 1] = j;
        code[j - 1] = d.geschlagen(j) ? s0 : feld[j];
    }
    sortiereGruppen(d, stueck, code, d.gesamt - 1);
    const int x = std::min(f0, r0), y = std::max(f0, r0);
    std::uint64_t index = std::uint64_t((7 - x) * x + 2 * y + d.amZug);
    for (int j = 0; j < d.gesamt - 1; ++j) index = index << 6 | std::uint64_t(code[j]);
    return index;
}

// The square a pawn is encoded on: a pawn of the side to move that can take
// en passant goes onto an impossible square of its own file, its last rank
// when it takes towards the h-file, its first rank when towards the a-file.
int bauernCode(int feld, int farbe, int amZug, int ep) {
    if (ep && farbe == amZug) {
        const int f = linie(feld);
        if (farbe == 0 && reihe(feld) == 3) {
            if (f != 7 && ep == feld - 7) return f;
            if (f != 0 && ep == feld - 9) return 56 + f;
        } else if (farbe == 1 && reihe(feld) == 4) {
            if (f != 7 && ep == feld + 9) return 56 + f;
            if (f != 0 && ep == feld + 7) return f;
        }
    }
    return feld;
}

// The first pawn in name order: the leading pawn's place in the index.
int fuehrenderBauerPlatz(const Bitbasestellung_t& d) {
    int erster = 0;
    while (d.art(erster) != Bauer_) ++erster;
    return erster;
}

// Which pawn of the first pawn group leads: the one nearest to rank 8, then
// nearest to the a- or h-file, so that it is the same pawn in both mirror
// images (of two pawns that mirror each other, the one on the lower file);
// present pawns before captured ones.
int fuehrenderBauer(const Bitbasestellung_t& d) {
    const int erster = fuehrenderBauerPlatz(d);
    int bester = erster, besterSchluessel = 1 << 20;
    for (int j = erster; j < d.gesamt && gleicheGruppe(d, erster, j); ++j) {
        const int f = d.steine[j].feld;
        const int schluessel =
            d.geschlagen(j) ? 1 << 10 : (reihe(f) * 4 + std::min(linie(f), 7 - linie(f))) * 8 + linie(f);
        if (schluessel < besterSchluessel) {
            bester = j;
            besterSchluessel = schluessel;
        }
    }
    return bester;
}

std::uint64_t indexMitBauern(const Bitbasestellung_t& d) {
    const int l = fuehrenderBauer(d);
    const int m = !d.geschlagen(l) && linie(d.steine[l].feld) >= 4 ? 7 : 0;
    const int ep = d.epFeld ? d.epFeld ^ m : 0;
    const int weisserKoenig = d.steine[0].feld ^ m;
    int codeVon[MaxBitbaseSteine] = {};
    for (int j = 0; j < d.gesamt; ++j) {
        const Bitbasestein_t& s = d.steine[j];
        if (d.art(j) == Bauer_)
            codeVon[j] = d.geschlagen(j) ? (s.farbe == 0 ? 56 : 0) : bauernCode(s.feld ^ m, s.farbe, d.amZug, ep);
        else
            codeVon[j] = d.geschlagen(j) ? weisserKoenig : s.feld ^ m;
    }
    int stueck[MaxBitbaseSteine] = {}, code[MaxBitbaseSteine] = {}, n = 0;
    for (int j = 0; j < d.gesamt; ++j)
        if (j != l) {
            stueck[n] = j;
            code[n++] = codeVon[j];
        }
    sortiereGruppen(d, stueck, code, n);
    std::uint64_t index = std::uint64_t(reihe(codeVon[l]) * 8 + linie(codeVon[l]) * 2 + d.amZug);
    for (int j = 0; j < n; ++j) index = index << 6 | std::uint64_t(code[j]);
    return index;
}

// Places a pawn from its code in the index orientation; false for a code no
// position gives. Sets `ep` from an en-passant marker.
bool setzeBauer(Bitbasestein_t& s, int code, int amZug, int& ep) {
    const int f = linie(code);
    int markerEp = 0;
    if (s.farbe == 0) {
        if (code == 56) {
            s.art = Bauer_ + Geschlagen;
            s.feld = 56;
            return true;
        }
        if (reihe(code) == 0 && amZug == 0) {
            if (f == 7) return false;
            code = 24 + f;
            markerEp = code - 7;
        } else if (reihe(code) == 7) {
            if (amZug == 1) return false;
            code = 24 + f;
            markerEp = code - 9;
        }
    } else {
        if (code == 0) {
            s.art = Bauer_ + Geschlagen;
            s.feld = 0;
            return true;
        }
        if (reihe(code) == 7 && amZug == 1) {
            if (f == 7) return false;
            code = 32 + f;
            markerEp = code + 9;
        } else if (reihe(code) == 0) {
            if (amZug == 0) return false;
            code = 32 + f;
            markerEp = code + 7;
        }
    }
    if (markerEp) {
        if (ep && ep != markerEp) return false;
        ep = markerEp;
    }
    s.feld = std::uint8_t(code);
    return true;
}

}  // namespace

bool materialAusName(const char* name, Bitbasestellung_t& d) {
    d = Bitbasestellung_t{};
    const std::size_t laenge = std::strlen(name);
    if (laenge < 3 || laenge > MaxBitbaseSteine || name[0] != 'K') return false;
    int farbe = 0, vorige = Koenig_ + 1;
    for (std::size_t i = 0; i < laenge; ++i) {
        const char* p = std::strchr(Figurenbuchstaben + 1, name[i]);
        if (!p || !*p) return false;
        const int art = int(p - Figurenbuchstaben);
        if (art == Koenig_ && i > 0) {
            if (farbe == 1) return false;
            farbe = 1;
        } else if (i > 0 && art > vorige) {
            return false;
        }
        vorige = art;
        d.steine[i] = {std::uint8_t(art), 0, std::uint8_t(farbe)};
    }
    if (farbe != 1) return false;
    d.gesamt = int(laenge);
    ordneNachName(d);
    return true;
}

void ordneNachName(Bitbasestellung_t& d) {
    std::stable_sort(d.steine, d.steine + d.gesamt, [](const Bitbasestein_t& a, const Bitbasestein_t& b) {
        if (a.farbe != b.farbe) return a.farbe < b.farbe;
        return (a.art & 7) > (b.art & 7);
    });
    d.weiss = d.schwarz = 0;
    d.mitBauern = d.gleicheArten = false;
    for (int j = 0; j < d.gesamt; ++j) {
        ++(d.steine[j].farbe == 0 ? d.weiss : d.schwarz);
        d.mitBauern |= d.art(j) == Bauer_;
        d.gleicheArten |= j > 0 && gleicheGruppe(d, j - 1, j);
        d.name[j] = Figurenbuchstaben[d.art(j)];
    }
    d.name[d.gesamt] = 0;
}

std::uint64_t anzahlStellungen(const Bitbasestellung_t& d) {
    return (d.mitBauern ? 64 : 20) * (std::uint64_t(1) << (6 * (d.gesamt - 1)));
}

std::uint64_t bitbase_index(const Bitbasestellung_t& d) {
    return d.mitBauern ? indexMitBauern(d) : indexOhneBauern(d);
}

bool stellungAusIndex(std::uint64_t index, Bitbasestellung_t& d) {
    const int c = d.gesamt;
    int code[MaxBitbaseSteine];
    const int spezial = d.mitBauern ? fuehrenderBauerPlatz(d) : 0;
    for (int j = c - 1; j >= 0; --j) {
        if (j == spezial) continue;
        code[j] = int(index & 63);
        index >>= 6;
    }
    const int oben = int(index);
    d.amZug = oben & 1;
    d.epFeld = 0;
    for (int j = 0; j < c; ++j) d.steine[j].art &= 7;
    if (!d.mitBauern) {
        code[0] = Koenigsfelder[oben >> 1];
    } else {
        code[spezial] = (oben >> 3) * 8 + ((oben >> 1) & 3);
    }
    const int weisserKoenig = code[0];
    int geschlagene = 0;
    for (int j = 0; j < c; ++j) {
        Bitbasestein_t& s = d.steine[j];
        if (d.art(j) == Bauer_) {
            if (!setzeBauer(s, code[j], d.amZug, d.epFeld)) return false;
        } else if (j > 0 && code[j] == weisserKoenig) {
            if (d.art(j) == Koenig_) return false;
            s.art = std::uint8_t(s.art + Geschlagen);
            s.feld = std::uint8_t(weisserKoenig);
        } else {
            s.feld = std::uint8_t(code[j]);
        }
        geschlagene += d.geschlagen(j);
    }
    return geschlagene <= 1;
}

Bitbasestellung_t farbvertauscht(const Bitbasestellung_t& d) {
    Bitbasestellung_t v = d;
    for (int j = 0; j < d.gesamt; ++j) {
        Bitbasestein_t s = d.steine[j];
        s.farbe ^= 1;
        s.feld ^= 56;
        v.steine[j] = s;
    }
    v.amZug = d.amZug ^ 1;
    v.epFeld = d.epFeld ? d.epFeld ^ 56 : 0;
    ordneNachName(v);
    return v;
}

}  // namespace halveric
