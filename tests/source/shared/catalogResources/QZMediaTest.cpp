// Tests of the media record: its field tables against the golden table (indexes, columns, sids, types, scopes,
// the three orders), its defaults and binary JSON form with unknown members kept, copies and the companion record,
// the editing master, keywords and the text forms.
#include "QZMedia.h"
#include "QZFakeCatalog.h"
#include "QZMediaMLHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr auto U32 = FieldValueType::UInt32;
constexpr auto I32 = FieldValueType::Int32;
constexpr auto I64 = FieldValueType::Int64;
constexpr auto FLT = FieldValueType::Float;
constexpr auto DBL = FieldValueType::Double;
constexpr auto BOOL = FieldValueType::Bool;
constexpr auto TEXT = FieldValueType::Text;
constexpr auto BJS = FieldValueType::BJson;
constexpr auto FILES = FieldValueType::Files;
constexpr auto LFILES = FieldValueType::LocalFiles;
constexpr auto STR = FieldValueType::String;
constexpr auto PATH = FieldValueType::FSPath;
constexpr auto DATE = FieldValueType::DateTime;
constexpr auto HASH = FieldValueType::Hash;
constexpr auto BLOB = FieldValueType::Blob;
constexpr auto REF = FieldValueType::ResourceReference;

struct Field {
    int32_t index;
    std::string column;
    uint16_t sid;
    FieldValueType type;
    uint32_t flags; // 0 replicated, 2 local, 4 not a column, 11 identity
    friend bool operator==(const Field&, const Field&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Field& f) {
        return os << f.index << " " << f.column << " " << f.sid << " " << uint32_t(f.type) << " " << f.flags;
    }
};

// The media record's fields in field-index order.
const std::vector<Field> kFields = {
    {0, "UniqueHash", 0, HASH, 11},
    {1, "Id", 0, U32, 11},
    {2, "ImportSession", 2, REF, 0},
    {3, "Categories", 60, I64, 0},
    {4, "ImportDevice", 77, I32, 0},
    {5, "DoNotApplyCategoriesToMedia", 90, U32, 0},
    {6, "EffectiveCategories", 0, I64, 2},
    {7, "DateCreated", 8, DATE, 0},
    {8, "StarRating", 9, I32, 0},
    {9, "KeywordsStr", 10, TEXT, 0},
    {10, "FSPathChanged", 0, BOOL, 2},
    {11, "MonthNumber", 11, U32, 0},
    {12, "YearNumber", 12, U32, 0},
    {13, "Caption", 13, STR, 0},
    {14, "DayNumber", 14, U32, 0},
    {15, "Orientation", 16, U32, 0},
    {16, "SourceId", 17, TEXT, 0},
    {17, "Title", 18, STR, 0},
    {18, "Label", 19, TEXT, 0},
    {19, "Copyright", 20, TEXT, 0},
    {20, "CameraMake", 21, TEXT, 0},
    {21, "CameraModel", 22, TEXT, 0},
    {22, "CameraSerialNumber", 23, TEXT, 0},
    {23, "GpsLat", 24, DBL, 0},
    {24, "GpsLong", 25, DBL, 0},
    {25, "FileNameNoExt", 3, STR, 0},
    {26, "Aperture", 27, DBL, 0},
    {27, "Cropped", 28, BOOL, 0},
    {28, "Flash", 29, U32, 0},
    {29, "FocalLength", 30, DBL, 0},
    {30, "Iso", 31, FLT, 0},
    {31, "Lens", 32, TEXT, 0},
    {32, "HasVideo", 33, BOOL, 0},
    {33, "ShutterSpeed", 34, DBL, 0},
    {34, "Author", 35, TEXT, 0},
    {35, "IsFlagged", 36, BOOL, 0},
    {36, "IsEdited", 37, BOOL, 0},
    {37, "OfflineEditingSupport", 38, TEXT, 0},
    {38, "EditingMaster", 39, U32, 0},
    {39, "WhiteBalanceAsShotTemp", 40, FLT, 0},
    {40, "WhiteBalanceAsShotTint", 41, FLT, 0},
    {41, "DateCreatedConfidence", 42, U32, 0},
    {42, "NormalizedFileNameNoExt", 43, TEXT, 0},
    {43, "CropZoomFactor", 44, FLT, 0},
    {44, "ExposureBias", 45, FLT, 0},
    {45, "MeteringMode", 46, U32, 0},
    {46, "WhiteBalanceMode", 47, U32, 0},
    {47, "LocalFileNameNoExt", 0, STR, 2},
    {48, "ScannerFiles", 0, BJS, 2},
    {49, "LocalTempContainingFolderURL", 0, PATH, 2},
    {50, "IsInternal", 48, BOOL, 0},
    {51, "InvolvedInDuplication", 49, BOOL, 0},
    {52, "AddToCacheTime", 0, DATE, 2},
    {53, "SearchAttributes", 0, U32, 2},
    {54, "SearchPartitions", 0, U32, 2},
    {55, "AddToCacheTimeRemovable", 0, DATE, 2},
    {56, "PixelChecksumStorage", 50, BLOB, 0},
    {57, "ContainingFolder", 4, REF, 0},
    {58, "Place", 52, REF, 0},
    {59, "PlaceExtraInfo", 53, U32, 0},
    {60, "RootFolder", 5, REF, 0},
    {61, "ContainedInAlbum", 0, BOOL, 2},
    {62, "Files", 6, FILES, 0},
    {63, "LocalFiles", 0, LFILES, 2},
    {64, "NeedsId", 0, U32, 2},
    {65, "SerializedNeeds", 57, BJS, 4},
    {66, "MDLs", 58, BJS, 0},
    {67, "BYOG", 56, TEXT, 0},
    {68, "GPSPrecision", 61, U32, 0},
    {69, "DateRangeStart", 62, DATE, 0},
    {70, "DateRangeEnd", 63, DATE, 0},
    {71, "DateRangeScope", 64, TEXT, 0},
    {72, "Undated", 65, U32, 0},
    {73, "BundleManifest", 66, BJS, 0},
    {74, "Address", 67, TEXT, 0},
    {75, "City", 68, TEXT, 0},
    {76, "StateProvince", 69, TEXT, 0},
    {77, "PostalCode", 70, TEXT, 0},
    {78, "Country", 71, TEXT, 0},
    {79, "Phone", 72, TEXT, 0},
    {80, "Credit", 73, TEXT, 0},
    {81, "Email", 74, TEXT, 0},
    {82, "CopyrightInfoUrl", 75, TEXT, 0},
    {83, "SpecialInstructions", 76, TEXT, 0},
    {84, "SoftFetchPreview", 0, U32, 2},
    {85, "SoftFetchOriginal", 0, U32, 2},
    {86, "LastViewMinute", 0, U32, 2},
    {87, "AutoRanking", 0, I64, 2},
    {88, "AutoOriginalPriority", 0, U32, 2},
    {89, "PeopleCount", 0, U32, 2},
    {90, "FaceRectangleCount", 0, U32, 2},
    {91, "Purgeable", 0, BJS, 2},
    {92, "LastFileChangeWasLocal", 0, U32, 2},
    {93, "Season", 78, U32, 0},
    {94, "MediaClassification", 0, U32, 2},
    {95, "IptcEvent", 89, TEXT, 0},
    {96, "FamilySearchId", 91, TEXT, 0},
    {97, "FrameioId", 92, TEXT, 0},
    {98, "HistoricalPlace", 93, REF, 0},
};

Field fieldOf(const FieldMapping& m) {
    return {m.getFieldIndex(), m.getSqlColumnName(), m.getSid(), m.getValueType(), m.getFlags()};
}

Bytes serialize(QZPersistableObject& record, uint32_t flags) {
    QZRecordBJsonWriter writer;
    writer.Type(BJsonType::Object);
    record.serializeToJSON(writer, SerializationFlags(flags));
    writer.Type(BJsonType::End);
    return Bytes(writer.bytes().begin(), writer.bytes().end());
}

void deserialize(QZPersistableObject& record, const Bytes& bytes, uint32_t flags) {
    QZBJsonCheckedIterator it(bytes.data(), bytes.data() + bytes.size());
    QZBJsonCheckedIterator end(bytes.data() + bytes.size(), bytes.data() + bytes.size());
    record.deSerializeFromJSON(it, end, SerializationFlags(flags));
}

std::vector<uint32_t> keysOf(const Bytes& bytes) {
    std::vector<uint32_t> keys;
    QZBJsonCheckedIterator it(bytes.data(), bytes.data() + bytes.size());
    for (++it; !it.atEnd() && !(*it).isEnd(); ++it) {
        keys.push_back((*it).key());
        if ((*it).isContainerStart())
            it = it.extent();
    }
    return keys;
}

QZHash hashOf(const char* text) {
    return QZHash::computedFrom(std::string(text));
}

class QZMediaTest : public ::testing::Test {
protected:
    QZTest::FakeCatalog catalog;
};

} // namespace

TEST_F(QZMediaTest, FieldTablesMatchTheGoldenTable) {
    QZMedia media(&catalog);
    ASSERT_EQ(kFields.size(), 99u);

    std::vector<Field> byColumn = kFields;
    std::ranges::sort(byColumn, [](const Field& a, const Field& b) { return a.column < b.column; });
    std::vector<Field> actual;
    for (const FieldMapping& m : media.getFieldMappingsBySqlColumnName())
        actual.push_back(fieldOf(m));
    EXPECT_EQ(actual, byColumn);
    EXPECT_EQ(actual.front().column, "AddToCacheTime");
    EXPECT_EQ(actual.back().column, "YearNumber");

    const FieldMappings bySid = media.getFieldMappingsBySid();
    ASSERT_EQ(bySid.size(), 94u);
    for (uint16_t sid = 0; sid < bySid.size(); ++sid) {
        auto expected = std::ranges::find_if(kFields, [&](const Field& f) { return f.sid == sid && sid != 0; });
        if (expected == kFields.end())
            EXPECT_TRUE(bySid[sid].isPlaceholder()) << sid;
        else
            EXPECT_EQ(fieldOf(bySid[sid]), *expected) << sid;
    }

    std::vector<std::string> logging;
    uint16_t key = 1000;
    for (const FieldMapping& m : media.getFieldMappingsBySidForLogging()) {
        EXPECT_EQ(m.getSid(), key++) << m.getSqlColumnName();
        logging.push_back(m.getSqlColumnName());
    }
    std::vector<std::string> expectedLogging;
    for (const Field& f : byColumn)
        if (f.sid == 0)
            expectedLogging.push_back(f.column);
    EXPECT_EQ(logging, expectedLogging);
    ASSERT_EQ(logging.size(), 24u);
    EXPECT_EQ(logging[8], "Id");
    EXPECT_EQ(logging[23], "UniqueHash");
    EXPECT_EQ(QZMedia::Type->maxFieldIndex, 98);
}

TEST_F(QZMediaTest, NewRecordHoldsTheDefaultsAndWritesOnlyItsRevision) {
    QZMedia media(&catalog);
    EXPECT_FLOAT_EQ(media.getCropZoomFactor(), 1.0f);
    EXPECT_EQ(media.getImportDevice(), QZDeviceId::Empty);
    for (const FieldMapping& m : media.getFieldMappingsBySqlColumnName())
        EXPECT_TRUE(m.hasDefaultValue(media)) << m.getSqlColumnName();
    EXPECT_EQ(keysOf(serialize(media, SerializeFull)), (std::vector<uint32_t>{0}));
    EXPECT_FALSE(media.setCropZoomFactor(1.0f));
    // NaN always counts as a change.
    EXPECT_TRUE(media.setGpsLat(std::numeric_limits<double>::quiet_NaN()));
}

TEST_F(QZMediaTest, ReplicatedFormRoundTripsAndKeepsUnknownMembers) {
    QZMedia media(&catalog);
    media.setUniqueHash(hashOf("media"));
    media.setMarshalTRev(QZTRev(media.getUniqueHash(), 2, QZDeviceId(3)));
    media.setStarRating(4);
    media.setTitle(QZString(std::string("Beach")));
    media.setFileNameNoExt(QZString(std::string("IMG_0001")));
    media.setCropZoomFactor(2.5f);
    media.setGpsLat(51.5);
    media.setIsFlagged(true);
    media.setDateCreated(QZDateTime::fromUnixEpochMS(1'600'000'000'000, 0));
    media.getContainingFolder().setHash(hashOf("folder"));
    media.setNeedsId(9);                                     // local: not sent
    media.setLocalFileNameNoExt(QZString(std::string("x"))); // local: not sent

    Bytes bytes = serialize(media, SerializeReplicated);
    // Unknown members with unused sids, and one past the table, travel along unchanged.
    bytes.pop_back();
    QZRecordBJsonWriter extra;
    extra.Uint32(7, 70);
    extra.Uint32(55, 550);
    extra.Uint32(88, 880);
    extra.Uint32(200, 2000);
    bytes.insert(bytes.end(), extra.bytes().begin(), extra.bytes().end());
    bytes.push_back(Bytes{serialize(media, 0)}.back());

    QZMedia copy(&catalog);
    deserialize(copy, bytes, SerializeReplicated);
    for (const FieldMapping& m : copy.getFieldMappingsBySqlColumnName()) {
        if (!m.isLocalOnly()) {
            EXPECT_TRUE(m.isEqualFieldValue(copy, media)) << m.getSqlColumnName();
        }
    }
    EXPECT_EQ(copy.getNeedsId(), 0u);
    EXPECT_TRUE(copy.getLocalFileNameNoExt().empty());
    std::vector<uint32_t> keys = keysOf(serialize(copy, SerializeReplicated));
    for (uint32_t key : {7u, 55u, 88u, 200u})
        EXPECT_NE(std::ranges::find(keys, key), keys.end()) << key;
}

TEST_F(QZMediaTest, SerializedNeedsTravelsButIsNoColumn) {
    QZMedia media(&catalog);
    const FieldMapping* needs = media.getFieldMappingsBySqlColumnName().find("SerializedNeeds");
    ASSERT_NE(needs, nullptr);
    EXPECT_EQ(needs->getFlags() & FieldNotStored, FieldNotStored);
    EXPECT_EQ(needs->getSid(), 57);
}

TEST_F(QZMediaTest, MoveSettersMarkWithoutTheReplicatedNotice) {
    QZMedia media(&catalog);
    media.setModifiedFields({});
    media.beginPreUpsert(false);
    media.setKeywordsStr("a");
    media.setNormalizedFileNameNoExt("n");
    QZRecordBJsonWriter manifest;
    manifest.Uint32(1, 1);
    media.setBundleManifest(std::move(manifest));
    EXPECT_FALSE(media.modifiedDuringPreUpsert());
    EXPECT_TRUE(media.isFieldModified(QZMedia::kFieldKeywordsStr));
    EXPECT_TRUE(media.isFieldModified(QZMedia::kFieldBundleManifest));
    media.setStarRating(2);
    EXPECT_TRUE(media.modifiedDuringPreUpsert());
    media.endPreUpsert();
}

TEST_F(QZMediaTest, ClonesCarryTheirOwnCompanion) {
    QZMedia media(&catalog);
    media.setUniqueHash(hashOf("media"));
    media.setStarRating(3);
    auto helper = media.getMLHelper();
    helper->setOcrKeywords("sign");

    auto clone = std::static_pointer_cast<QZMedia>(media.clone());
    EXPECT_EQ(clone->getModifiedFields(), media.getModifiedFields());
    ASSERT_NE(clone->getMLHelperOrNull(), nullptr);
    EXPECT_NE(clone->getMLHelperOrNull(), helper);
    EXPECT_EQ(clone->getMLHelperOrNull()->getOcrKeywords(), "sign");
    clone->getMLHelperOrNull()->setOcrKeywords("changed");
    EXPECT_EQ(helper->getOcrKeywords(), "sign");

    auto cloned = media.cloneMedia();
    EXPECT_TRUE(cloned->getModifiedFields().none());
    EXPECT_NE(cloned->getMLHelperOrNull(), helper);

    QZMedia target(&catalog);
    target.copyFrom(&media);
    EXPECT_EQ(target.getStarRating(), 3);
    EXPECT_NE(target.getMLHelperOrNull(), helper);
    EXPECT_EQ(target.getMLHelperOrNull()->getOcrKeywords(), "sign");
}

TEST_F(QZMediaTest, CompanionIsFoundOrCreatedUnderTheDerivedHash) {
    QZMedia media(&catalog);
    EXPECT_EQ(media.getMLHelperOrNull(), nullptr); // no hash: the catalog is not asked
    auto created = media.getMLHelper();
    ASSERT_FALSE(media.getUniqueHash().empty());
    EXPECT_EQ(created->getUniqueHash(), media.getUniqueHash().subtract(1));
    EXPECT_EQ(created->getMediaHash(), media.getUniqueHash());

    QZMediaMLHelper stored(&catalog);
    stored.setMediaHash(hashOf("other"));
    stored.setFaceDetectionVersion(7u);
    ASSERT_EQ(stored.persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
              QZDBError::NoError);
    QZMedia other(&catalog);
    other.setUniqueHash(hashOf("other"));
    ASSERT_NE(other.getMLHelperOrNull(), nullptr);
    EXPECT_EQ(other.getMLHelperOrNull()->getFaceDetectionVersion(), 7u);
}

TEST_F(QZMediaTest, EditingMasterFallsBackToTheAccountChoice) {
    QZMedia media(&catalog);
    catalog.sharedConfiguration["RAWisMaster"] = "0";
    EXPECT_EQ(media.getEditingMaster(), QZMedia::EditingMasterType_NonRAW);
    catalog.sharedConfiguration["RAWisMaster"] = "1";
    EXPECT_EQ(media.getEditingMaster(), QZMedia::EditingMasterType_RAW);
    media.setEditingMaster(QZMedia::EditingMasterType_NonRAW);
    EXPECT_EQ(media.getEditingMaster(), QZMedia::EditingMasterType_NonRAW);
    QZMedia orphan(nullptr);
    EXPECT_EQ(orphan.getEditingMaster(), QZMedia::EditingMasterType_Default);
}

TEST_F(QZMediaTest, KeywordsReadAsASetAndWriteBackJoined) {
    QZMedia media(&catalog);
    media.setKeywordsStr("b , a,b");
    media.postDeSerialize(SerializationFlags(0));
    EXPECT_EQ(media.getKeywordSet(), (std::set<std::string>{"a", "b"}));
    media.preSerialize(SerializationFlags(0));
    EXPECT_EQ(media.getKeywordsStr(), "a, b");
    media.getKeywordSet().clear();
    media.preSerialize(SerializationFlags(0));
    EXPECT_EQ(media.getKeywordsStr(), "");
}

TEST_F(QZMediaTest, TextFormsPreferTheLocalName) {
    QZMedia media(&catalog);
    media.setFileNameNoExt(QZString(std::string("IMG_1")));
    EXPECT_EQ(media.getMediaFileNameNoExt().translate(), "IMG_1");
    media.setLocalFileNameNoExt(QZString(std::string("IMG_1 (2)")));
    EXPECT_EQ(media.getMediaFileNameNoExt().translate(), "IMG_1 (2)");
    QZFile& raw = media.RAWFile(true)[0];
    raw.setFormat("CR2");
    raw.setOriginalDataHash(hashOf("raw"));
    EXPECT_EQ(media.getMediaFilenameExtensions(), ".cr2");
    QZFile& nonRaw = media.nonRAWFile(true)[0];
    nonRaw.setFormat("jpg");
    nonRaw.setOriginalDataHash(hashOf("jpg"));
    EXPECT_EQ(media.getMediaFilenameExtensions(), ".(cr2, jpg)");
    media.getContainingFolder().setHash(hashOf("folder"));
    EXPECT_EQ(media.toString().rfind("IMG_1 (2).(cr2, jpg) ContainingFolder:" + hashOf("folder").toString(false), 0),
              0u);
}
