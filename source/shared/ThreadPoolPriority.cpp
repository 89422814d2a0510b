// Names of the batch priorities and caller kinds.
#include "ThreadPoolPriority.h"

#include <array>

namespace ThreadPool {

namespace {
const std::string kUnknown = "Unknown";
}

const std::string& Priority::toString(Primary primary) {
    static const std::array<std::string, 5> names = {"Max", "UI", "BackgroundFast", "Default", "BackgroundSlow"};
    auto index = static_cast<uint32_t>(primary);
    return index < names.size() ? names[index] : kUnknown;
}

const std::string& Priority::toString(Context context) {
    static const std::array<std::string, 13> names = {
        "None",         "CarouselContentLoader", "ImageMaster", "Ingestor",    "IngestService",     "IngestSession",
        "Scanner",      "FaceDetector",          "OcrDetector", "ImageTagger", "PreviewGeneration", "FolderCarousel",
        "VideoDecoder",
    };
    auto index = static_cast<uint32_t>(context);
    return index < names.size() ? names[index] : kUnknown;
}

} // namespace ThreadPool
