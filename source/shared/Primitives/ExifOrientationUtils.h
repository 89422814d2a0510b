// ExifOrientationUtils: arithmetic on EXIF orientation values (1 upright, 2 mirrored left-right, 3 turned 180°,
// 4 mirrored top-bottom, 5 transposed, 6 turned 90° clockwise, 7 transversed, 8 turned 90° counter-clockwise).
// The eight values form the symmetry group of the square: each is an optional left-right mirror followed by
// 0 to 3 clockwise quarter turns. Every function leaves a value outside 1 to 8 unchanged unless it says otherwise.
#pragma once

class ExifOrientationUtils {
public:
    // True when 1 <= o <= 8.
    static bool isValidOrientationValue(int o);
    // o when valid, else 1.
    static int normalizeOrientationValue(int o);
    // True for 5, 6, 7 and 8, whose display trades width and height.
    static bool orientationRequiresSwapDimensions(int o);
    // True for the mirroring orientations 2, 4, 5 and 7.
    static bool orientationRequiresFlipping(int o);

    // o followed by n clockwise quarter turns; o unchanged when n <= 0.
    static int getRotated(int o, int n);
    // o followed by a left-right mirror.
    static int getFlippedHorizontal(int o);
    // o followed by a top-bottom mirror.
    static int getFlippedVertical(int o);
    // The orientation that undoes o: combining o with it gives 1. Mirroring orientations are their own inverse.
    static int getInverse(int o);
    // The orientation to apply to a source stored upside down (mirrored top-bottom): the top-bottom mirror
    // followed by o.
    static int getOrientationIfSourceIsVerticallyFlipped(int o);

    // The orientation equal to applying `first`, then `second`. An invalid `second` leaves `first` unchanged.
    static int combineOrientations(int first, int second);
    // a followed by the inverse of b, so that combineOrientations(subtractOrientations(a, b), b) == a.
    static int subtractOrientations(int a, int b);
};
