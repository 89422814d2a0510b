// QZImage::RingBufferTiming: summing the timings of ring-buffer chain runs.
#include "RingBufferTiming.h"

#include <cstddef>

namespace QZImage {

RingBufferTiming& RingBufferTiming::operator+=(const RingBufferTiming& other) {
    totalTime += other.totalTime;
    outputTime += other.outputTime;
    outputPixels += other.outputPixels;
    threadCount += other.threadCount;
    buffers.resize(other.buffers.size());
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        buffers[i].time += other.buffers[i].time;
        buffers[i].pixels += other.buffers[i].pixels;
    }
    return *this;
}

} // namespace QZImage
