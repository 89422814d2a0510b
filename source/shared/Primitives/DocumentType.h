// QZImage::DocumentType: what kind of file a document is (image format, raw camera file, video, office
// document, sidecar, ...), told from its file-name extension. The media file types are built from the extension
// sets kept here.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace QZImage {

enum class eDocumentType : int32_t {
    Unknown = 0,
    JPEG = 1,
    PNG = 2,
    GIF = 3,
    TIFF = 4,
    BMP = 5,
    HEIF = 6,
    PDF = 7,
    PSD = 8,
    Text = 9,
    XMP = 10,
    Word = 11,
    Excel = 12,
    PowerPoint = 13,
    RAW = 14,
    Video = 15,
    Bundle = 16,
    Plist = 17,
    AAE = 18,
    WebP = 19,
    TIFF_Like = 20, // told from content only
    BMFF_Like = 21, // told from content only
};

class DocumentType {
public:
    // The document type of `extension` (without the dot, any ASCII letter case); Unknown when it has none.
    static eDocumentType fromExtension(const std::string& extension);
    // A copy of the type's lowercase extensions; empty for Unknown, TIFF_Like, BMFF_Like and values without any.
    static std::set<std::string> extensions(eDocumentType type);
    // The type's name ("TIFF-Like" for TIFF_Like); "Unknown" for a value that has none.
    static const std::string& toString(eDocumentType type);
    // True when the extension is that of a raw camera file, whose data hash may need the legacy calculation.
    static bool mayRequireLegacyDataHashCalculation(const std::string& extension);
};

} // namespace QZImage
