// Events of the image and media area: the text lines they raise for text-notification listeners.
// The binary trace events that go with them are written by the event-trace engine.
#pragma once

#include <cstdint>

namespace QZInstrumentation::Image {

// Records that a movie-header time was taken as Unix-epoch seconds instead of QuickTime-epoch seconds: raises
// "FixedIncorrectMoovEpoch - secondsSinceEpoch: <seconds>" in category "[Image] " at verbose level. Never fails.
void FixedIncorrectMoovEpoch(int64_t secondsSinceEpoch);

} // namespace QZInstrumentation::Image
