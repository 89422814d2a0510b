// EXIF orientation arithmetic through lookup tables indexed by orientation - 1.
#include "ExifOrientationUtils.h"

namespace {

using Table = int[8];

constexpr Table kTurnClockwise = {6, 7, 8, 5, 2, 3, 4, 1};
constexpr Table kFlipLeftRight = {2, 1, 4, 3, 6, 5, 8, 7};
constexpr Table kFlipTopBottom = {4, 3, 2, 1, 8, 7, 6, 5};
constexpr Table kInverse = {1, 2, 3, 4, 5, 8, 7, 6};
constexpr Table kSourceFlippedTopBottom = {4, 3, 2, 1, 6, 5, 8, 7};
// Clockwise quarter turns that follow the optional mirror of each orientation.
constexpr Table kQuarterTurns = {0, 0, 2, 2, 3, 1, 1, 3};

int lookUp(const Table& table, int o) {
    return ExifOrientationUtils::isValidOrientationValue(o) ? table[o - 1] : o;
}

} // namespace

bool ExifOrientationUtils::isValidOrientationValue(int o) {
    return o >= 1 && o <= 8;
}

int ExifOrientationUtils::normalizeOrientationValue(int o) {
    return isValidOrientationValue(o) ? o : 1;
}

bool ExifOrientationUtils::orientationRequiresSwapDimensions(int o) {
    return o >= 5 && o <= 8;
}

bool ExifOrientationUtils::orientationRequiresFlipping(int o) {
    return o == 2 || o == 4 || o == 5 || o == 7;
}

int ExifOrientationUtils::getRotated(int o, int n) {
    // Four turns are the identity.
    for (int i = 0; i < n % 4; ++i)
        o = lookUp(kTurnClockwise, o);
    return o;
}

int ExifOrientationUtils::getFlippedHorizontal(int o) {
    return lookUp(kFlipLeftRight, o);
}

int ExifOrientationUtils::getFlippedVertical(int o) {
    return lookUp(kFlipTopBottom, o);
}

int ExifOrientationUtils::getInverse(int o) {
    return lookUp(kInverse, o);
}

int ExifOrientationUtils::getOrientationIfSourceIsVerticallyFlipped(int o) {
    return lookUp(kSourceFlippedTopBottom, o);
}

int ExifOrientationUtils::combineOrientations(int first, int second) {
    if (!isValidOrientationValue(second))
        return first;
    // `second` is its optional left-right mirror followed by its quarter turns; apply both to `first` in order.
    if (orientationRequiresFlipping(second))
        first = getFlippedHorizontal(first);
    return getRotated(first, kQuarterTurns[second - 1]);
}

int ExifOrientationUtils::subtractOrientations(int a, int b) {
    return combineOrientations(a, getInverse(b));
}
