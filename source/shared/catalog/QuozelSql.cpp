// The schema text of the catalog database.
#include "QuozelSql.h"

namespace QuozelSql {

const char* const createPersistableObjectTables = R"SQL(
CREATE TABLE Folder (
    Id Integer Primary Key, UniqueHash blob, FSPathChanged int, GeneratedCoverMediaHash blob,
    ImportSessionHash blob, LocalRootOrTemporaryPath text, Name text, ParentFolderHash blob, ALURL text,
    Categories int, ContainerView int, CoverMediaHash blob, DirectChildContainers int, DirectChildMedia int,
    DirectExcludingRejectedChildMedia int, DirectMediaEndDate int, DirectMediaStartDate int,
    DoNotApplyCategoriesToMedia int, EffectiveCategories int, FolderEventHash blob, FolderEventRating int,
    FolderSection blob, FolderType int, GeneratedCoverDirty int, HasUnhandledFiles int, ImportDevice int,
    InitialCoverMedia int, IsMissing int, IsPrivate int, LocalName text, NormalizedName text,
    RecursiveChildMedia int, RecursiveChildMediaEndDateTime bigint, RecursiveChildMediaStartDateTime bigint,
    RecursiveExcludingRejectedChildMedia int, RootDeviceLabel text, SourceURL text, UNIQUE (UniqueHash)
);
CREATE TABLE Media (
    Id Integer Primary Key, UniqueHash blob, NeedsId int, SoftFetchOriginal int, SoftFetchPreview int, Files text,
    LocalFiles text, CropZoomFactor real Default 1, StarRating int, IsEdited int, ContainedInAlbum int,
    EditingMaster int, Label text, KeywordsStr text, CameraMake text, CameraModel text, SearchAttributes int,
    SearchPartitions int, AutoRanking int, AutoOriginalPriority int, IsFlagged int, FaceRectangleCount int,
    PeopleCount int, DateRangeStart int, DateRangeEnd int, DateRangeScope text, Purgeable blob, IsInternal int,
    ScannerFiles blob, MDLs blob, DateCreated int, HasVideo int, YearNumber int, MonthNumber int, DayNumber int,
    DateCreatedConfidence int, NormalizedFileNameNoExt text, AddToCacheTime int, AddToCacheTimeRemovable int,
    ContainingFolderHash blob, FileNameNoExt text, FSPathChanged int, GpsLat double, GpsLong double,
    ImportSessionHash blob, InvolvedInDuplication int, LocalFileNameNoExt text, PixelChecksumStorage text,
    RootFolderHash blob, Address text, Aperture double, Author text, BundleManifest blob, BYOG text,
    CameraSerialNumber text, Caption text, Categories int, City text, Copyright text, CopyrightInfoUrl text,
    Country text, Credit text, Cropped int, DoNotApplyCategoriesToMedia int, EffectiveCategories int, Email text,
    ExposureBias real, FamilySearchId text, Flash int, FocalLength double, FrameioId text, GPSPrecision int,
    HistoricalPlaceHash blob, ImportDevice int, IptcEvent text, Iso real, LastFileChangeWasLocal int,
    LastViewMinute int, Lens text, LocalTempContainingFolderURL text, MediaClassification int, MeteringMode int,
    OfflineEditingSupport text, Orientation int, Phone text, PlaceHash blob, PlaceExtraInfo int, PostalCode text,
    Season int, ShutterSpeed double, SourceId text, SpecialInstructions text, StateProvince text, Title text,
    Undated int, WhiteBalanceAsShotTemp real, WhiteBalanceAsShotTint real, WhiteBalanceMode int,
    UNIQUE (UniqueHash)
);
CREATE TABLE Party (
    Id Integer Primary Key, UniqueHash blob, GeneratedCoverMediaHash blob, ImportSessionHash blob,
    OriginalProfileMediaHash blob, OtherLocationHash blob, PrimaryHomeLocationHash blob, PrimaryWebsiteHash blob,
    ProfileMediaHash blob, KindCode int, SecondaryHomeLocationHash blob, SecondaryWebsiteHash blob, Source text,
    WorkLocationHash blob, Addresses blob, Categories int, Centroid text, Dates blob,
    DoNotApplyCategoriesToMedia int, EffectiveCategories int, Emails blob, FamilySearchId text,
    FamilySearchMemoryId text, FirstName text, Gender text, ImportDevice int, LastName text, MiddleName text,
    Nickname text, NormalizedName text, Note text, OtherLastName text, PhoneNumbers blob, Prefix text,
    SourceId text, Suffix text, VCardFiles blob, UNIQUE (UniqueHash)
);
CREATE TABLE Channel (
    Id Integer Primary Key, UniqueHash blob, Extension text, KindCode int, CountryCode text, EmailAlias text,
    IPAddress text, IsGroup int, TelephoneNumber text, URL text, UNIQUE (UniqueHash)
);
CREATE TABLE Event (
    Id Integer Primary Key, UniqueHash blob, DisplayOrder int, EndDateTime bigint, FSPathChanged int,
    GeneratedCoverMediaHash blob, ImportSessionHash blob, Name text, ParentEventHash blob, Rating int16,
    KindCode int, Source text, StartDateTime bigint, Caption text, Categories int, CategoryHash blob,
    ContainerView int, CoverMediaHash blob, DirectChildContainers int, DirectChildMedia int,
    DirectExcludingRejectedChildMedia int, DirectMediaEndDate int, DirectMediaStartDate int,
    DoNotApplyCategoriesToMedia int, EffectiveCategories int, FBApplicationName text, FBCaption text,
    FBEventDescription text, FBIsPhotoPost int, FBMessage text, Filter text, FilterName text,
    GeneratedCoverDirty int, ImportDevice int, ImportedLocally int, InitialCoverMedia int, IsAllDay int,
    IsRecurring int, Latitude double, LocationHash blob, Longitude double, ModifiedByUser int, NormalizedName text,
    RecursiveChildMedia int, RecursiveChildMediaEndDateTime bigint, RecursiveChildMediaStartDateTime bigint,
    RecursiveExcludingRejectedChildMedia int, RsvpStatus text, Scope text, ShowInCalendar int, SourceId text,
    UNIQUE (UniqueHash)
);
CREATE TABLE Link (
    Id Integer Primary Key, UniqueHash blob, KindCode int, SourceResourceHash blob, TargetResourceHash blob,
    FromDateTime int, SourceResourceKind int, TargetResourceKind int, ToDateTime int, UNIQUE (UniqueHash)
);
CREATE TABLE Album (
    Id Integer Primary Key, UniqueHash blob, FSPathChanged int, GeneratedCoverMediaHash blob,
    ImportSessionHash blob, Name text, Author text, Categories int, ContainerView int, CoverMediaHash blob,
    Description text, DirectChildContainers int, DirectChildMedia int, DirectExcludingRejectedChildMedia int,
    DirectMediaEndDate int, DirectMediaStartDate int, DoNotApplyCategoriesToMedia int, EffectiveCategories int,
    GeneratedCoverDirty int, ImportDevice int, InitialCoverMedia int, NormalizedName text, ParentAlbumHash blob,
    RecursiveChildMedia int, RecursiveChildMediaEndDateTime bigint, RecursiveChildMediaStartDateTime bigint,
    RecursiveExcludingRejectedChildMedia int, SmartFilter text, UNIQUE (UniqueHash)
);
CREATE TABLE NetworkNode (
    TRev blob, ExtensionData text, DeviceId int PRIMARY KEY, NodeName text, DeviceType int, DeviceCreationTime int,
    Nickname text, LongId blob, Deleted int, DeletedVersion int, IsThisDevice int, NASHash blob, InitialBuild text,
    DeviceLocation blob, FDLs blob, Shuttle blob, IsEncrypted int, ByocRootFolderId text,
    SupportTicketRequest blob, PrioritizeLocalReplication int, Flags int, DiskFullAlertLevel int,
    LinkedFolderSettingDisabled int, ReservedSpace int, DeviceRole int, AutoReservedSpace int,
    ReservedSpaceLocal int, KeepAllDocuments int, ProtectedVault int, CategorySchema blob, ByocRootFolderIdV2 text,
    AdditionalLimit int, ProtectionAbility int, S3Endpoint text, S3Id text, S3Key text, S3Region text,
    ByocFragmentUploadSizeMB int, SyncPolicy text, LimitedDevice int, GuestModePin text, EtmLevelRelease int,
    EtmLevelDebug int, DeviceMediaSync int, DeviceSyncOnDemand int, DeviceSyncIPV6 int, DeviceSyncWithCloud int,
    DeviceSyncOverCellular int, ActiveWorkspace text, DeviceSyncWithQuozelDrive int, RegionPaths text,
    ByocScanVersion int, SafeDeleteBehaviour int, ActiveWorkflow text, DeviceLimitedSync int
);
CREATE TABLE FaceRectangle (
    Id Integer Primary Key, UniqueHash blob, MediaHash blob, PersonHash blob, Age real, Blurry real,
    Confidence real, Descriptor text, DescriptorVersion int, EyeGlasses real, EyesClosed real, FaceInfo text,
    Gender real, Height real, Ignore int, RejectedPersonHashes text, Smiling real, SourceId int, TopLeftX real,
    TopLeftY real, Width real, UNIQUE (UniqueHash)
);
CREATE TABLE SharedConfiguration (
    Id Integer Primary Key, UniqueHash blob, Key text, Value text, UNIQUE (UniqueHash)
);
CREATE TABLE ImportSession (
    Id Integer Primary Key, UniqueHash blob, EndDateTime int, DeviceId int, Source text, StartDateTime int,
    UNIQUE (UniqueHash)
);
CREATE TABLE FilterHistoryItem (
    Id Integer Primary Key, UniqueHash blob, FilterString text, TimeStamp int, UNIQUE (UniqueHash)
);
CREATE TABLE MediaAlbumLink (
    Id Integer Primary Key, UniqueHash blob, DisplayOrder int, SourceResourceHash blob, TargetResourceHash blob,
    MediaFileTypes int, ToBeUploaded int, UploadedHeight int, UploadedVersion blob, UploadedWidth int,
    UNIQUE (UniqueHash)
);
CREATE TABLE FolderDeviceLink (
    Id Integer Primary Key, UniqueHash blob, FolderHash blob, DeviceId int, KeepLocallyImportedOriginals int,
    KeepLocallyImportedPreviews int, LargeIntention int, LargeKeywords text, LargeRatingFilter text,
    LargeStarFilter text, LastOverwriteTime int, MediumIntention int, MediumKeywords text, MediumRatingFilter text,
    MediumStarFilter text, OverrideChildMDLs int, SmallIntention int, SmallKeywords text, SmallRatingFilter text,
    SmallStarFilter text, UNIQUE (UniqueHash)
);
CREATE TABLE AuditEntry (
    Id Integer Primary Key, UniqueHash blob, DateLogged bigint, LoggingDeviceId int, ResourceHash blob,
    AuditType int, Count int, DateSeen bigint, Description text, Misc text, UNIQUE (UniqueHash)
);
CREATE TABLE NAS (
    Id Integer Primary Key, UniqueHash blob, CatalogPath text, NetworkPath text, UNIQUE (UniqueHash)
);
CREATE TABLE IngestIgnoreDeviceLink (
    Id Integer Primary Key, UniqueHash blob, DeviceId int, Url text, UNIQUE (UniqueHash)
);
CREATE TABLE Resource (Id Integer, UniqueHash blob PRIMARY KEY, TrevVer blob, ExtensionData blob) WITHOUT ROWID;
CREATE UNIQUE INDEX ResourceIdIndex ON Resource (Id);
CREATE TABLE Account (
    TRev blob, ExtensionData text, AccountId int PRIMARY KEY, AccountKey text, Flags int, PeerToPeerKey text,
    Email text, Cipher text, idp text, role text, MinBuild int, ClientCipher text, ClientPeerToPeerKey text,
    ClientCipherVersion int, ClientPeerToPeerKeyVersion int
);
CREATE TABLE BucketDeviceLink (
    Id Integer Primary Key, UniqueHash blob, LocalFiles blob, UNIQUE (UniqueHash)
);
CREATE TABLE DeviceData (
    TRev blob, ExtensionData text, DeviceId int PRIMARY KEY, Build text, LastAccessTime int, Paths blob, OS text,
    OwningNode int, Schema text, ResourceCount int, MediaCount int, Address text, ThumbnailSize int,
    PreviewSize int, OriginalSize int, DisabledDevices blob, LastSupportTicketProcessed blob,
    LastFilesInSyncTime int, ResourceKinds blob, ProtocolVersion int, LocalThumbnailSize int, LocalPreviewSize int,
    LocalOriginalSize int, Version text, LastStartupTime int, LastHidTime int, LastImportTime int,
    SetupOrigin text, IsLikelyUsingCloudMediaLibrary int, IsProtectionCapableDevice int, IsDebugBuild int,
    SessionId text, GitVersion text, SyncStatus int, SystemLibrarySize int, Invitation text
);
CREATE TABLE MediaMLHelper (
    Id Integer Primary Key, UniqueHash blob, FaceDetectionVersion int, ImageTaggerKeywords text,
    ImageTaggerVersion int, ImageTaggerVersionMinor int, OcrDetectionVersion int, OcrKeywords text,
    UNIQUE (UniqueHash)
);
CREATE TABLE Message (
    TRev blob, ExtensionData text, MessageId int PRIMARY KEY, Message text, Value text, DeviceId int,
    SecondsToDisplay int, Displayed int
);
CREATE TABLE Place (
    Id Integer Primary Key, UniqueHash blob, Source text, Altitude double, Attraction text,
    BoundsNELatitude double, BoundsNELongitude double, BoundsSWLatitude double, BoundsSWLongitude double,
    City text, Country text, CountryISOCode text, County text, CoverMediaHash blob, Latitude double,
    LocationIDs text, LocationName text, Longitude double, State text, Sublocation text, TypeName text,
    TypeValue text, WorldRegion text, UNIQUE (UniqueHash)
);
CREATE TABLE Relationship (
    Id Integer Primary Key, UniqueHash blob, SourceHash blob, RelationshipType int, SourceLabel text,
    TargetHash blob, TypeLabel text, UNIQUE (UniqueHash)
);
CREATE TABLE ResourceDeviceAlert (
    Id Integer Primary Key, UniqueHash blob, DeviceId int, ResourceHash blob, Alert int, Description text,
    NormalizedGlobalPath text, UNIQUE (UniqueHash)
);
CREATE TABLE SharedAlbum (
    Id Integer Primary Key, UniqueHash blob, AlbumHash blob, CleaupRequired int, DeleteRequired int,
    LastShareDate int, ShareOptions text, ShareRegionPaths text, ShareTheme text, ShareURL text, ShareVersion blob,
    SharingDevice int, SharingInProgress int, UNIQUE (UniqueHash)
);
CREATE TABLE SharingResource (
    Id Integer Primary Key, UniqueHash blob, AdditionalData text, AssociatedResourceHash blob,
    AssociatedResourceKind int, NeedsBitsUploaded int, SessionHash blob, UploadedDataHashes blob,
    UNIQUE (UniqueHash)
);
CREATE TABLE SharingSession (
    Id Integer Primary Key, UniqueHash blob, Name text, DownloadProvider text, DownloadURLPrefix text,
    UploadProvider text, UploadURLPrefix text, UNIQUE (UniqueHash)
);
CREATE TABLE System (
    TRev blob, ExtensionData text, SystemId int PRIMARY KEY, Deleted int, DeletedVersion int, Name text, Value text
);
CREATE TABLE User (
    TRev blob, ExtensionData text, UserId blob PRIMARY KEY, Deleted int, Name text, Value text
);
)SQL";

const char* const createNonUSBTables = R"SQL(
CREATE VIRTUAL TABLE MediaKeywords USING FTS4(Keywords, Title, Caption, FileNameNoExt);
CREATE VIRTUAL TABLE MediaKeywords5 USING FTS5(Keywords, tokenize = 'keyword_tokenizer');
CREATE VIRTUAL TABLE MediaKeywords5_row USING fts5vocab('MediaKeywords5', 'row');
CREATE VIRTUAL TABLE OCRKeywords USING FTS4(Keywords);
CREATE VIRTUAL TABLE OCRKeywords_terms USING fts4aux(OCRKeywords);
CREATE VIRTUAL TABLE ImageTaggerKeywords USING FTS4(Keywords);
)SQL";

const char* const createSimpleTables = R"SQL(
CREATE TABLE PersistedTasks (
    Id Integer PRIMARY KEY, Data text, Action int, Category int, JobClassName text, JobParams text, Params text,
    Priority int
);
CREATE TABLE CategoryCount (CategoryName text, Count int);
CREATE TABLE FeatureCount (Category text, Feature text, Count int);
CREATE TABLE PersistentTasks (Id Integer PRIMARY KEY, TaskData text, TaskType int);
CREATE TABLE FilesReceiving (
    MediaHash blob, MediaFileType int, URL text, IntendedDataHash blob, PRIMARY KEY (MediaHash, MediaFileType)
);
CREATE TABLE Configuration (ConfigKey varchar(128), ConfigVal varchar(128) not null, PRIMARY KEY (ConfigKey));
CREATE TABLE Sequences (SequenceId Integer PRIMARY KEY DEFAULT 1, LastKeyUsed int not null);
CREATE TABLE Counters (Name varchar(128) PRIMARY KEY, Value int not null);
CREATE TABLE CloudDriveResumableUpload (
    DeviceId int, MediaId int, MediaFileType int, DataHash blob, UploadUrl text, AesSalt text, AesInitVector text,
    Expiration int, Parts text, PRIMARY KEY (DeviceId, MediaId, MediaFileType)
);
CREATE TABLE DeferredDeleteList (
    UrlScheme text, UrlPath text, CreationDate int, PRIMARY KEY (UrlScheme, UrlPath, CreationDate)
);
CREATE TABLE DeletedByoc (
    DeviceId int, ByocId text, MediaHash blob, MediaType int, PRIMARY KEY (DeviceId, ByocId)
);
CREATE TABLE IndexMetadata (IndexName varchar(128), LastUsed int, PRIMARY KEY (IndexName));
CREATE TABLE MediaMLImageTags (
    MediaId int, Model int, ClassIndex int, Score real, PRIMARY KEY (Model, ClassIndex, Score, MediaId)
);
CREATE TABLE Needs (Id int, Need blob, PRIMARY KEY (Id));
CREATE TABLE ResourceKinds (KindCode Integer PRIMARY KEY, Title varchar(128), IsLink int, InTable varchar(128));
CREATE TABLE TelemetryEvent (
    Id blob PRIMARY KEY, Time int, UpTime int, SessionId int, Name varchar(128), Value text
);
)SQL";

const char* const insertInitialData = R"SQL(
INSERT INTO Sequences (LastKeyUsed) VALUES (0);
INSERT INTO Configuration (ConfigKey, ConfigVal) VALUES ('DBSchemaVersion', '5,576');
INSERT INTO ResourceKinds (KindCode, Title, IsLink, InTable) VALUES
    (65, 'ResourceSupercessionLinks', 1, 'Link'),
    (70, 'FriendShipLink', 1, 'Link'),
    (76, 'PersonChildrenLinks', 1, 'Link'),
    (77, 'PersonSiblingLinks', 1, 'Link'),
    (78, 'PersonParentLinks', 1, 'Link'),
    (79, 'PersonUncleLinks', 1, 'Link'),
    (75, 'PersonAuntLinks', 1, 'Link'),
    (80, 'PersonGrandfatherLinks', 1, 'Link'),
    (81, 'PersonGrandmotherLinks', 1, 'Link'),
    (82, 'PersonCousinLinks', 1, 'Link'),
    (71, 'GroupMembershipLink', 1, 'Link'),
    (74, 'InvitedPersonsLinks', 1, 'Link'),
    (68, 'RespondedPersonLinks', 1, 'Link'),
    (67, 'AttendedPersonLinks', 1, 'Link'),
    (72, 'BirthdayPersonLinks', 1, 'Link'),
    (83, 'PartyEventParticipation', 1, 'Link'),
    (73, 'EventOrganizingPartyLinks', 1, 'Link'),
    (66, 'TransferDeviceLink', 1, 'Link'),
    (1, 'Folder', 0, 'Folder'),
    (2, 'Media', 0, 'Media'),
    (31, 'Person', 0, 'Party'),
    (21, 'Party', 0, 'Party'),
    (13, 'Channel', 0, 'Channel'),
    (36, 'Telephone', 0, 'Channel'),
    (30, 'Email', 0, 'Channel'),
    (25, 'Internet', 0, 'Channel'),
    (15, 'Event', 0, 'Event'),
    (17, 'FacebookCheckin', 0, 'Event'),
    (18, 'FacebookEvent', 0, 'Event'),
    (64, 'Link', 0, 'Link'),
    (11, 'Appointment', 0, 'Event'),
    (10, 'Album', 0, 'Album'),
    (28, 'MediaContainer', 0, ''),
    (19, 'FaceRectangle', 0, 'FaceRectangle'),
    (35, 'SharedConfiguration', 0, 'SharedConfiguration'),
    (23, 'ImportSession', 0, 'ImportSession'),
    (24, 'ImportableResource', 0, ''),
    (240, 'DeletedResource', 0, 'Resource'),
    (244, 'ForgottenResource', 0, 'Resource'),
    (20, 'FilterHistoryItem', 0, 'FilterHistoryItem'),
    (27, 'MediaAlbumLink', 0, 'MediaAlbumLink'),
    (3, 'FolderDeviceLink', 0, 'FolderDeviceLink'),
    (12, 'AuditEntry', 0, 'AuditEntry'),
    (29, 'NAS', 0, 'NAS'),
    (249, 'IngestIgnoreDeviceLink', 0, 'IngestIgnoreDeviceLink'),
    (6, 'BucketDeviceLink', 0, 'BucketDeviceLink'),
    (248, 'GhostedResource', 0, 'Resource'),
    (38, 'MediaMLHelper', 0, 'MediaMLHelper'),
    (26, 'Place', 0, 'Place'),
    (14, 'Relationship', 0, 'Relationship'),
    (37, 'ResourceDeviceAlert', 0, 'ResourceDeviceAlert'),
    (40, 'SharedAlbum', 0, 'SharedAlbum'),
    (51, 'SharingResource', 0, 'SharingResource'),
    (50, 'SharingSession', 0, 'SharingSession'),
    (8, 'UnknownResource', 0, 'Resource');
)SQL";

const char* const createCommonIndexes = R"SQL(
CREATE INDEX IF NOT EXISTS FolderFromImportableResourceImportSessionRefIndex ON Folder (ImportSessionHash);
CREATE INDEX IF NOT EXISTS FolderFromMediaContainerGeneratedCoverMediaRefIndex ON Folder (GeneratedCoverMediaHash);
CREATE INDEX IF NOT EXISTS FolderParentFolderRefIndex ON Folder (ParentFolderHash);
CREATE INDEX IF NOT EXISTS MediaAddToCacheTimeIndex ON Media (AddToCacheTime);
CREATE INDEX IF NOT EXISTS MediaAddToCacheTimeRemovableIndex ON Media (AddToCacheTimeRemovable);
CREATE INDEX IF NOT EXISTS MediaPixelChecksumIndexIndex ON Media (PixelChecksumStorage);
CREATE INDEX IF NOT EXISTS MediaFromImportableResourceImportSessionRefIndex ON Media (ImportSessionHash);
CREATE INDEX IF NOT EXISTS MediaContainingFolderRefIndex ON Media (ContainingFolderHash);
CREATE INDEX IF NOT EXISTS MediaRootFolderRefIndex ON Media (RootFolderHash);
CREATE INDEX IF NOT EXISTS PartyFromImportableResourceImportSessionRefIndex ON Party (ImportSessionHash);
CREATE INDEX IF NOT EXISTS PartySecondaryHomeLocationRefIndex ON Party (SecondaryHomeLocationHash);
CREATE INDEX IF NOT EXISTS PartyPrimaryHomeLocationRefIndex ON Party (PrimaryHomeLocationHash);
CREATE INDEX IF NOT EXISTS PartyWorkLocationRefIndex ON Party (WorkLocationHash);
CREATE INDEX IF NOT EXISTS PartyPrimaryWebsiteRefIndex ON Party (PrimaryWebsiteHash);
CREATE INDEX IF NOT EXISTS PartySecondaryWebsiteRefIndex ON Party (SecondaryWebsiteHash);
CREATE INDEX IF NOT EXISTS PartyOtherLocationRefIndex ON Party (OtherLocationHash);
CREATE INDEX IF NOT EXISTS PartyProfileMediaRefIndex ON Party (ProfileMediaHash);
CREATE INDEX IF NOT EXISTS PartyOriginalProfileMediaRefIndex ON Party (OriginalProfileMediaHash);
CREATE INDEX IF NOT EXISTS EventSourceIndex ON Event (Source);
CREATE INDEX IF NOT EXISTS EventRatingIdxIndex ON Event (Rating);
CREATE INDEX IF NOT EXISTS EventCategoryHashIndex ON Event (CategoryHash);
CREATE INDEX IF NOT EXISTS EventFromImportableResourceImportSessionRefIndex ON Event (ImportSessionHash);
CREATE INDEX IF NOT EXISTS EventFromMediaContainerGeneratedCoverMediaRefIndex ON Event (GeneratedCoverMediaHash);
CREATE INDEX IF NOT EXISTS EventParentEventRefIndex ON Event (ParentEventHash);
CREATE INDEX IF NOT EXISTS EventLocationRefIndex ON Event (LocationHash);
CREATE INDEX IF NOT EXISTS LinkSourceResourceRefIndex ON Link (SourceResourceHash);
CREATE INDEX IF NOT EXISTS LinkTargetResourceRefIndex ON Link (TargetResourceHash);
CREATE INDEX IF NOT EXISTS AlbumFromImportableResourceImportSessionRefIndex ON Album (ImportSessionHash);
CREATE INDEX IF NOT EXISTS AlbumFromMediaContainerGeneratedCoverMediaRefIndex ON Album (GeneratedCoverMediaHash);
CREATE INDEX IF NOT EXISTS AlbumParentAlbumRefIndex ON Album (ParentAlbumHash);
CREATE INDEX IF NOT EXISTS NetworkNodeDeviceLocationIndex ON NetworkNode (DeviceLocation);
CREATE INDEX IF NOT EXISTS FaceRectanglePersonRefIndex ON FaceRectangle (PersonHash);
CREATE INDEX IF NOT EXISTS FaceRectangleMediaRefIndex ON FaceRectangle (MediaHash);
CREATE INDEX IF NOT EXISTS SharedConfigurationKeyIndexIndex ON SharedConfiguration (Key);
CREATE INDEX IF NOT EXISTS MediaAlbumLinkSourceResourceRefIndex ON MediaAlbumLink (SourceResourceHash);
CREATE INDEX IF NOT EXISTS MediaAlbumLinkTargetResourceRefIndex ON MediaAlbumLink (TargetResourceHash);
CREATE INDEX IF NOT EXISTS FolderDeviceLinkDeviceIdIndex ON FolderDeviceLink (DeviceId);
CREATE INDEX IF NOT EXISTS FolderDeviceLinkFolderRefIndex ON FolderDeviceLink (FolderHash);
CREATE INDEX IF NOT EXISTS PlaceCoverMediaRefIndex ON Place (CoverMediaHash);
CREATE INDEX IF NOT EXISTS ResourceDeviceAlertResourceHashIndex ON ResourceDeviceAlert (ResourceHash);
CREATE INDEX IF NOT EXISTS ResourceDeviceAlertDeviceIdIndex ON ResourceDeviceAlert (DeviceId);
CREATE INDEX IF NOT EXISTS SharingResourceSessionRefIndex ON SharingResource (SessionHash);
CREATE INDEX IF NOT EXISTS SharingResourceAssociatedResourceRefIndex ON SharingResource (AssociatedResourceHash);
)SQL";

const char* const createNonUSBIndexes = R"SQL(
CREATE INDEX IF NOT EXISTS MediaStarRatingIndex ON Media (StarRating);
CREATE INDEX IF NOT EXISTS MediaMonthNumberIndex ON Media (MonthNumber);
CREATE INDEX IF NOT EXISTS MediaLabelIndex ON Media (Label);
CREATE INDEX IF NOT EXISTS MediaPhotoGeoIndex ON Media (GpsLat, GpsLong);
CREATE INDEX IF NOT EXISTS MediaIsFlaggedIndex ON Media (IsFlagged);
CREATE INDEX IF NOT EXISTS MediaInvolvedInDuplicationIndex ON Media (InvolvedInDuplication);
CREATE INDEX IF NOT EXISTS MediaMLHelperFaceDetectVIndex ON MediaMLHelper (FaceDetectionVersion);
CREATE INDEX IF NOT EXISTS MediaMLHelperOCRDetectVIndex ON MediaMLHelper (OcrDetectionVersion);
CREATE INDEX IF NOT EXISTS MediaMLHelperOcrKeywordsIndexIndex ON MediaMLHelper (OcrKeywords);
CREATE INDEX IF NOT EXISTS MediaMLHelperImageTaggerVIndex ON MediaMLHelper (ImageTaggerVersion);
CREATE INDEX IF NOT EXISTS MediaMLHelperImageTaggerKeywordsIndexIndex ON MediaMLHelper (ImageTaggerKeywords);
CREATE INDEX IF NOT EXISTS MediaMLHelperImageTaggerVMIndex ON MediaMLHelper (ImageTaggerVersionMinor);
)SQL";

const char* const dropAndCreateViews = R"SQL(
-- ResourceSupercessionLinks: target SupercededBy, source Superceded, link kind 65, replication group 30
DROP VIEW IF EXISTS ResourceSupercessionLinks;
CREATE VIEW ResourceSupercessionLinks AS SELECT
    TargetResourceHash AS SupercededByHash, SourceResourceHash AS SupercededHash,
    TargetResourceKind AS SupercededByKind, SourceResourceKind AS SupercededKind, Id
    FROM Link WHERE KindCode = 65;
-- FriendShipLink: target HasFriends, source FriendPerson, link kind 70, replication group 72
DROP VIEW IF EXISTS FriendShipLink;
CREATE VIEW FriendShipLink AS SELECT
    TargetResourceHash AS HasFriendsHash, SourceResourceHash AS FriendPersonHash,
    TargetResourceKind AS HasFriendsKind, SourceResourceKind AS FriendPersonKind, Id
    FROM Link WHERE KindCode = 70;
-- PersonChildrenLinks: target HasChildren, source ParentPerson, link kind 76, replication group 30
DROP VIEW IF EXISTS PersonChildrenLinks;
CREATE VIEW PersonChildrenLinks AS SELECT
    TargetResourceHash AS HasChildrenHash, SourceResourceHash AS ParentPersonHash,
    TargetResourceKind AS HasChildrenKind, SourceResourceKind AS ParentPersonKind, Id
    FROM Link WHERE KindCode = 76;
-- PersonSiblingLinks: target HasSiblings, source SiblingPerson, link kind 77, replication group 30
DROP VIEW IF EXISTS PersonSiblingLinks;
CREATE VIEW PersonSiblingLinks AS SELECT
    TargetResourceHash AS HasSiblingsHash, SourceResourceHash AS SiblingPersonHash,
    TargetResourceKind AS HasSiblingsKind, SourceResourceKind AS SiblingPersonKind, Id
    FROM Link WHERE KindCode = 77;
-- PersonParentLinks: target HasParents, source ParentedPerson, link kind 78, replication group 30
DROP VIEW IF EXISTS PersonParentLinks;
CREATE VIEW PersonParentLinks AS SELECT
    TargetResourceHash AS HasParentsHash, SourceResourceHash AS ParentedPersonHash,
    TargetResourceKind AS HasParentsKind, SourceResourceKind AS ParentedPersonKind, Id
    FROM Link WHERE KindCode = 78;
-- PersonUncleLinks: target HasUncles, source UncledPerson, link kind 79, replication group 30
DROP VIEW IF EXISTS PersonUncleLinks;
CREATE VIEW PersonUncleLinks AS SELECT
    TargetResourceHash AS HasUnclesHash, SourceResourceHash AS UncledPersonHash,
    TargetResourceKind AS HasUnclesKind, SourceResourceKind AS UncledPersonKind, Id
    FROM Link WHERE KindCode = 79;
-- PersonAuntLinks: target HasAunts, source AuntiedPerson, link kind 75, replication group 30
DROP VIEW IF EXISTS PersonAuntLinks;
CREATE VIEW PersonAuntLinks AS SELECT
    TargetResourceHash AS HasAuntsHash, SourceResourceHash AS AuntiedPersonHash,
    TargetResourceKind AS HasAuntsKind, SourceResourceKind AS AuntiedPersonKind, Id
    FROM Link WHERE KindCode = 75;
-- PersonGrandfatherLinks: target HasGrandfathers, source GrandfatheredPerson, link kind 80, replication group 30
DROP VIEW IF EXISTS PersonGrandfatherLinks;
CREATE VIEW PersonGrandfatherLinks AS SELECT
    TargetResourceHash AS HasGrandfathersHash, SourceResourceHash AS GrandfatheredPersonHash,
    TargetResourceKind AS HasGrandfathersKind, SourceResourceKind AS GrandfatheredPersonKind, Id
    FROM Link WHERE KindCode = 80;
-- PersonGrandmotherLinks: target HasGrandmothers, source GrandmotheredPerson, link kind 81, replication group 30
DROP VIEW IF EXISTS PersonGrandmotherLinks;
CREATE VIEW PersonGrandmotherLinks AS SELECT
    TargetResourceHash AS HasGrandmothersHash, SourceResourceHash AS GrandmotheredPersonHash,
    TargetResourceKind AS HasGrandmothersKind, SourceResourceKind AS GrandmotheredPersonKind, Id
    FROM Link WHERE KindCode = 81;
-- PersonCousinLinks: target HasCousins, source CousinedPerson, link kind 82, replication group 30
DROP VIEW IF EXISTS PersonCousinLinks;
CREATE VIEW PersonCousinLinks AS SELECT
    TargetResourceHash AS HasCousinsHash, SourceResourceHash AS CousinedPersonHash,
    TargetResourceKind AS HasCousinsKind, SourceResourceKind AS CousinedPersonKind, Id
    FROM Link WHERE KindCode = 82;
-- GroupMembershipLink: target PartyGroup, source Person, link kind 71, replication group 71
DROP VIEW IF EXISTS GroupMembershipLink;
CREATE VIEW GroupMembershipLink AS SELECT
    TargetResourceHash AS PartyGroupHash, SourceResourceHash AS PersonHash,
    TargetResourceKind AS PartyGroupKind, SourceResourceKind AS PersonKind, Id
    FROM Link WHERE KindCode = 71;
-- InvitedPersonsLinks: target Appointment, source Person, link kind 74, replication group 72
DROP VIEW IF EXISTS InvitedPersonsLinks;
CREATE VIEW InvitedPersonsLinks AS SELECT
    TargetResourceHash AS AppointmentHash, SourceResourceHash AS PersonHash,
    TargetResourceKind AS AppointmentKind, SourceResourceKind AS PersonKind, Id
    FROM Link WHERE KindCode = 74;
-- RespondedPersonLinks: target Appointment, source Person, link kind 68, replication group 72
DROP VIEW IF EXISTS RespondedPersonLinks;
CREATE VIEW RespondedPersonLinks AS SELECT
    TargetResourceHash AS AppointmentHash, SourceResourceHash AS PersonHash,
    TargetResourceKind AS AppointmentKind, SourceResourceKind AS PersonKind, Id
    FROM Link WHERE KindCode = 68;
-- AttendedPersonLinks: target Appointment, source Person, link kind 67, replication group 72
DROP VIEW IF EXISTS AttendedPersonLinks;
CREATE VIEW AttendedPersonLinks AS SELECT
    TargetResourceHash AS AppointmentHash, SourceResourceHash AS PersonHash,
    TargetResourceKind AS AppointmentKind, SourceResourceKind AS PersonKind, Id
    FROM Link WHERE KindCode = 67;
-- BirthdayPersonLinks: target Birthday, source Person, link kind 72, replication group 30
DROP VIEW IF EXISTS BirthdayPersonLinks;
CREATE VIEW BirthdayPersonLinks AS SELECT
    TargetResourceHash AS BirthdayHash, SourceResourceHash AS PersonHash,
    TargetResourceKind AS BirthdayKind, SourceResourceKind AS PersonKind, Id
    FROM Link WHERE KindCode = 72;
-- PartyEventParticipation: target Event, source Party, link kind 83, replication group 72
DROP VIEW IF EXISTS PartyEventParticipation;
CREATE VIEW PartyEventParticipation AS SELECT
    TargetResourceHash AS EventHash, SourceResourceHash AS PartyHash,
    TargetResourceKind AS EventKind, SourceResourceKind AS PartyKind, Id
    FROM Link WHERE KindCode = 83;
-- EventOrganizingPartyLinks: target Appointment, source Party, link kind 73, replication group 72
DROP VIEW IF EXISTS EventOrganizingPartyLinks;
CREATE VIEW EventOrganizingPartyLinks AS SELECT
    TargetResourceHash AS AppointmentHash, SourceResourceHash AS PartyHash,
    TargetResourceKind AS AppointmentKind, SourceResourceKind AS PartyKind, Id
    FROM Link WHERE KindCode = 73;
-- TransferDeviceLink: target TransferDeviceNode, source TransferTargetNode, link kind 66, replication group 0
DROP VIEW IF EXISTS TransferDeviceLink;
CREATE VIEW TransferDeviceLink AS SELECT
    TargetResourceHash AS TransferDeviceNodeHash, SourceResourceHash AS TransferTargetNodeHash,
    TargetResourceKind AS TransferDeviceNodeKind, SourceResourceKind AS TransferTargetNodeKind, Id
    FROM Link WHERE KindCode = 66;
)SQL";

const char* const dropPersistableObjectTables = R"SQL(
DROP TABLE IF EXISTS Folder;
DROP TABLE IF EXISTS Media;
DROP TABLE IF EXISTS Party;
DROP TABLE IF EXISTS Channel;
DROP TABLE IF EXISTS Event;
DROP TABLE IF EXISTS Link;
DROP TABLE IF EXISTS Album;
DROP TABLE IF EXISTS NetworkNode;
DROP TABLE IF EXISTS FaceRectangle;
DROP TABLE IF EXISTS SharedConfiguration;
DROP TABLE IF EXISTS ImportSession;
DROP TABLE IF EXISTS FilterHistoryItem;
DROP TABLE IF EXISTS MediaAlbumLink;
DROP TABLE IF EXISTS FolderDeviceLink;
DROP TABLE IF EXISTS AuditEntry;
DROP TABLE IF EXISTS NAS;
DROP TABLE IF EXISTS IngestIgnoreDeviceLink;
DROP TABLE IF EXISTS Resource;
DROP TABLE IF EXISTS Account;
DROP TABLE IF EXISTS BucketDeviceLink;
DROP TABLE IF EXISTS DeviceData;
DROP TABLE IF EXISTS MediaMLHelper;
DROP TABLE IF EXISTS Message;
DROP TABLE IF EXISTS Place;
DROP TABLE IF EXISTS Relationship;
DROP TABLE IF EXISTS ResourceDeviceAlert;
DROP TABLE IF EXISTS SharedAlbum;
DROP TABLE IF EXISTS SharingResource;
DROP TABLE IF EXISTS SharingSession;
DROP TABLE IF EXISTS System;
DROP TABLE IF EXISTS User;
)SQL";

const char* const dropSimpleTables = R"SQL(
DROP TABLE IF EXISTS PersistedTasks;
DROP TABLE IF EXISTS CategoryCount;
DROP TABLE IF EXISTS FeatureCount;
DROP TABLE IF EXISTS PersistentTasks;
DROP TABLE IF EXISTS FilesReceiving;
DROP TABLE IF EXISTS Configuration;
DROP TABLE IF EXISTS Sequences;
DROP TABLE IF EXISTS Counters;
DROP TABLE IF EXISTS CloudDriveResumableUpload;
DROP TABLE IF EXISTS DeferredDeleteList;
DROP TABLE IF EXISTS DeletedByoc;
DROP TABLE IF EXISTS IndexMetadata;
DROP TABLE IF EXISTS MediaMLImageTags;
DROP TABLE IF EXISTS Needs;
DROP TABLE IF EXISTS ResourceKinds;
DROP TABLE IF EXISTS TelemetryEvent;
DROP TABLE IF EXISTS MediaKeywords;
DROP TABLE IF EXISTS MediaKeywords5;
DROP TABLE IF EXISTS MediaKeywords5_row;
DROP TABLE IF EXISTS OCRKeywords_terms;
)SQL";

const char* const dropIndexes = R"SQL(
DROP INDEX IF EXISTS FolderFromImportableResourceImportSessionRefIndex;
DROP INDEX IF EXISTS FolderFromMediaContainerGeneratedCoverMediaRefIndex;
DROP INDEX IF EXISTS FolderParentFolderRefIndex;
DROP INDEX IF EXISTS MediaFromImportableResourceImportSessionRefIndex;
DROP INDEX IF EXISTS MediaContainingFolderRefIndex;
DROP INDEX IF EXISTS MediaRootFolderRefIndex;
DROP INDEX IF EXISTS PartyFromImportableResourceImportSessionRefIndex;
DROP INDEX IF EXISTS PartySecondaryHomeLocationRefIndex;
DROP INDEX IF EXISTS PartyPrimaryHomeLocationRefIndex;
DROP INDEX IF EXISTS PartyWorkLocationRefIndex;
DROP INDEX IF EXISTS PartyPrimaryWebsiteRefIndex;
DROP INDEX IF EXISTS PartySecondaryWebsiteRefIndex;
DROP INDEX IF EXISTS PartyOtherLocationRefIndex;
DROP INDEX IF EXISTS PartyProfileMediaRefIndex;
DROP INDEX IF EXISTS PartyOriginalProfileMediaRefIndex;
DROP INDEX IF EXISTS EventFromImportableResourceImportSessionRefIndex;
DROP INDEX IF EXISTS EventFromMediaContainerGeneratedCoverMediaRefIndex;
DROP INDEX IF EXISTS EventParentEventRefIndex;
DROP INDEX IF EXISTS EventLocationRefIndex;
DROP INDEX IF EXISTS LinkSourceResourceRefIndex;
DROP INDEX IF EXISTS LinkTargetResourceRefIndex;
DROP INDEX IF EXISTS AlbumFromImportableResourceImportSessionRefIndex;
DROP INDEX IF EXISTS AlbumFromMediaContainerGeneratedCoverMediaRefIndex;
DROP INDEX IF EXISTS AlbumParentAlbumRefIndex;
DROP INDEX IF EXISTS FaceRectanglePersonRefIndex;
DROP INDEX IF EXISTS FaceRectangleMediaRefIndex;
DROP INDEX IF EXISTS MediaAlbumLinkSourceResourceRefIndex;
DROP INDEX IF EXISTS MediaAlbumLinkTargetResourceRefIndex;
DROP INDEX IF EXISTS FolderDeviceLinkFolderRefIndex;
DROP INDEX IF EXISTS PlaceCoverMediaRefIndex;
DROP INDEX IF EXISTS SharingResourceSessionRefIndex;
DROP INDEX IF EXISTS SharingResourceAssociatedResourceRefIndex;
DROP INDEX IF EXISTS MediaStarRatingIndex;
DROP INDEX IF EXISTS MediaMonthNumberIndex;
DROP INDEX IF EXISTS MediaLabelIndex;
DROP INDEX IF EXISTS MediaPhotoGeoIndex;
DROP INDEX IF EXISTS MediaIsFlaggedIndex;
DROP INDEX IF EXISTS MediaInvolvedInDuplicationIndex;
DROP INDEX IF EXISTS MediaMLHelperFaceDetectVIndex;
DROP INDEX IF EXISTS MediaMLHelperOCRDetectVIndex;
DROP INDEX IF EXISTS MediaMLHelperOcrKeywordsIndexIndex;
DROP INDEX IF EXISTS MediaMLHelperImageTaggerVIndex;
DROP INDEX IF EXISTS MediaMLHelperImageTaggerKeywordsIndexIndex;
DROP INDEX IF EXISTS MediaMLHelperImageTaggerVMIndex;
)SQL";

const char* const debugViews = R"SQL(
DROP VIEW IF EXISTS dirs;
CREATE VIEW dirs AS
WITH RECURSIVE FoldersAndChildren(Id, UniqueHash, Name, FolderName) AS (
    SELECT 0, X'', '', ''
    UNION
    SELECT DISTINCT Folder.Id, Folder.UniqueHash, FoldersAndChildren.Name || '/' || Folder.Name, Folder.Name
    FROM Folder JOIN FoldersAndChildren ON Folder.ParentFolderHash = FoldersAndChildren.UniqueHash
)
SELECT Id, UniqueHash, Name, FolderName FROM FoldersAndChildren WHERE Id != 0;
DROP VIEW IF EXISTS fdlx;
CREATE VIEW fdlx AS SELECT
    CASE WHEN SmallIntention = 1 THEN 'T' ELSE '-' END AS T,
    CASE WHEN MediumIntention = 1 THEN 'P' ELSE '-' END AS P,
    CASE WHEN LargeIntention = 1 THEN 'O' ELSE '-' END AS O,
    NetworkNode.NodeName AS DeviceName,
    CASE WHEN FolderHash = X'' THEN '/' ELSE dirs.Name END AS Folder,
    hex(FolderHash) AS HexFolderHash, FolderDeviceLink.DeviceId, FolderHash
    FROM FolderDeviceLink
    LEFT JOIN dirs ON FolderDeviceLink.FolderHash = dirs.UniqueHash
    LEFT JOIN NetworkNode ON FolderDeviceLink.DeviceId = NetworkNode.DeviceId
    ORDER BY NetworkNode.NodeName, dirs.Name;
DROP VIEW IF EXISTS fdl;
CREATE VIEW fdl AS SELECT T, P, O, DeviceName, Folder FROM fdlx;
DROP VIEW IF EXISTS nodes;
CREATE VIEW nodes AS SELECT
    CASE WHEN Nickname = '' THEN NodeName ELSE Nickname END AS Name, DeviceId, NodeName, IsThisDevice,
    CASE DeviceType
        WHEN 0 THEN 'Unknown' WHEN 65 THEN 'iPad' WHEN 66 THEN 'iPhonePod' WHEN 33 THEN 'MAC' WHEN 34 THEN 'PC'
        WHEN 35 THEN 'Shell' WHEN 67 THEN 'Android' WHEN 17 THEN 'Cloud' WHEN 18 THEN 'Amazon' WHEN 19 THEN 'Leica'
        WHEN 20 THEN 'Google' WHEN 129 THEN 'RemovableDevice' WHEN 130 THEN 'NAS' ELSE '-'
    END AS DeviceType
    FROM NetworkNode;
)SQL";

} // namespace QuozelSql
