// Document types: lookups over the extension tables of DocumentTypePrivate.
#include "DocumentType.h"

#include "DocumentTypePrivate.h"
#include "QZStringUtilClean.h"

#include <map>

namespace QZImage {

eDocumentType DocumentType::fromExtension(const std::string& extension) {
    const DocumentTypePrivate::ExtensionMap& map = DocumentTypePrivate::extensionMap();
    const auto it = map.find(QZStringUtil::toLower(extension));
    return it == map.end() ? eDocumentType::Unknown : it->second;
}

std::set<std::string> DocumentType::extensions(eDocumentType type) {
    const DocumentTypePrivate::DocumentTypeMap& map = DocumentTypePrivate::documentTypeMap();
    const auto it = map.find(type);
    return it == map.end() ? std::set<std::string>() : it->second;
}

const std::string& DocumentType::toString(eDocumentType type) {
    using T = eDocumentType;
    static const std::map<T, std::string> s_typeToStr = {
        {T::Unknown, "Unknown"},
        {T::JPEG, "JPEG"},
        {T::PNG, "PNG"},
        {T::GIF, "GIF"},
        {T::TIFF, "TIFF"},
        {T::BMP, "BMP"},
        {T::HEIF, "HEIF"},
        {T::PDF, "PDF"},
        {T::PSD, "PSD"},
        {T::Text, "Text"},
        {T::XMP, "XMP"},
        {T::Word, "Word"},
        {T::Excel, "Excel"},
        {T::PowerPoint, "PowerPoint"},
        {T::RAW, "RAW"},
        {T::Video, "Video"},
        {T::Bundle, "Bundle"},
        {T::Plist, "Plist"},
        {T::AAE, "AAE"},
        {T::WebP, "WebP"},
        {T::TIFF_Like, "TIFF-Like"},
        {T::BMFF_Like, "BMFF-Like"},
    };
    const auto it = s_typeToStr.find(type);
    return it == s_typeToStr.end() ? s_typeToStr.at(T::Unknown) : it->second;
}

bool DocumentType::mayRequireLegacyDataHashCalculation(const std::string& extension) {
    return fromExtension(extension) == eDocumentType::RAW;
}

} // namespace QZImage
