// QZMediaFileType: the role a file plays in a media item (original, bundle, display image, sidecar, preview,
// thumbnail), its names and one-letter codes, the classification of file-name extensions into roles and the
// display-image name postfix. File records, need bits and file transfers are organised by it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The 16-bit reference values that file records hold for no string and no hash.
inline constexpr uint16_t QZStringRefEmpty = 0xFFFF;
inline constexpr uint16_t QZHashRefEmpty = 0xFFFF;

class QZMediaFileType {
public:
    enum Enum : int8_t {
        All = -2,     // all types together
        Invalid = -1, // the result of a failed lookup
        NoType = 0,
        RAW = 1, // an original that needs a special decoder: raw camera file, PSD, PDF, text, video, office
        NonRAW = 2,
        Bundle = 3,
        DisplayImage = 4,
        XMP = 5,
        Preview = 6,
        Thumbnail = 7,
    };

    // The lists callers iterate, in this order.
    static constexpr std::array<Enum, 7> typeList{RAW, NonRAW, Bundle, DisplayImage, XMP, Preview, Thumbnail};
    static constexpr std::array<Enum, 5> originalTypeList{RAW, NonRAW, Bundle, DisplayImage, XMP};
    static constexpr std::array<Enum, 4> originalTypeListIgnoringXMP{RAW, NonRAW, Bundle, DisplayImage};
    static constexpr std::array<Enum, 5> originalPlusPreviewTypeListIgnoringXMP{RAW, NonRAW, Bundle, DisplayImage,
                                                                                Preview};

    // True for the file types NoType to Thumbnail (0 to 7), the only values that index per-type tables and bits.
    static constexpr bool isFileType(int type) { return type >= NoType && type <= Thumbnail; }

    // "All", "RAW", "NonRAW", "Bundle", "DisplayImage", "XMP", "Preview", "Thumbnail"; "RAW" for Invalid, NoType
    // and any value outside -2 to 7.
    static const std::string& getName(Enum type);
    // The prefix of the catalog's per-type column and function names: the same text as getName.
    static const std::string& getColName(Enum type) { return getName(type); }

    // The type of a type code, decided by its first character: "a" All, "b" Bundle, "d" DisplayImage, "n" NonRAW,
    // "p" Preview, "r" and "v" RAW, "t" Thumbnail, "x" XMP (lowercase only). Null, empty or any other: Invalid.
    static Enum getTypeFromTypeCode(const char* code);
    // The type of a file-name extension (without the dot, any ASCII case). Office documents give RAW only while
    // the account allows them (account-wide flag OfficeDocuments). Invalid when the extension has no type.
    static Enum getTypeFromExtension(const std::string& extension);

    // Extension tests, ignoring ASCII case.
    // PSD, PDF, text and video files, and office documents while the account allows them. False for "".
    static bool isSpecialDecoderRAW(const std::string& extension);
    static bool isVideo(const std::string& extension);
    // Word, Excel and PowerPoint, whatever the account's flag.
    static bool isOfficeDocument(const std::string& extension);
    static bool isPDF(const std::string& extension);
    static bool isWordDocument(const std::string& extension);
    static bool isExcelDocument(const std::string& extension);
    static bool isPowerPointDocument(const std::string& extension);
    static bool isPSD(const std::string& extension);
    static bool isPSB(const std::string& extension);
    static bool isNote(const std::string& extension);
    static bool isJpg(const std::string& extension);
    static bool isTiff(const std::string& extension);
    static bool isHeif(const std::string& extension);
    // Files an archive export carries beside the media: "html", "csv", "ds_store".
    static bool isOnGoogleTakeoutBlacklist(const std::string& extension);

    // The display-image postfix on a file name without extension, case-sensitive. A display image's name ends
    // with "_display" and has at least one character before it.
    static bool isDisplayImage(const std::string& name);
    // The name without the postfix when it is a display image's name; otherwise unchanged.
    static std::string stripDisplayImagePostfix(const std::string& name);
    // The name with the postfix; unchanged when it already is a display image's name.
    static std::string appendDisplayImagePostfix(const std::string& name);
    // "_display".
    static const std::string& getDisplayImagePostfix();
};
