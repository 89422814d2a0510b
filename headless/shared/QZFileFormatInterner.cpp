// The fixed format ids of file records: the common-extension tables and the default format of each file type.
#include "QZFileFormatInterner.h"

#include "QZConstants.h"

#include <cstring>

constexpr char g_commonFileExtensions[16][4] = {"CR2", "DNG", "JPG", "arw", "cr2", "dng", "jpg", "mp4",
                                                "nef", "orf", "pdf", "psd", "raf", "rw2", "rwl", "srw"};

const std::string g_commonFileExtensionsString[16] = {"CR2", "DNG", "JPG", "arw", "cr2", "dng", "jpg", "mp4",
                                                      "nef", "orf", "pdf", "psd", "raf", "rw2", "rwl", "srw"};

namespace {

constexpr size_t kCommonCount = 16;
static_assert(QZFileFormatInterner::kFirstCommonId + kCommonCount - 1 == QZFileFormatInterner::kLastCommonId);

// The binary search needs the entries in ascending byte order.
constexpr bool commonExtensionsSorted() {
    for (size_t i = 1; i < kCommonCount; ++i)
        for (size_t b = 0; b < 4; ++b) {
            const auto prev = static_cast<unsigned char>(g_commonFileExtensions[i - 1][b]);
            const auto next = static_cast<unsigned char>(g_commonFileExtensions[i][b]);
            if (prev != next) {
                if (prev > next)
                    return false;
                break;
            }
        }
    return true;
}
static_assert(commonExtensionsSorted());

// The default format of the file types NoType to Thumbnail. Addresses only, so no initialisation order matters.
const std::string* const kDefaultFormats[8] = {&g_emptyString, &g_dngFormat, &g_jpgFormat, &g_bundleFormat,
                                               &g_jpgFormat,   &g_xmpFormat, &g_jpgFormat, &g_jpgFormat};

} // namespace

const std::string& QZFileFormatInterner::getFormatFromId(uint16_t ref, QZMediaFileType::Enum type) {
    if (ref == kDefaultFormatId)
        return QZMediaFileType::isFileType(type) ? *kDefaultFormats[type] : g_emptyString;
    if (ref >= kFirstCommonId && ref <= kLastCommonId)
        return g_commonFileExtensionsString[ref - kFirstCommonId];
    return g_emptyString;
}

uint16_t QZFileFormatInterner::getIdFromFormat(const std::string& format, QZMediaFileType::Enum type) {
    if (QZMediaFileType::isFileType(type) && format == *kDefaultFormats[type])
        return kDefaultFormatId;
    if (format.empty())
        return kEmptyFormatId;
    if (format.size() != 3)
        return 0;
    const char key[4] = {format[0], format[1], format[2], 0};
    // Lower bound over the 16 four-byte entries; memcmp compares unsigned bytes.
    size_t first = 0, count = kCommonCount;
    while (count > 0) {
        const size_t half = count / 2;
        if (std::memcmp(g_commonFileExtensions[first + half], key, 4) < 0) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    if (first == kCommonCount || std::memcmp(g_commonFileExtensions[first], key, 4) != 0)
        return 0;
    return static_cast<uint16_t>(kFirstCommonId + first);
}
