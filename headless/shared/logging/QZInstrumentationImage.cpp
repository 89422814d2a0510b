// Events of the image and media area.
#include "QZInstrumentationImage.h"
#include "QZInstrumentationLog.h"

#include <cstdio>

namespace QZInstrumentation::Image {

void FixedIncorrectMoovEpoch(int64_t secondsSinceEpoch) {
    char text[80];
    int length = std::snprintf(text, sizeof text, "FixedIncorrectMoovEpoch - secondsSinceEpoch: %lld",
                               static_cast<long long>(secondsSinceEpoch));
    notifyText(TextLevel::Verbose, "[Image] ", std::string_view(text, static_cast<size_t>(length)));
}

} // namespace QZInstrumentation::Image
