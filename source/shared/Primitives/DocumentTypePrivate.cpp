// The shipped extension sets of the document types and their inverse.
#include "DocumentTypePrivate.h"

namespace QZImage {

const DocumentTypePrivate::DocumentTypeMap& DocumentTypePrivate::documentTypeMap() {
    using T = eDocumentType;
    static const DocumentTypeMap map = {
        {T::JPEG, {"jpg", "jpeg", "thm", "jfif"}},
        {T::PNG, {"png"}},
        {T::GIF, {"gif"}},
        {T::TIFF, {"tif", "tiff"}},
        {T::BMP, {"bmp"}},
        {T::HEIF, {"heic", "hif", "heif"}},
        {T::PDF, {"pdf"}},
        {T::PSD, {"psd", "psdt", "psb"}},
        {T::Text, {"txt", "text"}},
        {T::XMP, {"xmp"}},
        {T::Word, {"doc", "docx", "docm", "dot", "dotx", "dotm"}},
        {T::Excel, {"xls", "xlsx", "xlsm", "xlsb", "xlt", "xltm", "xltx"}},
        {T::PowerPoint, {"ppt", "pptx", "pptm", "pot", "potm"}},
        {T::Bundle, {"qzb"}},
        {T::Video,
         {"mov", "wmv", "mp4", "avi", "mts", "mkv", "m4v", "mpg", "mpeg", "asf", "rm", "mod", "3gp", "3g2", "m2ts"}},
        // "raw" is listed twice; the set keeps it once.
        {T::RAW, {"3fr", "arw", "srf", "sr2", "crw", "cr2", "dcs", "dcr", "drf", "k25", "kdc", "dng", "mos", "mrw",
                  "nef", "nrw", "orf", "pef", "ptx", "raf", "raw", "rw2", "rwl", "srw", "cr3", "ori", "raw"}},
        {T::Plist, {"plist"}},
        {T::AAE, {"aae"}},
        {T::WebP, {"webp"}},
    };
    return map;
}

const DocumentTypePrivate::ExtensionMap& DocumentTypePrivate::extensionMap() {
    static const ExtensionMap map = createExtensionMap(documentTypeMap());
    return map;
}

DocumentTypePrivate::ExtensionMap DocumentTypePrivate::createExtensionMap(const DocumentTypeMap& types) {
    ExtensionMap map;
    for (const auto& [type, extensions] : types)
        for (const std::string& extension : extensions)
            map.emplace(extension, type);
    return map;
}

} // namespace QZImage
