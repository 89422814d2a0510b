// Tests of the folder, folder-device link, device and device-data kinds as other devices see them: which field
// each serialisation id names (peers rely on these), the logging ids of the local fields, and binary JSON round
// trips of every kind with a member this version does not know.
#include "QZDeviceData.h"
#include "QZFakeCatalog.h"
#include "QZFolder.h"
#include "QZFolderDeviceLink.h"
#include "QZNetworkNode.h"
#include "QZPersistableObjectTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct KindIds {
    QZKindCode code;
    size_t sidSlots;
    std::map<uint16_t, std::string> bySid;   // every filled slot
    std::vector<std::string> loggingColumns; // ids 1000 upward
};

const KindIds kKinds[] = {
    {1,
     91,
     {{2, "ImportSession"},
      {3, "Name"},
      {4, "NormalizedName"},
      {5, "CoverMedia"},
      {6, "IsPrivate"},
      {7, "ParentFolder"},
      {9, "RootDeviceLabel"},
      {26, "ContainerView"},
      {60, "Categories"},
      {61, "FolderEventHash"},
      {62, "FolderEventRating"},
      {63, "FolderType"},
      {64, "SourceURL"},
      {65, "FolderSection"},
      {77, "ImportDevice"},
      {90, "DoNotApplyCategoriesToMedia"}},
     {"ALURL",
      "DirectChildContainers",
      "DirectChildMedia",
      "DirectExcludingRejectedChildMedia",
      "DirectMediaEndDate",
      "DirectMediaStartDate",
      "EffectiveCategories",
      "FSPathChanged",
      "GeneratedCoverDirty",
      "GeneratedCoverMedia",
      "HasUnhandledFiles",
      "Id",
      "InitialCoverMedia",
      "IsMissing",
      "LocalName",
      "LocalRootOrTemporaryPath",
      "RecursiveChildMedia",
      "RecursiveChildMediaEndDateTime",
      "RecursiveChildMediaStartDateTime",
      "RecursiveExcludingRejectedChildMedia",
      "UniqueHash"}},
    {3,
     26,
     {{2, "Folder"},
      {3, "DeviceId"},
      {4, "SmallIntention"},
      {5, "MediumIntention"},
      {6, "SmallKeywords"},
      {7, "SmallRatingFilter"},
      {8, "SmallStarFilter"},
      {10, "LargeIntention"},
      {11, "LargeKeywords"},
      {12, "LargeRatingFilter"},
      {13, "LargeStarFilter"},
      {15, "MediumKeywords"},
      {16, "MediumRatingFilter"},
      {17, "MediumStarFilter"},
      {22, "OverrideChildMDLs"},
      {23, "LastOverwriteTime"},
      {24, "KeepLocallyImportedPreviews"},
      {25, "KeepLocallyImportedOriginals"}},
     {"Id", "UniqueHash"}},
    {4,
     64,
     {{1, "DeviceId"},
      {2, "NodeName"},
      {3, "DeviceType"},
      {4, "DeviceCreationTime"},
      {5, "Nickname"},
      {6, "InitialBuild"},
      {7, "LongId"},
      {12, "DeviceLocation"},
      {14, "NASHash"},
      {16, "Deleted"},
      {17, "DeletedVersion"},
      {21, "FDLs"},
      {23, "Shuttle"},
      {25, "IsEncrypted"},
      {26, "ByocRootFolderId"},
      {27, "SupportTicketRequest"},
      {28, "PrioritizeLocalReplication"},
      {29, "Flags"},
      {30, "DiskFullAlertLevel"},
      {31, "LinkedFolderSettingDisabled"},
      {32, "ReservedSpace"},
      {33, "DeviceRole"},
      {34, "AutoReservedSpace"},
      {35, "KeepAllDocuments"},
      {36, "ProtectedVault"},
      {37, "CategorySchema"},
      {38, "ByocRootFolderIdV2"},
      {40, "AdditionalLimit"},
      {41, "ProtectionAbility"},
      {42, "S3Endpoint"},
      {43, "S3Id"},
      {44, "S3Key"},
      {45, "S3Region"},
      {46, "ByocFragmentUploadSizeMB"},
      {47, "SyncPolicy"},
      {48, "LimitedDevice"},
      {49, "GuestModePin"},
      {50, "EtmLevelRelease"},
      {51, "EtmLevelDebug"},
      {52, "DeviceMediaSync"},
      {53, "DeviceSyncOnDemand"},
      {54, "DeviceSyncIPV6"},
      {55, "DeviceSyncWithCloud"},
      {56, "DeviceSyncOverCellular"},
      {57, "ActiveWorkspace"},
      {58, "DeviceSyncWithQuozelDrive"},
      {59, "RegionPaths"},
      {60, "ByocScanVersion"},
      {61, "SafeDeleteBehaviour"},
      {62, "ActiveWorkflow"},
      {63, "DeviceLimitedSync"}},
     {"IsThisDevice", "ReservedSpaceLocal"}},
    {7,
     35,
     {{1, "DeviceId"},
      {3, "Build"},
      {4, "LastAccessTime"},
      {5, "Paths"},
      {6, "OS"},
      {7, "OwningNode"},
      {8, "Schema"},
      {9, "ResourceCount"},
      {10, "MediaCount"},
      {11, "Address"},
      {12, "ThumbnailSize"},
      {13, "PreviewSize"},
      {14, "OriginalSize"},
      {15, "DisabledDevices"},
      {16, "LastSupportTicketProcessed"},
      {17, "ResourceKinds"},
      {18, "ProtocolVersion"},
      {19, "LocalThumbnailSize"},
      {20, "LocalPreviewSize"},
      {21, "LocalOriginalSize"},
      {22, "Version"},
      {23, "LastStartupTime"},
      {24, "LastHidTime"},
      {25, "LastImportTime"},
      {26, "SetupOrigin"},
      {27, "IsLikelyUsingCloudMediaLibrary"},
      {28, "IsProtectionCapableDevice"},
      {29, "IsDebugBuild"},
      {30, "SessionId"},
      {31, "GitVersion"},
      {32, "SyncStatus"},
      {33, "SystemLibrarySize"},
      {34, "Invitation"}},
     {"LastFilesInSyncTime"}},
};

TEST(QZRecordKinds, SerialisationIdsAndLoggingIds) {
    QZTest::FakeCatalog catalog;
    for (const KindIds& kind : kKinds) {
        SCOPED_TRACE(PersistableObjectTypes[kind.code].className);
        auto record = PersistableObjectTypes[kind.code].factory(&catalog);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->typeName(), PersistableObjectTypes[kind.code].className);
        const FieldMappings bySid = record->getFieldMappingsBySid();
        ASSERT_EQ(bySid.size(), kind.sidSlots);
        std::map<uint16_t, std::string> filled;
        for (const FieldMapping& m : bySid)
            if (!m.isPlaceholder())
                filled[m.getSid()] = m.getSqlColumnName();
        EXPECT_EQ(filled, kind.bySid);
        std::vector<std::string> logging;
        uint16_t id = 1000;
        for (const FieldMapping& m : record->getFieldMappingsBySidForLogging()) {
            EXPECT_EQ(m.getSid(), id++);
            logging.push_back(m.getSqlColumnName());
        }
        EXPECT_EQ(logging, kind.loggingColumns);
    }
}

QZHash hashOf(const char* text) {
    return QZHash::computedFrom(std::string(text));
}

QZRecordBJsonWriter smallDocument() {
    QZRecordBJsonWriter doc;
    doc.Type(BJsonType::Object);
    doc.Uint32(1, 4194304);
    doc.Type(BJsonType::End);
    return doc;
}

const std::map<QZKindCode, std::function<void(QZPersistableObject&)>> kFill = {
    {1,
     [](QZPersistableObject& r) {
         auto& f = static_cast<QZFolder&>(r);
         f.setName(QZString(std::string("Holidays")));
         f.setIsPrivate(true);
         f.setRootDeviceLabel("USB");
         f.getParentFolder().setHash(hashOf("parent"));
         f.getCoverMedia().setHash(hashOf("cover"));
         f.setFolderEventHash(hashOf("event"));
         f.setFolderEventRating(2);
         f.setFolderType(9);
         f.setSourceURL("/import/from");
         f.setFolderSection(hashOf("section"));
         f.setContainerView(3);
         f.setImportDevice(QZDeviceId(6));
         f.setCategories(0x1234);
         f.setLocalName(QZString(std::string("local only")));
     }},
    {3,
     [](QZPersistableObject& r) {
         auto& l = static_cast<QZFolderDeviceLink&>(r);
         l.getFolder().setHash(hashOf("folder"));
         l.setDeviceId(QZDeviceId(3));
         l.setMediumIntention(2);
         l.setMediumStarFilter("4,5");
         l.setLargeKeywords("sea");
         l.setKeepLocallyImportedOriginals(true);
         l.setLastOverwriteTime(QZDateTime::fromUnixEpochMS(1'700'000'000'000, 0));
     }},
    {4,
     [](QZPersistableObject& r) {
         auto& n = static_cast<QZNetworkNode&>(r);
         n.setDeviceId(QZDeviceId(12));
         n.setNodeName(QZString(std::string("desk")));
         n.setDeviceType(34);
         n.setLongId(hashOf("long"));
         n.setFDLs(smallDocument());
         n.setReservedSpace(-5);
         n.setIsEncrypted(false);
         n.setS3Key("secret");
         n.setByocFragmentUploadSizeMB(8);
         n.setIsThisDevice(true);
     }},
    {7,
     [](QZPersistableObject& r) {
         auto& d = static_cast<QZDeviceData&>(r);
         d.setDeviceId(QZDeviceId(12));
         d.setBuild("7904");
         d.setPaths(QZDevicePaths().toBJson());
         d.setOwningNode(QZDeviceId(0));
         d.setOriginalSize(int64_t(1) << 40);
         d.setSyncStatus(3);
         d.setInvitation("{}");
         d.setLastFilesInSyncTime(QZDateTime::fromUnixEpochMS(9, 0));
     }},
};

Bytes serialize(QZPersistableObject& record, uint32_t flags) {
    QZRecordBJsonWriter writer;
    writer.Type(BJsonType::Object);
    record.serializeToJSON(writer, SerializationFlags(flags));
    writer.Type(BJsonType::End);
    return Bytes(writer.bytes().begin(), writer.bytes().end());
}

TEST(QZRecordKinds, BinaryJsonRoundTripsKeepUnknownMembersAndLocalFields) {
    QZTest::FakeCatalog catalog;
    for (const auto& [code, fill] : kFill) {
        SCOPED_TRACE(PersistableObjectTypes[code].className);
        auto source = PersistableObjectTypes[code].factory(&catalog);
        fill(*source);
        QZExtensionData unknown;
        unknown.String(1500, std::string("from a later version"));
        source->setMarshalExtensionData(std::move(unknown));
        const Bytes sent = serialize(*source, SerializeReplicated);

        auto received = PersistableObjectTypes[code].factory(&catalog);
        QZBJsonCheckedIterator it(sent.data(), sent.data() + sent.size());
        received->deSerializeFromJSON(it, QZBJsonCheckedIterator(sent.data() + sent.size(), sent.data() + sent.size()),
                                      SerializationFlags(SerializeReplicated | SerializeKeepUniqueHash));
        for (const FieldMapping& m : received->getFieldMappingsBySid()) {
            if (!m.isPlaceholder()) {
                EXPECT_TRUE(m.isEqualFieldValue(*source, *received)) << m.getSqlColumnName();
            }
        }
        for (const FieldMapping& m : received->getFieldMappingsBySidForLogging()) {
            if (m.getFlags() == FieldLocalOnly) {
                EXPECT_TRUE(m.hasDefaultValue(*received)) << m.getSqlColumnName() << " must not travel";
            }
        }
        EXPECT_EQ(serialize(*received, SerializeReplicated), sent);
    }
}

} // namespace
