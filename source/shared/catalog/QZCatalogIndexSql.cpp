// The fixed index table and the default planner statistics of the catalog database.
#include "QZCatalogIndexSql.h"

namespace QZCatalogIndexSql {

std::vector<QZCatalogIndex::QZIndex> indexesInDefiningOrder() {
    using enum QZCatalogIndex::QZIndexType;
    constexpr int32_t kNoUpperBound = QZCatalogIndex::kNoUpperBound;
    return {
        {0, kNoUpperBound, Core, true, "AccountTrev", "Account(TRev)"},
        {0, kNoUpperBound, Core, true, "DeviceDataTrev", "DeviceData(TRev)"},
        {0, kNoUpperBound, Core, true, "MessageTrev", "Message(TRev)"},
        {0, kNoUpperBound, Core, true, "NetworkNodeTrev", "NetworkNode(TRev)"},
        {0, kNoUpperBound, Core, true, "SystemTrev", "System(TRev)"},
        {0, 475, Core, true, "UserTrev", "User(TRev)"},
        {476, kNoUpperBound, Core, true, "UserTrev", "User(TRev)"},
        {0, kNoUpperBound, Core, true, "MediaNeeds", "Media(UniqueHash, NeedsId)"},
        {0, kNoUpperBound, Core, true, "MediaNeedsId", "Media(NeedsId)"},
        {426, kNoUpperBound, Core, true, "ResourceKindsIndex", "Resource(KindCode(trevVer))"},
        {446, 486, Core, true, "MediaPreview",
         "Media(SearchAttributes, RootFolderHash) WHERE SearchAttributes = 1 OR SearchAttributes = 3 OR "
         "SearchAttributes = 5 OR SearchAttributes = 7"},
        {487, kNoUpperBound, Core, true, "MediaPreview",
         "Media(SearchAttributes, RootFolderHash) WHERE SearchAttributes = 1 OR SearchAttributes = 3 OR "
         "SearchAttributes = 5 OR SearchAttributes = 7 OR SearchAttributes = 9 OR SearchAttributes = 11 "
         "OR SearchAttributes = 13 OR SearchAttributes = 15"},
        {451, 490, Core, true, "AutoPreviewRanking",
         "Media(SoftFetchPreview, AutoRanking DESC, NeedsId, DateRangeStart)"},
        {491, 532, Core, true, "AutoPreviewRanking",
         "Media(SoftFetchPreview, AutoRanking DESC, NeedsId, DateRangeStart)"},
        {533, kNoUpperBound, Core, true, "AutoPreviewRanking",
         "Media(SoftFetchPreview, AutoRanking DESC, NeedsId, calendarShowDate(DateRangeStart, "
         "DateRangeEnd, Undated, UniqueHash))"},
        {0, 413, Core, false, "MediaAllPhotosByDate", "Media(DateCreated, NormalizedFileNameNoExt, UniqueHash, Id)"},
        {0, 439, Core, false, "MediaPreview", "Media(SearchAttributes, RootFolderHash)"},
        {440, 445, Core, false, "MediaPreview",
         "Media(SearchAttributes, RootFolderHash) WHERE SearchAttributes = 1 OR SearchAttributes = 3 OR "
         "SearchAttributes = 5 OR SearchAttributes = 7"},
        {0, 413, Core, false, "AutoPreviewRanking", "Media(SoftFetchPreview, AutoRanking DESC, NeedsId, DateCreated)"},
        {0, 413, Core, false, "MediaPeople", "Media(UniqueHash, DateCreated, Id)"},
        {0, 413, Core, false, "MediaRanking", "Media(AutoRanking DESC, DateCreated DESC)"},
        {0, kNoUpperBound, Core, false, "MediaAutoOriginalPriority",
         "Media(RootFolderHash, SoftFetchOriginal, AutoOriginalPriority DESC, NeedsId)"},
        {398, kNoUpperBound, Core, false, "Purgeable",
         "Media(LOCAL_PURGEABLE(Purgeable), Purgeable) WHERE LOCAL_PURGEABLE(Purgeable) > 0"},
        {405, 451, Core, false, "MediaWithALURL", "Media(HasAnyALUrl(LocalFiles)) WHERE HasAnyALUrl(LocalFiles) > 0"},
        {407, kNoUpperBound, Core, false, "MediaYearFunc",
         "Media(mediaYears(DateCreated, DateRangeStart, DateRangeEnd, Undated), searchPartitions)"},
        {417, 450, Core, false, "AutoPreviewRanking",
         "Media(SoftFetchPreview, AutoRanking DESC, NeedsId, DateRangeStart)"},
        {417, kNoUpperBound, Core, false, "MediaRootFolderAndNeeds", "Media(UniqueHash, RootFolderHash, NeedsId)"},
        {417, 532, Core, false, "MediaRanking", "Media(AutoRanking DESC, DateRangeStart DESC)"},
        {533, kNoUpperBound, Core, false, "MediaRanking",
         "Media(AutoRanking DESC, calendarShowDate(DateRangeStart, DateRangeEnd, Undated, UniqueHash) "
         "DESC)"},
        {428, 451, Core, false, "AssetId", "Media(AssetId(LocalFiles))"},
        {0, kNoUpperBound, Core, false, "MediaWithAnyOriginal",
         "Media(HasAnyOriginalDataHash(Files)) WHERE HasAnyOriginalDataHash(Files) > 0"},
        {454, 561, Core, false, "CentroidUniqueHash", "Centroid(UniqueHash)"},
        {454, 561, Core, false, "CentroidPerson", "Centroid(PersonHash)"},
        {480, kNoUpperBound, Core, false, "Rejected",
         "Media(ContainingFolderHash, StarRating, DateRangeStart, DateRangeEnd)"},
        {494, 498, Core, false, "MediaMLImageIndex", "MediaMLImageTags(Model, ClassIndex, Score, MediaId)"},
        {499, kNoUpperBound, Core, false, "MediaMLImageIndex", "MediaMLImageTags(MediaId, Model, ClassIndex, Score)"},
        {504, 532, Core, false, "DateBits", "Media(DateTimeToDateBits(DateRangeStart), AutoRanking DESC)"},
        {533, 534, Core, false, "DateBits",
         "Media(DateTimeToDateBits(calendarShowDate(DateRangeStart, DateRangeEnd, Undated, UniqueHash)), "
         "AutoRanking DESC)"},
        {535, 543, Core, false, "DateBits",
         "Media(DateTimeToDateBits(calendarShowDate(DateRangeStart, DateRangeEnd, Undated, UniqueHash)), "
         "AutoRanking DESC)"},
        {544, kNoUpperBound, Core, false, "DateBits",
         "Media(DateTimeToDateBits(calendarShowDate(DateRangeStart, DateRangeEnd, Undated, UniqueHash)), "
         "AutoRanking DESC)"},
        {518, kNoUpperBound, Core, false, "MediaMLImageQF", "MediaMLImageTags(model, classindex, Score desc, MediaId)"},
        {518, kNoUpperBound, Core, false, "CameraQF", "Media(CameraMake(CameraMake), CameraModel, CameraSerialNumber)"},
        {518, kNoUpperBound, Core, false, "LensQF", "Media(LensMake(Lens, CameraMake), Lens)"},
        {0, kNoUpperBound, Full, true, "ResourceBuckets", "Resource(Bucket(UniqueHash))"},
        {0, kNoUpperBound, Full, true, "FeatureCountFeatureCountFeatureCountIdx", "FeatureCount(Feature, Category)"},
        {0, kNoUpperBound, Full, true, "LinkSourceTargetResourceRefIndex",
         "Link(KindCode, TargetResourceHash, SourceResourceHash)"},
        {0, kNoUpperBound, Full, true, "LinkSourceSourceResourceRefIndex",
         "Link(KindCode, SourceResourceHash, TargetResourceHash)"},
        {0, kNoUpperBound, Full, true, "MediaPathChangedIndex", "Media(FSPathChanged)"},
        {0, kNoUpperBound, Full, true, "EventFSPathChanged", "Event(FSPathChanged)"},
        {0, kNoUpperBound, Full, true, "FolderFSPathChanged", "Folder(FSPathChanged)"},
        {0, kNoUpperBound, Full, true, "EventStartEndDateTimesSource", "Event(StartDateTime, EndDateTime, Source)"},
        {0, kNoUpperBound, Full, true, "FolderLocalPath", "Folder(LocalRootOrTemporaryPath)"},
        {0, kNoUpperBound, Full, true, "AuditEntryNodeTime", "AuditEntry(LoggingDeviceId, DateLogged)"},
        {0, 561, Full, true, "FaceRectangleClusterIndex", "FaceRectangle(clusterId, Ignore)"},
        {0, 454, Full, true, "FaceRectangleIgnoreHashHeightIndex",
         "FaceRectangle(Ignore, PersonHash, ProposedPersonHash, Height)"},
        {455, 561, Full, true, "FaceRectangleIgnoreHashHeightIndex",
         "FaceRectangle(Ignore, PersonHash, ProposedPersonHash, Height, MediaHash)"},
        {562, kNoUpperBound, Full, true, "FaceRectangleIgnoreHashHeightIndex",
         "FaceRectangle(Ignore, PersonHash, Height, MediaHash)"},
        {0, 421, Full, true, "MediaShortRAWorVideoDataHash", "Media(ShortRAWorVideoOriginalDataHash(Files))"},
        {422, kNoUpperBound, Full, true, "MediaShortRAWDataHash", "Media(ShortRAWOriginalDataHash(Files))"},
        {0, kNoUpperBound, Full, true, "MediaShortNonRAWDataHash", "Media(ShortNonRAWOriginalDataHash(Files))"},
        {448, kNoUpperBound, Full, true, "MediaShortBundleDataHash", "Media(ShortBundleOriginalDataHash(Files))"},
        {0, kNoUpperBound, Full, true, "MediaShortXMPDataHash", "Media(ShortXMPOriginalDataHash(Files))"},
        {0, kNoUpperBound, Full, true, "MediaShortDisplayImageDataHash", "Media(DisplayImageOriginalDataHash(Files))"},
        {0, kNoUpperBound, Full, true, "FolderMissing", "Folder(IsMissing, UniqueHash)"},
        {440, kNoUpperBound, Full, true, "FolderNotMissing", "Folder(UniqueHash, IsMissing) WHERE IsMissing = 0"},
        {0, 413, Full, true, "MediaContainingFolderAndDate", "MEDIA(ContainingFolderHash, DateCreated)"},
        {445, kNoUpperBound, Full, true, "ImportSessionPerDevice", "ImportSession(DeviceId, EndDateTime DESC)"},
        {464, 464, Full, true, "ScannerFilesCoveringIndex", "Media(ContainingFolderHash, ScannerFiles)"},
        {466, kNoUpperBound, Full, true, "ScannerFilesCoveringIndex",
         "Media(ContainingFolderHash, Id, LocalFileNameNoExt, ScannerFiles)"},
        {467, kNoUpperBound, Full, true, "MediaInTempUrl", "Media(LocalFileNameNoExt, LocalTempContainingFolderURL)"},
        {469, 561, Full, true, "CentroidIsConfirmed", "Centroid(UniqueHash, isConfirmed) WHERE IsConfirmed = 0"},
        {497, kNoUpperBound, Full, true, "MediaRVND", "Media(rvnd_formats(Files))"},
        {574, kNoUpperBound, Full, true, "IngestIgnoreParentDir", "IngestIgnoreDeviceLink(ParentDirOfUrl(Url))"},
        {0, 413, Full, false, "MediaFolder",
         "Media(ContainingFolderHash, DateCreated, NormalizedFileNameNoExt, UniqueHash)"},
        {0, 413, Full, false, "MediaTimelineByYear",
         "Media(YearNumber, MonthNumber, DayNumber, DateCreated, SearchPartitions, DateCreatedConfidence, "
         "NormalizedFileNameNoExt, UniqueHash)"},
        {0, 413, Full, false, "MediaTimelineByPartitions",
         "Media(SearchPartitions, DateCreatedConfidence, YearNumber, MonthNumber, DayNumber, DateCreated)"},
        {0, 413, Full, false, "MediaTimelineByYearPartitioned",
         "Media(SearchPartitions, YearNumber, MonthNumber, DayNumber, DateCreated, "
         "NormalizedFileNameNoExt, UniqueHash)"},
        {0, 413, Full, false, "MediaEventsByPartitions",
         "Media(SearchPartitions, DateCreated, NormalizedFileNameNoExt, UniqueHash)"},
        {0, kNoUpperBound, Full, false, "SearchAttributeIndex", "Media(SearchAttributes)"},
        {0, kNoUpperBound, Full, false, "AlbumOrdering", "MediaAlbumLink(TargetResourceHash, DisplayOrder)"},
        {0, 413, Full, false, "MediaAllPhotosByName", "Media(NormalizedFileNameNoExt, DateCreated, UniqueHash, Id)"},
        {0, 413, Full, false, "MediaAllPhotosByRating",
         "Media(StarRating, DateCreated, NormalizedFileNameNoExt, UniqueHash, Id, StarRating, Label, "
         "IsFlagged)"},
        {0, 413, Full, false, "MediaPlaces", "Media(PlaceHash, DateCreated, Id)"},
        {0, kNoUpperBound, Full, false, "MediaLocationGPSId", "Media(PlaceHash, GpsLat, GpsLong, Id)"},
        {0, kNoUpperBound, Full, false, "MediaMediaLabel", "Media(Label, YearNumber, StarRating DESC, Id)"},
        {0, kNoUpperBound, Full, false, "MediaCY",
         "Media(containingFolderHash, YearNumber,YearNumber, MonthNumber, StarRating DESC, "
         "ThumbnailLocalDataHash(LocalFiles))"},
        {0, kNoUpperBound, Full, false, "MediaGpsBucket", "Media(gpsBucket(GpsLat,GpsLong), PlaceHash)"},
        {0, 468, Full, false, "FaceRectangleIgnored",
         "FaceRectangle(Ignore, PersonHash, ProposedPersonHash, MediaHash)"},
        {469, 561, Full, false, "FaceRectangleIgnored",
         "FaceRectangle(Ignore, PersonHash, ProposedPersonHash, MediaHash, CentroidHash, Height)"},
        {562, 572, Full, false, "FaceRectangleIgnored", "FaceRectangle(Ignore, PersonHash, MediaHash, Height)"},
        {434, kNoUpperBound, Full, false, "MediaFaceDetectVIndex",
         "MediaMLHelper(FaceDetectionVersion DESC, UniqueHash)"},
        {417, kNoUpperBound, Full, false, "MediaFolderDateRange",
         "Media(ContainingFolderHash, DateRangeStart, DateRangeEnd)"},
        {438, 572, Full, false, "MediaMlHelperToScan",
         "MediaMlHelper(UniqueHash, FaceDetectionVersion) where "
         "COALESCE(MediaMLHelper.FaceDetectionVersion, 0) > 1 AND "
         "COALESCE(MediaMLHelper.FaceDetectionVersion, 0) < 7"},
        {438, kNoUpperBound, Full, false, "MediaFaceLocalFiles",
         "Media(MediaMLHash(UniqueHash), PreviewLocalDataHash(LocalFiles))"},
        {490, kNoUpperBound, Full, false, "EventQuickFilter", "Media(DateRangeEnd desc, DateRangeStart)"},
        {528, kNoUpperBound, Full, false, "ResourceDeviceAlertIndex", "ResourceDeviceAlert(NormalizedGlobalPath)"},
        {573, kNoUpperBound, Full, false, "FaceRectangleTagged",
         "FaceRectangle(PersonHash, Confidence, Ignore) WHERE PersonHash IS NOT NULL AND PersonHash != "
         "X'' AND Descriptor IS NOT NULL AND Descriptor != X'' AND Ignore <> 1"},
        {573, kNoUpperBound, Full, false, "FaceRectangleUntagged",
         "FaceRectangle(PersonHash, Confidence, Ignore) WHERE (PersonHash = X'' OR PersonHash IS NULL) "
         "AND Descriptor != X'' AND Descriptor IS NOT NULL AND Ignore <> 1"},
        {0, kNoUpperBound, Replication, true, "MediaFolderNeeds", "Media(ContainingFolderHash, NeedsId)"},
    };
}

// Per table: its row count, then for each leading column prefix of an index the average rows per distinct key.
const char* const defaultStatistics = R"SQL(
ANALYZE sqlite_master;
DELETE FROM sqlite_stat1;
INSERT INTO sqlite_stat1 VALUES('IngestIgnoreDeviceLink','sqlite_autoindex_IngestIgnoreDeviceLink_1','4287 1');
INSERT INTO sqlite_stat1 VALUES('Place','PlaceCoverMediaRefIndex','1743 175');
INSERT INTO sqlite_stat1 VALUES('Place','sqlite_autoindex_Place_1','1743 1');
INSERT INTO sqlite_stat1 VALUES('Message','MessageTrev','1 1');
INSERT INTO sqlite_stat1 VALUES('Message','sqlite_autoindex_Message_1','1 1');
INSERT INTO sqlite_stat1 VALUES('BucketDeviceLink','sqlite_autoindex_BucketDeviceLink_1','99000 1');
INSERT INTO sqlite_stat1 VALUES('Resource','ResourceBuckets','2013347 492');
INSERT INTO sqlite_stat1 VALUES('Resource','ResourceIdIndex','2013347 1');
INSERT INTO sqlite_stat1 VALUES('Resource','Resource','2013347 1');
INSERT INTO sqlite_stat1 VALUES('NAS','sqlite_autoindex_NAS_1','4 1');
INSERT INTO sqlite_stat1 VALUES('FolderDeviceLink','FolderDeviceLinkFolderRefIndex','463 1');
INSERT INTO sqlite_stat1 VALUES('FolderDeviceLink','FolderDeviceLinkDeviceIdIndex','463 16');
INSERT INTO sqlite_stat1 VALUES('FolderDeviceLink','sqlite_autoindex_FolderDeviceLink_1','463 1');
INSERT INTO sqlite_stat1 VALUES('MediaAlbumLink','AlbumOrdering','15054 93 2');
INSERT INTO sqlite_stat1 VALUES('MediaAlbumLink','MediaAlbumLinkTargetResourceRefIndex','15054 1');
INSERT INTO sqlite_stat1 VALUES('MediaAlbumLink','MediaAlbumLinkSourceResourceRefIndex','15054 1');
INSERT INTO sqlite_stat1 VALUES('MediaAlbumLink','sqlite_autoindex_MediaAlbumLink_1','15054 1');
INSERT INTO sqlite_stat1 VALUES('ResourceDeviceAlert','ResourceDeviceAlertDeviceIdIndex','4 1');
INSERT INTO sqlite_stat1 VALUES('ResourceDeviceAlert','ResourceDeviceAlertResourceHashIndex','4 1');
INSERT INTO sqlite_stat1 VALUES('ResourceDeviceAlert','sqlite_autoindex_ResourceDeviceAlert_1','4 1');
INSERT INTO sqlite_stat1 VALUES('WorkflowState','sqlite_autoindex_WorkflowState_1','2 1');
INSERT INTO sqlite_stat1 VALUES('MediaKeywords_docsize',NULL,'536678');
INSERT INTO sqlite_stat1 VALUES('Sequences',NULL,'1');
INSERT INTO sqlite_stat1 VALUES('ExtensionResource','sqlite_autoindex_ExtensionResource_1','2 1');
INSERT INTO sqlite_stat1 VALUES('Album','AlbumParentAlbumRefIndex','190 19');
INSERT INTO sqlite_stat1 VALUES('Album','AlbumFromMediaContainerGeneratedCoverMediaRefIndex','190 19');
INSERT INTO sqlite_stat1 VALUES('Album','AlbumFromImportableResourceImportSessionRefIndex','190 19');
INSERT INTO sqlite_stat1 VALUES('Album','sqlite_autoindex_Album_1','190 1');
INSERT INTO sqlite_stat1 VALUES('Folder','FolderMissing','7266 7266 1');
INSERT INTO sqlite_stat1 VALUES('Folder','FolderLocalPath','7266 1');
INSERT INTO sqlite_stat1 VALUES('Folder','FolderFSPathChanged','7266 3633');
INSERT INTO sqlite_stat1 VALUES('Folder','FolderParentFolderRefIndex','7266 727');
INSERT INTO sqlite_stat1 VALUES('Folder','FolderFromMediaContainerGeneratedCoverMediaRefIndex','7266 727');
INSERT INTO sqlite_stat1 VALUES('Folder','FolderFromImportableResourceImportSessionRefIndex','7266 727');
INSERT INTO sqlite_stat1 VALUES('Folder','sqlite_autoindex_Folder_1','7266 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaPixel','536696 53670');
INSERT INTO sqlite_stat1 VALUES('Media','MediaTimelineByYear','536696 6031 1201 99 2 2 2 2 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaTimelineByPartitions','536696 268348 53670 2497 522 65 2');
INSERT INTO sqlite_stat1 VALUES('Media','MediaEventsByPartitions','536696 67087 1 1 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaNeeds','536696 1 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaNeedsId','536696 72');
INSERT INTO sqlite_stat1 VALUES('Media','MediaGpsBucket','536696 4 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaCY','536696 74 2 1 1 1 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaMediaLabel','536696 89450 2237 373 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaLocationGPSId','536696 308 1 1 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaPeople','536696 1 1 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaPlaces','536696 308 1 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaAllPhotosByRating','536696 89450 1 1 1 1 1 1 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaAllPhotosByDate','536696 1 1 1 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaAllPhotosByName','536696 1 1 1 1');
INSERT INTO sqlite_stat1 VALUES('Media','SearchAttributeIndex','536696 134174');
INSERT INTO sqlite_stat1 VALUES('Media','MediaPreview','536696 536696 134174');
INSERT INTO sqlite_stat1 VALUES('Media','MediaContainingFolderAndDate','536696 74 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaShortDisplayImageDataHash','536696 4');
INSERT INTO sqlite_stat1 VALUES('Media','MediaShortXMPDataHash','536696 4');
INSERT INTO sqlite_stat1 VALUES('Media','MediaShortNonRAWDataHash','536696 4');
INSERT INTO sqlite_stat1 VALUES('Media','MediaShortRAWDataHash','536696 4');
INSERT INTO sqlite_stat1 VALUES('Media','MediaPathChangedIndex','536696 268348');
INSERT INTO sqlite_stat1 VALUES('Media','MediaFolderNeeds','536696 80 14');
INSERT INTO sqlite_stat1 VALUES('Media','MediaLocalFilesPreviewLocalDataHash','536696 53670');
INSERT INTO sqlite_stat1 VALUES('Media','MediaInvolvedInDuplicationIndex','536696 268348');
INSERT INTO sqlite_stat1 VALUES('Media','MediaIsFlaggedIndex','536696 268348');
INSERT INTO sqlite_stat1 VALUES('Media','MediaPhotoGeoIndex','536696 1 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaLabelIndex','536696 89450');
INSERT INTO sqlite_stat1 VALUES('Media','MediaFaceDetectVIndex','536696 67087 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaMonthNumberIndex','536696 44725');
INSERT INTO sqlite_stat1 VALUES('Media','MediaStarRatingIndex','536696 89450');
INSERT INTO sqlite_stat1 VALUES('Media','MediaRootFolderRefIndex','536696 26835');
INSERT INTO sqlite_stat1 VALUES('Media','MediaContainingFolderRefIndex','536696 74');
INSERT INTO sqlite_stat1 VALUES('Media','MediaFromImportableResourceImportSessionRefIndex','536696 53670');
INSERT INTO sqlite_stat1 VALUES('Media','MediaPixelChecksumIndexIndex','536696 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaAddToCacheTimeRemovableIndex','536696 268348');
INSERT INTO sqlite_stat1 VALUES('Media','MediaAddToCacheTimeIndex','536696 1');
INSERT INTO sqlite_stat1 VALUES('Media','MediaTimelineByYearPartitioned','536696 67087 1678 140 5 1 1 1');
INSERT INTO sqlite_stat1 VALUES('Media','sqlite_autoindex_Media_1','536696 1');
INSERT INTO sqlite_stat1 VALUES('Party','PartyOriginalProfileMediaRefIndex','2479 248');
INSERT INTO sqlite_stat1 VALUES('Party','PartyProfileMediaRefIndex','2479 248');
INSERT INTO sqlite_stat1 VALUES('Party','PartyOtherLocationRefIndex','2479 248');
INSERT INTO sqlite_stat1 VALUES('Party','PartySecondaryWebsiteRefIndex','2479 248');
INSERT INTO sqlite_stat1 VALUES('Party','PartyPrimaryWebsiteRefIndex','2479 248');
INSERT INTO sqlite_stat1 VALUES('Party','PartySecondaryEmailRefIndex','2479 248');
INSERT INTO sqlite_stat1 VALUES('Party','PartyPrimaryEmailRefIndex','2479 248');
INSERT INTO sqlite_stat1 VALUES('Party','PartyWorkEmailRefIndex','2479 248');
INSERT INTO sqlite_stat1 VALUES('Party','PartyMobilePhoneRefIndex','2479 248');
INSERT INTO sqlite_stat1 VALUES('Party','PartyHomePhoneRefIndex','2479 248');
INSERT INTO sqlite_stat1 VALUES('Party','PartyWorkPhoneRefIndex','2479 248');
INSERT INTO sqlite_stat1 VALUES('Party','PartyWorkLocationRefIndex','2479 248');
INSERT INTO sqlite_stat1 VALUES('Party','PartyPrimaryHomeLocationRefIndex','2479 248');
INSERT INTO sqlite_stat1 VALUES('Party','PartySecondaryHomeLocationRefIndex','2479 248');
INSERT INTO sqlite_stat1 VALUES('Party','PartyFromImportableResourceImportSessionRefIndex','2479 248');
INSERT INTO sqlite_stat1 VALUES('Party','sqlite_autoindex_Party_1','2479 1');
INSERT INTO sqlite_stat1 VALUES('Account','AccountTrev','1 1');
INSERT INTO sqlite_stat1 VALUES('Account','sqlite_autoindex_Account_1','1 1');
INSERT INTO sqlite_stat1 VALUES('NetworkNodeData','sqlite_autoindex_NetworkNodeData_1','53 1');
INSERT INTO sqlite_stat1 VALUES('Event','EventStartEndDateTimesSource','629 1 1 1');
INSERT INTO sqlite_stat1 VALUES('Event','EventFSPathChanged','629 315');
INSERT INTO sqlite_stat1 VALUES('Event','EventLocationRefIndex','629 63');
INSERT INTO sqlite_stat1 VALUES('Event','EventParentEventRefIndex','629 63');
INSERT INTO sqlite_stat1 VALUES('Event','EventFromMediaContainerGeneratedCoverMediaRefIndex','629 63');
INSERT INTO sqlite_stat1 VALUES('Event','EventFromImportableResourceImportSessionRefIndex','629 63');
INSERT INTO sqlite_stat1 VALUES('Event','EventCategoryHashIndex','629 63');
INSERT INTO sqlite_stat1 VALUES('Event','EventRatingIdxIndex','629 105');
INSERT INTO sqlite_stat1 VALUES('Event','EventSourceIndex','629 126');
INSERT INTO sqlite_stat1 VALUES('Event','sqlite_autoindex_Event_1','629 1');
INSERT INTO sqlite_stat1 VALUES('MediaKeywords_stat',NULL,'1');
INSERT INTO sqlite_stat1 VALUES('ExtensionProperty','ExtensionPropertyUse','15161 1517');
INSERT INTO sqlite_stat1 VALUES('MediaKeywords_content',NULL,'536678');
INSERT INTO sqlite_stat1 VALUES('Configuration','sqlite_autoindex_Configuration_1','53 1');
INSERT INTO sqlite_stat1 VALUES('Link','LinkSourceSourceResourceRefIndex','3871 194 1 1');
INSERT INTO sqlite_stat1 VALUES('Link','LinkSourceTargetResourceRefIndex','3871 3871 2 1');
INSERT INTO sqlite_stat1 VALUES('Link','LinkTargetResourceRefIndex','3871 1');
INSERT INTO sqlite_stat1 VALUES('Link','LinkSourceResourceRefIndex','3871 1');
INSERT INTO sqlite_stat1 VALUES('Link','sqlite_autoindex_Link_1','3871 1');
INSERT INTO sqlite_stat1 VALUES('MediaKeywords_segments',NULL,'4281');
INSERT INTO sqlite_stat1 VALUES('ResourceKinds',NULL,'49');
INSERT INTO sqlite_stat1 VALUES('AuditEntry','AuditEntryNodeTime','21149 572 2');
INSERT INTO sqlite_stat1 VALUES('AuditEntry','sqlite_autoindex_AuditEntry_1','21149 1');
INSERT INTO sqlite_stat1 VALUES('FeatureCount','FeatureCountFeatureCountFeatureCountIdx','11 1 1');
INSERT INTO sqlite_stat1 VALUES('FilesReceiving','sqlite_autoindex_FilesReceiving_1','7 1 1');
INSERT INTO sqlite_stat1 VALUES('Counters','sqlite_autoindex_Counters_1','137 1');
INSERT INTO sqlite_stat1 VALUES('MediaKeywords_segdir','sqlite_autoindex_MediaKeywords_segdir_1','45 12 1');
INSERT INTO sqlite_stat1 VALUES('Needs','sqlite_autoindex_Needs_1','7498 1');
INSERT INTO sqlite_stat1 VALUES('System','SystemTrev','8 1');
INSERT INTO sqlite_stat1 VALUES('System','sqlite_autoindex_System_1','8 1');
INSERT INTO sqlite_stat1 VALUES('oldIngestIgnoreURLs','sqlite_autoindex_oldIngestIgnoreURLs_1','49 1');
INSERT INTO sqlite_stat1 VALUES('CategoryCount',NULL,'2');
INSERT INTO sqlite_stat1 VALUES('FilterHistoryItem','sqlite_autoindex_FilterHistoryItem_1','20 1');
INSERT INTO sqlite_stat1 VALUES('TelemetryEvent','sqlite_autoindex_TelemetryEvent_1','1 1');
INSERT INTO sqlite_stat1 VALUES('RevisionKnowledge','sqlite_autoindex_RevisionKnowledge_1','2213 46 1');
INSERT INTO sqlite_stat1 VALUES('Channel','sqlite_autoindex_Channel_1','112 1');
INSERT INTO sqlite_stat1 VALUES('NetworkNode','NetworkNodeTrev','32 1');
INSERT INTO sqlite_stat1 VALUES('NetworkNode','NetworkNodeDeviceLocationIndex','32 8');
INSERT INTO sqlite_stat1 VALUES('NetworkNode','sqlite_autoindex_NetworkNode_1','32 1');
INSERT INTO sqlite_stat1 VALUES('DeviceData','DeviceDataTrev','26 1');
INSERT INTO sqlite_stat1 VALUES('DeviceData','sqlite_autoindex_DeviceData_1','26 1');
INSERT INTO sqlite_stat1 VALUES('FaceRectangle','FaceRectangleIgnoreHashHeightIndex','282970 94324 118 59 3');
INSERT INTO sqlite_stat1 VALUES('FaceRectangle','FaceRectangleMediaRefIndex','282970 1');
INSERT INTO sqlite_stat1 VALUES('FaceRectangle','FaceRectanglePersonRefIndex','282970 115');
INSERT INTO sqlite_stat1 VALUES('FaceRectangle','sqlite_autoindex_FaceRectangle_1','282970 1');
INSERT INTO sqlite_stat1 VALUES('SharedConfiguration','SharedConfigurationKeyIndexIndex','10 1');
INSERT INTO sqlite_stat1 VALUES('SharedConfiguration','sqlite_autoindex_SharedConfiguration_1','10 1');
INSERT INTO sqlite_stat1 VALUES('ImportSession','sqlite_autoindex_ImportSession_1','640372 1');
)SQL";

} // namespace QZCatalogIndexSql
