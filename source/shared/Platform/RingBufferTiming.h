// QZImage::RingBufferTiming: the timing of one run of a ring-buffer chain (the row buffers through which the raw
// demosaicer and denoiser push an image strip): total and output time, pixels per stage. Each worker fills its
// own record; the caller sums them into one record for the run.
#pragma once

#include <cstdint>
#include <vector>

namespace QZImage {

struct RingBufferTiming {
    // One stage of the chain.
    struct BufferTiming {
        double time = 0;     // ms spent in this stage's row functions
        uint64_t pixels = 0; // pixels this stage processed
    };

    double totalTime = 0;      // ms of the whole run (summed over the workers of a sum)
    double outputTime = 0;     // ms spent in the chain's output function
    uint64_t outputPixels = 0; // pixels the output function delivered
    uint64_t threadCount = 0;  // worker records this record sums; 1 for a record filled by one chain
    int32_t width = 0;         // of the measured region, in pixels
    int32_t height = 0;
    std::vector<BufferTiming> buffers; // one per stage, in chain order

    // Adds `other`'s times and counts to this record's. The stage list takes `other`'s length (new stages start
    // at zero, stages beyond it are dropped) before the stages are added index by index. Width and height stay.
    RingBufferTiming& operator+=(const RingBufferTiming& other);
};

} // namespace QZImage
