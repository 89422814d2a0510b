#include "QZLocalFiles.h"
#include "QZFileRecordTestSupport.h"

#include <gtest/gtest.h>

using QZBJsonTest::bytes;
using QZBJsonTest::FaultWatch;
using QZBJsonTest::hex;
using QZFileRecordTest::ExactBytes;
using QZFileRecordTest::written;
using Type = QZMediaFileType;

namespace {

QZHash filled(uint8_t first, uint8_t step) {
    std::array<uint8_t, 20> b{};
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(first + i * step);
    return QZHash(b);
}

const QZHash H1 = filled(1, 1);
const QZHash H2 = filled(0xAB, 0);
const QZHash H3 = filled(0x30, 2);
const std::string kH1 = "0B 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14";
const std::string kH2 = "0B AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB";

QZLocalFiles read(std::string_view hexText) {
    const ExactBytes exact(hexText);
    const QZBJsonView view = exact.view();
    return QZLocalFiles(view.get_begin(), view.get_end());
}

QZLocalFiles goldenList() {
    QZLocalFiles files;
    QZLocalFile& original = files.getOrCreateMediaFile(Type::NonRAW);
    original.setFormat("heic");
    original.setDataHash(H1);
    original.setIsDraft(true);
    original.setCropZoomFactor(0.5f);
    original.setALURL("photos://ABC/L0/001");
    original.addALURL("photos://X/1", 1000);
    original.addALURL("photos://X/2", 2000);
    original.setByocId("b1");
    original.setParseHash(H2);
    original.setFileSize(4000000);
    original.setWidth(4000);
    original.setHeight(3000);
    original.setGenVersion(3);
    files.getOrCreateMediaFile(Type::Preview).setFileSize(80000);
    files.getOrCreateMediaFile(Type::NoType).setFormat("pdf");
    return files;
}

const std::string kGolden =
    "29 2E "                                                // key 2: the records; NonRAW
    "60 00 42 07 56 80 80 80 F8 03 81 10 "                  // format 0, data hash 0, draft, crop 0.5, AL URL 1
    "88 0E 03 D0 0F 02 03 03 E8 07 02 02 0A "               // dated URLs (2000, 3), (1000, 2)
    "82 08 04 31 8F 09 00 09 3D 00 83 0A A0 1F 83 0B B8 17 82 0C 03 " // byoc 4, parse 1, size, 4000x3000, gen 3
    "6E 8F 09 80 38 01 00 "                                 // Preview of 80000 bytes
    "0E 63 FA 7F 0A "                                       // an extra record: format "pdf" (16378)
    "38 " + kH1 + " " + kH2 + " 0A "                        // key 3
    "48 05 04 68 65 69 63 "                                 // key 4: "heic", the URLs, "b1"
    "05 13 70 68 6F 74 6F 73 3A 2F 2F 41 42 43 2F 4C 30 2F 30 30 31 "
    "05 0C 70 68 6F 74 6F 73 3A 2F 2F 58 2F 31 05 0C 70 68 6F 74 6F 73 3A 2F 2F 58 2F 32 05 02 62 31 0A";

} // namespace

TEST(QZLocalFiles, GoldenBytesRoundTrip) {
    const QZLocalFiles files = goldenList();
    EXPECT_EQ(written(files), hex(bytes(kGolden)));

    const QZLocalFiles back = read(kGolden);
    EXPECT_EQ(written(back), hex(bytes(kGolden))) << "byte-exact";
    EXPECT_TRUE(back == files);
    EXPECT_FALSE(back.isModified());
    const QZLocalFile* original = back.getMediaFileOrNull(Type::NonRAW);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->getOwner(), &back);
    EXPECT_EQ(original->getFormat(), "heic");
    EXPECT_EQ(original->getDataHash(), H1);
    EXPECT_EQ(original->getParseHash(), H2);
    EXPECT_TRUE(original->getIsDraft());
    EXPECT_EQ(original->getCropZoomFactor(), 0.5f);
    EXPECT_EQ(original->getALURL(false), "photos://ABC/L0/001");
    EXPECT_EQ(original->getALURLAndDates(),
              (std::vector<std::pair<std::string, uint64_t>>{{"photos://X/2", 2000}, {"photos://X/1", 1000}}));
    EXPECT_EQ(original->getByocId(), "b1");
    EXPECT_EQ(original->getGenVersion(), 3u);
    EXPECT_EQ(back.getMediaFileOrEmpty(Type::Preview).getFormat(), "jpg");
    ASSERT_EQ(back.extraRecords().size(), 1u);
    EXPECT_EQ(back.extraRecords()[0].getFormat(), "pdf");
    EXPECT_EQ(back.getSupportMediaTypes(), NeedsBits::NonRAW | NeedsBits::Preview);
}

TEST(QZLocalFiles, StateFlagsAreStoredOneLower) {
    struct Case {
        const char* name;
        uint8_t flags;
        const char* members; // the Thumbnail record's members
    } cases[] = {
        {"none", 0x00, ""},
        {"parse attempted", 0x01, "40"},
        {"draft", 0x08, "42 07"},
        {"not parsable and hard want", 0x15, "42 14"},
        {"bit 7", 0x80, "42 7F"},
        {"all bits", 0xFF, "42 FE"},
    };
    for (const Case& c : cases) {
        const std::string doc = std::string("29 7E ") + c.members + (*c.members ? " " : "") + "0A";
        QZLocalFiles files = read(doc);
        QZLocalFile& thumbnail = files.getOrCreateMediaFile(Type::Thumbnail);
        EXPECT_EQ(thumbnail.getStateFlags(), c.flags) << c.name;
        EXPECT_EQ(written(files), c.flags ? hex(bytes(doc)) : "") << c.name;
    }
    EXPECT_EQ(read("29 7E 42 FF 0A").getMediaFileOrEmpty(Type::Thumbnail).getStateFlags(), 0) << "255 + 1 wraps";

    QZLocalFiles files;
    QZLocalFile& raw = files.getOrCreateMediaFile(Type::RAW);
    EXPECT_EQ(raw.getParsability(), QZParsability::NotAttempted);
    EXPECT_TRUE(raw.setParsability(QZParsability::NotParsable));
    EXPECT_EQ(raw.getStateFlags(), 0x05);
    EXPECT_TRUE(raw.setParsability(QZParsability::RenderParsable));
    EXPECT_EQ(raw.getStateFlags(), 0x01);
    EXPECT_FALSE(raw.setParsability(QZParsability::RenderParsable));
    EXPECT_TRUE(raw.setFaceDetectionFailed(true));
    EXPECT_TRUE(raw.setIsHardDontWant(true));
    EXPECT_TRUE(raw.setInInternalData(true));
    EXPECT_EQ(raw.getStateFlags(), 0x63);
    EXPECT_EQ(raw.getModifiedBits(), QZLocalFile::kStateFlagsModified);

    QZLocalFile& thumbnail = files.getOrCreateMediaFile(Type::Thumbnail);
    EXPECT_TRUE(thumbnail.getInInternalData());
    EXPECT_FALSE(thumbnail.setInInternalData(true));
    EXPECT_FALSE(thumbnail.isModified());
    EXPECT_TRUE(thumbnail.setInInternalDataStorage(true));
    EXPECT_EQ(thumbnail.getStateFlags(), QZLocalFile::kInInternalData);
}

TEST(QZLocalFiles, CropZoomFactorOfOneIsNotWritten) {
    QZLocalFiles files;
    QZLocalFile& raw = files.getOrCreateMediaFile(Type::RAW);
    raw.setFileSize(1);
    EXPECT_FALSE(raw.setCropZoomFactor(1.0f));
    EXPECT_EQ(written(files), "29 1E 81 09 0A");
    EXPECT_TRUE(raw.setCropZoomFactor(0.5f));
    EXPECT_EQ(raw.getModifiedBits(), QZLocalFile::kFileSizeModified | QZLocalFile::kCropZoomFactorModified);
    const QZLocalFiles back = read(written(files));
    EXPECT_EQ(back.getMediaFileOrEmpty(Type::RAW).getCropZoomFactor(), 0.5f);
}

TEST(QZLocalFiles, DatedAssetLibraryURLs) {
    QZLocalFiles files;
    QZLocalFile& raw = files.getOrCreateMediaFile(Type::RAW);
    EXPECT_FALSE(raw.hasALURL());
    EXPECT_TRUE(raw.addALURL("a", 10));
    EXPECT_TRUE(raw.addALURL("b", 30));
    EXPECT_TRUE(raw.addALURL("a", 20)) << "another time replaces the pair";
    EXPECT_FALSE(raw.addALURL("a", 20)) << "the same pair";
    EXPECT_EQ(raw.getALURLAndDates(), (std::vector<std::pair<std::string, uint64_t>>{{"b", 30}, {"a", 20}}));
    EXPECT_EQ(raw.getALURLs(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(raw.getModifiedBits(), QZLocalFile::kDatedALURLsModified);
    EXPECT_TRUE(raw.hasALURL());
    EXPECT_EQ(raw.getALURL(false), "") << "no current URL";
    EXPECT_EQ(raw.getALURL(true), "b") << "the newest";
    raw.setALURL("c");
    EXPECT_EQ(raw.getALURL(false), "c");
    EXPECT_EQ(raw.getALURLs(), (std::vector<std::string>{"c"}));

    EXPECT_FALSE(raw.removeALURL("zzz")) << "unknown text";
    EXPECT_FALSE(raw.removeALURL("c")) << "not a dated URL";
    EXPECT_TRUE(raw.removeALURL("b"));
    EXPECT_TRUE(raw.addALURL("", 5)) << "the empty URL";
    EXPECT_FALSE(raw.removeALURL("unknown")) << "an unknown text does not match the empty URL's pair";
    EXPECT_TRUE(raw.removeALURL(""));

    EXPECT_TRUE(raw.clearALURLs());
    EXPECT_FALSE(raw.hasALURL());
    EXPECT_FALSE(raw.clearALURLs());
}

TEST(QZLocalFiles, ReplacingURLsRaisesTheModifiedBitAndKeepsTheSetOrdered) {
    QZLocalFiles files = read("29 1E 88 0E 02 05 00 02 05 01 0A 0A 48 05 01 61 05 01 62 0A"); // (5, "a"), (5, "b")
    QZLocalFile& raw = files.getOrCreateMediaFile(Type::RAW);
    EXPECT_EQ(raw.getALURLs(), (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(raw.isModified());

    const auto rename = [](const std::string& from, const std::string& to) {
        return [from, to](const std::string& url, std::string& out) {
            if (url != from)
                return false;
            out = to;
            return true;
        };
    };
    EXPECT_FALSE(raw.replaceALURLs(rename("x", "y")));
    EXPECT_FALSE(raw.isModified());
    EXPECT_TRUE(raw.replaceALURLs(rename("b", "c")));
    EXPECT_EQ(raw.getModifiedBits(), QZLocalFile::kDatedALURLsModified) << "so that the change is stored";
    EXPECT_EQ(raw.getALURLAndDates(), (std::vector<std::pair<std::string, uint64_t>>{{"c", 5}, {"a", 5}}))
        << "ordered by (time, reference), newest first";
    EXPECT_TRUE(raw.replaceALURLs(rename("c", "a")));
    EXPECT_EQ(raw.getALURLAndDates(), (std::vector<std::pair<std::string, uint64_t>>{{"a", 5}}))
        << "two equal pairs fold";
}

TEST(QZLocalFiles, SlotsEmptyBlankAndFilled) {
    QZLocalFiles files;
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(files.getMediaFileOrNull(Type::Preview), nullptr);
    EXPECT_EQ(&files.getMediaFileOrEmpty(Type::Preview), &*g_emptyQZLocalFiles.getMediaFileOrNull(Type::Preview));

    files.getOrCreateMediaFile(Type::Preview);
    EXPECT_EQ(files.getModifiedBits(), QZLocalFiles::kSlotsChanged);
    EXPECT_TRUE(files.empty()) << "a blank slot is empty";
    EXPECT_EQ(written(files), "") << "and writes nothing";
    EXPECT_EQ(files.toString(), "{Preview jpg internalData notAttemptedParse}");
    EXPECT_EQ(files.getSupportMediaTypes(), NeedsBits::None);

    files.getOrCreateMediaFile(Type::Preview).setFileSize(1);
    files.getOrCreateMediaFile(Type::Thumbnail).setFileSize(1);
    EXPECT_EQ(files.getSupportMediaTypes().value(), 0x03);

    EXPECT_TRUE(files.removeMediaFileForType(Type::Preview));
    EXPECT_FALSE(files.removeMediaFileForType(Type::Preview));
    EXPECT_EQ(files.getOrCreateMediaFile(Type::Preview).getFileSize(), 0u) << "made blank again";

    struct Case {
        const char* name;
        int type;
    } outside[] = {{"NoType", 0}, {"Invalid", -1}, {"8", 8}, {"All", -2}, {"127", 127}};
    for (const Case& c : outside) {
        const auto type = static_cast<Type::Enum>(c.type);
        EXPECT_EQ(files.getMediaFileOrNull(type), nullptr) << c.name;
        EXPECT_EQ(files.getMediaFileOrEmpty(type).getType(), Type::NoType) << c.name;
        EXPECT_FALSE(files.removeMediaFileForType(type)) << c.name;
    }
    QZLocalFile& extra = files.getOrCreateMediaFile(Type::NoType);
    extra.setFormat("pdf");
    EXPECT_EQ(&files.getOrCreateMediaFile(Type::NoType), &extra) << "the first extra record";
    EXPECT_EQ(files.extraRecords().size(), 1u);

    files.clear();
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(files.tables().strings().empty());
    EXPECT_NE(files.getModifiedBits(), 0) << "clear keeps the modified bits";
}

TEST(QZLocalFiles, CopiesPointRecordsAtTheirListAndAssignmentReplacesExtras) {
    const QZLocalFiles original = goldenList();
    QZLocalFiles copy = original;
    EXPECT_EQ(copy.getMediaFileOrNull(Type::NonRAW)->getOwner(), &copy);
    EXPECT_EQ(copy.extraRecords()[0].getOwner(), &copy);
    copy.getOrCreateMediaFile(Type::NonRAW).setFormat("avif");
    EXPECT_EQ(original.getMediaFileOrEmpty(Type::NonRAW).getFormat(), "heic");

    QZLocalFiles target;
    target.getOrCreateMediaFile(Type::NoType).setFileSize(5);
    target.getOrCreateMediaFile(Type::NoType);
    target = QZLocalFiles(true);
    EXPECT_TRUE(target.extraRecords().empty());
    QZLocalFiles moved = std::move(copy);
    EXPECT_EQ(moved.getMediaFileOrNull(Type::NonRAW)->getOwner(), &moved);
    EXPECT_EQ(moved.getMediaFileOrEmpty(Type::NonRAW).getFormat(), "avif");
}

TEST(QZLocalFiles, UpdateFromTranslatesReferencesBetweenLists) {
    QZLocalFiles source;
    source.getOrCreateHashRef(H3); // so that the other list's references differ from this one's
    source.getOrCreateStringRef("pad", Type::NoType);
    QZLocalFile& from = source.getOrCreateMediaFile(Type::NonRAW);
    from.setFormat("heic");
    from.setDataHash(H1);
    from.setParseHash(H2);
    from.setLegacyALURL("legacy");
    from.addALURL("photos://X/1", 7);
    from.setALURL("current");
    from.setByocId("id");
    from.setFileSize(10);
    from.setWidth(2);
    from.setHeight(3);
    from.setGenVersion(4);
    from.setIsDraft(true);
    from.setCropZoomFactor(0.25f);

    QZLocalFiles target;
    QZLocalFile& to = target.getOrCreateMediaFile(Type::NonRAW);
    EXPECT_TRUE(to.updateFrom(from));
    EXPECT_EQ(to.getFormat(), "heic");
    EXPECT_EQ(to.getDataHash(), H1);
    EXPECT_EQ(to.getParseHash(), H2);
    EXPECT_EQ(to.getLegacyALURL(), "legacy");
    EXPECT_EQ(to.getALURLAndDates(), (std::vector<std::pair<std::string, uint64_t>>{{"photos://X/1", 7}}));
    EXPECT_EQ(to.getALURL(false), "") << "the current URL is not copied";
    EXPECT_EQ(to.getByocId(), "id");
    EXPECT_EQ(to.getFileSize(), 10u);
    EXPECT_EQ(to.getGenVersion(), 4u);
    EXPECT_TRUE(to.getIsDraft());
    EXPECT_EQ(to.getCropZoomFactor(), 0.25f);
    EXPECT_EQ(to.getModifiedBits(),
              QZLocalFile::kFormatModified | QZLocalFile::kDataHashModified | QZLocalFile::kParseHashModified |
                  QZLocalFile::kLegacyALURLModified | QZLocalFile::kDatedALURLsModified | QZLocalFile::kByocIdModified |
                  QZLocalFile::kFileSizeModified | QZLocalFile::kWidthModified | QZLocalFile::kHeightModified |
                  QZLocalFile::kGenVersionModified | QZLocalFile::kStateFlagsModified |
                  QZLocalFile::kCropZoomFactorModified)
        << "the replaced URL set raises its bit too";
    EXPECT_FALSE(to.updateFrom(from)) << "nothing left to change";

    // A slot made empty and filled again from another record starts from blank: its old content is not revived.
    QZLocalFiles fresh;
    QZLocalFile& slot = fresh.getOrCreateMediaFile(Type::NonRAW);
    slot.setALURL("stale");
    EXPECT_TRUE(fresh.removeMediaFileForType(Type::NonRAW));
    EXPECT_TRUE(slot.updateFrom(from));
    EXPECT_FALSE(slot.isSlotEmpty());
    EXPECT_EQ(slot.getALURL(false), "");
    EXPECT_FALSE(slot.updateFrom(g_emptyQZLocalFiles.getMediaFileOrEmpty(Type::NonRAW))) << "a blank record";

    // The other record's empty slot empties this one, and the list notes it so that the change is stored.
    QZLocalFiles holder = read("29 2E 81 09 0A");
    QZLocalFile& held = holder.getOrCreateMediaFile(Type::NonRAW);
    EXPECT_FALSE(holder.isModified());
    EXPECT_TRUE(held.updateFrom(QZLocalFile()));
    EXPECT_TRUE(held.isSlotEmpty());
    EXPECT_EQ(holder.getModifiedBits(), QZLocalFiles::kSlotsChanged);
    EXPECT_EQ(written(holder), "");
}

TEST(QZLocalFiles, CompactionKeepsEveryRecordResolving) {
    QZLocalFiles files;
    QZLocalFile& raw = files.getOrCreateMediaFile(Type::RAW);
    raw.setDataHash(H3);
    raw.setFormat("x3f");
    raw.addALURL("gone", 1);
    QZLocalFile& nonRaw = files.getOrCreateMediaFile(Type::NonRAW);
    nonRaw.setParseHash(H2);
    nonRaw.setBasisDataHash(H1);
    nonRaw.addALURL("u1", 1);
    nonRaw.addALURL("u2", 2);
    nonRaw.setByocId("id");
    files.getOrCreateMediaFile(Type::NoType).setDataHash(H2);
    files.getOrCreateMediaFile(Type::NoType).setLegacyALURL("legacy");
    raw.setDataHash(H1);
    raw.removeALURL("gone");
    raw.setFormat("heic");
    // Hashes H3 H2 H1, H3 unused; texts x3f gone u1 u2 id legacy heic, x3f and gone unused.
    files.compact();
    EXPECT_EQ(files.tables().hashes(), (std::vector<QZHash>{H1, H2})) << "data, basis, visual-edit, parse";
    EXPECT_EQ(files.tables().strings(), (std::vector<std::string>{"heic", "u2", "u1", "id", "legacy"}));
    EXPECT_EQ(raw.getDataHash(), H1);
    EXPECT_EQ(raw.getFormat(), "heic");
    EXPECT_EQ(nonRaw.getBasisDataHash(), H1);
    EXPECT_EQ(nonRaw.getParseHash(), H2);
    EXPECT_EQ(nonRaw.getALURLs(), (std::vector<std::string>{"u2", "u1"}));
    EXPECT_EQ(nonRaw.getByocId(), "id");
    EXPECT_EQ(files.extraRecords()[0].getDataHash(), H2) << "extra records are renumbered too";
    EXPECT_EQ(files.extraRecords()[0].getLegacyALURL(), "legacy");

    // A dated URL whose reference is an interned id is dropped when the table is rebuilt.
    QZLocalFiles interned = read("29 1E 88 0E 01 13 F5 7F 02 02 00 0A 0A 48 05 01 61 05 01 62 0A");
    interned.compact();
    EXPECT_EQ(written(interned), "29 1E 88 0E 02 02 00 0A 0A 48 05 01 61 0A");
}

TEST(QZLocalFiles, SummingAddsSizesAndEstimatesMissingRenditions) {
    QZLocalFiles first;
    first.getOrCreateMediaFile(Type::Preview).setFileSize(80000);
    first.getOrCreateMediaFile(Type::Thumbnail).setFileSize(5000);
    QZLocalFile& original = first.getOrCreateMediaFile(Type::NonRAW);
    original.setFileSize(4000000);
    original.setALURL("photos://A/L0/001");
    first.getOrCreateMediaFile(Type::NoType).setFileSize(3);
    const std::vector<uint8_t> value = QZFileRecordTest::writtenBytes(first);

    QZLocalFiles sum(true);
    sum += QZBJsonTest::view(value);
    sum += QZBJsonView(); // a media without local files
    EXPECT_EQ(sum.getMediaFileOrEmpty(Type::Preview).getFileSize(), 780000u);
    EXPECT_EQ(sum.getMediaFileOrEmpty(Type::Thumbnail).getFileSize(), 15000u);
    EXPECT_EQ(sum.getMediaFileOrEmpty(Type::Preview).getSummedSize(), 80000u);
    const QZLocalFile& nonRaw = sum.getMediaFileOrEmpty(Type::NonRAW);
    EXPECT_EQ(nonRaw.getFileSize(), 0u) << "held in the photo library";
    EXPECT_EQ(nonRaw.getPhotoLibrarySize(), 4000000u);
    EXPECT_TRUE(sum.extraRecords().empty()) << "NoType records have no slot to add to";

    QZLocalFiles fromEmpty;
    fromEmpty += QZBJsonView();
    EXPECT_EQ(fromEmpty.getModifiedBits(), QZLocalFiles::kSlotsChanged) << "the estimates fill empty slots";
    EXPECT_EQ(fromEmpty.getMediaFileOrNull(Type::Thumbnail)->getModifiedBits(), QZLocalFile::kFileSizeModified);
    EXPECT_EQ(written(fromEmpty), "29 6E 8F 09 60 AE 0A 00 7E 83 09 90 4E 0A");
}

TEST(QZLocalFiles, AssetIdFromALURL) {
    struct Case {
        const char* url;
        Type::Enum type;
        const char* id;
    } cases[] = {
        {"photos://ABC/L0/001", Type::NonRAW, "photos://ABC/L0"},
        {"mediastore://images/42.jpg", Type::NonRAW, "mediastore://images/42"},
        {"mediastore://images/42.jpg", Type::Bundle, "mediastore://images/42"},
        {"mediastore://images/42", Type::RAW, ""},
        {"file:///Users/a.jpg", Type::NonRAW, ""},
        {"photos://ABC/", Type::Bundle, "photos://ABC"},
        {"photos://ABC/x", Type::Bundle, "photos://ABC/x"},
        {"photos://", Type::Bundle, "photos:/"},
        {"PHOTOS://ABC/1", Type::NonRAW, ""},
        {"", Type::Bundle, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZLocalFiles::assetIdFromALURL(c.url, c.type), c.id) << c.url;
}

TEST(QZLocalFiles, TextForm) {
    const QZLocalFiles files = goldenList();
    EXPECT_EQ(files.getMediaFileOrEmpty(Type::NonRAW).toString(),
              "NonRAW heic draft notAttemptedParse CropZoomFactor: 0.500000 "
              "DataHash: 0102030405060708090a0b0c0d0e0f1011121314 "
              "ParseHash: abababababababababababababababababababab Size: 4000000 Width: 4000 Height: 3000 "
              "GenVersion: 3 Byoc: b1 ALURL: photos://ABC/L0/001");
    QZLocalFiles list;
    QZLocalFile& raw = list.getOrCreateMediaFile(Type::RAW);
    EXPECT_EQ(raw.toString(), "RAW dng notAttemptedParse");
    raw.setParsability(QZParsability::NotParsable);
    raw.setIsHardWant(true);
    raw.addALURL("photos://Z/1", 3);
    list.getOrCreateMediaFile(Type::XMP);
    EXPECT_EQ(list.toString(), "{RAW dng hardWant notParsable ALURL: photos://Z/1}, {XMP xmp notAttemptedParse}");
    EXPECT_EQ(QZLocalFiles().toString(), "");
}

// Documents a peer might send: each is read without a sanitizer report, and what is read is written back in a
// form that reads the same again.
TEST(QZLocalFiles, MalformedPeerDocumentsAreRejectedOrRepaired) {
    struct Case {
        const char* name;
        const char* doc;
        const char* read; // what the list writes after reading
        bool fault;
    } cases[] = {
        {"separator key 8 names no slot", "29 8E 08 81 09 1E 82 09 02 0A", "29 1E 82 09 02 0A", true},
        {"separator key 2047 names no slot", "29 FE FF 81 09 0A", "", true},
        {"members before the first separator", "29 81 09 1E 82 09 02 0A", "29 1E 82 09 02 0A", true},
        {"separator key 0 is an extra record", "29 0E 81 09 0A", "29 0E 81 09 0A", false},
        {"same slot twice: read over it", "29 1E 81 09 1E 60 0A", "29 1E 60 81 09 0A", false},
        {"size cut", "29 1E 8F 09 00 01", "", true},
        {"records object without end", "29 1E 81 09", "29 1E 81 09 0A", true},
        {"dated URL time without URL", "29 1E 88 0E 02 05 01 02 07 0A 0A", "29 1E 88 0E 02 05 01 0A 0A", false},
        {"dated URLs out of order are sorted", "29 1E 88 0E 02 05 01 02 07 02 05 0A 0A",
         "29 1E 88 0E 02 07 02 05 02 05 01 0A 0A", false},
        {"repeated dated pair folds", "29 1E 88 0E 02 05 01 02 05 01 0A 0A", "29 1E 88 0E 02 05 01 0A 0A", false},
        {"key 2 not an object stops reading", "28 0A 38 0B 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 0A",
         "", false},
        {"hash table cut", "29 1E 10 0A 38 0B 01 02", "29 1E 10 0A", true},
        {"string element not a string", "29 1E 60 0A 48 02 05 0A", "29 1E 60 0A 48 00 0A", false},
        {"tables after another member are not read", "29 1E 10 0A 52 01 48 05 01 61 0A", "29 1E 10 0A", false},
        {"unknown record member skipped", "29 1E 85 11 01 78 89 12 01 0A 60 0A", "29 1E 60 0A", false},
        {"long head cut", "29 1E 8F", "", true},
        {"the legacy URL is read but not written", "29 1E 70 60 0A", "29 1E 60 0A", false},
    };
    for (const Case& c : cases) {
        FaultWatch faults;
        const QZLocalFiles files = read(c.doc);
        EXPECT_EQ(written(files), c.read) << c.name;
        EXPECT_EQ(faults.count() != 0, c.fault) << c.name << ": " << faults.last();
    }
}

TEST(QZLocalFiles, ReadingStopsAtTheListsEnd) {
    // A list inside an object, followed by another member.
    const ExactBytes exact("09 29 1E 60 0A 48 05 01 61 0A 0A 12 07");
    const QZBJsonView view = exact.view();
    QZBJsonCheckedIterator it = view.get_begin();
    ++it;
    QZLocalFiles files;
    files.deserializeFromBJson(it, view.get_end());
    EXPECT_EQ(it.current(), exact.at(10)) << "left on the end element";
    EXPECT_EQ(files.getMediaFileOrEmpty(Type::RAW).getFormat(), "a");
}

TEST(QZLocalFiles, RandomlyDamagedListsReadSafely) {
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(bytes(kGolden));
    seeds.push_back(bytes("29 8E 08 81 09 1E 82 09 02 88 0E 02 05 01 02 07 0A 0E 60 0A 48 05 01 61 0A"));
    const std::string fault =
        QZFileRecordTest::mutationRounds(seeds, 4000, 99, [](const ExactBytes& exact) -> std::string {
            const QZBJsonView view = exact.view();
            const QZLocalFiles files(view.get_begin(), view.get_end());
            // The legacy URL is read but never written, so a record holding only it is written once as a bare
            // separator and then no more: from the second write on, writing what was read changes nothing.
            const auto rewritten = [](const std::vector<uint8_t>& b) {
                return QZFileRecordTest::writtenBytes(
                    QZLocalFiles(QZBJsonTest::view(b).get_begin(), QZBJsonTest::view(b).get_end()));
            };
            const std::vector<uint8_t> twice = rewritten(QZFileRecordTest::writtenBytes(files));
            if (rewritten(twice) != twice)
                return "reading what was written changes it";
            (void)files.toString();
            QZLocalFiles compacted = files;
            compacted.compact();
            QZLocalFiles updated;
            for (Type::Enum type : Type::typeList)
                updated.getOrCreateMediaFile(type).updateFrom(files.getMediaFileOrEmpty(type));
            QZLocalFiles sum(true);
            sum += view;
            return "";
        });
    EXPECT_EQ(fault, "");
}
