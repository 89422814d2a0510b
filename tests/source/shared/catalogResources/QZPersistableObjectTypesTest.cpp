// Tests of the kind table: every row against the table of kinds, the rule of the codes without a class, the
// factories, the is-a tests and the hash-reference rows.
#include "QZPersistableObjectTypes.h"
#include "QZFakeCatalog.h"
#include "QZPersistableObject.h"
#include "QZResource.h"
#include "QZSystem.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct KindRow {
    int code;
    const char* className;
    const char* tableName;
    const char* flags; // A L R F P U
    int replicationTable;
    int maxFieldIndex;
    const char* made; // type name of what the factory makes; "" for an empty pointer
    std::set<int> alsoKindOf;
};

// The kinds with a class name. Factories of classes that are not built yet give "" until their class joins.
const KindRow kKinds[] = {
    {0, "QZResource", "Resource", "ARP", 8, 1, "", {}},
    {1, "QZFolder", "Folder", "RF", 8, 36, "QZFolder", {0, 24, 28}},
    {2, "QZMedia", "Media", "RF", 8, 98, "QZMedia", {0, 24}},
    {3, "QZFolderDeviceLink", "FolderDeviceLink", "RF", 8, 19, "QZFolderDeviceLink", {0}},
    {4, "QZNetworkNode", "NetworkNode", "F", 2, 52, "QZNetworkNode", {}},
    {5, "QZAccount", "Account", "F", 1, 26, "", {}},
    {6, "QZBucketDeviceLink", "BucketDeviceLink", "RF", 8, 2, "", {0}},
    {7, "QZDeviceData", "DeviceData", "F", 3, 33, "QZDeviceData", {}},
    {8, "QZUnknownResource", "Resource", "RFU", 8, 1, "QZUnknownResource", {0}},
    {9, "QZSystem", "System", "F", 4, 4, "QZSystem", {}},
    {10, "QZAlbum", "Album", "RF", 8, 27, "", {0, 24, 28}},
    {11, "QZAppointment", "Event", "RFP", 8, 43, "", {0, 15, 24, 28}},
    {12, "QZAuditEntry", "AuditEntry", "RF", 8, 9, "QZAuditEntry", {0}},
    {13, "QZChannel", "Channel", "ARP", 8, 4, "", {0}},
    {14, "QZRelationship", "Relationship", "RF", 8, 6, "", {0}},
    {15, "QZEvent", "Event", "ARP", 8, 45, "", {0, 24, 28}},
    {17, "QZFacebookCheckin", "Event", "RFP", 8, 45, "", {0, 15, 24, 28}},
    {18, "QZFacebookEvent", "Event", "RFP", 8, 43, "", {0, 15, 24, 28}},
    {19, "QZFaceRectangle", "FaceRectangle", "RF", 8, 20, "", {0}},
    {20, "QZFilterHistoryItem", "FilterHistoryItem", "RF", 8, 3, "", {0}},
    {21, "QZParty", "Party", "ARP", 8, 35, "", {0, 24}},
    {23, "QZImportSession", "ImportSession", "RF", 8, 5, "QZImportSession", {0}},
    {24, "QZImportableResource", "", "ARP", 8, 45, "", {0}},
    {25, "QZInternet", "Channel", "RFP", 8, 3, "", {0, 13}},
    {26, "QZPlace", "Place", "RF", 8, 22, "", {0}},
    {27, "QZMediaAlbumLink", "MediaAlbumLink", "RF", 8, 9, "", {0}},
    {28, "QZMediaContainer", "", "ARP", 8, 45, "", {0, 24}},
    {29, "QZNAS", "NAS", "RF", 8, 3, "", {0}},
    {30, "QZEmail", "Channel", "RFP", 8, 3, "", {0, 13}},
    {31, "QZPerson", "Party", "RFP", 8, 35, "", {0, 21, 24}},
    {33, "QZMessage", "Message", "F", 5, 5, "", {}},
    {34, "QZUser", "User", "F", 6, 3, "", {}},
    {35, "QZSharedConfiguration", "SharedConfiguration", "RF", 8, 3, "", {0}},
    {36, "QZTelephone", "Channel", "RFP", 8, 4, "", {0, 13}},
    {37, "QZResourceDeviceAlert", "ResourceDeviceAlert", "RF", 8, 6, "QZResourceDeviceAlert", {0}},
    {38, "QZMediaMLHelper", "MediaMLHelper", "RF", 8, 7, "QZMediaMLHelper", {0}},
    {40, "QZSharedAlbum", "SharedAlbum", "RF", 8, 12, "", {0}},
    {50, "QZSharingSession", "SharingSession", "RF", 8, 6, "", {0}},
    {51, "QZSharingResource", "SharingResource", "RF", 8, 7, "", {0}},
    {64, "QZLink", "Link", "LRF", 8, 7, "", {0}},
    {65, "QZResourceSupercessionLinks", "Link", "LRF", 8, 0, "", {}},
    {66, "QZTransferDeviceLink", "Link", "LRF", 8, 0, "", {}},
    {67, "QZAttendedPersonLinks", "Link", "LRF", 8, 0, "", {}},
    {68, "QZRespondedPersonLinks", "Link", "LRF", 8, 0, "", {}},
    {70, "QZFriendShipLink", "Link", "LRF", 8, 0, "", {}},
    {71, "QZGroupMembershipLink", "Link", "LRF", 8, 0, "", {}},
    {72, "QZBirthdayPersonLinks", "Link", "LRF", 8, 0, "", {}},
    {73, "QZEventOrganizingPartyLinks", "Link", "LRF", 8, 0, "", {}},
    {74, "QZInvitedPersonsLinks", "Link", "LRF", 8, 0, "", {}},
    {75, "QZPersonAuntLinks", "Link", "LRF", 8, 0, "", {}},
    {76, "QZPersonChildrenLinks", "Link", "LRF", 8, 0, "", {}},
    {77, "QZPersonSiblingLinks", "Link", "LRF", 8, 0, "", {}},
    {78, "QZPersonParentLinks", "Link", "LRF", 8, 0, "", {}},
    {79, "QZPersonUncleLinks", "Link", "LRF", 8, 0, "", {}},
    {80, "QZPersonGrandfatherLinks", "Link", "LRF", 8, 0, "", {}},
    {81, "QZPersonGrandmotherLinks", "Link", "LRF", 8, 0, "", {}},
    {82, "QZPersonCousinLinks", "Link", "LRF", 8, 0, "", {}},
    {83, "QZPartyEventParticipation", "Link", "LRF", 8, 0, "", {}},
    {240, "QZDeletedResource", "Resource", "RF", 8, 1, "QZDeletedResource", {0}},
    {244, "QZForgottenResource", "Resource", "RF", 8, 1, "QZForgottenResource", {0}},
    {248, "QZGhostedResource", "Resource", "RF", 8, 1, "QZGhostedResource", {0}},
    {249, "QZIngestIgnoreDeviceLink", "IngestIgnoreDeviceLink", "RF", 8, 3, "", {0}},
};

std::string flagsOf(const QZPersistableObjectTypeEntry& e) {
    std::string flags;
    for (auto [set, letter] : {std::pair{e.isAbstract, 'A'},
                               {e.isLink, 'L'},
                               {e.isResourceKind, 'R'},
                               {e.isFinal, 'F'},
                               {e.isPolymorphic, 'P'},
                               {e.isUnknownKind, 'U'}})
        if (set)
            flags += letter;
    return flags;
}

const KindRow* rowOf(int code) {
    for (const KindRow& row : kKinds)
        if (row.code == code)
            return &row;
    return nullptr;
}

TEST(QZPersistableObjectTypes, EveryEntryMatchesTheTableOfKinds) {
    QZTest::FakeCatalog catalog;
    ASSERT_EQ(PersistableObjectTypesSize, 250u);
    for (int code = 0; code < 250; ++code) {
        SCOPED_TRACE(code);
        const QZPersistableObjectTypeEntry& e = PersistableObjectTypes[code];
        EXPECT_EQ(e.kindCode, code);
        const KindRow* row = rowOf(code);
        const std::string made = [&] {
            auto record = e.factory(&catalog);
            return record ? std::string(record->typeName()) : std::string();
        }();
        std::set<int> kinds;
        for (int other = 0; other < 250; ++other)
            if (other != code && e.isKindOf(&PersistableObjectTypes[other]))
                kinds.insert(other);
        EXPECT_TRUE(e.isKindOf(&e));
        if (row) {
            EXPECT_STREQ(e.className, row->className);
            EXPECT_STREQ(e.tableName, row->tableName);
            EXPECT_EQ(flagsOf(e), row->flags);
            EXPECT_EQ(e.replicationTable, row->replicationTable);
            EXPECT_EQ(e.maxFieldIndex, row->maxFieldIndex);
            EXPECT_EQ(made, row->made);
            EXPECT_EQ(kinds, row->alsoKindOf);
        } else {
            EXPECT_EQ(e.className, "Type_" + std::to_string(code));
            EXPECT_EQ(e.tableName, "Table_" + std::to_string(code));
            EXPECT_EQ(flagsOf(e), "U");
            EXPECT_EQ(e.replicationTable, 8);
            EXPECT_EQ(e.maxFieldIndex, 0);
            EXPECT_EQ(made, "QZUnknownResource");
            EXPECT_TRUE(kinds.empty());
        }
        EXPECT_LT(e.maxFieldIndex, 128);
    }
}

TEST(QZPersistableObjectTypes, LookupByCodeFallsBackToTheUnknownKind) {
    EXPECT_STREQ(QZPersistableObject::getTypeFromKindCode(2)->className, "QZMedia");
    EXPECT_EQ(QZPersistableObject::getTypeFromKindCode(250), &PersistableObjectTypes[8]);
    EXPECT_EQ(QZPersistableObject::getTypeFromKindCode(255), &PersistableObjectTypes[8]);
    EXPECT_EQ(QZPersistableObject::getTypeFromKindCode(0), QZPersistableObject::NoType);
    EXPECT_EQ(QZResource::Type, QZPersistableObject::NoType);
    EXPECT_EQ(QZSystem::Type, &PersistableObjectTypes[9]);
}

TEST(QZPersistableObjectTypes, ACopiedEntryAnswersAlike) {
    QZTest::FakeCatalog catalog;
    const QZPersistableObjectTypeEntry copy = PersistableObjectTypes[31];
    for (int other = 0; other < 250; ++other)
        EXPECT_EQ(copy.isKindOf(&PersistableObjectTypes[other]),
                  PersistableObjectTypes[31].isKindOf(&PersistableObjectTypes[other]));
    const QZPersistableObjectTypeEntry unknown = PersistableObjectTypes[16];
    EXPECT_EQ(unknown.factory(&catalog)->typeName(), "QZUnknownResource");
}

TEST(QZPersistableObjectTypes, AFactoryMakesAFreshRecordBoundToTheCatalog) {
    QZTest::FakeCatalog catalog;
    auto first = PersistableObjectTypes[12].factory(&catalog);
    auto second = PersistableObjectTypes[12].factory(&catalog);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getCatalog(), &catalog);
    EXPECT_EQ(first->getType(), &PersistableObjectTypes[12]);
    // An unknown record keeps the unknown kind, whatever code made it.
    EXPECT_EQ(PersistableObjectTypes[245].factory(&catalog)->getType(), &PersistableObjectTypes[8]);
}

TEST(QZPersistableObjectTypes, HashReferenceRowsConcernTheRightKinds) {
    ASSERT_EQ(hashReferencePairs.size(), 39u);
    EXPECT_STREQ(hashReferencePairs[0].columnName, "ParentFolder");
    EXPECT_STREQ(hashReferencePairs[38].columnName, "Session");
    auto concerned = [](int code) {
        std::set<int> rows;
        for (size_t i = 0; i < hashReferencePairs.size(); ++i)
            if (PersistableObjectTypes[code].isKindOf(&PersistableObjectTypes[hashReferencePairs[i].targetKind]))
                rows.insert(static_cast<int>(i) + 1);
        return rows;
    };
    EXPECT_TRUE(concerned(11).count(13));
    EXPECT_EQ(concerned(31), (std::set<int>{16, 17, 24, 36, 37, 38}));
    EXPECT_TRUE(concerned(70).empty());
    EXPECT_EQ(concerned(23), (std::set<int>{16, 17, 26, 27, 28, 29, 30, 38}));
}

} // namespace
