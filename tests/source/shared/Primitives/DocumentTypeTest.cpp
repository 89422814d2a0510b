#include "DocumentType.h"
#include "DocumentTypePrivate.h"

#include <gtest/gtest.h>

using QZImage::DocumentType;
using QZImage::DocumentTypePrivate;
using QZImage::eDocumentType;

TEST(DocumentType, FromExtensionIgnoresCaseAndNothingElse) {
    struct Case {
        const char* extension;
        eDocumentType type;
    } cases[] = {
        {"jpg", eDocumentType::JPEG},        {"JPG", eDocumentType::JPEG},     {"thm", eDocumentType::JPEG},
        {"jfif", eDocumentType::JPEG},       {"psb", eDocumentType::PSD},      {"CR3", eDocumentType::RAW},
        {"raw", eDocumentType::RAW},         {"m2ts", eDocumentType::Video},   {"plist", eDocumentType::Plist},
        {"aae", eDocumentType::AAE},         {"WebP", eDocumentType::WebP},    {"qzb", eDocumentType::Bundle},
        {"potm", eDocumentType::PowerPoint}, {"xmp", eDocumentType::XMP},      {"", eDocumentType::Unknown},
        {"jpg ", eDocumentType::Unknown},    {".jpg", eDocumentType::Unknown}, {"potx", eDocumentType::Unknown},
        {"jpgx", eDocumentType::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentType::fromExtension(c.extension), c.type) << '"' << c.extension << '"';
}

TEST(DocumentType, ExtensionSets) {
    EXPECT_EQ(DocumentType::extensions(eDocumentType::RAW).size(), 26u);
    EXPECT_EQ(DocumentType::extensions(eDocumentType::WebP), std::set<std::string>{"webp"});
    EXPECT_EQ(DocumentType::extensions(eDocumentType::JPEG), (std::set<std::string>{"jfif", "jpeg", "jpg", "thm"}));
    EXPECT_EQ(DocumentType::extensions(eDocumentType::Video).size(), 15u);
    for (eDocumentType none : {eDocumentType::Unknown, eDocumentType::TIFF_Like, eDocumentType::BMFF_Like,
                               static_cast<eDocumentType>(22), static_cast<eDocumentType>(-1)})
        EXPECT_TRUE(DocumentType::extensions(none).empty()) << static_cast<int>(none);
}

// Every extension of a type leads back to that type: no extension is listed under two types.
TEST(DocumentType, ExtensionMapIsTheInverseOfTheTypeSets) {
    size_t extensions = 0;
    for (const auto& [type, set] : DocumentTypePrivate::documentTypeMap()) {
        extensions += set.size();
        for (const std::string& extension : set)
            EXPECT_EQ(DocumentType::fromExtension(extension), type) << extension;
    }
    EXPECT_EQ(DocumentTypePrivate::extensionMap().size(), extensions);
}

TEST(DocumentType, FirstTypeWinsForASharedExtension) {
    const DocumentTypePrivate::DocumentTypeMap types = {
        {eDocumentType::RAW, {"dup", "raw"}},
        {eDocumentType::JPEG, {"dup", "jpg"}},
        {eDocumentType::Video, {"dup"}},
    };
    const DocumentTypePrivate::ExtensionMap expected = {
        {"dup", eDocumentType::JPEG}, {"jpg", eDocumentType::JPEG}, {"raw", eDocumentType::RAW}};
    EXPECT_EQ(DocumentTypePrivate::createExtensionMap(types), expected);
}

TEST(DocumentType, Names) {
    struct Case {
        int value;
        const char* text;
    } cases[] = {{0, "Unknown"},    {1, "JPEG"},       {13, "PowerPoint"}, {17, "Plist"},  {19, "WebP"},
                 {20, "TIFF-Like"}, {21, "BMFF-Like"}, {22, "Unknown"},    {-1, "Unknown"}};
    for (const Case& c : cases)
        EXPECT_EQ(DocumentType::toString(static_cast<eDocumentType>(c.value)), c.text) << c.value;
}

TEST(DocumentType, LegacyDataHashOnlyForRawCameraFiles) {
    EXPECT_TRUE(DocumentType::mayRequireLegacyDataHashCalculation("NEF"));
    EXPECT_TRUE(DocumentType::mayRequireLegacyDataHashCalculation("dng"));
    EXPECT_FALSE(DocumentType::mayRequireLegacyDataHashCalculation("jpg"));
    EXPECT_FALSE(DocumentType::mayRequireLegacyDataHashCalculation("mp4"));
    EXPECT_FALSE(DocumentType::mayRequireLegacyDataHashCalculation(""));
}
