// Named constants shared by the whole program: date-granularity names, well-known folder and export-preset
// identifiers, import sources and errors, texts for unknown values, built-in category names and empty values.
// Made before main runs and never changed afterwards.
#pragma once

#include "DateConfidenceType.h"
#include "QZHash.h"
#include "QZString.h"
#include "QZTRev.h"
#include "QZTRevKindAndVersion.h"

#include <map>
#include <string>

extern const std::map<DateConfidenceType, std::string> DateConfidenceTypeNames;

// Well-known identifiers.
extern const QZHash quozPicturesFolderHash;
extern const QZHash hashForAlbumShareableLinks;
extern const QZHash hashForUnknownPlace;
extern const QZHash hash_FolderForInbox;
extern const QZHash hash_FolderForFacebook;
extern const QZHash hash_FolderForInstagram;
extern const QZHash hash_FolderForFlickr;
extern const QZHash hash_FolderForLostAndFound;
extern const QZHash hash_FolderForLegacyApplePhotos;
extern const QZHash hash_FolderForApplePhotos;
extern const QZHash hash_FolderForLegacyAndroid;
extern const QZHash hash_FolderForAndroid;
extern const QZHash quozEyeFiFolderHash;

// Export presets.
extern const QZHash kExportPresetId_None;
extern const QZHash kExportPresetId_JPEGMaximumQuality;
extern const QZHash kExportPresetId_JPEGHighQuality;
extern const QZHash kExportPresetId_JPEGMediumQuality;
extern const QZHash kExportPresetId_Presentation;
extern const QZHash kExportPresetId_SocialMedia;
extern const QZHash kExportPresetId_Email;
extern const QZHash kExportPresetId_PrintingHighQuality;
extern const QZHash kExportPresetId_PrintingStandardQuality;
extern const QZHash kExportPresetId_Custom;

// Folder names and identifier prefixes.
extern const QZString kQuozelPicturesFolderName;
extern const QZString temporarySyncConflicts;
// A device's temporary-sync-conflicts folder is QZHash::computedFrom(this prefix + device number text).
extern const std::string baseForDeviceLostAndFound;

// Import sources (context "ImportSource").
extern const QZString QZSTRING_IMPORT_FLAVOR_FILE_SYSTEM;
extern const QZString QZSTRING_IMPORT_FLAVOR_CAMERA_ROLL;
extern const QZString QZSTRING_IMPORT_FLAVOR_CAMERA;
extern const QZString QZSTRING_IMPORT_FLAVOR_FACEBOOK;
extern const QZString QZSTRING_IMPORT_FLAVOR_INSTAGRAM;
extern const QZString QZSTRING_IMPORT_FLAVOR_FRAMEIO;
extern const QZString QZSTRING_IMPORT_FLAVOR_FLICKR;
extern const QZString QZSTRING_IMPORT_FLAVOR_GOOGLE;
extern const QZString QZSTRING_IMPORT_FLAVOR_IPHOTO;
extern const QZString QZSTRING_IMPORT_FLAVOR_APERTURE;
extern const QZString QZSTRING_IMPORT_FLAVOR_OSX_PHOTOS;

// Import errors (context "ImportError").
extern const QZString QZSTRING_IMPORT_ERROR_None;
extern const QZString QZSTRING_IMPORT_ERROR_AlreadyInDatabase;
extern const QZString QZSTRING_IMPORT_ERROR_UnknownFileType;
extern const QZString QZSTRING_IMPORT_ERROR_RAWonVideo;
extern const QZString QZSTRING_IMPORT_ERROR_ImageAlreadyHasCopy;
extern const QZString QZSTRING_IMPORT_ERROR_UnknownError;
extern const QZString QZSTRING_IMPORT_ERROR_UnsupportedCameraFormat;
extern const QZString QZSTRING_IMPORT_ERROR_MalformedFileFormat;
extern const QZString QZSTRING_IMPORT_ERROR_AccessDenied;
extern const QZString QZSTRING_IMPORT_ERROR_CopyToTargetFailedOther;
extern const QZString QZSTRING_IMPORT_ERROR_CopyToTargetFailedExceedQuota;
extern const QZString QZSTRING_IMPORT_ERROR_CopyToTargetFailedToCopyFile;
extern const QZString QZSTRING_IMPORT_ERROR_CopyToTargetFailedToRename;
extern const QZString QZSTRING_IMPORT_ERROR_CopyToTargetFailedToLock;
extern const QZString QZSTRING_IMPORT_ERROR_OnIgnoreList;
extern const QZString QZSTRING_IMPORT_ERROR_FileInCloud;
extern const QZString QZSTRING_IMPORT_ERROR_FileSizeIsZero;
extern const QZString QZSTRING_IMPORT_ERROR_Cancelled;
extern const QZString QZSTRING_IMPORT_ERROR_CantDecodeOnThisPlatform;
extern const QZString QZSTRING_IMPORT_ERROR_PasswordProtected;
extern const QZString QZSTRING_IMPORT_ERROR_MediaFileIsNull;
extern const QZString QZSTRING_IMPORT_ERROR_NoOriginalType;
extern const QZString QZSTRING_IMPORT_ERROR_NothingToAddToMedia;
extern const QZString QZSTRING_IMPORT_ERROR_EmptyDate;
extern const QZString QZSTRING_IMPORT_ERROR_DownloadFailed;
extern const QZString QZSTRING_IMPORT_ERROR_AlreadySourceFolder;
extern const QZString QZSTRING_IMPORT_ERROR_InvalidFolder;
extern const QZString QZSTRING_IMPORT_ERROR_WebError;

// Unknown values, translated when shown; kStringUnknownPlace is never translated.
extern const QZString QZString_UnknownPlace;
extern const QZString QZString_UnknownCountry;
extern const QZString QZString_UnknownState;
extern const QZString QZString_UnknownCityCounty;
extern const QZString QZString_UnknownCamera;
extern const QZString QZString_UnknownCameraLensMake;
extern const QZString QZString_UnknownCameraLensModel;
extern const QZString kStringUnknownPlace;

// Built-in category names.
extern const QZString QZString_CategoryName_CalendarImport;
extern const QZString QZString_CategoryName_Documents;
extern const QZString QZString_CategoryName_Family;
extern const QZString QZString_CategoryName_Travel;
extern const QZString QZString_CategoryName_Friends;
extern const QZString QZString_CategoryName_Holidays;
extern const QZString QZString_CategoryName_Fun;
extern const QZString QZString_CategoryName_Education;
extern const QZString QZString_CategoryName_Work;
extern const QZString QZString_CategoryName_Birthdays;
extern const QZString QZString_CategoryName_Other;
extern const QZString QZString_CategoryName_Private;
extern const QZString QZString_CategoryName_Personal;
extern const QZString QZString_CategoryName_FamilyHistory;

// Feature and service names, never translated.
extern const QZString QZString_Photo_DeDupe;
extern const QZString QZString_Photo_DeClutter;
extern const QZString QZString_QuozelDrive;
extern const QZString QZString_AppName_QuozelPhotos;
extern const QZString QZString_AppName_QuozelPhotosAllCaps;
extern const QZString QZString_ExternalBrand_Viewbug;
extern const QZString QZString_ExternalBrand_Printique;
extern const QZString QZString_ExternalBrand_FamilySearch;
extern const QZString QZString_ExternalBrand_FamilySearchAllCaps;

// Shared empty values and format names (g_emptyHash, g_emptyTRev and g_emptyKindAndVersion live with their types).
extern const std::string g_emptyString;
extern const std::string g_jpgFormat;
extern const std::string g_xmpFormat;
extern const std::string g_dngFormat;
extern const std::string g_bundleFormat;
