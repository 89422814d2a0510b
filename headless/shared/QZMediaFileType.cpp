// Media file types: names, codes, the extension tables built from the document types, extension tests and the
// display-image postfix.
#include "QZMediaFileType.h"

#include "DocumentType.h"
#include "QZEnvironment.h"
#include "QZStringUtilClean.h"
#include "QZStringUtilCompare.h"
#include "QZThreadScopeTracker.h"

#include <initializer_list>
#include <set>
#include <span>
#include <string_view>
#include <unordered_map>

namespace {

using Enum = QZMediaFileType::Enum;
using QZImage::eDocumentType;
using DocumentTypeList = std::span<const eDocumentType>;

// Constant-initialised, so that the tables can be built from any static initialiser.
constexpr eDocumentType s_nonRawTypes[] = {eDocumentType::JPEG, eDocumentType::TIFF, eDocumentType::GIF,
                                           eDocumentType::PNG,  eDocumentType::BMP,  eDocumentType::HEIF,
                                           eDocumentType::WebP};
constexpr eDocumentType s_rawTypes[] = {eDocumentType::RAW};
constexpr eDocumentType s_specialRawTypes[] = {eDocumentType::PSD, eDocumentType::PDF, eDocumentType::Text};
constexpr eDocumentType s_videoTypes[] = {eDocumentType::Video};
constexpr eDocumentType s_bundleTypes[] = {eDocumentType::Bundle};
constexpr eDocumentType s_xmpTypes[] = {eDocumentType::XMP};
constexpr eDocumentType s_specialDocumentTypes[] = {eDocumentType::Word, eDocumentType::Excel,
                                                    eDocumentType::PowerPoint};

// The extension tables, keyed by lowercase extensions without the dot. Built once, read-only afterwards.
struct ExtMapInitializer {
    std::unordered_map<std::string, Enum> _extToTypeMap;
    std::unordered_map<std::string, Enum> _extToTypeMapIncludingDocuments;
    std::set<std::string> _extSpecialDecoderSet;
    std::set<std::string> _extSpecialDocumentSet;
    std::set<std::string> _extVideoSet;

    ExtMapInitializer() {
        // A later list overrides an earlier one for a shared extension.
        buildExtensionMap(_extToTypeMap, s_nonRawTypes, QZMediaFileType::NonRAW);
        buildExtensionMap(_extToTypeMap, s_rawTypes, QZMediaFileType::RAW);
        buildExtensionMap(_extToTypeMap, s_specialRawTypes, QZMediaFileType::RAW);
        buildExtensionMap(_extToTypeMap, s_videoTypes, QZMediaFileType::RAW);
        buildExtensionMap(_extToTypeMap, s_bundleTypes, QZMediaFileType::Bundle);
        buildExtensionMap(_extToTypeMap, s_xmpTypes, QZMediaFileType::XMP);
        buildExtensionMap(_extToTypeMapIncludingDocuments, s_specialDocumentTypes, QZMediaFileType::RAW);
        _extSpecialDecoderSet = buildExtensionSet(s_specialRawTypes);
        _extSpecialDocumentSet = buildExtensionSet(s_specialDocumentTypes);
        _extVideoSet = buildExtensionSet(s_videoTypes);
    }

    static void buildExtensionMap(std::unordered_map<std::string, Enum>& map, const DocumentTypeList& list, Enum type) {
        for (eDocumentType documentType : list)
            for (const std::string& extension : QZImage::DocumentType::extensions(documentType))
                map[extension] = type;
    }

    static std::set<std::string> buildExtensionSet(const DocumentTypeList& list) {
        std::set<std::string> set;
        for (eDocumentType documentType : list)
            set.merge(QZImage::DocumentType::extensions(documentType));
        return set;
    }
};

const ExtMapInitializer& tables() {
    static const ExtMapInitializer s_mapInitializer;
    return s_mapInitializer;
}

bool inSet(const std::set<std::string>& set, const std::string& extension) {
    return set.count(QZStringUtil::toLower(extension)) != 0;
}

bool isOneOf(const std::string& extension, std::initializer_list<std::string_view> candidates) {
    for (std::string_view candidate : candidates)
        if (stringAreEqualIgnoreCase(extension, candidate))
            return true;
    return false;
}

bool officeDocumentsAllowed() {
    return QZEnvironment::AppGetAccountWideFlag(QZAccountWideFlags::OfficeDocuments);
}

} // namespace

const std::string& QZMediaFileType::getName(Enum type) {
    // Indexed by type + 2, All to Thumbnail; values outside that range take Invalid's "RAW".
    static const std::string names[] = {"All",    "RAW",          "RAW", "RAW",     "NonRAW",
                                        "Bundle", "DisplayImage", "XMP", "Preview", "Thumbnail"};
    return type >= All && type <= Thumbnail ? names[type + 2] : names[1];
}

QZMediaFileType::Enum QZMediaFileType::getTypeFromTypeCode(const char* code) {
    if (!code)
        return Invalid;
    switch (code[0]) {
    case 'a':
        return All;
    case 'b':
        return Bundle;
    case 'd':
        return DisplayImage;
    case 'n':
        return NonRAW;
    case 'p':
        return Preview;
    case 'r':
    case 'v':
        return RAW;
    case 't':
        return Thumbnail;
    case 'x':
        return XMP;
    default:
        return Invalid;
    }
}

QZMediaFileType::Enum QZMediaFileType::getTypeFromExtension(const std::string& extension) {
    const std::string lower = QZStringUtil::toLower(extension);
    const ExtMapInitializer& t = tables();
    if (const auto it = t._extToTypeMap.find(lower); it != t._extToTypeMap.end())
        return it->second;
    if (const auto it = t._extToTypeMapIncludingDocuments.find(lower); it != t._extToTypeMapIncludingDocuments.end())
        return officeDocumentsAllowed() ? it->second : Invalid;
    return Invalid;
}

bool QZMediaFileType::isSpecialDecoderRAW(const std::string& extension) {
    static const SourceLocation location = QZ_SOURCE_LOCATION;
    QZThreadScopeTracker scope(&location);
    if (extension.empty())
        return false;
    const std::string lower = QZStringUtil::toLower(extension);
    const ExtMapInitializer& t = tables();
    if (t._extVideoSet.count(lower) || t._extSpecialDecoderSet.count(lower))
        return true;
    return t._extSpecialDocumentSet.count(lower) ? officeDocumentsAllowed() : false;
}

bool QZMediaFileType::isVideo(const std::string& extension) {
    return inSet(tables()._extVideoSet, extension);
}

bool QZMediaFileType::isOfficeDocument(const std::string& extension) {
    return inSet(tables()._extSpecialDocumentSet, extension);
}

bool QZMediaFileType::isPDF(const std::string& extension) {
    return isOneOf(extension, {"pdf"});
}

bool QZMediaFileType::isWordDocument(const std::string& extension) {
    return isOneOf(extension, {"doc", "docx", "docm", "dot", "dotx", "dotm"});
}

bool QZMediaFileType::isExcelDocument(const std::string& extension) {
    return isOneOf(extension, {"xls", "xlsx", "xlsm", "xlsb", "xlt", "xltm", "xltx"});
}

bool QZMediaFileType::isPowerPointDocument(const std::string& extension) {
    return isOneOf(extension, {"ppt", "pptx", "pptm", "pot", "potm"});
}

bool QZMediaFileType::isPSD(const std::string& extension) {
    return isOneOf(extension, {"psd", "psdt"});
}

bool QZMediaFileType::isPSB(const std::string& extension) {
    return isOneOf(extension, {"psb"});
}

bool QZMediaFileType::isNote(const std::string& extension) {
    return isOneOf(extension, {"txt", "text"});
}

bool QZMediaFileType::isJpg(const std::string& extension) {
    return isOneOf(extension, {"jpg", "jpeg", "jfif"});
}

bool QZMediaFileType::isTiff(const std::string& extension) {
    return isOneOf(extension, {"tif", "tiff"});
}

bool QZMediaFileType::isHeif(const std::string& extension) {
    return isOneOf(extension, {"heic", "hif", "heif"});
}

bool QZMediaFileType::isOnGoogleTakeoutBlacklist(const std::string& extension) {
    static const std::set<std::string> blacklist{"html", "csv", "ds_store"};
    return inSet(blacklist, extension);
}

bool QZMediaFileType::isDisplayImage(const std::string& name) {
    const std::string& postfix = getDisplayImagePostfix();
    const size_t at = name.rfind(postfix);
    return at != std::string::npos && at >= 1 && at + postfix.size() == name.size();
}

std::string QZMediaFileType::stripDisplayImagePostfix(const std::string& name) {
    return isDisplayImage(name) ? name.substr(0, name.size() - getDisplayImagePostfix().size()) : name;
}

std::string QZMediaFileType::appendDisplayImagePostfix(const std::string& name) {
    return isDisplayImage(name) ? name : name + getDisplayImagePostfix();
}

const std::string& QZMediaFileType::getDisplayImagePostfix() {
    static const std::string postfix = "_display";
    return postfix;
}
