// Values of the shared constants.
#include "QZConstants.h"

namespace {

QZHash wellKnown(const char* hex) {
    return QZHash::fromHashString(hex, false);
}

QZHash exportPreset(const char* lastTwoDigits) {
    return QZHash::fromHashString(std::string(38, '0') + lastTwoDigits, false);
}

} // namespace

const std::map<DateConfidenceType, std::string> DateConfidenceTypeNames = {
    {DateConfidenceType::None, "None"}, {DateConfidenceType::Year, "Year"},     {DateConfidenceType::Month, "Month"},
    {DateConfidenceType::Full, "Full"}, {DateConfidenceType::Decade, "Decade"}, {DateConfidenceType::Day, "Day"},
};

// Well-known identifiers.
const QZHash quozPicturesFolderHash = wellKnown("0000000000000000000000000000000000002222");
const QZHash hashForAlbumShareableLinks = wellKnown("0000000000000000000000000000000000003008");
const QZHash hashForUnknownPlace(reinterpret_cast<const uint8_t*>("_unknown_place_hash_"));
const QZHash hash_FolderForInbox = wellKnown("0000000000000000000000000000000000008080");
const QZHash hash_FolderForFacebook = wellKnown("0000000000000000000000000000000000004001");
const QZHash hash_FolderForInstagram = wellKnown("0000000000000000000000000000000000004002");
const QZHash hash_FolderForFlickr = wellKnown("0000000000000000000000000000000000004003");
const QZHash hash_FolderForLostAndFound = wellKnown("0000000000000000000000000000000000008787");
const QZHash hash_FolderForLegacyApplePhotos = wellKnown("0000000000000000000000000000000000008888");
const QZHash hash_FolderForApplePhotos = wellKnown("0000000000000000000000000000000000008989");
const QZHash hash_FolderForLegacyAndroid = wellKnown("0000000000000000000000000000000000009999");
const QZHash hash_FolderForAndroid = wellKnown("0000000000000000000000000000000000009898");
const QZHash quozEyeFiFolderHash = wellKnown("E1EF100000000000000000000000000000000000");

// Export presets.
const QZHash kExportPresetId_None = exportPreset("00");
const QZHash kExportPresetId_JPEGMaximumQuality = exportPreset("01");
const QZHash kExportPresetId_JPEGHighQuality = exportPreset("02");
const QZHash kExportPresetId_JPEGMediumQuality = exportPreset("03");
const QZHash kExportPresetId_Presentation = exportPreset("04");
const QZHash kExportPresetId_SocialMedia = exportPreset("05");
const QZHash kExportPresetId_Email = exportPreset("06");
const QZHash kExportPresetId_PrintingHighQuality = exportPreset("07");
const QZHash kExportPresetId_PrintingStandardQuality = exportPreset("08");
const QZHash kExportPresetId_Custom = exportPreset("09");

// Folder names and identifier prefixes.
const QZString kQuozelPicturesFolderName("Quozel Pictures");
const QZString temporarySyncConflicts("Temporary Sync Conflicts");

// A device's temporary-sync-conflicts folder is QZHash::computedFrom(this prefix + device number text).
const std::string baseForDeviceLostAndFound = "0000000000000000000000000000000000009797-";

// Import sources (context "ImportSource").
const QZString QZSTRING_IMPORT_FLAVOR_FILE_SYSTEM("File System", "ImportSource");
const QZString QZSTRING_IMPORT_FLAVOR_CAMERA_ROLL("Camera Roll", "ImportSource");
const QZString QZSTRING_IMPORT_FLAVOR_CAMERA("Camera", "ImportSource");
const QZString QZSTRING_IMPORT_FLAVOR_FACEBOOK("Facebook", "ImportSource");
const QZString QZSTRING_IMPORT_FLAVOR_INSTAGRAM("Instagram", "ImportSource");
const QZString QZSTRING_IMPORT_FLAVOR_FRAMEIO("Frame.io", "ImportSource");
const QZString QZSTRING_IMPORT_FLAVOR_FLICKR("Flickr", "ImportSource");
const QZString QZSTRING_IMPORT_FLAVOR_GOOGLE("Google", "ImportSource");
const QZString QZSTRING_IMPORT_FLAVOR_IPHOTO("iPhoto", "ImportSource");
const QZString QZSTRING_IMPORT_FLAVOR_APERTURE("Aperture", "ImportSource");
const QZString QZSTRING_IMPORT_FLAVOR_OSX_PHOTOS("OSX Photos", "ImportSource");

// Import errors (context "ImportError").
const QZString QZSTRING_IMPORT_ERROR_None("None", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_AlreadyInDatabase("Already have this Media File for this file type.",
                                                       "ImportError");
const QZString QZSTRING_IMPORT_ERROR_UnknownFileType("Unknown File Type.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_RAWonVideo("Can't attach RAW to a Video.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_ImageAlreadyHasCopy("Already have this Media File for this file type.",
                                                         "ImportError");
const QZString QZSTRING_IMPORT_ERROR_UnknownError("Unknown Error.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_UnsupportedCameraFormat("Unsupported Camera.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_MalformedFileFormat("Malformed File Format.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_AccessDenied("Access Denied.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_CopyToTargetFailedOther("Couldn't Copy/Move File to Destination.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_CopyToTargetFailedExceedQuota("Copying file would exceed disk space quota.",
                                                                   "ImportError");
const QZString QZSTRING_IMPORT_ERROR_CopyToTargetFailedToCopyFile("Couldn't Copy File to Destination.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_CopyToTargetFailedToRename("Couldn't Move File to Destination.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_CopyToTargetFailedToLock("Couldn't Lock File.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_OnIgnoreList("On Ignore List.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_FileInCloud(
    "Original file is unavailable on this device. Known issue with iCloud Photo Library.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_FileSizeIsZero("Original file is unavailable on this device (file is empty).",
                                                    "ImportError");
const QZString QZSTRING_IMPORT_ERROR_Cancelled("Cancelled.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_CantDecodeOnThisPlatform("Can't decode on this platform.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_PasswordProtected("File is password protected.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_MediaFileIsNull("MediaFile is NULL.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_NoOriginalType("Cannot pair with any existing media.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_NothingToAddToMedia("Cannot be added to existing media.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_EmptyDate("Empty Date.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_DownloadFailed("Download Failed.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_AlreadySourceFolder("Folder is already a Linked Folder.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_InvalidFolder("Invalid folder.", "ImportError");
const QZString QZSTRING_IMPORT_ERROR_WebError("Web error.", "ImportError");

// Unknown values, translated when shown; kStringUnknownPlace is never translated.
const QZString QZString_UnknownPlace("Unknown Place");
const QZString QZString_UnknownCountry("Unknown Country");
const QZString QZString_UnknownState("Unknown State");
const QZString QZString_UnknownCityCounty("Unknown City & County");
const QZString QZString_UnknownCamera("Unknown Camera");
const QZString QZString_UnknownCameraLensMake("Unknown Make");
const QZString QZString_UnknownCameraLensModel("Unknown Model");
const QZString kStringUnknownPlace(std::string("Unknown Place"));

// Built-in category names.
const QZString QZString_CategoryName_CalendarImport("Calendar Import");
const QZString QZString_CategoryName_Documents("Documents");
const QZString QZString_CategoryName_Family("Family");
const QZString QZString_CategoryName_Travel("Travel");
const QZString QZString_CategoryName_Friends("Friends");
const QZString QZString_CategoryName_Holidays("Holidays");
const QZString QZString_CategoryName_Fun("Fun");
const QZString QZString_CategoryName_Education("Education");
const QZString QZString_CategoryName_Work("Work");
const QZString QZString_CategoryName_Birthdays("Birthdays");
const QZString QZString_CategoryName_Other("Other");
const QZString QZString_CategoryName_Private("Private");
const QZString QZString_CategoryName_Personal("Personal");
const QZString QZString_CategoryName_FamilyHistory("Family History");

// Feature and service names, never translated.
const QZString QZString_Photo_DeDupe(std::string("Vadaz ErUrav"));
const QZString QZString_Photo_DeClutter(std::string("Rador OvEzudidi"));
const QZString QZString_QuozelDrive(std::string("Quozel Drive"));
const QZString QZString_AppName_QuozelPhotos(std::string("Quozel\u00a0Photos"));
const QZString QZString_AppName_QuozelPhotosAllCaps(std::string("QUOZEL PHOTOS"));
const QZString QZString_ExternalBrand_Viewbug(std::string("VIEWBUG"));
const QZString QZString_ExternalBrand_Printique(std::string("Printique"));
const QZString QZString_ExternalBrand_FamilySearch(std::string("FamilySearch"));
const QZString QZString_ExternalBrand_FamilySearchAllCaps(std::string("FAMILYSEARCH"));

// Shared empty values and format names (g_emptyHash, g_emptyTRev and g_emptyKindAndVersion live with their types).
const std::string g_emptyString;
const std::string g_jpgFormat = "jpg";
const std::string g_xmpFormat = "xmp";
const std::string g_dngFormat = "dng";
const std::string g_bundleFormat = "qzb";
