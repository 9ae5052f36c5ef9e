/*
 * Builds the default piece-square shapes at compile time, from integer grids or explicit (open,
 * end) values, puts them into the default weight block, and starts the block in force from that
 * block. The shapes list rank 8 first, so index 0 is a8 and index 63 is h1. The fixed king-danger
 * curve is also built here.
 */
#include "eval/weights.h"

namespace varnok {

namespace {

using T = TaperedScore;

// A shape whose open and end values are equal.
constexpr Shape evenShape(const std::array<int, 64>& values) {
    Shape shape{};
    for (int i = 0; i < 64; ++i) shape[i] = T(values[i], values[i]);
    return shape;
}

// Starts from an even grid, then replaces its first row (rank 8), whose corner values differ
// between open and end. The grid's own zero row there is always overwritten: shape[0] becomes
// T(-55, -40) and shape[3] becomes T(-2, -2).
constexpr Shape KnightShape = [] {
    Shape shape = evenShape({
        0,   0,   0,   0,   0,   0,   0,   0,    //
        -7,  -3,  0,   1,   1,   1,   -3,  -7,   //
        -4,  0,   3,   5,   5,   3,   0,   -4,   //
        -4,  0,   3,   5,   5,   3,   0,   -4,   //
        -5,  -1,  2,   3,   3,   2,   -1,  -5,   //
        -7,  -3,  -1,  0,   0,   -1,  -3,  -7,   //
        -10, -7,  -5,  -4,  -4,  -5,  -7,  -10,  //
        -15, -12, -10, -9,  -9,  -10, -12, -15,
    });
    const std::array<T, 8> rank8 = {T(-55, -40), T(-5, -5), T(-3, -3), T(-2, -2),
                                    T(-2, -2),   T(-3, -3), T(-5, -5), T(-55, -40)};
    for (int f = 0; f < 8; ++f) shape[f] = rank8[f];
    return shape;
}();

// Written out in full because open and end values differ; each row reads the same from both edges,
// so the shape is mirror-symmetric between the a and h files.
constexpr Shape BishopShape = {
    T(-4, -1), T(-5, -2), T(-5, -2), T(-4, -1), T(-4, -1), T(-5, -2), T(-5, -2), T(-4, -1),
    T(-6, -2), T(3, 1),   T(5, 2),   T(2, 1),   T(2, 1),   T(5, 2),   T(3, 1),   T(-6, -2),
    T(-7, -2), T(4, 1),   T(6, 2),   T(5, 2),   T(5, 2),   T(6, 2),   T(4, 1),   T(-7, -2),
    T(-7, -2), T(0, 0),   T(4, 1),   T(9, 3),   T(9, 3),   T(4, 1),   T(0, 0),   T(-7, -2),
    T(-6, -2), T(1, 0),   T(5, 2),   T(10, 3),  T(10, 3),  T(5, 2),   T(1, 0),   T(-6, -2),
    T(-6, -2), T(3, 1),   T(5, 2),   T(4, 1),   T(4, 1),   T(5, 2),   T(3, 1),   T(-6, -2),
    T(-5, -2), T(2, 1),   T(2, 1),   T(-1, 0),  T(-1, 0),  T(2, 1),   T(2, 1),   T(-5, -2),
    T(-3, -1), T(-6, -2), T(-8, -3), T(-9, -3), T(-9, -3), T(-8, -3), T(-6, -2), T(-3, -1),
};

// Open values by file, one row for ranks 8 to 6 and one for ranks 5 to 1;
// end values by rank.
constexpr Shape RookShape = [] {
    constexpr std::array<int, 8> highOpen = {-3, 0, 3, 6, 6, 3, 0, -3};
    constexpr std::array<int, 8> lowOpen = {-4, -1, 2, 5, 5, 2, -1, -4};
    constexpr std::array<int, 8> endByRow = {0, 2, 2, 1, 0, 0, 0, 0};
    Shape shape{};
    // Rows 0 to 2 are ranks 8 to 6. For a5 (row 3, file a) the entry is T(lowOpen[0], endByRow[3])
    // = T(-4, 1); for d8 it is T(6, 0).
    for (int row = 0; row < 8; ++row)
        for (int f = 0; f < 8; ++f) shape[row * 8 + f] = T(row < 3 ? highOpen[f] : lowOpen[f], endByRow[row]);
    return shape;
}();

// Even rings: -6 on the border, then 0, then 5, and 9 on the four centre squares.
constexpr Shape QueenShape = evenShape({
    -6, -6, -6, -6, -6, -6, -6, -6,  //
    -6, 0,  0,  0,  0,  0,  0,  -6,  //
    -6, 0,  5,  5,  5,  5,  0,  -6,  //
    -6, 0,  5,  9,  9,  5,  0,  -6,  //
    -6, 0,  5,  9,  9,  5,  0,  -6,  //
    -6, 0,  5,  5,  5,  5,  0,  -6,  //
    -6, 0,  0,  0,  0,  0,  0,  -6,  //
    -6, -6, -6, -6, -6, -6, -6, -6,
});

// Mirror-symmetric by file. The end values peak at 0 on d5 and e5 and fall to -100 on a1 and h1.
// The open values are least negative on b1 and g1.
constexpr Shape KingShape = {
    T(-71, -72), T(-65, -52), T(-87, -40), T(-99, -36), T(-99, -36), T(-87, -40), T(-65, -52), T(-71, -72),
    T(-63, -52), T(-57, -32), T(-80, -20), T(-93, -16), T(-93, -16), T(-80, -20), T(-57, -32), T(-63, -52),
    T(-56, -40), T(-50, -20), T(-74, -8),  T(-88, -4),  T(-88, -4),  T(-74, -8),  T(-50, -20), T(-56, -40),
    T(-48, -36), T(-42, -16), T(-67, -4),  T(-82, 0),   T(-82, 0),   T(-67, -4),  T(-42, -16), T(-48, -36),
    T(-39, -40), T(-33, -20), T(-59, -8),  T(-75, -4),  T(-75, -4),  T(-59, -8),  T(-33, -20), T(-39, -40),
    T(-30, -52), T(-24, -32), T(-51, -20), T(-68, -16), T(-68, -16), T(-51, -20), T(-24, -32), T(-30, -52),
    T(-12, -72), T(-6, -52),  T(-35, -40), T(-54, -36), T(-54, -36), T(-35, -40), T(-6, -52),  T(-12, -72),
    T(-6, -100), T(0, -80),   T(-30, -68), T(-50, -64), T(-50, -64), T(-30, -68), T(0, -80),   T(-6, -100),
};

// Every other weight keeps its in-class default. The five shapes have no default, so this fills
// them, and being constexpr it lets the whole block be a compile-time constant.
constexpr EvalWeights defaultWeights() {
    EvalWeights w;
    w.knightShape = KnightShape;
    w.bishopShape = BishopShape;
    w.rookShape = RookShape;
    w.queenShape = QueenShape;
    w.kingShape = KingShape;
    return w;
}

}  // namespace

constexpr EvalWeights DefaultEvalWeights = defaultWeights();
// constinit makes this copy constant-initialised, so it already holds the defaults before any
// dynamic initialisation can read it. DefaultEvalWeights is const, so setting a parameter changes
// only this copy.
constinit EvalWeights evalWeights = DefaultEvalWeights;

namespace profile {

constexpr std::array<int, 256> KingDangerCurve = [] {
    std::array<int, 256> curve{};
    constexpr std::array<int, 128> rising = {
        0,    1,    3,    6,    11,   17,   25,   34,   44,   55,   68,   81,   96,   112,  129,  147,
        166,  185,  205,  227,  248,  270,  293,  317,  340,  364,  388,  413,  438,  463,  487,  512,
        537,  562,  587,  611,  636,  660,  684,  708,  731,  754,  777,  799,  821,  842,  863,  884,
        904,  924,  943,  962,  980,  998,  1016, 1033, 1049, 1065, 1081, 1096, 1111, 1125, 1139, 1152,
        1165, 1177, 1189, 1200, 1211, 1222, 1232, 1242, 1252, 1262, 1271, 1280, 1289, 1298, 1306, 1314,
        1322, 1329, 1336, 1343, 1349, 1355, 1361, 1367, 1372, 1377, 1382, 1387, 1392, 1396, 1400, 1404,
        1408, 1412, 1416, 1420, 1423, 1426, 1429, 1432, 1435, 1438, 1441, 1443, 1445, 1447, 1449, 1451,
        1453, 1455, 1457, 1459, 1461, 1463, 1465, 1467, 1468, 1469, 1470, 1471, 1472, 1473, 1474, 1475,
    };
    // Indexes 0 to 127 copy the rising table, and every later index holds 1476, one above
    // rising[127] = 1475. The curve therefore never falls: curve[127] is 1475 and curve[200] is
    // 1476.
    for (int j = 0; j < 256; ++j) curve[j] = j < 128 ? rising[j] : 1476;
    return curve;
}();

}  // namespace profile

}  // namespace varnok
