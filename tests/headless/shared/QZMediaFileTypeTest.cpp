#include "QZMediaFileType.h"
#include "QZAppServiceCallbacks.h"
#include "QZEnvironment.h"
#include "QZFileFormatInterner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using T = QZMediaFileType;

namespace {

// An application whose account has the given account-wide flags, registered while it lives.
class AccountWithFlags : public QZAppServiceCallbacks {
public:
    explicit AccountWithFlags(uint32_t flags) : flags_(flags) { QZEnvironment::setAppService(this); }
    ~AccountWithFlags() override { QZEnvironment::setAppService(nullptr); }
    bool getAccountWideFlag(QZAccountWideFlags flag) override { return (flags_ & static_cast<uint32_t>(flag)) != 0; }

private:
    uint32_t flags_;
};

constexpr uint32_t kOfficeDocuments = static_cast<uint32_t>(QZAccountWideFlags::OfficeDocuments);

} // namespace

TEST(QZMediaFileType, NamesAndTypeCodes) {
    struct Case {
        int type;
        const char* name;
    } names[] = {{-2, "All"},   {-1, "RAW"},         {0, "RAW"},  {1, "RAW"},     {2, "NonRAW"},
                 {3, "Bundle"}, {4, "DisplayImage"}, {5, "XMP"},  {6, "Preview"}, {7, "Thumbnail"},
                 {8, "RAW"},    {127, "RAW"},        {-3, "RAW"}, {-128, "RAW"}};
    for (const Case& c : names) {
        EXPECT_EQ(T::getName(T::Enum(c.type)), c.name) << c.type;
        EXPECT_EQ(T::getColName(T::Enum(c.type)), c.name) << c.type;
    }

    struct Code {
        const char* code;
        T::Enum type;
    } codes[] = {{"a", T::All},         {"b", T::Bundle},    {"d", T::DisplayImage}, {"n", T::NonRAW},
                 {"p", T::Preview},     {"r", T::RAW},       {"raw", T::RAW},        {"v", T::RAW},
                 {"video", T::RAW},     {"t", T::Thumbnail}, {"x", T::XMP},          {"R", T::Invalid},
                 {"Video", T::Invalid}, {"", T::Invalid},    {"q", T::Invalid},      {nullptr, T::Invalid}};
    for (const Code& c : codes)
        EXPECT_EQ(T::getTypeFromTypeCode(c.code), c.type) << (c.code ? c.code : "null");
}

TEST(QZMediaFileType, TypeLists) {
    using L = std::vector<T::Enum>;
    EXPECT_EQ(L(T::typeList.begin(), T::typeList.end()),
              (L{T::RAW, T::NonRAW, T::Bundle, T::DisplayImage, T::XMP, T::Preview, T::Thumbnail}));
    EXPECT_EQ(L(T::originalTypeList.begin(), T::originalTypeList.end()),
              (L{T::RAW, T::NonRAW, T::Bundle, T::DisplayImage, T::XMP}));
    EXPECT_EQ(L(T::originalTypeListIgnoringXMP.begin(), T::originalTypeListIgnoringXMP.end()),
              (L{T::RAW, T::NonRAW, T::Bundle, T::DisplayImage}));
    EXPECT_EQ(L(T::originalPlusPreviewTypeListIgnoringXMP.begin(), T::originalPlusPreviewTypeListIgnoringXMP.end()),
              (L{T::RAW, T::NonRAW, T::Bundle, T::DisplayImage, T::Preview}));
}

TEST(QZMediaFileType, TypeFromExtension) {
    struct Case {
        const char* extension;
        T::Enum type;
        T::Enum typeWithOfficeDocuments;
    } cases[] = {
        {"JPG", T::NonRAW, T::NonRAW},   {"jpeg", T::NonRAW, T::NonRAW},   {"thm", T::NonRAW, T::NonRAW},
        {"tiff", T::NonRAW, T::NonRAW},  {"HEIC", T::NonRAW, T::NonRAW},   {"webp", T::NonRAW, T::NonRAW},
        {"cr2", T::RAW, T::RAW},         {"CR2", T::RAW, T::RAW},          {"cr3", T::RAW, T::RAW},
        {"mov", T::RAW, T::RAW},         {"mp4", T::RAW, T::RAW},          {"psd", T::RAW, T::RAW},
        {"pdf", T::RAW, T::RAW},         {"txt", T::RAW, T::RAW},          {"qzb", T::Bundle, T::Bundle},
        {"xmp", T::XMP, T::XMP},         {"docx", T::Invalid, T::RAW},     {"XLSX", T::Invalid, T::RAW},
        {"potm", T::Invalid, T::RAW},    {"potx", T::Invalid, T::Invalid}, {"plist", T::Invalid, T::Invalid},
        {"aae", T::Invalid, T::Invalid}, {"jpg ", T::Invalid, T::Invalid}, {"", T::Invalid, T::Invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(T::getTypeFromExtension(c.extension), c.type) << '"' << c.extension << '"';
    AccountWithFlags account(kOfficeDocuments);
    for (const Case& c : cases)
        EXPECT_EQ(T::getTypeFromExtension(c.extension), c.typeWithOfficeDocuments) << '"' << c.extension << '"';
}

TEST(QZMediaFileType, OfficeDocumentsFollowTheAccountWideFlag) {
    EXPECT_FALSE(QZEnvironment::AppGetAccountWideFlag(QZAccountWideFlags::OfficeDocuments)) << "no application";
    EXPECT_TRUE(T::isOfficeDocument("docx"));
    EXPECT_FALSE(T::isSpecialDecoderRAW("docx"));
    {
        AccountWithFlags other(0x4 | 0x40);
        EXPECT_FALSE(T::isSpecialDecoderRAW("docx"));
    }
    AccountWithFlags account(kOfficeDocuments);
    EXPECT_TRUE(QZEnvironment::AppGetAccountWideFlag(QZAccountWideFlags::OfficeDocuments));
    EXPECT_TRUE(T::isOfficeDocument("docx"));
    EXPECT_TRUE(T::isSpecialDecoderRAW("DOCX"));
}

TEST(QZMediaFileType, ExtensionTests) {
    using Test = bool (*)(const std::string&);
    struct Case {
        const char* name;
        Test test;
        std::vector<const char*> yes;
        std::vector<const char*> no;
    } cases[] = {
        {"isSpecialDecoderRAW",
         T::isSpecialDecoderRAW,
         {"mp4", "PDF", "psd", "psb", "txt", "MOV"},
         {"cr2", "jpg", "", "xmp"}},
        {"isVideo", T::isVideo, {"mov", "M2TS", "3gp"}, {"jpg", "pdf", ""}},
        {"isOfficeDocument", T::isOfficeDocument, {"doc", "XLSB", "pptm"}, {"potx", "pdf", ""}},
        {"isPDF", T::isPDF, {"pdf", "PDF"}, {"pdfx", ""}},
        {"isWordDocument", T::isWordDocument, {"doc", "docx", "docm", "dot", "dotx", "DOTM"}, {"xls", "do"}},
        {"isExcelDocument", T::isExcelDocument, {"xls", "xlsx", "xlsm", "xlsb", "xlt", "xltm", "XLTX"}, {"doc"}},
        {"isPowerPointDocument", T::isPowerPointDocument, {"ppt", "pptx", "pptm", "pot", "POTM"}, {"potx"}},
        {"isPSD", T::isPSD, {"psd", "PSDT"}, {"psb"}},
        {"isPSB", T::isPSB, {"psb", "PSB"}, {"psd"}},
        {"isNote", T::isNote, {"txt", "TEXT"}, {"tx"}},
        {"isJpg", T::isJpg, {"jpg", "JPEG", "jfif"}, {"thm", "jpe"}},
        {"isTiff", T::isTiff, {"tif", "TIFF"}, {"tiff "}},
        {"isHeif", T::isHeif, {"heic", "HIF", "heif"}, {"avif"}},
        {"isOnGoogleTakeoutBlacklist", T::isOnGoogleTakeoutBlacklist, {"html", "CSV", "DS_Store"}, {"htm", "json"}},
    };
    for (const Case& c : cases) {
        for (const char* e : c.yes)
            EXPECT_TRUE(c.test(e)) << c.name << " \"" << e << '"';
        for (const char* e : c.no)
            EXPECT_FALSE(c.test(e)) << c.name << " \"" << e << '"';
    }
}

TEST(QZMediaFileType, DisplayImagePostfix) {
    struct Case {
        const char* name;
        bool display;
        const char* stripped;
        const char* appended;
    } cases[] = {
        {"IMG_1_display", true, "IMG_1", "IMG_1_display"},
        {"a_display", true, "a", "a_display"},
        {"_display", false, "_display", "_display_display"},
        {"IMG_1_Display", false, "IMG_1_Display", "IMG_1_Display_display"},
        {"IMG_1_display2", false, "IMG_1_display2", "IMG_1_display2_display"},
        {"x_display_display", true, "x_display", "x_display_display"},
        {"", false, "", "_display"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(T::isDisplayImage(c.name), c.display) << c.name;
        EXPECT_EQ(T::stripDisplayImagePostfix(c.name), c.stripped) << c.name;
        EXPECT_EQ(T::appendDisplayImagePostfix(c.name), c.appended) << c.name;
    }
    EXPECT_EQ(T::getDisplayImagePostfix(), "_display");
}

TEST(QZFileFormatInterner, FixedIds) {
    const char* const common[16] = {"CR2", "DNG", "JPG", "arw", "cr2", "dng", "jpg", "mp4",
                                    "nef", "orf", "pdf", "psd", "raf", "rw2", "rwl", "srw"};
    for (uint16_t i = 0; i < 16; ++i) {
        const uint16_t id = 16368 + i;
        EXPECT_EQ(g_commonFileExtensionsString[i], common[i]);
        EXPECT_EQ(std::memcmp(g_commonFileExtensions[i], common[i], 4), 0) << common[i];
        EXPECT_EQ(QZFileFormatInterner::getFormatFromId(id, T::Preview), common[i]);
        // Interned for every type whose default it is not.
        EXPECT_EQ(QZFileFormatInterner::getIdFromFormat(common[i], T::Bundle), id) << common[i];
    }

    struct Case {
        const char* format;
        T::Enum type;
        uint16_t id;
    } cases[] = {
        {"", T::NoType, 65535},     {"", T::RAW, 16367},          {"", T::All, 16367},
        {"", T::Invalid, 16367},    {"dng", T::RAW, 65535},       {"dng", T::XMP, 16373},
        {"jpg", T::NonRAW, 65535},  {"jpg", T::RAW, 16374},       {"jpg", T::DisplayImage, 65535},
        {"jpg", T::Preview, 65535}, {"jpg", T::Thumbnail, 65535}, {"jpg", T::NoType, 16374},
        {"jpg", T::All, 16374},     {"qzb", T::Bundle, 65535},    {"qzb", T::NonRAW, 0},
        {"xmp", T::XMP, 65535},     {"xmp", T::RAW, 0},           {"JPG", T::NonRAW, 16370},
        {"JPG", T::NoType, 16370},  {"CR2", T::RAW, 16368},       {"srw", T::RAW, 16383},
        {"tif", T::NonRAW, 0},      {"jpeg", T::NonRAW, 0},       {"Jpg", T::RAW, 0},
        {"jp", T::RAW, 0},          {"zzz", T::RAW, 0},           {"AAA", T::RAW, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZFileFormatInterner::getIdFromFormat(c.format, c.type), c.id)
            << '"' << c.format << "\" type " << int(c.type);
    EXPECT_EQ(QZFileFormatInterner::getIdFromFormat(std::string("jp\0", 3), T::RAW), 0) << "zero byte inside";
}

TEST(QZFileFormatInterner, ReservedRanges) {
    for (uint32_t ref = 0; ref <= 0xFFFF; ++ref) {
        const bool interned = (ref >= 16367 && ref <= 16383) || ref == 65535;
        EXPECT_EQ(QZFileFormatInterner::isInternedId(static_cast<uint16_t>(ref)), interned) << ref;
    }
    EXPECT_EQ(QZFileFormatInterner::kStringTableLimit, 16367) << "string table indices stay below the interned ids";
    EXPECT_FALSE(QZFileFormatInterner::isInternedId(QZFileFormatInterner::kStringTableLimit - 1));

    struct Case {
        T::Enum type;
        const char* format;
    } defaults[] = {{T::NoType, ""},     {T::RAW, "dng"},          {T::NonRAW, "jpg"},
                    {T::Bundle, "qzb"},  {T::DisplayImage, "jpg"}, {T::XMP, "xmp"},
                    {T::Preview, "jpg"}, {T::Thumbnail, "jpg"},    {T::All, ""},
                    {T::Invalid, ""},    {T::Enum(8), ""},         {T::Enum(-128), ""}};
    for (const Case& c : defaults)
        EXPECT_EQ(QZFileFormatInterner::getFormatFromId(65535, c.type), c.format) << int(c.type);
    EXPECT_EQ(QZFileFormatInterner::getFormatFromId(16367, T::RAW), "");
    // Not interned: never an index into the common table.
    for (uint16_t ref : {0, 1, 16366, 16384, 65534})
        EXPECT_EQ(QZFileFormatInterner::getFormatFromId(ref, T::RAW), "") << ref;
}
