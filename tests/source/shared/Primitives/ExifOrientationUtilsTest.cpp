// Tests of EXIF orientation arithmetic: the tables against the geometry of each orientation, and composition
// as the symmetry group of the square.
#include "ExifOrientationUtils.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using E = ExifOrientationUtils;

// The linear map of each orientation on image coordinates (x to the right, y downwards), from its EXIF
// meaning: {a, b, c, d} maps (x, y) to (a x + b y, c x + d y).
using Matrix = std::array<int, 4>;
const Matrix kGeometry[9] = {
    {},             // unused
    {1, 0, 0, 1},   // 1 upright
    {-1, 0, 0, 1},  // 2 mirrored left-right
    {-1, 0, 0, -1}, // 3 turned 180°
    {1, 0, 0, -1},  // 4 mirrored top-bottom
    {0, 1, 1, 0},   // 5 transposed (mirrored along the main diagonal)
    {0, -1, 1, 0},  // 6 turned 90° clockwise
    {0, -1, -1, 0}, // 7 transversed (mirrored along the other diagonal)
    {0, 1, -1, 0},  // 8 turned 90° counter-clockwise
};

// The map of `first` followed by `second`.
Matrix then(const Matrix& first, const Matrix& second) {
    return {second[0] * first[0] + second[1] * first[2], second[0] * first[1] + second[1] * first[3],
            second[2] * first[0] + second[3] * first[2], second[2] * first[1] + second[3] * first[3]};
}

int orientationOf(const Matrix& m) {
    for (int o = 1; o <= 8; ++o)
        if (kGeometry[o] == m)
            return o;
    return 0;
}

// The original composition rule, which mirrors `first` whenever exactly one operand mirrors. Right only when
// `first` does not mirror; kept here as the reference for that case.
int legacyCombine(int a, int b) {
    const int quarterTurns[9] = {0, 0, 0, 2, 2, 3, 1, 1, 3};
    if (E::orientationRequiresFlipping(a) != (E::isValidOrientationValue(b) && E::orientationRequiresFlipping(b)))
        a = E::getFlippedHorizontal(a);
    return E::isValidOrientationValue(b) && b >= 3 ? E::getRotated(a, quarterTurns[b]) : a;
}

constexpr int kInvalid[] = {-1, 0, 9, 100};

TEST(ExifOrientationUtilsTest, ClassifiesValues) {
    for (int o = -1; o <= 10; ++o) {
        const bool valid = o >= 1 && o <= 8;
        EXPECT_EQ(E::isValidOrientationValue(o), valid) << o;
        EXPECT_EQ(E::normalizeOrientationValue(o), valid ? o : 1) << o;
        if (!valid)
            continue;
        const Matrix& m = kGeometry[o];
        EXPECT_EQ(E::orientationRequiresSwapDimensions(o), m[0] == 0) << o;
        EXPECT_EQ(E::orientationRequiresFlipping(o), m[0] * m[3] - m[1] * m[2] == -1) << o;
    }
}

TEST(ExifOrientationUtilsTest, SingleStepTablesFollowTheGeometry) {
    const Matrix turnClockwise = kGeometry[6], flipLeftRight = kGeometry[2], flipTopBottom = kGeometry[4];
    for (int o = 1; o <= 8; ++o) {
        EXPECT_EQ(E::getRotated(o, 1), orientationOf(then(kGeometry[o], turnClockwise))) << o;
        EXPECT_EQ(E::getFlippedHorizontal(o), orientationOf(then(kGeometry[o], flipLeftRight))) << o;
        EXPECT_EQ(E::getFlippedVertical(o), orientationOf(then(kGeometry[o], flipTopBottom))) << o;
        EXPECT_EQ(E::getOrientationIfSourceIsVerticallyFlipped(o), orientationOf(then(flipTopBottom, kGeometry[o])))
            << o;
    }
}

TEST(ExifOrientationUtilsTest, RotationCounts) {
    struct Case {
        int o, n, expected;
    };
    const Case cases[] = {{1, 4, 1}, {2, 1, 7}, {1, 1, 6}, {6, 1, 3},  {1, 3, 8},
                          {1, 6, 3}, {9, 3, 9}, {0, 1, 0}, {3, -1, 3}, {3, 0, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(E::getRotated(c.o, c.n), c.expected) << c.o << " turned " << c.n;
}

TEST(ExifOrientationUtilsTest, CombineIsCompositionOfTheMaps) {
    for (int a = 1; a <= 8; ++a)
        for (int b = 1; b <= 8; ++b)
            EXPECT_EQ(E::combineOrientations(a, b), orientationOf(then(kGeometry[a], kGeometry[b])))
                << a << " then " << b;
}

TEST(ExifOrientationUtilsTest, CombineHasIdentityAndIsAssociative) {
    for (int a = 1; a <= 8; ++a) {
        EXPECT_EQ(E::combineOrientations(a, 1), a) << a;
        EXPECT_EQ(E::combineOrientations(1, a), a) << a;
        for (int b = 1; b <= 8; ++b)
            for (int c = 1; c <= 8; ++c)
                EXPECT_EQ(E::combineOrientations(E::combineOrientations(a, b), c),
                          E::combineOrientations(a, E::combineOrientations(b, c)))
                    << a << ", " << b << ", " << c;
    }
}

TEST(ExifOrientationUtilsTest, InverseUndoesEachOrientation) {
    const int expected[9] = {0, 1, 2, 3, 4, 5, 8, 7, 6};
    for (int o = 1; o <= 8; ++o) {
        EXPECT_EQ(E::getInverse(o), expected[o]) << o;
        EXPECT_EQ(E::combineOrientations(o, E::getInverse(o)), 1) << o;
        EXPECT_EQ(E::combineOrientations(E::getInverse(o), o), 1) << o;
        EXPECT_EQ(E::subtractOrientations(o, o), 1) << o;
        for (int b = 1; b <= 8; ++b)
            EXPECT_EQ(E::combineOrientations(E::subtractOrientations(o, b), b), o) << o << " minus " << b;
    }
}

TEST(ExifOrientationUtilsTest, CombineAgreesWithTheOriginalRuleWhenFirstDoesNotMirror) {
    for (int a : {1, 3, 6, 8})
        for (int b = 1; b <= 8; ++b)
            EXPECT_EQ(E::combineOrientations(a, b), legacyCombine(a, b)) << a << " then " << b;
    EXPECT_EQ(E::combineOrientations(1, 6), 6);
    EXPECT_EQ(E::combineOrientations(6, 6), 3);
    EXPECT_EQ(E::combineOrientations(1, 2), 2);
}

TEST(ExifOrientationUtilsTest, CombineKeepsMirrorsOfTheFirstOperand) {
    struct Case {
        int a, b, expected;
    };
    const Case cases[] = {{2, 1, 2}, {2, 2, 1}, {5, 6, 2}, {7, 7, 1}, {4, 2, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(E::combineOrientations(c.a, c.b), c.expected) << c.a << " then " << c.b;
        EXPECT_NE(legacyCombine(c.a, c.b), c.expected) << c.a << " then " << c.b;
    }
}

TEST(ExifOrientationUtilsTest, InvalidValuesPassThrough) {
    for (int bad : kInvalid) {
        EXPECT_EQ(E::getFlippedHorizontal(bad), bad);
        EXPECT_EQ(E::getFlippedVertical(bad), bad);
        EXPECT_EQ(E::getInverse(bad), bad);
        EXPECT_EQ(E::getOrientationIfSourceIsVerticallyFlipped(bad), bad);
        EXPECT_EQ(E::getRotated(bad, 3), bad);
        EXPECT_FALSE(E::orientationRequiresFlipping(bad));
        EXPECT_FALSE(E::orientationRequiresSwapDimensions(bad));
        for (int o = 1; o <= 8; ++o) {
            EXPECT_EQ(E::combineOrientations(o, bad), o) << o << " then " << bad;
            EXPECT_EQ(E::combineOrientations(bad, o), bad) << bad << " then " << o;
            EXPECT_EQ(E::subtractOrientations(o, bad), o) << o << " minus " << bad;
        }
    }
}

} // namespace
