// The text form of need bits.
#include "NeedsBits.h"

std::string NeedsBits::toString() const {
    if (!bits_)
        return "--";
    static constexpr struct {
        uint8_t bit;
        char letter;
    } kLetters[] = {{0x40, 'R'}, {0x20, 'N'}, {0x10, 'B'}, {0x04, 'X'},
                    {0x08, 'D'}, {0x02, 'P'}, {0x01, 'T'}, {0x80, 'Q'}};
    std::string text;
    for (const auto& l : kLetters)
        if (bits_ & l.bit)
            text += l.letter;
    return text;
}
