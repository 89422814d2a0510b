#include "QZMatrixRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr float kTolerance = 1e-5f;

// The matrix with the given columns (each listed top to bottom); row and column 3 are those of the identity.
GLKMatrix4 columns(float c00, float c01, float c02, float c10, float c11, float c12, float c20, float c21, float c22) {
    return {{c00, c01, c02, 0, c10, c11, c12, 0, c20, c21, c22, 0, 0, 0, 0, 1}};
}

void expectNear(const GLKMatrix4& actual, const GLKMatrix4& expected, float tolerance = kTolerance) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

const GLKMatrix4 kI = GLKMatrix4Identity;
const GLKMatrix4 kRy180 = columns(-1, 0, 0, 0, 1, 0, 0, 0, -1);
const GLKMatrix4 kRz180 = columns(-1, 0, 0, 0, -1, 0, 0, 0, 1);
const GLKMatrix4 kRx180 = columns(1, 0, 0, 0, -1, 0, 0, 0, -1);
const GLKMatrix4 kRz90 = columns(0, 1, 0, -1, 0, 0, 0, 0, 1);
const GLKMatrix4 kRz270 = columns(0, -1, 0, 1, 0, 0, 0, 0, 1);
const GLKMatrix4 kRz270Ry180 = columns(0, 1, 0, 1, 0, 0, 0, 0, -1);
const GLKMatrix4 kRz90Ry180 = columns(0, -1, 0, -1, 0, 0, 0, 0, -1);

} // namespace

TEST(QZMatrixRotation, EulerAnglesComposeXThenYThenZ) {
    struct Case {
        float x, y, z;
        GLKMatrix4 expected;
    };
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    const Case cases[] = {
        {0, 0, 0, kI},
        {0.3f, 0, 0, columns(1, 0, 0, 0, c, s, 0, -s, c)},
        {0, 0.3f, 0, columns(c, 0, -s, 0, 1, 0, s, 0, c)},
        {0, 0, 0.3f, columns(c, s, 0, -s, c, 0, 0, 0, 1)},
        // x by a quarter turn takes y to z; z by a quarter turn then takes x to y and y to -x.
        {float(M_PI_2), 0, float(M_PI_2), columns(0, 1, 0, 0, 0, 1, 1, 0, 0)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.x) + " " + std::to_string(test.y) + " " + std::to_string(test.z));
        expectNear(getMatrixRotationXYZ(test.x, test.y, test.z), test.expected);
    }
}

TEST(QZMatrixRotation, OrientationTables) {
    struct Case {
        int orientation;
        GLKMatrix4 rotation;   // getMatrixRotationFromOrientation
        GLKMatrix4 imageSpace; // getTransformFromOrientationInImageSpace: the angles negated
    };
    const Case cases[] = {
        {1, kI, kI},
        {2, kRy180, kRy180},
        {3, kRz180, kRz180},
        {4, kRx180, kRx180},
        {5, kRz270Ry180, kRz90Ry180},
        {6, kRz90, kRz270},
        {7, kRz90Ry180, kRz270Ry180},
        {8, kRz270, kRz90},
        {0, kI, kI},
        {9, kI, kI},
        {255, kI, kI},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.orientation);
        expectNear(getMatrixRotationFromOrientation(unsigned(test.orientation)), test.rotation);
        expectNear(getTransformFromOrientationInImageSpace(test.orientation), test.imageSpace);
    }
    expectNear(getTransformFromOrientationInImageSpace(-1), kI, 0);
    expectNear(getMatrixRotationFromOrientation(0), kI, 0);
}

TEST(QZMatrixRotation, OrientationsUseTheRoundedAngles) {
    // sin(3.14159) and cos(1.570795) are not 0: the stored matrices carry these terms.
    EXPECT_FLOAT_EQ(getMatrixRotationFromOrientation(3).m[1], std::sin(3.14159f));
    EXPECT_FLOAT_EQ(getMatrixRotationFromOrientation(6).m[0], std::cos(1.570795f));
    EXPECT_NE(getMatrixRotationFromOrientation(3).m[1], 0.0f);
}

TEST(QZMatrixRotation, SplittingKeepsSingleAxisAnglesAndReportsCompoundOnesByTheSecondSolution) {
    struct Case {
        float x, y, z;
        bool tryAlternate;
        bool expectDirect; // the split gives back the angles the matrix was made of
    };
    const Case cases[] = {
        {0.3f, 0, 0, true, true},        {0, 0.3f, 0, true, true},        {0, 0, -1.2f, true, true},
        {0.3f, 0.2f, 0.1f, false, true}, {0.3f, 0.2f, 0.1f, true, false}, {0.3f, 0, 0.0005f, true, true},
        {0, 0.2f, 2.5f, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.x) + " " + std::to_string(test.y) + " " + std::to_string(test.z) +
                     (test.tryAlternate ? " alternate" : ""));
        const GLKMatrix4 matrix = getMatrixRotationXYZ(test.x, test.y, test.z);
        float x = 9, y = 9, z = 9;
        EXPECT_TRUE(QZMatrixGetXYZAngleFromRotation(matrix, &x, &y, &z, test.tryAlternate));
        expectNear(getMatrixRotationXYZ(x, y, z), matrix);
        if (test.expectDirect) {
            EXPECT_NEAR(x, test.x, kTolerance);
            EXPECT_NEAR(y, test.y, kTolerance);
            EXPECT_NEAR(z, test.z, kTolerance);
        } else {
            EXPECT_NEAR(y, QZ_PI - test.y, 1e-4f); // the second solution mirrors y about a quarter turn
        }
    }
}

TEST(QZMatrixRotation, GimbalLockPutsTheWholeTurnIntoX) {
    struct Case {
        const char* what;
        GLKMatrix4 matrix;
        float x, y;
    };
    GLKMatrix4 pastOne = getMatrixRotationXYZ(0.4f, float(M_PI_2), 0);
    pastOne.m[2] = -1.0000001f; // rounding left the sine a hair past 1
    const Case cases[] = {
        {"y a quarter turn", getMatrixRotationXYZ(0.4f, float(M_PI_2), 0), 0.4f, float(M_PI_2)},
        {"y minus a quarter turn", getMatrixRotationXYZ(-0.7f, -float(M_PI_2), 0), -0.7f, -float(M_PI_2)},
        {"sine past one", pastOne, 0.4f, float(M_PI_2)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_FLOAT_EQ(test.matrix.m[2] < 0 ? -1.0f : 1.0f, std::round(test.matrix.m[2]));
        for (bool tryAlternate : {false, true}) {
            float x = 9, y = 9, z = 9;
            EXPECT_FALSE(QZMatrixGetXYZAngleFromRotation(test.matrix, &x, &y, &z, tryAlternate));
            EXPECT_NEAR(x, test.x, kTolerance);
            EXPECT_NEAR(y, test.y, kTolerance);
            EXPECT_EQ(z, 0.0f);
        }
    }
}

TEST(QZMatrixRotation, TheSecondSolutionRebuildsTheSameMatrix) {
    const GLKMatrix4 matrix = getMatrixRotationXYZ(0.3f, 0.2f, 0.1f);
    float x1, y1, z1, x2, y2, z2;
    EXPECT_TRUE(QZMatrixGetXYZAngleFromRotationInternal(matrix, &x1, &y1, &z1, false));
    EXPECT_TRUE(QZMatrixGetXYZAngleFromRotationInternal(matrix, &x2, &y2, &z2, true));
    EXPECT_NEAR(y1, 0.2f, kTolerance);
    EXPECT_NEAR(y2, QZ_PI - 0.2f, kTolerance);
    expectNear(getMatrixRotationXYZ(x2, y2, z2), matrix, 1e-4f);
}
