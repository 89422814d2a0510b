// QZCustomSyncSetting: the filter texts of a custom setting.
#include "QZCustomSyncSetting.h"

#include "QZFolderDeviceLink.h"

namespace {

template <class Set, class Text> std::string joined(const Set& values, Text text) {
    std::string out;
    for (const auto& value : values) {
        const std::string piece = text(value);
        if (piece.empty())
            continue;
        if (!out.empty())
            out += ',';
        out += piece;
    }
    return out;
}

} // namespace

bool QZCustomSyncSetting::empty() const {
    return stars.empty() && colourLabels.empty() && keywords.empty();
}

const char* QZCustomSyncSetting::colourLabelName(uint32_t label) {
    static const char* const names[] = {"None", "Red", "Yellow", "Green", "Blue", "Purple"};
    return label < 6 ? names[label] : "";
}

void QZCustomSyncSetting::populateFDL(QZFolderDeviceLink& link, QZFDLSize size) const {
    if (empty()) {
        link.setIntention(size, QZFilterIntention::None);
        return;
    }
    link.setStarFilter(size, joined(stars, [](int32_t s) { return std::to_string(s); }));
    link.setRatingFilter(size, joined(colourLabels, [](uint32_t l) { return std::string(colourLabelName(l)); }));
    link.setKeywords(size, keywords);
}
