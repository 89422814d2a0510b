// Rotation matrices from Euler angles and orientation codes, and their split into angles.
#include "QZMatrixRotation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

GLKMatrix4 multiply(const GLKMatrix4& a, const GLKMatrix4& b) {
    GLKMatrix4 result{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            result.m[column * 4 + row] = sum;
        }
    return result;
}

GLKMatrix4 rotationX(float t) {
    GLKMatrix4 r = GLKMatrix4Identity;
    r.m[5] = std::cos(t);
    r.m[6] = std::sin(t);
    r.m[9] = -std::sin(t);
    r.m[10] = std::cos(t);
    return r;
}

GLKMatrix4 rotationY(float t) {
    GLKMatrix4 r = GLKMatrix4Identity;
    r.m[0] = std::cos(t);
    r.m[2] = -std::sin(t);
    r.m[8] = std::sin(t);
    r.m[10] = std::cos(t);
    return r;
}

GLKMatrix4 rotationZ(float t) {
    GLKMatrix4 r = GLKMatrix4Identity;
    r.m[0] = std::cos(t);
    r.m[1] = std::sin(t);
    r.m[4] = -std::sin(t);
    r.m[5] = std::cos(t);
    return r;
}

struct Angles {
    float x, y, z;
};

// The angles of orientation codes 1 to 8, at index code - 1.
constexpr std::array<Angles, 8> kOrientationAngles = {{
    {0, 0, 0},
    {0, QZ_PI, 0},
    {0, 0, QZ_PI},
    {QZ_PI, 0, 0},
    {0, QZ_PI, QZ_THREE_HALF_PI},
    {0, 0, QZ_HALF_PI},
    {0, QZ_PI, QZ_HALF_PI},
    {0, 0, QZ_THREE_HALF_PI},
}};

} // namespace

GLKMatrix4 getMatrixRotationXYZ(float x, float y, float z) {
    return multiply(rotationZ(z), multiply(rotationY(y), rotationX(x)));
}

GLKMatrix4 getMatrixRotationFromOrientation(unsigned orientation) {
    if (orientation < 1 || orientation > kOrientationAngles.size())
        return GLKMatrix4Identity;
    const Angles& a = kOrientationAngles[orientation - 1];
    return getMatrixRotationXYZ(a.x, a.y, a.z);
}

GLKMatrix4 getTransformFromOrientationInImageSpace(int orientation) {
    if (orientation <= 1 || orientation > int(kOrientationAngles.size()))
        return GLKMatrix4Identity;
    const Angles& a = kOrientationAngles[size_t(orientation - 1)];
    return getMatrixRotationXYZ(-a.x, -a.y, -a.z);
}

bool QZMatrixGetXYZAngleFromRotationInternal(const GLKMatrix4& matrix, float* x, float* y, float* z, bool alternate) {
    const float* m = matrix.m;
    // Rounding may carry the sine a hair past 1; asin would give NaN for it.
    const float sine = std::clamp(m[2], -1.0f, 1.0f);
    *y = alternate ? std::asin(sine) + QZ_PI : -std::asin(sine);
    const float c = std::cos(*y);
    if (std::fabs(c) > 0.0001f) {
        *x = std::atan2(m[6] / c, m[10] / c);
        *z = std::atan2(m[1] / c, m[0] / c);
        return true;
    }
    *x = *y > 0 ? std::atan2(m[4], m[8]) : std::atan2(-m[4], -m[8]);
    *z = 0;
    return false;
}

bool QZMatrixGetXYZAngleFromRotation(const GLKMatrix4& matrix, float* x, float* y, float* z, bool tryAlternate) {
    const bool regular = QZMatrixGetXYZAngleFromRotationInternal(matrix, x, y, z, false);
    if (!regular || !tryAlternate)
        return regular;
    const int turned = (std::fabs(*x) > 0.001f) + (std::fabs(*y) > 0.001f) + (std::fabs(*z) > 0.001f);
    if (turned >= 2)
        return QZMatrixGetXYZAngleFromRotationInternal(matrix, x, y, z, true);
    return regular;
}
