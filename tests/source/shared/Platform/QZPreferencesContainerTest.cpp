#include "QZDateTime.h"
#include "QZPreferenceKeyConstants.h"
#include "QZPreferences.h"
#include "QZTestPreferences.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using QZPreferences::CacheableVariable;
using QZPreferences::Container;
using QZPreferences::Variable;

namespace {

// Keys with one type and one default text, and the number of keys the table lists for them.
struct Group {
    const char* type;
    const char* defaultText;
    size_t count;
    std::vector<const char*> keys;
};

// Keys listed one by one with their type and default text.
struct Row {
    const char* type;
    const char* key;
    const char* defaultText;
};

const Group kGroups[] = {
    {"bool",
     "0",
     190,
     {"isRightRatingPanelOpen",
      "isWatchingCameraRoll",
      "isWatchingCameraRoll_UIToggle",
      "everHadAssetLibraryMedia",
      "showPhotoInfoOnPreview2",
      "enableMusicInSlideshow",
      "showSubEventOnlyInMonthView",
      "startSupportOptionCatalogRecovery",
      "startSupportOptionFactoryReset",
      "forceCrashpadAutoUpload",
      "uploadCatalogWithCrashReport",
      "didBeginShutdown",
      "diskfull_UseMBForVaultRecommender",
      "diskFull_UseMBForEmptyTrash",
      "notifications_UseSecondsInsteadOfDays",
      "notifications_ShowPopups2",
      "activities_ShowHidden",
      "customShaderNeedsGamma",
      "alwaysShowScrollbars",
      "useThumbsWhileScrolling",
      "calendar_includePrivateFolder_dev",
      "showUnofficialLanguages",
      "forceLanguageSelection",
      "syncBandwidth_Auto",
      "syncOverCell",
      "enableRecoverLostOriginals",
      "sync_NeverSyncFiles",
      "sync_AlwaysSyncCloudCatalog",
      "sync_PrioritizeLocalReplication2",
      "accessPoint",
      "dontScanRootsOnStartup",
      "dontScanUSBRootsOnStartup",
      "dontScanNASRootsOnStartup",
      "DontAddInitialThumbs",
      "enableHighFrequencyCloudPoll",
      "warnOnRenameToDash1",
      "breakOnRenameToDash1",
      "forceAsTouchDevice",
      "enableIndexTracing",
      "enableNasReconnect",
      "enableOldAddNasDialog",
      "dontShowNotMountingDriveDialog",
      "hasShownLimitedDeviceBanner",
      "showFileNameExtensions",
      "showFileNameInPreviewTitle",
      "useZoomSnapback",
      "facebookImportCheckinsAndEvents",
      "facebookImportPhotos",
      "alwaysShowFindEventBox",
      "connectorsEnabled",
      "recommendedAction_EverHadMedia",
      "recommendedAction_EverHadTwoScreenDevices",
      "recommendedAction_EverHadTwoDevicesInSync",
      "recommendedAction_EverHadTwoVaultsInSync",
      "exportPrintiquePublishRights",
      "exportPrintiqueShippingRegionAck",
      "syncScopeUserIntentionalySelectedLibrary",
      "syncThumbs",
      "syncPreviews",
      "syncJpegs",
      "syncRaws",
      "syncDisplayImagesAsPreviews",
      "annotateCategoryHierarchy",
      "skipSmartTagModelDownload",
      "skipSmartTagConfigDownload",
      "ocrUsePlatformEnabled",
      "imageTaggerShowScores",
      "imageTaggerShowEntireTree",
      "faceDetectionIncludeAttachedCatalogs",
      "autoAdvanceForFaceTagging_OtherViews",
      "useScreenFullScreen",
      "useScreenModeChrome",
      "forceShowFaceTagging",
      "faceDetectionPowerThrottling2",
      "showSleepPreventionDialog",
      "preventSleepWhenRunningDev",
      "alwaysAllowLooseFaceTagging",
      "enableQuozelCamera",
      "enableNoiseReduction",
      "consoleVisible",
      "flushLogsOnEveryWrite",
      "isRatingAutoNext",
      "clipHighlights",
      "clipShadows",
      "isExpanded_DetailsPanelSettingsTasks",
      "isExpanded_DetailsPanelSettingsAdvanced",
      "isExpanded_DetailsPanelDeviceSettingStorage",
      "isExpanded_DetailsPanelDeviceSettingSyncPolicy",
      "isExpanded_DetailsPanelSettingsLog",
      "isExpanded_DetailsPanelSettingsPerfSafety",
      "isExpanded_DetailsPanelSettingsGPU",
      "isExpanded_DetailsPanelSettingsImportStats",
      "isExpanded_DetailsPanelSettingsDecoderStats",
      "isExpanded_DetailsPanelSettingsTextureStats",
      "isExpanded_SyncDevices",
      "isExpanded_SyncActivities",
      "isExpanded_StoragePanel_SyncPolicyLocal",
      "isExpanded_StoragePanel_SyncPolicyAttached",
      "isExpanded_StoragePanel_FileLocations",
      "isExpanded_StoragePanel_AssociatedFiles",
      "isExpandedstoragePanel_Source",
      "isExpanded_DetailsPanelDate",
      "isExpanded_DetailsPanelSync",
      "isExpanded_DetailsPanel_Presets_ShowMore",
      "isExpanded_DetailsPanelHistogram2",
      "isExpanded_DetailsPanelLevels",
      "isExpanded_DetailsPanelVignette",
      "isExpanded_Developer",
      "showBetaSettings",
      "ms",
      "alwaysReplicateCatalog",
      "ignoreTaskPriorities",
      "alwaysStamp",
      "renderControlFrames",
      "showDeviceIDs",
      "importDialog_IsOptionExpanded",
      "runStartupScript",
      "enableFeature_Brushes",
      "noOnDemandPreviewThumb",
      "guestMode",
      "guestMode_AllowSharing",
      "guestMode_AllowRating",
      "showRatingsBar",
      "enableTTSFeature",
      "isUsingStickyZoom",
      "shuffleSlideshow",
      "slideshowShowTitleAndCaption",
      "iOS_RequestMigrationToDocuments",
      "disableBackgroundRender",
      "videoExportUseMusicDuration",
      "enablePicoThumbs",
      "dashboardPanel_Lens",
      "dashboardPanel_ImportSessions",
      "dashboardPanel_Connections",
      "dashboardPanel_Audit",
      "dashboardPanel_Tasks",
      "dashboardPanel_Keywords",
      "enableGlass",
      "googleTakeoutIsMultiThreaded",
      "s3OverrideFolderVerification",
      "ingestTemporalRAWNonRAW",
      "completedFirstRunAtSomepoint",
      "allowSkipFirstRun",
      "catalogRecovery_ForceLogin",
      "catalogRecovery_ForceDevicePicker",
      "validateSignupPassword",
      "pragmaIntegrityCheckOnStart",
      "gotIt_EditButton",
      "gotIt_Fullscreen",
      "gotIt_FullscreenImagePreview",
      "gotIt_CalendarEvent",
      "gotIt_PrivateFolderCheckbox",
      "gotIt_MoveMultipleMapPins",
      "gotIt_LargeAutoTPOCache",
      "gotIt_LockFilter",
      "gotIt_Dashboard",
      "gotIt_WebMappingProvider",
      "gotIt_DeviceSyncApply",
      "gotIt_HiLoClipping",
      "showOnce_launchAtStartup",
      "completedOnboardingTour",
      "enableClearCacheOnAutoTPO",
      "exitAppOnClose",
      "notExitingNotificationShown",
      "noMonitor",
      "useHubSpotLearnPanel",
      "hasShownLearnPanelPreference",
      "closeLearnPanel",
      "mediaLibraryCleanup_ScheduledCleanupPending",
      "mediaLibraryCleanup_IncludeDeleted",
      "iptc_isIptcEnabled",
      "deDupeFilterEntireLibrary",
      "dedupeEnableUnsafeDeletion",
      "excludeRejectedMedia",
      "uiLayoutFamilyHistory",
      "excludeSmartTagsFromSearch",
      "quozelDriveNotification",
      "quozelDriveSetupNotificationShown",
      "useLegacyStamper",
      "throttleStamper",
      "debugConnectionBJSON",
      "watchDogNoUpsertMutex",
      "watchDogUIBugCheck",
      "disableHeifDecoding",
      "networkPrivacyMode",
      "showInfoPanel_Name_Prefix",
      "showInfoPanel_Name_Middle",
      "showInfoPanel_Name_Suffix",
      "showInfoPanel_Name_OtherLast",
      "showInfoPanel_Name_Nickname"}},
    {"bool",
     "1",
     130,
     {"showAlbumSharingSyncStatus",
      "lastImportContext_IgnoreDuplicates_SD",
      "lastImportContext_IgnoreDuplicates_Folder",
      "lastImportContext_IgnoreDuplicates_Facebook",
      "lastImportContext_IgnoreDuplicates_Flickr",
      "lastImportContext_IgnoreDuplicates_IPhoto",
      "usePreviewAnimation",
      "lastShowRightPanel",
      "autoUploadCrashReport",
      "diskFull_EnforceTargetMinimumFreeSpace",
      "showCategoriesOverlay",
      "requireCloudAuth",
      "replication_UseTLS",
      "needs_HideUnparsableMedia",
      "sync_ResourceSyncEnabled",
      "sync_CloudDrive",
      "sync_syncLimitedOverCellular",
      "bandwidthInBitsPerSecond",
      "verifyFetchAndWriteUnderLock",
      "runStamper",
      "enableFileReplication",
      "spacesFirstRun",
      "spacesShowWelcomeDialog",
      "workflowsShowWelcomeDialog",
      "enableAutoPanMap",
      "useFolderContainerCover",
      "facebookImportFriends",
      "oauthUseSystemRedirect",
      "calendarAppointments",
      "calendarContacts",
      "photoFilmStripView",
      "syncOnDemand",
      "ServiceState_Replication2",
      "ServiceState_Scanner",
      "ServiceState_AlbumSharing",
      "ocrDetectionEnabled",
      "imageTaggerEnabled",
      "ServiceState_ComputerVision",
      "ServiceState_Facebook",
      "ServiceState_Flickr",
      "ServiceState_FamilySearch",
      "ServiceState_Printique",
      "ServiceState_LocationLookup",
      "ServiceState_TelemetryGather",
      "ServiceState_TelemetrySender",
      "familySearchCachePersonResults",
      "showZoomedFaceInGrid",
      "showFuzzyDatedItemsInCalendarGrid",
      "preventSleepDuringReplication",
      "isPreviewDragRatingEnabled",
      "isExpanded_DetailsPanelSettingsAccount",
      "isExpanded_ProtectionDialog_Protection",
      "isExpanded_ProtectionDialog_Other",
      "isExpanded_DetailsPanelInfo",
      "isExpanded_DetailsPanelInfoImportSource",
      "isExpanded_DetailsPanelInfoFamilyHistory",
      "isExpanded_DetailsPanel_Presets",
      "isExpanded_DetailsPanelWhiteBalance",
      "isExpanded_DetailsPanelTone",
      "isExpanded_DetailsPanelDetail",
      "isExpanded_DetailsPanelColor",
      "isExpanded_DetailsPanel_SharpenAndNoise",
      "isExpanded_DetailsPanelEdits",
      "isExpanded_DetailsPanel_Info_Keywords",
      "isExpanded_DetailsPanel_Info_SmartTags",
      "isExpanded_DetailsPanel_Info_Versions",
      "isExpanded_DetailsPanel_Info_Iptc",
      "isExpanded_DetailsPanel_Info_Categories",
      "isExpanded_DetailsPanel_Info_People",
      "isExpanded_DetailsPanel_Info_Albums",
      "isExpanded_DetailsPanel_Info_Places",
      "isExpanded_DetailsPanel_People_Date",
      "isExpanded_DetailsPanel_People_Phone",
      "isExpanded_DetailsPanel_People_Email",
      "isExpanded_DetailsPanel_People_Address",
      "isExpanded_DetailsPanel_People_Relationship",
      "isExpanded_DetailsPanel_People_FamilyHistory",
      "importDialog_AppendFolderNameToDestination",
      "importDialog_AppleLibraryAllVersions",
      "etmEnableIndent",
      "backgroundPreviewGeneration",
      "backgroundPreviewGenerationAttachedDevices",
      "backgroundPreviewGenerationAutoTPO",
      "backgroundPreviewGenerationFDL",
      "showLongRunningOperations",
      "shareAnalytics_Local",
      "showTPO2",
      "useStickyQuickFiltersPanel",
      "enableQuickFiltersSoloMode",
      "slideshowRepeat",
      "showProgressPopupAtInitialPos",
      "showImportSDPopup",
      "enableGlue_FileMover",
      "dashboardPanel_Notifications",
      "dashboardPanel_Devices",
      "dashboardPanel_FileTypes",
      "dashboardPanel_Cameras",
      "dashboardPanel_People",
      "dashboardPanel_Places",
      "googleTakeoutDoUnzip",
      "googleTakeoutDoLinkAlbums",
      "googleTakeoutDoIngest",
      "cloudDriveEnableBucketSync",
      "useSyncPanelInVadiDavavavi2",
      "enableStoragePanel",
      "threadTracker2",
      "checkPlatformSpecificUpdates",
      "checkWIXInstalledQuozelAndRemove",
      "win32FirstTimeMsixUpgradeCheck",
      "showLearnPanelOnLaunch",
      "addSyncQCShowIntroduction",
      "deDupeShowPendingMergesIntroduction",
      "deDupeShowIntroduction",
      "deDupeShowSimilarIntroduction",
      "useVerboseProgressReporting2",
      "networkAccessAllowed",
      "showQuickActionsInFolderButton",
      "showQuickActionsInCalendarButton",
      "showPhotoMoreOptionsIcon",
      "enableInboxOSIntegration",
      "allowFSGlueUpdate",
      "enableCloudSignalChannel",
      "enableIpV4",
      "enableIpV6",
      "enableMulticastSignalChannel",
      "exposeSignalChannelDevices",
      "enableSSL",
      "enableLan",
      "enableTurn",
      "xmpDeleteOrphan"}},
    {"std::string",
     "",
     92,
     {"lastImportSourceDir",
      "lastImportDestDir",
      "lastMergeDestDir",
      "lastImportContext_FolderTemplate_SD",
      "lastImportContext_FolderTemplate_Folder",
      "lastImportContext_FolderTemplate_Facebook",
      "lastImportContext_FolderTemplate_Flickr",
      "lastImportContext_FolderTemplate_IPhoto",
      "lastImportContext_FileTemplate_SD",
      "lastImportContext_FileTemplate_Folder",
      "lastImportContext_FileTemplate_Facebook",
      "lastImportContext_FileTemplate_Flickr",
      "lastImportContext_FileTemplate_IPhoto",
      "lastImportFilePathForAperture",
      "lastExportDir",
      "recentFolderHashes",
      "closedFolderSections",
      "lastCatalogPath",
      "deviceLongId",
      "nasCatalogPaths",
      "accountKey",
      "email",
      "sub",
      "refreshToken",
      "codeChallenge",
      "startInSupportOptionsMode",
      "catalogRecovery_CatalogPath",
      "catalogRecovery_ProvisionPath",
      "crashReportDescription",
      "ignoreDynamicIndex",
      "workingColorProfile",
      "InstallationIdentifier",
      "locale",
      "userSelectedLanguage",
      "mockSystemLanguage",
      "geoRegion",
      "geoRegionServerUrl",
      "geoRegionDataServerUrl",
      "authDriveUrl",
      "authShareUrl",
      "seasonVersionHash",
      "defaultProfileDisplayName",
      "connectors",
      "recommendedActions",
      "paperFormName",
      "paperFormDisplayName",
      "lastFiltersUseInETM",
      "testServerMachineName",
      "testServerName",
      "testDataSource",
      "etmLastClassEventFiltersUsed",
      "guestModePin",
      "hiddenQuickCollections",
      "slidesShow_AudioFileToPlay",
      "videoExportMusicFile",
      "videoExportLastDir",
      "googleTakeoutEditedFileKey",
      "lastLearnPanelAppVersion",
      "iptcCard_creator",
      "iptcCard_address",
      "iptcCard_city",
      "iptcCard_stateProvince",
      "iptcCard_postalCode",
      "iptcCard_country",
      "iptcCard_phone",
      "iptcCard_copyright",
      "iptcCard_credit",
      "iptcCard_email",
      "iptcCard_copyrightInfoUrl",
      "iptcCard_specialInstructions",
      "dedupeCriteria",
      "declutterCriteria",
      "cloudUrl",
      "calendar_rankings2",
      "signalServer",
      "turnServer",
      "fsBuildAvailableConnections",
      "fsRequestNewFiles",
      "fsReadItemsToReceiveFromCatalog",
      "fsSendFileRequestsToConnection",
      "fsReceiveFileRequests",
      "fsReadFileBlocks",
      "fsSendFileBlocks",
      "fsReceiveFileBlocks",
      "fsWriteFileBlocks",
      "fsWriteFileEntriesToCatalog",
      "fsSendFileNotifications",
      "fsReceiveFileNotifications",
      "fsGarbageCollect",
      "fsDebugTrace",
      "fileDeletionWhitelist",
      "bookmarkData"}},
    {"int",
     "0",
     28,
     {"maxPhotoLibraryMemoryStreamSizeMB",
      "mapViewPlaceSortOrder",
      "accountId",
      "deviceId",
      "sessionId",
      "processUncroppedXmps",
      "activeCropConstraint",
      "batchTaggingMiscSortOrder",
      "imageTaggerDownloadedModelVersionMajor",
      "imageTaggerDownloadedModelVersionMinor",
      "faceRecognitionResampleType",
      "paperSize",
      "paperDefaultSource",
      "paperOrientation",
      "showFaces",
      "testMinStorageForPreviews",
      "testMinStorageForOriginals",
      "etmDateOffset",
      "testOverrideFolderLimit",
      "testOverrideSourceFolderLimit",
      "testFailOnboardingSpaceCheck",
      "syncPanel_DelayMS",
      "videoExportResolution",
      "videoExportSortBy",
      "videoExportSortOrder",
      "videoExportTransition",
      "saveDebugTiles",
      "dbgSocketStreamSleepMS"}},
    {"int",
     "1",
     7,
     {"vaultNagging_TimeUntilNoVaultBlueBanner", "vaultNagging_TimeUntilUnsyncedOriginalsBlueBanner", "etmLevelRelease",
      "oauthExternalRedirect", "defaltCropConstraint2", "autoAdvanceForFaceTagging", "slideshowStyle"}},
    {"int",
     "-1",
     6,
     {"timelineRowCount_Years2", "timelineRowCount_Decades2", "mockNetworkAvailability", "cropConstraintWidth",
      "cropConstraintHeight", "bulkUpsertBucketCount"}},
    {"int",
     "10",
     5,
     {"diskFull_RequiredFreeSpaceInGb_SmallVault_Alert1", "etmMaxLogSizeGB", "calendarView_MaxYears", "consoleFontSize",
      "bucketFill"}},
    {"int",
     "2",
     5,
     {"calendarMaxEventRows", "faceRecognitionMode", "familySearchTreeParentDepth", "familySearchTreeChildDepth",
      "familySearchTreeAffinalDepth"}},
    {"unsigned int",
     "0",
     23,
     {"lastAlbumPicked",
      "lastEventPicked",
      "lastFolderDestination_ImportFromSD",
      "lastFolderDestination_ImportFromCamera",
      "lastFolderDestination_ImportFromFolder",
      "lastFolderDestination_ImportFromFiles",
      "lastFolderDestination_ImportFromFacebook",
      "lastFolderDestination_ImportFromInstagram",
      "lastFolderDestination_ImportFromFrameIO",
      "lastFolderDestination_ImportFromFlickr",
      "lastFolderDestination_ImportFromIPhoto",
      "lastFolderDestination_MoveTo",
      "lastFolderDestination_FilterBy",
      "lastFolderDestination_WatermarkImage",
      "catalogCheckLevel",
      "clickorTapEventActionToPerform",
      "syncPanelShowDevices",
      "pageLayoutSize",
      "pageLayoutFit",
      "videoExportOverlay",
      "lastCreatedEventId",
      "dashboardActionAlertHash",
      "fsInducedErrors"}},
    {"long long",
     "0",
     12,
     {"diskFull_DateTimeStorageFullRedBanner", "vaultNagging_DateTimeHasOneVault",
      "vaultNagging_DateTimeOutOfSyncVault", "vaultNagging_DateTimeNoVaultBlueBanner",
      "vaultNagging_DateTimeNoVaultTopBanner", "vaultNagging_DateTimeUnsyncedOriginalsBlueBanner",
      "dateTimeCellularNotificationDismissed", "cloudDriveDateTimeQuotaBanner_Google",
      "cloudDriveDateTimeQuotaBanner_Microsoft", "lastHidTime", "useVerboseProgressReportingDateTime",
      "quozelDriveFullNotificationLastShowTime"}},
    {"float",
     "0",
     9,
     {"carouselMapLatitude", "carouselMapLongitude", "carouselMapZoom", "paperWidth", "paperLength", "lastDialogPosX",
      "lastDialogPosY", "lastProgressDialogPosX", "lastProgressDialogPosY"}},
    {"Json::Value",
     "null\n",
     15,
     {"exportFile", "exportEmail", "exportClipboard", "exportMessages", "exportNearField", "exportFacebook",
      "exportFrameIO", "exportViewbug", "exportFlickr", "exportFamilySearch", "exportInstagram", "exportPrintique",
      "exportPrint", "exportAlbumSharing", "dummyJson"}},
};

const Row kOtherDefaults[] = {
    {"std::string", "levelsColorProfile", "gamma"},
    {"std::string", "histogramColorProfile", "gamma"},
    {"std::string", "mapStyle", "bright"},
    {"std::string", "lastConsoleCommands", "select cout(*) from Media"},
    {"std::string", "Test", "TestValue"},
    {"std::string", "s3regionDefaultValue", "us-east-1"},
    {"std::string", "networkState", "{}"},
    {"std::string", "testServerPort", "1234"},
    {"int", "glassBlurr", "3"},
    {"int", "albumUploadRetryCount", "5"},
    {"int", "maxDirectInListSize", "5"},
    {"int", "syncBandwidth_Incoming", "6"},
    {"int", "syncBandwidth_Outgoing", "6"},
    {"int", "vaultNagging_TimeUntilOutOfSyncVaultAlert", "7"},
    {"int", "cdtActiveLockThrottleSeconds", "12"},
    {"int", "vaultNagging_TimeUntilOneVaultAlert", "14"},
    {"int", "diskFull_RequiredFreeSpaceInGb_SmallVault_Alert2", "20"},
    {"int", "maxDynamicIndexes", "20"},
    {"int", "calendarView_MaxMonths", "24"},
    {"int", "albumUploadRetryTimeout", "30"},
    {"int", "consoleHeightPercentage", "40"},
    {"int", "diskFull_RequiredFreeSpaceInGb_SmallVault_Alert3", "50"},
    {"int", "cdtCommitResumableURLGracePeriodInSeconds", "60"},
    {"int", "cdtOrphanCheckSeconds", "60"},
    {"int", "cdtIdleLockThrottleSeconds", "60"},
    {"int", "diskFull_RequiredFreeSpaceInGb_BigVault_Alert1", "100"},
    {"int", "catalogRecovery_SyncTimeout", "120"},
    {"int", "diskFull_RequiredFreeSpaceInGb_BigVault_Alert2", "150"},
    {"int", "calendarView_MaxDays", "180"},
    {"int", "diskFull_RequiredFreeSpaceInGb_BigVault_Alert3", "200"},
    {"int", "pageMarginLeft", "250"},
    {"int", "pageMarginRight", "250"},
    {"int", "pageMarginTop", "560"},
    {"int", "pageMarginBottom", "560"},
    {"int", "diskFull_RequiredForBigVaultInGb", "1024"},
    {"int", "timedLockDurationMS", "2500"},
    {"int", "deviceIconRefreshTime", "8500"},
    {"int", "analysis_limit", "10000"},
    {"unsigned int", "UXChoice", "2"},
    {"unsigned int", "networkTickInterval", "2"},
    {"unsigned int", "echoTimeout", "5"},
    {"unsigned int", "fsProcessMessageQueueSize", "8"},
    {"unsigned int", "fsRefreshInboundMessageQueueSize", "12"},
    {"unsigned int", "idleTimeout", "15"},
    {"unsigned int", "fsMaxErrorCountOnItem", "20"},
    {"unsigned int", "small_Normal_Large2", "30"},
    {"unsigned int", "fsRetrySecondsPerError", "30"},
    {"unsigned int", "fsFilesToEvaluate", "32"},
    {"unsigned int", "fsNewConnectionSettleTime", "2000"},
    {"unsigned int", "staggerMediaCountUpdate", "2000"},
    {"unsigned int", "watchDogUITimeOut2", "2500"},
    {"unsigned int", "staggerGetMerkleTree", "3000"},
    {"unsigned int", "staggerFaceRectangle", "6000"},
    {"unsigned int", "textFileParseCharacterLimit", "10000"},
    {"unsigned int", "fsMinEffectiveChunkSize", "16384"},
    {"unsigned int", "fsMaxBlockSize", "2097152"},
    {"unsigned int", "fsMaxSendMessageQueue", "4194304"},
    {"unsigned int", "fsMaxReceiveFillSize", "4194304"},
    {"unsigned int", "fsMaxSizeToReadFromDisk", "8388608"},
    {"unsigned int", "fsMaxReceiveMessageQueue", "16777216"},
    {"unsigned int", "fsMaxAttachedReceiveFillSize", "33554432"},
    {"unsigned int", "detailPanelSyncViewMode", "4294967295"},
    {"long long", "mockCloudStorageLimit", "-1"},
    {"long long", "sourceURLMinimumScanTimeSeconds", "45"},
    {"long long", "sourceURLActiveScanTimeSeconds", "60"},
    {"long long", "sourceURLIdleScanTimeSeconds", "600"},
    {"long long", "cdtFragmentUploadSizeKB", "10240"},
    {"long long", "cdtMinimumResumableUploadSizeKB", "32768"},
    {"long long", "mediaLibraryCleanup_RepeatAutoMs", "2592000000"},
    {"long long", "mediaLibraryCleanup_OlderThanMs", "2592000000"},
    {"unsigned long", "maxLanTimeoutExtensions", "2"},
    {"unsigned long", "maxSSlTimeoutExtensions", "5"},
    {"unsigned long", "maxTurnSocketTimeoutExtensions", "5"},
    {"unsigned long", "sslTimeoutExtension", "10000"},
    {"unsigned long", "lanTimeoutExtension", "10000"},
    {"unsigned long long", "multicastSignalChannelLatency", "500"},
    {"unsigned long long", "cloudSignalChannelLatency", "500"},
    {"unsigned long long", "lanSocketTimeout", "1000"},
    {"unsigned long long", "lanSocketTimeoutExtension", "2000"},
    {"unsigned long long", "turnSocketTimeout", "2000"},
    {"unsigned long long", "turnSocketTimeoutExtension", "5000"},
    {"unsigned long long", "turnTimeout", "8000"},
    {"unsigned long long", "sslTimeout", "10000"},
    {"unsigned long long", "lanTimeout", "10000"},
    {"unsigned long long", "turnTimeoutExtension", "20000"},
    {"unsigned long long", "internetConnectTimeout", "30000"},
    {"unsigned long long", "lanListenTimeout", "30000"},
    {"unsigned short", "multicastSignalChannelPort", "42025"},
    {"unsigned short", "lanListenPort", "42043"},
    {"float", "slideShow_DurationTransition", "0.5"},
    {"float", "videoExportTransitionDuration", "0.5"},
    {"float", "glassAlpha", "0.74"},
    {"float", "textPreviewFontScale", "1"},
    {"float", "paperScalingFactor", "1"},
    {"float", "videoExportPhotoDuration", "1"},
    {"float", "brushRadius", "5"},
    {"float", "slideShow_DurationShowPhoto", "5"},
    {"float", "redEyeRadius", "15"},
    {"float", "quickFoldersHeightPercentage", "33"},
    {"float", "mapTileCacheSizeMB", "1000"},
    {"Json::Value", "profiles", "\"\"\n"},
    {"QZString", "lastSearchTextUsed", ""},
    {"QZString", "guestDeviceCategoryName", ""},
    {"BJsonWriter", "dummyBjson", ""},
    {"StringSet", "folderExcludeList", ""},
    {"StringSet", "fileExcludeList", ""},
    {"StringSet", "ignorePhotoKitTypes", "115"},
    {"StringMap", "defaultExtensionToAppPath", "{}\n"},
};

const std::vector<std::string> kNetworkKeys = {"signalServer",
                                               "enableCloudSignalChannel",
                                               "enableIpV4",
                                               "enableIpV6",
                                               "enableMulticastSignalChannel",
                                               "multicastSignalChannelPort",
                                               "idleTimeout",
                                               "echoTimeout",
                                               "networkTickInterval",
                                               "networkState",
                                               "multicastSignalChannelLatency",
                                               "cloudSignalChannelLatency",
                                               "internetConnectTimeout",
                                               "exposeSignalChannelDevices",
                                               "enableSSL",
                                               "sslTimeout",
                                               "maxSSlTimeoutExtensions",
                                               "sslTimeoutExtension",
                                               "enableLan",
                                               "lanTimeout",
                                               "lanSocketTimeout",
                                               "maxLanTimeoutExtensions",
                                               "lanTimeoutExtension",
                                               "lanSocketTimeoutExtension",
                                               "lanListenPort",
                                               "lanListenTimeout",
                                               "enableTurn",
                                               "turnTimeout",
                                               "turnSocketTimeout",
                                               "maxTurnSocketTimeoutExtensions",
                                               "turnTimeoutExtension",
                                               "turnSocketTimeoutExtension",
                                               "turnServer",
                                               "fsNewConnectionSettleTime",
                                               "fsMaxBlockSize",
                                               "fsFilesToEvaluate",
                                               "fsMaxSendMessageQueue",
                                               "fsMaxReceiveMessageQueue",
                                               "fsMaxReceiveFillSize",
                                               "fsMaxAttachedReceiveFillSize",
                                               "fsMaxSizeToReadFromDisk",
                                               "fsMinEffectiveChunkSize",
                                               "fsRefreshInboundMessageQueueSize",
                                               "fsProcessMessageQueueSize",
                                               "fsMaxErrorCountOnItem",
                                               "fsRetrySecondsPerError",
                                               "fsInducedErrors",
                                               "fsBuildAvailableConnections",
                                               "fsRequestNewFiles",
                                               "fsReadItemsToReceiveFromCatalog",
                                               "fsSendFileRequestsToConnection",
                                               "fsReceiveFileRequests",
                                               "fsReadFileBlocks",
                                               "fsSendFileBlocks",
                                               "fsReceiveFileBlocks",
                                               "fsWriteFileBlocks",
                                               "fsWriteFileEntriesToCatalog",
                                               "fsSendFileNotifications",
                                               "fsReceiveFileNotifications",
                                               "fsGarbageCollect",
                                               "fsDebugTrace"};

// Computed when the container is built.
const Row kComputedDefaults[] = {
    {"int", "catalogRecovery_DeviceType", "65535"},
    {"int", "ongoingVaultMigration_sourceDeviceId", "65535"},
    {"int", "ongoingVaultMigration_targetDeviceId", "65535"},
    {"long long", "lastMediaLibraryScanTimeMs", "-9223372036854775807"},
};
const char* const kNextCleanupKey = "mediaLibraryCleanup_NextCleanupTimeMs";
constexpr long long kThirtyDaysMs = 2592000000LL;

template <typename T> bool is(const CacheableVariable* variable) {
    return dynamic_cast<const Variable<T>*>(variable) != nullptr;
}

// The value type of a registered variable, named as in the tables above.
std::string typeOf(const CacheableVariable* variable) {
    if (is<bool>(variable))
        return "bool";
    if (is<int>(variable))
        return "int";
    if (is<unsigned int>(variable))
        return "unsigned int";
    if (is<long long>(variable))
        return "long long";
    if (is<unsigned long>(variable))
        return "unsigned long";
    if (is<unsigned long long>(variable))
        return "unsigned long long";
    if (is<unsigned short>(variable))
        return "unsigned short";
    if (is<float>(variable))
        return "float";
    if (is<std::string>(variable))
        return "std::string";
    if (is<QZString>(variable))
        return "QZString";
    if (is<Json::Value>(variable))
        return "Json::Value";
    if (is<QZPreferences::BJsonWriter>(variable))
        return "BJsonWriter";
    if (is<QZPreferences::StringSet>(variable))
        return "StringSet";
    if (is<QZPreferences::StringMap>(variable))
        return "StringMap";
    return "?";
}

class QZPreferencesContainerTest : public ::testing::Test {
protected:
    QZTest::RecordingAccessor store;
    Container prefs{&store};
};

} // namespace

TEST_F(QZPreferencesContainerTest, EveryKeyIsRegisteredWithItsTypeAndDefault) {
    std::set<std::string> expected;
    auto check = [&](const char* type, const char* key, const std::string& defaultText) {
        EXPECT_TRUE(expected.insert(key).second) << key << " is listed twice";
        auto it = prefs.getVariables().find(key);
        ASSERT_NE(it, prefs.getVariables().end()) << key;
        EXPECT_EQ(it->second->getKey(), key);
        EXPECT_EQ(typeOf(it->second), type) << key;
        EXPECT_EQ(it->second->getDefaultValueAsString(), defaultText) << key;
        EXPECT_EQ(prefs.getValueForKey(key), defaultText) << key << ": a fresh store answers the default";
    };
    for (const Group& group : kGroups) {
        EXPECT_EQ(group.keys.size(), group.count) << group.type << " " << group.defaultText;
        for (const char* key : group.keys)
            check(group.type, key, group.defaultText);
    }
    for (const Row& row : kOtherDefaults)
        check(row.type, row.key, row.defaultText);
    for (const Row& row : kComputedDefaults)
        check(row.type, row.key, row.defaultText);
    expected.insert(kNextCleanupKey);
    EXPECT_EQ(expected.size(), 635u);
    for (const auto& [key, variable] : prefs.getVariables())
        EXPECT_TRUE(expected.count(key)) << key << " is not in the table";
    EXPECT_EQ(prefs.getVariables().size(), 635u);
    EXPECT_TRUE(store.values.empty() && store.writes.empty());
}

TEST_F(QZPreferencesContainerTest, TypedDefaultsReadBack) {
    EXPECT_FLOAT_EQ(prefs.glassAlpha.get(), 0.74f);
    EXPECT_EQ(prefs.lanListenPort.get(), 42043);
    EXPECT_EQ(prefs.detailPanelSyncViewMode.get(), 4294967295u);
    EXPECT_EQ(prefs.bulkUpsertBucketCount.get(), -1);
    EXPECT_EQ(prefs.mediaLibraryCleanup_OlderThanMs.get(), 2592000000LL);
    EXPECT_EQ(prefs.lastMediaLibraryScanTimeMs.get(), QZDateTime::min().time);
    EXPECT_EQ(prefs.profiles.get(), Json::Value(""));
    EXPECT_TRUE(prefs.exportFile.get().isNull());
    EXPECT_EQ(prefs.ignorePhotoKitTypes.get().size(), 1u);
    EXPECT_EQ(*prefs.ignorePhotoKitTypes.get().begin(), "115");
    EXPECT_TRUE(prefs.defaultExtensionToAppPath.get().empty());
    EXPECT_EQ(prefs.lastSearchTextUsed.get().translate(), "");
    EXPECT_EQ(prefs.lastConsoleCommands.get(), "select cout(*) from Media");
    EXPECT_TRUE(prefs.ServiceState_TelemetrySender.get());
}

TEST(QZPreferencesContainer, NextCleanupIsThirtyDaysAfterConstruction) {
    QZTest::RecordingAccessor store;
    long long before = QZDateTime::utcNow().time;
    Container prefs(&store);
    long long after = QZDateTime::utcNow().time;
    long long next = prefs.mediaLibraryCleanup_NextCleanupTimeMs.get();
    EXPECT_GE(next, before + kThirtyDaysMs);
    EXPECT_LE(next, after + kThirtyDaysMs);
}

TEST_F(QZPreferencesContainerTest, SharedKeyConstantsNameTheirVariables) {
    struct Case {
        const char* constant;
        const Variable<bool>& variable;
    } cases[] = {
        {SETTINGS_CALENDAR_APPOINTMENTS, prefs.calendarAppointments},
        {SETTINGS_CALENDAR_CONTACTS, prefs.calendarContacts},
        {ID_ServiceState_Replication, prefs.ServiceState_Replication2},
        {ID_ServiceState_Scanner, prefs.ServiceState_Scanner},
        {ID_ServiceState_AlbumSharing, prefs.ServiceState_AlbumSharing},
        {ID_ServiceState_ComputerVision, prefs.ServiceState_ComputerVision},
        {ID_ServiceState_Facebook, prefs.ServiceState_Facebook},
        {ID_ServiceState_Flickr, prefs.ServiceState_Flickr},
        {ID_ServiceState_FamilySearch, prefs.ServiceState_FamilySearch},
        {ID_ServiceState_Printique, prefs.ServiceState_Printique},
        {ID_ServiceState_LocationLookup, prefs.ServiceState_LocationLookup},
        {ID_ServiceState_TelemetryGather, prefs.ServiceState_TelemetryGather},
        {ID_ServiceState_TelemetrySender, prefs.ServiceState_TelemetrySender},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.variable.getKey(), c.constant);
        EXPECT_EQ(c.variable.getDefaultValueAsString(), "1");
    }
}

TEST_F(QZPreferencesContainerTest, NetworkVariablesInOrderAndTheirReset) {
    std::vector<std::string> keys;
    for (const CacheableVariable* variable : prefs.networkVariables)
        keys.push_back(variable->getKey());
    EXPECT_EQ(keys, kNetworkKeys);

    prefs.lanListenPort.set(5000);
    prefs.signalServer.set("signal.example");
    prefs.glassAlpha.set(0.5f);
    for (CacheableVariable* variable : prefs.networkVariables)
        variable->reset();
    EXPECT_EQ(prefs.lanListenPort.get(), 42043);
    EXPECT_EQ(prefs.signalServer.get(), "");
    EXPECT_FLOAT_EQ(prefs.glassAlpha.get(), 0.5f) << "keys outside the network list stay";
    EXPECT_EQ(store.values, (std::map<std::string, std::string>{{"glassAlpha", "0.5"}}));
}

TEST_F(QZPreferencesContainerTest, EducationHintsSwitchTogether) {
    prefs.setAllActiveEducation(true);
    EXPECT_TRUE(prefs.gotIt_LockFilter.get());
    EXPECT_TRUE(prefs.gotIt_DeviceSyncApply.get());
    EXPECT_FALSE(prefs.gotIt_HiLoClipping.get());
    EXPECT_FALSE(prefs.spacesShowWelcomeDialog.get());
    EXPECT_FALSE(prefs.deDupeShowPendingMergesIntroduction.get());
    EXPECT_EQ(store.writes.size(), 17u) << "eleven flags went on, six went off; gotIt_HiLoClipping was off already";

    store.writes.clear();
    prefs.setAllActiveEducation(false);
    EXPECT_FALSE(prefs.gotIt_LockFilter.get());
    EXPECT_TRUE(prefs.gotIt_HiLoClipping.get());
    EXPECT_TRUE(prefs.workflowsShowWelcomeDialog.get());
    EXPECT_EQ(store.writes.size(), 18u);
    store.writes.clear();
    prefs.setAllActiveEducation(false);
    EXPECT_TRUE(store.writes.empty()) << "only changed values are written";
}

TEST_F(QZPreferencesContainerTest, ClosedFolderSections) {
    const QZHash a = QZHash::fromHashString("00112233445566778899aabbccddeeff01234567");
    const QZHash b = QZHash::fromHashString("ffeeddccbbaa99887766554433221100fedcba98");
    store.values["closedFolderSections"] = "not-a-hash";
    prefs.closeFolderSection(b, true);
    prefs.closeFolderSection(a, true);
    prefs.closeFolderSection(a, true);
    EXPECT_EQ(prefs.closedFolderSections.get(), a.toString(false) + ";" + b.toString(false) + ";not-a-hash");
    EXPECT_TRUE(prefs.isFolderSectionClosed(a));
    prefs.closeFolderSection(b, false);
    EXPECT_FALSE(prefs.isFolderSectionClosed(b));
    size_t writes = store.writes.size();
    prefs.closeFolderSection(b, false);
    EXPECT_EQ(store.writes.size(), writes) << "removing an absent section changes nothing";
    EXPECT_EQ(store.values["closedFolderSections"], a.toString(false) + ";not-a-hash");
}

TEST_F(QZPreferencesContainerTest, SecretsAreNeverListed) {
    prefs.refreshToken.set("token");
    prefs.guestModePin.set("4711");
    prefs.email.set("ann@example.org");
    std::map<std::string, std::string> listed = prefs.getPreferenceValues(true);
    EXPECT_EQ(listed.count("refreshToken"), 0u);
    EXPECT_EQ(listed.count("guestModePin"), 0u);
    EXPECT_EQ(listed.at("email"), "ann@example.org");
    EXPECT_EQ(listed.size(), 633u);
}

TEST_F(QZPreferencesContainerTest, ResetsOfTheWholeTable) {
    prefs.defaultProfileDisplayName.set("Work");
    prefs.testServerName.set("server");
    prefs.lanListenPort.set(1);
    prefs.reset(false);
    EXPECT_EQ(store.values, (std::map<std::string, std::string>{{"testServerName", "server"}}));
    prefs.defaultProfileDisplayName.set("Work");
    prefs.reset(true);
    EXPECT_EQ(store.values, (std::map<std::string, std::string>{{"defaultProfileDisplayName", "Work"}}));
}
