// Rotation matrices from Euler angles and from photo orientation codes (the eight values of the EXIF
// orientation tag), and the split of a rotation matrix back into its angles. Angles are in radians.
#pragma once

#include "GLKMatrix4.h"

// The angle constants the orientation tables use: rounded single-precision values, kept as they are so that
// matrices match those computed before.
inline constexpr float QZ_PI = 3.14159f;
inline constexpr float QZ_HALF_PI = 1.570795f;
inline constexpr float QZ_THREE_HALF_PI = 4.712385f;

// Rz(z) * Ry(y) * Rx(x): applied to a column vector, the x rotation acts first, then y, then z.
GLKMatrix4 getMatrixRotationXYZ(float x, float y, float z);
// The rotation of an orientation code: 2 and 4 turn half about y and x, 3 half about z, 6 and 8 a quarter and
// three quarters about z, 5 and 7 half about y and then three quarters or a quarter about z. The identity for 1
// and for codes other than 1 to 8.
GLKMatrix4 getMatrixRotationFromOrientation(unsigned orientation);
// The same transform in the image's own coordinates (the angles negated); the identity for codes other than
// 1 to 8.
GLKMatrix4 getTransformFromOrientationInImageSpace(int orientation);

// Splits a rotation matrix into the angles that getMatrixRotationXYZ takes: the first solution, or with
// `alternate` the second one (y mirrored about PI/2). Returns false in gimbal lock (|cos y| <= 0.0001), where z
// is 0 and x carries the whole rotation about the remaining axis. The pointers must not be null.
bool QZMatrixGetXYZAngleFromRotationInternal(const GLKMatrix4& matrix, float* x, float* y, float* z, bool alternate);
// Splits a rotation matrix into its angles: the first solution, replaced by the second when `tryAlternate` is
// set, the first one is regular and at least two of its angles exceed 0.001 in magnitude. Returns whether the
// solution given is regular. The pointers must not be null.
bool QZMatrixGetXYZAngleFromRotation(const GLKMatrix4& matrix, float* x, float* y, float* z, bool tryAlternate);
