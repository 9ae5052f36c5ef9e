// The weights of the evaluation, in tenths of a centipawn. Most are packed
// scores: the midgame value in the low 16 bits, the endgame value above.
// Square tables are written for white, rank 8 first, files a-d; files e-h
// mirror them. Black reads square 63 - s.
#pragma once

#include <array>
#include <cstdint>

namespace halveric {

using Packwert = std::int32_t;

// Adding mg to eg · 65536 lets a negative midgame part borrow from the upper half: S(-5, 10) =
// 655355, whose low 16 bits read -5 and whose upper half rounds back to 10. Packed sums stay exact
// while each half stays within 16 bits.
constexpr Packwert S(int mg, int eg) { return eg * 65536 + mg; }
constexpr int mgTeil(Packwert p) { return std::int16_t(std::uint16_t(std::uint32_t(p) & 0xFFFF)); }
// Adding 0x8000 before the shift undoes the borrow: (655355 + 32768) >> 16 = 10.
constexpr int egTeil(Packwert p) { return (p + 0x8000) >> 16; }

// Cumulative material of the first n pieces of a kind, n = 0 ... 4; each
// further piece adds the last column.
inline constexpr int MaterialBis4[6][5] = {
    {0, 0, 0, 0, 0},
    {0, 1083, 2033, 2771, 3482},    // pawns
    {0, 2975, 5964, 8894, 11824},   // knights
    {0, 3129, 6259, 9339, 12219},   // bishops
    {0, 4820, 9359, 13809, 18259},  // rooks
    {0, 9792, 17596, 23196, 28796}, // queens
};
inline constexpr int MaterialWeitere[6] = {0, 710, 2930, 2880, 4450, 5600};

// Six pawns give 3482 + 2 · 710 = 4902. The row index is the piece kind, and row 0 is always 0.
constexpr int materialwert(int art, int anzahl) {
    return anzahl <= 4 ? MaterialBis4[art][anzahl] : MaterialBis4[art][4] + (anzahl - 4) * MaterialWeitere[art];
}

// Imbalance tables by count (0 ... 10; QP by pawn count 0 ... 8).
inline constexpr Packwert QN[11] = {S(16, -50),   S(-64, -348),  S(-106, -396), S(-159, -594),
                                    S(-212, -792), S(-265, -990), S(-318, -1188), S(-371, -1386),
                                    S(-424, -1584), S(-477, -1782), S(-530, -1980)};
inline constexpr Packwert QB[11] = {S(11, -135),  S(-81, -102),   S(-70, -638),   S(-105, -957),
                                    S(-140, -1276), S(-175, -1595), S(-210, -1914), S(-245, -2233),
                                    S(-280, -2552), S(-315, -2871), S(-350, -3190)};
inline constexpr Packwert RN[11] = {S(4, 151),    S(-68, 92),    S(-108, -90),  S(-162, -135),
                                    S(-216, -180), S(-270, -225), S(-324, -270), S(-378, -315),
                                    S(-432, -360), S(-486, -405), S(-540, -450)};
inline constexpr Packwert RB[11] = {S(-45, 163),  S(-42, 191),   S(-178, -66),  S(-267, -99),
                                    S(-356, -132), S(-445, -165), S(-534, -198), S(-623, -231),
                                    S(-712, -264), S(-801, -297), S(-890, -330)};
inline constexpr Packwert QR[11] = {S(1, 70),      S(-365, 267),   S(-892, 450),   S(-1338, 675),
                                    S(-1784, 900),  S(-2230, 1125), S(-2676, 1350), S(-3122, 1575),
                                    S(-3568, 1800), S(-4014, 2025), S(-4460, 2250)};
inline constexpr Packwert QP[9] = {S(174, 32),    S(256, 148),    S(-358, 22),    S(-816, -13),   S(-1273, -48),
                                   S(-1731, -83), S(-2189, -119), S(-2646, -154), S(-3104, -189)};
// Endgame only: the midgame half is 0.
inline constexpr Packwert Laeuferpaar = S(0, 130);

// Mobility by the number of safe squares.
inline constexpr Packwert NM[9] = {S(-408, -246), S(-204, -123), S(-120, -72), S(-55, -33), S(0, 0),
                                   S(48, 29),     S(92, 55),     S(132, 79),   S(169, 102)};
// The mobility tables hold one entry per possible square count (a bishop reaches at most 13). They
// are 0 at four squares and negative below that.
inline constexpr Packwert BM[14] = {S(-264, -168), S(-132, -84), S(-77, -49), S(-35, -23), S(0, 0),
                                    S(31, 20),     S(59, 38),    S(85, 54),   S(109, 70),  S(132, 84),
                                    S(153, 98),    S(174, 111),  S(193, 123), S(212, 135)};
inline constexpr Packwert RM[15] = {S(-360, -296), S(-180, -148), S(-105, -87), S(-48, -40),  S(0, 0),
                                    S(42, 35),     S(81, 67),     S(116, 96),   S(149, 123),  S(180, 148),
                                    S(209, 172),   S(237, 195),   S(264, 217),  S(289, 238),  S(313, 258)};
inline constexpr Packwert QM[28] = {
    S(-278, -230), S(-139, -115), S(-81, -67), S(-37, -31), S(0, 0),    S(33, 27),  S(62, 52),
    S(90, 74),     S(115, 95),    S(139, 115), S(162, 134), S(183, 151), S(204, 168), S(223, 185),
    S(242, 200),   S(260, 215),   S(278, 230), S(295, 244), S(312, 258), S(328, 271), S(344, 284),
    S(359, 297),   S(374, 309),   S(389, 322), S(403, 333), S(417, 345), S(431, 356), S(444, 368)};

// Attack units against the enemy king zone.
inline constexpr int EinheitenBauern = 48, EinheitenSpringer = 34, EinheitenLaeufer = 8, EinheitenTurm = 25,
                     EinheitenDame = 47;

// A square table from its left half (rank 8 first, files a-d), in square order a8 = 0 ... h1 = 63.
constexpr std::array<Packwert, 64> spiegelTabelle(const Packwert (&halb)[8][4]) {
    // Each half entry fills its own square and the mirror file on the same row, so squares 8 ·
    // zeile + linie and 8 · zeile + 7 - linie agree: halb[0][1] fills 1 (b8) and 6 (g8).
    std::array<Packwert, 64> t{};
    for (int zeile = 0; zeile < 8; ++zeile)
        for (int linie = 0; linie < 4; ++linie) t[8 * zeile + linie] = t[8 * zeile + 7 - linie] = halb[zeile][linie];
    return t;
}

inline constexpr Packwert SpringerHalb[8][4] = {
    {S(-1, -2), S(64, 62), S(79, 91), S(92, 101)},        {S(89, 63), S(102, 80), S(115, 90), S(128, 98)},
    {S(134, 77), S(145, 75), S(156, 72), S(168, 78)},     {S(21, 55), S(32, 51), S(42, 46), S(50, 39)},
    {S(-16, 15), S(-5, 11), S(4, 6), S(12, -1)},          {S(-38, -38), S(-26, -40), S(-16, -43), S(-3, -37)},
    {S(-39, -73), S(-27, -56), S(-13, -46), S(0, -38)},   {S(-125, -176), S(-59, -112), S(-45, -83), S(-31, -73)},
};
// The midgame knight values peak on row 2 (rank 6) and are lowest on row 7 (rank 1).
inline constexpr auto Springerfelder = spiegelTabelle(SpringerHalb);

inline constexpr Packwert SpringerVorpostenHalb[8][4] = {
    {S(0, 0), S(10, 14), S(24, 32), S(31, 42)}, {S(0, 0), S(35, 46), S(80, 106), S(104, 139)},
    {S(0, 0), S(35, 46), S(80, 106), S(104, 139)}, {S(0, 0), S(21, 28), S(52, 69), S(83, 111)},
    {S(0, 0), S(7, 9), S(14, 19), S(42, 56)},   {S(0, 0), S(0, 0), S(0, 0), S(7, 9)},
    {S(0, 0), S(0, 0), S(0, 0), S(0, 0)},       {S(0, 0), S(0, 0), S(0, 0), S(0, 0)},
};
// Zero on the a and h files and on ranks 1 and 2, so an outpost there earns nothing.
inline constexpr auto SpringerVorposten = spiegelTabelle(SpringerVorpostenHalb);

inline constexpr Packwert LaeuferVorpostenHalb[8][4] = {
    {S(0, 0), S(3, 14), S(6, 34), S(8, 43)},  {S(0, 0), S(9, 48), S(21, 110), S(28, 144)},
    {S(0, 0), S(9, 48), S(21, 110), S(28, 144)}, {S(0, 0), S(6, 29), S(14, 72), S(22, 115)},
    {S(0, 0), S(2, 10), S(4, 19), S(11, 58)}, {S(0, 0), S(0, 0), S(0, 0), S(2, 10)},
    {S(0, 0), S(0, 0), S(0, 0), S(0, 0)},     {S(0, 0), S(0, 0), S(0, 0), S(0, 0)},
};
inline constexpr auto LaeuferVorposten = spiegelTabelle(LaeuferVorpostenHalb);

// Pawns: rank 7 takes the rank-6 values (every pawn there is passed and the
// passed-pawn table carries the difference).
inline constexpr Packwert BauerHalb[8][4] = {
    {S(0, 0), S(0, 0), S(0, 0), S(0, 0)},
    {S(107, 198), S(247, 291), S(230, 297), S(273, 308)},
    {S(107, 198), S(247, 291), S(230, 297), S(273, 308)},
    {S(6, 95), S(146, 288), S(129, 194), S(172, 204)},
    {S(-48, 55), S(92, 146), S(75, 154), S(118, 164)},
    {S(-68, 40), S(72, 133), S(55, 139), S(98, 149)},
    {S(-76, 35), S(64, 128), S(47, 134), S(90, 144)},
    {S(0, 0), S(0, 0), S(0, 0), S(0, 0)},
};
inline constexpr auto Bauernfelder = spiegelTabelle(BauerHalb);

// The bonus peaks on rank 7. On lower ranks the endgame part falls toward the centre files; it
// turns negative for files c and d on rank 3 and for every file on rank 2.
inline constexpr Packwert FreibauerHalb[8][4] = {
    {S(0, 0), S(0, 0), S(0, 0), S(0, 0)},
    {S(635, 1233), S(639, 1222), S(638, 1147), S(660, 1076)},
    {S(231, 508), S(235, 487), S(234, 422), S(256, 351)},
    {S(118, 325), S(122, 304), S(121, 239), S(143, 168)},
    {S(50, 158), S(54, 137), S(53, 72), S(75, 1)},
    {S(34, 33), S(38, 12), S(37, -53), S(59, -124)},
    {S(42, -13), S(46, -34), S(45, -99), S(67, -170)},
    {S(0, 0), S(0, 0), S(0, 0), S(0, 0)},
};
inline constexpr auto Freibauern = spiegelTabelle(FreibauerHalb);

// Connected passed pawns by relative rank (index 0 = rank 1).
inline constexpr Packwert VerbundenerFreibauer[8] = {S(0, 0),  S(0, 0),  S(12, 7),  S(12, 7),
                                                     S(24, 13), S(46, 26), S(78, 46), S(0, 0)};

// Charged once per pawn beyond two on a file.
inline constexpr Packwert Dreifachbauer = S(300, 300);
// Rand applies to the a and h files and Innen to the rest. IsoliertDoppelt comes on top when the
// isolated file holds two or more pawns.
inline constexpr Packwert IsoliertRand = S(19, 30), IsoliertInnen = S(80, 99), IsoliertDoppelt = S(116, 114);
inline constexpr Packwert Rueckstaendig = S(38, 45), RueckstaendigBlockiert = S(10, 34);
inline constexpr Packwert Ungestuetzt = S(11, 11);
// For candidates on relative rank 6 (index 5) or rank 5 (index 4).
inline constexpr Packwert KandidatReihe6 = S(381, 284), KandidatReihe5 = S(170, 76);
inline constexpr Packwert AussenFreibauer = S(151, 139);

// Piece terms.
inline constexpr Packwert TurmAuf7 = S(136, 44), TurmAuf7Bauern = S(0, 22), TurmAuf7Koenig = S(0, 88);
inline constexpr Packwert TurmGegenRueckstaendige = S(10, 11);
inline constexpr Packwert LaeuferEingesperrt = S(315, 375);
inline constexpr Packwert LaeuferBauernfarbe = S(5, 23);
inline constexpr Packwert KoenigOhneBauern = S(166, 350);
// Indexed by the loose-piece count, capped at 6; the endgame part stops growing at five.
inline constexpr Packwert LoseFiguren[7] = {S(0, 0),     S(97, 93),   S(238, 238), S(380, 378),
                                            S(523, 517), S(665, 600), S(800, 600)};
inline constexpr Packwert Fesselung = S(111, 247);
// Given to the side to move before the blend.
inline constexpr Packwert Tempo = S(68, 35);

// King safety (midgame, plain numbers): square values for white, rank 1 first.
inline constexpr int KoenigsfeldRang1[4] = {43, 81, 37, 7};
inline constexpr int KoenigsfeldRang2[4] = {47, 49, 7, -2};
inline constexpr int KoenigsfeldRang3[4] = {30, 28, 0, 0};
// Indexed by 3 × (king file bare) + the number of bare neighbour files, so 0 is full shelter and 5
// means all three files are bare.
inline constexpr int Schutz[6] = {1, -74, -78, -79, -90, -139};

// Distance of a square from the centre, used by the endgame king terms.
inline constexpr int ZentrumHalb[4][4] = {
    {252, 206, 166, 129}, {206, 148, 111, 79}, {166, 111, 64, 36}, {129, 79, 36, 0}};
// Folds the square into the a8 quarter: h1 (63) and a8 (0) both read 252, and the four centre
// squares read 0.
constexpr int zentrumsabstand(int feld) {
    int zeile = feld >> 3, linie = feld & 7;
    if (zeile > 3) zeile = 7 - zeile;
    if (linie > 3) linie = 7 - linie;
    return ZentrumHalb[zeile][linie];
}
// Indexed by the number of safe squares within two king steps, 0 ... 9.
inline constexpr int KoenigsfreiheitStrafe[10] = {148, 112, 52, 27, 16, 10, 7, 5, 4, 3};
// Charged when the king stands on the edge with no safe step off it.
inline constexpr int KoenigAmRand = 153;
// For a king with only pawns beside it, on move and without a safe step.
inline constexpr int NurBauernEingesperrt = 300;

// Pawn-ending weights of the endgame king term.
inline constexpr int EigeneBauernNah = 48, FeindlicheBauernNah = 22;
// Index 0 is never read, because only distances 1 ... 3 score.
inline constexpr int KoenigBeimFreibauer[4] = {0, 129, 79, 46};  // by distance 1 ... 3
inline constexpr int KoenigBlockiertFreibauer = 76;  // a king on the path of an enemy passed pawn
// These weights apply per extra pawn of a wing majority, for the king inside a passer's span, and
// per relative rank of the furthest runaway.
inline constexpr int Mehrheit = 253, KoenigVorFreibauer = 247, AusreisserProReihe = 101;

}  // namespace halveric
