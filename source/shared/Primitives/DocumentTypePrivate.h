// QZImage::DocumentTypePrivate: the tables behind DocumentType, built once on first use (safely against
// concurrent first calls) and read-only afterwards.
#pragma once

#include "DocumentType.h"

#include <map>
#include <set>
#include <string>

namespace QZImage {

class DocumentTypePrivate {
public:
    using DocumentTypeMap = std::map<eDocumentType, std::set<std::string>>;
    using ExtensionMap = std::map<std::string, eDocumentType>;

    // Every type told from an extension, with its lowercase extensions.
    static const DocumentTypeMap& documentTypeMap();
    // The inverse of documentTypeMap(): extension to type.
    static const ExtensionMap& extensionMap();
    // The inverse of `types`, walked in ascending type and extension order: an extension listed under two types
    // keeps the first (lowest) one.
    static ExtensionMap createExtensionMap(const DocumentTypeMap& types);
};

} // namespace QZImage
