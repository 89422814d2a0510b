// ThreadPool::Priority: the priority at which the batch pools run a work item: a level, the kind of caller
// (for auditing) and a rank within the level.
#pragma once

#include <cstdint>
#include <string>

namespace ThreadPool {

struct Priority {
    enum Primary : int32_t { Max = 0, UI = 1, BackgroundFast = 2, Default = 3, BackgroundSlow = 4 };
    enum Context : int32_t {
        None = 0,
        CarouselContentLoader = 1,
        ImageMaster = 2,
        Ingestor = 3,
        IngestService = 4,
        IngestSession = 5,
        Scanner = 6,
        FaceDetector = 7,
        OcrDetector = 8,
        ImageTagger = 9,
        PreviewGeneration = 10,
        FolderCarousel = 11,
        VideoDecoder = 12,
    };

    // The default order; an order above it keeps a UI item out of the fast pool.
    static constexpr uint64_t kDefaultOrder = 0xFFFFFFFFu;

    Primary primary = Default;
    Context context = None;
    uint64_t order = kDefaultOrder; // smaller runs first within a level

    // "Max", "UI", "BackgroundFast", "Default", "BackgroundSlow"; "Unknown" for any other value.
    static const std::string& toString(Primary primary);
    // The context's name ("None", "CarouselContentLoader", ...); "Unknown" for any other value.
    static const std::string& toString(Context context);

    // By level, then by order, both unsigned; the context takes no part. Smaller is the higher priority.
    friend bool operator<(const Priority& a, const Priority& b) {
        if (a.primary != b.primary)
            return uint32_t(a.primary) < uint32_t(b.primary);
        return a.order < b.order;
    }
};

} // namespace ThreadPool
