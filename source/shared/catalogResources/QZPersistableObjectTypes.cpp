// The rows of the kind table and of the hash-reference table. A kind whose class is not built yet has an empty
// factory until its class joins the table.
#include "QZPersistableObjectTypes.h"

#include "QZAuditEntry.h"
#include "QZDeletedResource.h"
#include "QZDeviceData.h"
#include "QZFolder.h"
#include "QZFolderDeviceLink.h"
#include "QZForgottenResource.h"
#include "QZGhostedResource.h"
#include "QZImportSession.h"
#include "QZMedia.h"
#include "QZMediaMLHelper.h"
#include "QZNetworkNode.h"
#include "QZResourceDeviceAlert.h"
#include "QZSystem.h"
#include "QZUnknownResource.h"

namespace {

template <class T> std::shared_ptr<QZPersistableObject> make(QZCatalog* catalog, const QZPersistableObjectTypeEntry*) {
    return std::make_shared<T>(catalog);
}

enum : uint8_t { A = 1, L = 2, R = 4, F = 8, P = 16, U = 32 };

struct Row {
    QZKindCode code;
    const char* className;
    const char* tableName;
    uint8_t flags;
    int32_t replicationTable;
    int32_t maxFieldIndex;
    QZKindFactory::Function factory; // null: an empty pointer (abstract kinds, classes not built yet)
    QZKindSet kinds;                 // the own code and the ancestors'
};

// Kinds with a class name. A null factory on a concrete kind marks a class that is not built yet.
constexpr Row kRows[] = {
    {0, "QZResource", "Resource", A | R | P, 8, 1, nullptr, {0}},
    {1, "QZFolder", "Folder", R | F, 8, 36, make<QZFolder>, {1, 0, 24, 28}},
    {2, "QZMedia", "Media", R | F, 8, 98, make<QZMedia>, {2, 0, 24}},
    {3, "QZFolderDeviceLink", "FolderDeviceLink", R | F, 8, 19, make<QZFolderDeviceLink>, {3, 0}},
    {4, "QZNetworkNode", "NetworkNode", F, 2, 52, make<QZNetworkNode>, {4}},
    {5, "QZAccount", "Account", F, 1, 26, nullptr, {5}},
    {6, "QZBucketDeviceLink", "BucketDeviceLink", R | F, 8, 2, nullptr, {6, 0}},
    {7, "QZDeviceData", "DeviceData", F, 3, 33, make<QZDeviceData>, {7}},
    {8, "QZUnknownResource", "Resource", R | F | U, 8, 1, make<QZUnknownResource>, {8, 0}},
    {9, "QZSystem", "System", F, 4, 4, make<QZSystem>, {9}},
    {10, "QZAlbum", "Album", R | F, 8, 27, nullptr, {10, 0, 24, 28}},
    {11, "QZAppointment", "Event", R | F | P, 8, 43, nullptr, {11, 0, 15, 24, 28}},
    {12, "QZAuditEntry", "AuditEntry", R | F, 8, 9, make<QZAuditEntry>, {12, 0}},
    {13, "QZChannel", "Channel", A | R | P, 8, 4, nullptr, {13, 0}},
    {14, "QZRelationship", "Relationship", R | F, 8, 6, nullptr, {14, 0}},
    {15, "QZEvent", "Event", A | R | P, 8, 45, nullptr, {15, 0, 24, 28}},
    {17, "QZFacebookCheckin", "Event", R | F | P, 8, 45, nullptr, {17, 0, 15, 24, 28}},
    {18, "QZFacebookEvent", "Event", R | F | P, 8, 43, nullptr, {18, 0, 15, 24, 28}},
    {19, "QZFaceRectangle", "FaceRectangle", R | F, 8, 20, nullptr, {19, 0}},
    {20, "QZFilterHistoryItem", "FilterHistoryItem", R | F, 8, 3, nullptr, {20, 0}},
    {21, "QZParty", "Party", A | R | P, 8, 35, nullptr, {21, 0, 24}},
    {23, "QZImportSession", "ImportSession", R | F, 8, 5, make<QZImportSession>, {23, 0}},
    {24, "QZImportableResource", "", A | R | P, 8, 45, nullptr, {24, 0}},
    {25, "QZInternet", "Channel", R | F | P, 8, 3, nullptr, {25, 0, 13}},
    {26, "QZPlace", "Place", R | F, 8, 22, nullptr, {26, 0}},
    {27, "QZMediaAlbumLink", "MediaAlbumLink", R | F, 8, 9, nullptr, {27, 0}},
    {28, "QZMediaContainer", "", A | R | P, 8, 45, nullptr, {28, 0, 24}},
    {29, "QZNAS", "NAS", R | F, 8, 3, nullptr, {29, 0}},
    {30, "QZEmail", "Channel", R | F | P, 8, 3, nullptr, {30, 0, 13}},
    {31, "QZPerson", "Party", R | F | P, 8, 35, nullptr, {31, 0, 21, 24}},
    {33, "QZMessage", "Message", F, 5, 5, nullptr, {33}},
    {34, "QZUser", "User", F, 6, 3, nullptr, {34}},
    {35, "QZSharedConfiguration", "SharedConfiguration", R | F, 8, 3, nullptr, {35, 0}},
    {36, "QZTelephone", "Channel", R | F | P, 8, 4, nullptr, {36, 0, 13}},
    {37, "QZResourceDeviceAlert", "ResourceDeviceAlert", R | F, 8, 6, make<QZResourceDeviceAlert>, {37, 0}},
    {38, "QZMediaMLHelper", "MediaMLHelper", R | F, 8, 7, make<QZMediaMLHelper>, {38, 0}},
    {40, "QZSharedAlbum", "SharedAlbum", R | F, 8, 12, nullptr, {40, 0}},
    {50, "QZSharingSession", "SharingSession", R | F, 8, 6, nullptr, {50, 0}},
    {51, "QZSharingResource", "SharingResource", R | F, 8, 7, nullptr, {51, 0}},
    {64, "QZLink", "Link", L | R | F, 8, 7, nullptr, {64, 0}},
    {65, "QZResourceSupercessionLinks", "Link", L | R | F, 8, 0, nullptr, {65}},
    {66, "QZTransferDeviceLink", "Link", L | R | F, 8, 0, nullptr, {66}},
    {67, "QZAttendedPersonLinks", "Link", L | R | F, 8, 0, nullptr, {67}},
    {68, "QZRespondedPersonLinks", "Link", L | R | F, 8, 0, nullptr, {68}},
    {70, "QZFriendShipLink", "Link", L | R | F, 8, 0, nullptr, {70}},
    {71, "QZGroupMembershipLink", "Link", L | R | F, 8, 0, nullptr, {71}},
    {72, "QZBirthdayPersonLinks", "Link", L | R | F, 8, 0, nullptr, {72}},
    {73, "QZEventOrganizingPartyLinks", "Link", L | R | F, 8, 0, nullptr, {73}},
    {74, "QZInvitedPersonsLinks", "Link", L | R | F, 8, 0, nullptr, {74}},
    {75, "QZPersonAuntLinks", "Link", L | R | F, 8, 0, nullptr, {75}},
    {76, "QZPersonChildrenLinks", "Link", L | R | F, 8, 0, nullptr, {76}},
    {77, "QZPersonSiblingLinks", "Link", L | R | F, 8, 0, nullptr, {77}},
    {78, "QZPersonParentLinks", "Link", L | R | F, 8, 0, nullptr, {78}},
    {79, "QZPersonUncleLinks", "Link", L | R | F, 8, 0, nullptr, {79}},
    {80, "QZPersonGrandfatherLinks", "Link", L | R | F, 8, 0, nullptr, {80}},
    {81, "QZPersonGrandmotherLinks", "Link", L | R | F, 8, 0, nullptr, {81}},
    {82, "QZPersonCousinLinks", "Link", L | R | F, 8, 0, nullptr, {82}},
    {83, "QZPartyEventParticipation", "Link", L | R | F, 8, 0, nullptr, {83}},
    {240, "QZDeletedResource", "Resource", R | F, 8, 1, make<QZDeletedResource>, {240, 0}},
    {244, "QZForgottenResource", "Resource", R | F, 8, 1, make<QZForgottenResource>, {244, 0}},
    {248, "QZGhostedResource", "Resource", R | F, 8, 1, make<QZGhostedResource>, {248, 0}},
    {249, "QZIngestIgnoreDeviceLink", "IngestIgnoreDeviceLink", R | F, 8, 3, nullptr, {249, 0}},
};

// "Type_<n>" and "Table_<n>" of the codes without a class.
struct CodeNames {
    char className[12]{};
    char tableName[12]{};
};

constexpr void putName(char* out, const char* prefix, unsigned code) {
    size_t n = 0;
    while (prefix[n]) {
        out[n] = prefix[n];
        ++n;
    }
    char digits[3]{};
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + code % 10);
        code /= 10;
    } while (code);
    while (count)
        out[n++] = digits[--count];
}

constexpr std::array<CodeNames, kPersistableObjectTypeCount> kCodeNames = [] {
    std::array<CodeNames, kPersistableObjectTypeCount> names{};
    for (unsigned code = 0; code < kPersistableObjectTypeCount; ++code) {
        putName(names[code].className, "Type_", code);
        putName(names[code].tableName, "Table_", code);
    }
    return names;
}();

constexpr std::array<QZPersistableObjectTypeEntry, kPersistableObjectTypeCount>
buildTable(const QZPersistableObjectTypeEntry* self) {
    std::array<QZPersistableObjectTypeEntry, kPersistableObjectTypeCount> table{};
    for (unsigned code = 0; code < kPersistableObjectTypeCount; ++code) {
        QZPersistableObjectTypeEntry& entry = table[code];
        entry.kindCode = static_cast<QZKindCode>(code);
        entry.className = kCodeNames[code].className;
        entry.tableName = kCodeNames[code].tableName;
        entry.isUnknownKind = true;
        entry.replicationTable = 8;
        entry.factory = QZKindFactory(make<QZUnknownResource>, self + code);
        entry.isKindOf = QZKindSet{static_cast<QZKindCode>(code)};
    }
    for (const Row& row : kRows) {
        QZPersistableObjectTypeEntry& entry = table[row.code];
        entry.className = row.className;
        entry.tableName = row.tableName;
        entry.isAbstract = row.flags & A;
        entry.isLink = row.flags & L;
        entry.isResourceKind = row.flags & R;
        entry.isFinal = row.flags & F;
        entry.isPolymorphic = row.flags & P;
        entry.isUnknownKind = row.flags & U;
        entry.replicationTable = row.replicationTable;
        entry.maxFieldIndex = row.maxFieldIndex;
        entry.factory = QZKindFactory(row.factory, self + row.code);
        entry.isKindOf = row.kinds;
    }
    return table;
}

} // namespace

constinit const std::array<QZPersistableObjectTypeEntry, kPersistableObjectTypeCount> PersistableObjectTypeArray =
    buildTable(PersistableObjectTypeArray.data());
constinit const QZPersistableObjectTypeEntry* const PersistableObjectTypes = PersistableObjectTypeArray.data();
constinit const uint64_t PersistableObjectTypesSize = kPersistableObjectTypeCount;

constinit const std::array<QZHashReference, 39> hashReferencePairs = {{
    {1, 1, "ParentFolder", 1},
    {2, 2, "ContainingFolder", 1},
    {2, 2, "Place", 26},
    {2, 2, "RootFolder", 1},
    {21, 21, "SecondaryHomeLocation", 26},
    {21, 21, "PrimaryHomeLocation", 26},
    {21, 21, "WorkLocation", 26},
    {21, 21, "PrimaryWebsite", 25},
    {21, 21, "SecondaryWebsite", 25},
    {21, 21, "OtherLocation", 26},
    {21, 21, "ProfileMedia", 2},
    {21, 21, "OriginalProfileMedia", 2},
    {15, 15, "ParentEvent", 15},
    {15, 15, "Location", 26},
    {26, 26, "CoverMedia", 2},
    {64, 64, "SourceResource", 0},
    {64, 64, "TargetResource", 0},
    {28, 1, "CoverMedia", 2},
    {28, 15, "CoverMedia", 2},
    {28, 10, "CoverMedia", 2},
    {28, 1, "GeneratedCoverMedia", 2},
    {28, 15, "GeneratedCoverMedia", 2},
    {28, 10, "GeneratedCoverMedia", 2},
    {19, 19, "Person", 31},
    {19, 19, "Media", 2},
    {24, 1, "ImportSession", 23},
    {24, 2, "ImportSession", 23},
    {24, 21, "ImportSession", 23},
    {24, 15, "ImportSession", 23},
    {24, 10, "ImportSession", 23},
    {27, 27, "SourceResource", 2},
    {27, 27, "TargetResource", 10},
    {3, 3, "Folder", 1},
    {10, 10, "ParentAlbum", 10},
    {2, 2, "HistoricalPlace", 26},
    {14, 14, "Source", 31},
    {14, 14, "Target", 31},
    {51, 51, "AssociatedResource", 0},
    {51, 51, "Session", 50},
}};
