// QZParsability: whether the program could read a file's content to render it, as local file records keep it in
// two bits of their state flags.
#pragma once

#include <cstdint>

enum class QZParsability : uint8_t {
    NotParsable = 0,    // parsing was tried and failed
    RenderParsable = 1, // parsing was tried and the file renders
    NotAttempted = 2,   // no parse was tried yet
};
