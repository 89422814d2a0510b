// QZDateBitsAndCover: one date of the timeline with the medium that stands for it: the packed date, the best
// ranking among the media of that date and the row id of a medium with that ranking.
#pragma once

#include <cstdint>

struct QZDateBitsAndCover {
    uint32_t dateBits = 0;    // a QZDateBits value; 0 is the empty date
    uint32_t autoRanking = 0; // the greatest AutoRanking of the date's media
    uint32_t coverId = 0;     // Id of a Media row of the date that holds that ranking

    friend bool operator==(const QZDateBitsAndCover&, const QZDateBitsAndCover&) = default;
};
