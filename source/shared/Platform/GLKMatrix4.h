// GLKMatrix4: a 4x4 single-precision matrix stored column by column (m[0] to m[3] are column 0), the layout
// the rendering and geometry code shares.
#pragma once

struct GLKMatrix4 {
    float m[16];
};

// The identity matrix.
inline constexpr GLKMatrix4 GLKMatrix4Identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
