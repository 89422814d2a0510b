// QZCatalogSearchBinderFields: the field block of the catalog search binder: one bind field per field a search
// can name, laid out one after the other behind a one-byte start marker. Which fields a record kind binds, and
// as what, is QZCatalogSearchBinder::bindToFieldsInternal.
#pragma once

#include "QZDateTime.h"
#include "QZFTSBindField.h"
#include "QZHash.h"
#include "QZString.h"
#include "QZVirtualBindField.h"

struct QZCatalogSearchBinderFields {
    char fieldsStart = 0; // start marker: every field lies after it
    QZVirtualBindField<QZString> virtualPeople;
    QZVirtualBindField<QZString> virtualPlaces;
    QZVirtualBindField<QZString> virtualAlbum;
    QZVirtualBindField<QZHash> virtualAlbumHash;
    QZVirtualBindField<long long> virtualAspectOrientation;
    QZVirtualBindField<long long> virtualAspectRatioId;
    QZVirtualBindField<long long> virtualClassification;
    QZVirtualBindField<QZDateTime> virtualDate;
    QZVirtualBindField<QZString> virtualDateRanges;
    QZVirtualBindField<long long> virtualDeviceWants;
    QZVirtualBindField<bool> virtualDoc;
    QZVirtualBindField<QZString> virtualExt;
    QZVirtualBindField<QZString> virtualCategories;
    QZVirtualBindField<QZString> virtualEvent;
    QZVirtualBindField<QZString> virtualEventFlag;
    QZVirtualBindField<QZHash> virtualEventHash;
    QZVirtualBindField<QZString> virtualFolder;
    QZVirtualBindField<QZHash> virtualFolderHash;
    QZVirtualBindField<bool> virtualGpsTagged;
    QZVirtualBindField<QZDateTime> virtualImportDate;
    QZVirtualBindField<QZString> virtualImportDevice;
    QZVirtualBindField<QZString> virtualImportSessionSource;
    QZVirtualBindField<bool> virtualLostOriginals;
    QZVirtualBindField<QZString> virtualMediaSql;
    QZVirtualBindField<QZString> virtualOcr;
    QZVirtualBindField<bool> virtualOrphan;
    QZVirtualBindField<QZHash> virtualPersonHash;
    QZVirtualBindField<bool> virtualPicture;
    QZVirtualBindField<QZString> virtualPlacePath;
    QZVirtualBindField<bool> virtualScreenshot;
    QZVirtualBindField<long long> virtualSize;
    QZVirtualBindField<QZString> virtualSmartTagId;
    QZVirtualBindField<QZString> virtualText;
    QZVirtualBindField<bool> virtualUnprotected;
    QZVirtualBindField<bool> virtualUnsupported;
    QZVirtualBindField<bool> virtualVideo;
    QZVirtualBindField<long long> virtualWanted;
    QZVirtualBindField<long long> virtualRejectableFlag;
    QZVirtualBindField<bool> virtualNullReturn;
    QZVirtualBindField<long long> virtualWhiteBalanceMode;
    QZVirtualBindField<QZString> looseTermsIncluded;
    QZVirtualBindField<QZString> looseTermsExcluded;
    QZVirtualBindField<QZString> inTermsIncluded;
    QZVirtualBindField<QZString> inTermsExcluded;
    QZBindField<long long> id;
    QZBindField<QZHash> uniqueHash;
    QZBindField<QZString> author;
    QZBindField<double> aperture;
    QZBindField<double> originalAspectRatio;
    QZBindField<QZString> cameraMake;
    QZBindField<QZString> cameraModel;
    QZBindField<QZString> cameraSerialNumber;
    QZFTSBindField caption;
    QZBindField<QZString> city;
    QZBindField<QZHash> containingFolderHash;
    QZBindField<QZString> copyright;
    QZBindField<QZString> county;
    QZBindField<QZString> country;
    QZBindField<bool> cropped;
    QZBindField<QZDateTime> dateRangeEnd;
    QZBindField<QZDateTime> dateRangeStart;
    QZBindField<long long> datePartAndMask;
    QZBindField<long long> deviceId;
    QZBindField<bool> isEdited;
    QZBindField<long long> categories;
    QZBindField<long long> effectiveCategories;
    QZBindField<double> exposureBias;
    QZBindField<long long> exposureQuality;
    QZFTSBindField fileNameNoExt;
    QZBindField<long long> faceRectangleCount;
    QZBindField<bool> isFlagged;
    QZBindField<long long> flash;
    QZBindField<double> focalLength;
    QZBindField<double> gpsLat;
    QZBindField<double> gpsLong;
    QZBindField<long long> originalHeight;
    QZBindField<QZHash> importSessionHash;
    QZBindField<long long> importDevice;
    QZBindField<double> iso;
    QZFTSBindField keywords;
    QZBindField<QZString> label;
    QZBindField<QZString> lens;
    QZBindField<QZString> lensMake;
    QZFTSBindField allKeywordColumns;
    QZBindField<long long> mediaClassification;
    QZBindField<long long> meteringMode;
    QZBindField<QZString> name;
    QZBindField<long long> needsId;
    QZBindField<QZString> formats;
    QZBindField<QZString> normalizedName;
    QZBindField<QZString> normalizedCameraMake;
    QZFTSBindField ocrKeywords;
    QZBindField<long long> orientation;
    QZFTSBindField imageTaggerKeywords;
    QZBindField<long long> peopleCount;
    QZBindField<QZHash> personHash;
    QZBindField<QZHash> placeHash;
    QZBindField<long long> whiteBalanceMode;
    QZBindField<double> whiteBalanceAsShotTemp;
    QZBindField<double> whiteBalanceAsShotTint;
    QZBindField<long long> originalWidth;
    QZBindField<long long> starRating;
    QZBindField<double> shutterSpeed;
    QZBindField<QZString> source;
    QZBindField<QZString> state;
    QZFTSBindField title;
};
