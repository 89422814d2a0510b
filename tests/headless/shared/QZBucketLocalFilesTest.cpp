#include "QZBucketLocalFiles.h"
#include "QZFileRecordTestSupport.h"

#include <gtest/gtest.h>

using QZBJsonTest::bytes;
using QZBJsonTest::FaultWatch;
using QZBJsonTest::hex;
using QZFileRecordTest::ExactBytes;
using Type = QZMediaFileType;

namespace {

QZHash repeated(uint8_t b) {
    std::array<uint8_t, 20> bytes{};
    bytes.fill(b);
    return QZHash(bytes);
}

const QZHash M1 = repeated(0x11);
const QZHash M2 = repeated(0x22);
const QZHash M3 = repeated(0x33);
const std::string kM1 = "1B 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11";
const std::string kM2 = "1B 22 22 22 22 22 22 22 22 22 22 22 22 22 22 22 22 22 22 22 22";
const std::string kM3 = "1B 33 33 33 33 33 33 33 33 33 33 33 33 33 33 33 33 33 33 33 33";
const std::string kList1 = "29 1E 82 09 05 0A";                                // RAW of 5 bytes
const std::string kList2 = "29 6E 60 81 09 0A 48 05 04 77 65 62 70 0A";       // Preview "webp" of 1 byte
const std::string kList3 = "29 7E 82 09 03 0A";                                // Thumbnail of 3 bytes

std::string written(QZBucketLocalFiles& bucket) {
    QZFileRecordTest::Writer w;
    bucket.serializeToBJson(w);
    return hex(w.bytes());
}

QZBucketLocalFiles read(const std::string& hexText) {
    const ExactBytes exact(hexText);
    const QZBJsonView view = exact.view();
    return QZBucketLocalFiles(4, view.get_begin(), view.get_end());
}

QZBucketLocalFiles goldenBucket() {
    QZBucketLocalFiles bucket(4);
    QZLocalFile& preview = bucket.getOrCreateFilesForMedia(M2).getOrCreateMediaFile(Type::Preview);
    preview.setFormat("webp");
    preview.setFileSize(1);
    bucket.getOrCreateFilesForMedia(M1).getOrCreateMediaFile(Type::RAW).setFileSize(5);
    bucket.setCloudFolderId("F");
    return bucket;
}

const std::string kGolden = "79 " + kM1 + " " + kList1 + " 0E " + kM2 + " " + kList2 + " 0A 85 08 01 46";

} // namespace

TEST(QZBucketLocalFiles, GoldenBytesRoundTrip) {
    QZBucketLocalFiles bucket = goldenBucket();
    EXPECT_EQ(written(bucket), hex(bytes(kGolden))) << "hash order, one separator between two entries";

    QZBucketLocalFiles back = read(kGolden);
    EXPECT_EQ(written(back), hex(bytes(kGolden))) << "byte-exact";
    EXPECT_EQ(back.getCloudFolderId(), "F");
    ASSERT_NE(back.getFilesForMediaOrNull(M2), nullptr);
    EXPECT_EQ(back.getFilesForMediaOrNull(M2)->getMediaFileOrEmpty(Type::Preview).getFormat(), "webp");
    EXPECT_EQ(back.getFilesForMediaOrNull(M3), nullptr);
}

TEST(QZBucketLocalFiles, EmptyListsAreNotWritten) {
    QZBucketLocalFiles bucket(1);
    EXPECT_EQ(written(bucket), "") << "neither entries nor id";
    bucket.getOrCreateFilesForMedia(M1);
    EXPECT_EQ(written(bucket), "79 0A") << "an empty key-7 object and nothing else";
    QZBucketLocalFiles back = read("79 0A");
    EXPECT_EQ(written(back), "");
    EXPECT_EQ(back.toString(), "[]");

    QZBucketLocalFiles idOnly(1);
    EXPECT_TRUE(idOnly.setCloudFolderId("F"));
    EXPECT_FALSE(idOnly.setCloudFolderId("F"));
    EXPECT_EQ(written(idOnly), "79 0A 85 08 01 46");
}

TEST(QZBucketLocalFiles, LookupsKeepHashOrder) {
    QZBucketLocalFiles bucket(2);
    bucket.getOrCreateFilesForMedia(M3).getOrCreateMediaFile(Type::Thumbnail).setFileSize(3);
    bucket.getOrCreateFilesForMedia(M1).getOrCreateMediaFile(Type::RAW).setFileSize(5);
    bucket.getOrCreateFilesForMedia(M2).getOrCreateMediaFile(Type::RAW).setFileSize(5);
    EXPECT_EQ(&bucket.getOrCreateFilesForMedia(M1), bucket.getFilesForMediaOrNull(M1)) << "found, not added";
    EXPECT_TRUE(bucket.removeFilesForMedia(M2));
    EXPECT_FALSE(bucket.removeFilesForMedia(M2));
    EXPECT_EQ(written(bucket), hex(bytes("79 " + kM1 + " " + kList1 + " 0E " + kM3 + " " + kList3 + " 0A")));
}

TEST(QZBucketLocalFiles, ClearTakesEffectAtOnce) {
    QZBucketLocalFiles bucket = goldenBucket();
    bucket.clear();
    EXPECT_EQ(bucket.getFilesForMediaOrNull(M1), nullptr);
    EXPECT_FALSE(bucket.removeFilesForMedia(M1));
    EXPECT_EQ(bucket.getCloudFolderId(), "");
    QZLocalFiles& files = bucket.getOrCreateFilesForMedia(M1);
    EXPECT_TRUE(files.empty()) << "a new list for a hash that had one";
    EXPECT_EQ(written(bucket), "79 0A");

    // An id set while the clear is pending is the value's new id, not dropped with the old content.
    QZBucketLocalFiles pending = goldenBucket();
    pending.clear();
    EXPECT_TRUE(pending.setCloudFolderId("G"));
    EXPECT_EQ(written(pending), "79 0A 85 08 01 47");
    pending.clear();
    EXPECT_EQ(written(pending), "");
}

TEST(QZBucketLocalFiles, TextForm) {
    QZBucketLocalFiles bucket = goldenBucket();
    EXPECT_EQ(bucket.toString(), "[\"1111111111111111111111111111111111111111\": {RAW dng notAttemptedParse Size: 5}, "
                                 "\"2222222222222222222222222222222222222222\": {Preview webp internalData "
                                 "notAttemptedParse Size: 1} cloudFolderId: F]");
}

// Values a peer might send: entries must come out sorted, one per media, and nothing is read outside the bytes.
TEST(QZBucketLocalFiles, MalformedPeerValuesAreRepaired) {
    struct Case {
        const char* name;
        std::string doc;
        std::string read; // what the bucket writes after reading
        bool fault;
    } cases[] = {
        {"unsorted entries are sorted", "79 " + kM2 + " " + kList2 + " 0E " + kM1 + " " + kList1 + " 0A",
         "79 " + kM1 + " " + kList1 + " 0E " + kM2 + " " + kList2 + " 0A", true},
        {"three descending", "79 " + kM3 + " " + kList3 + " 0E " + kM2 + " " + kList2 + " 0E " + kM1 + " " + kList1 +
         " 0A", "79 " + kM1 + " " + kList1 + " 0E " + kM2 + " " + kList2 + " 0E " + kM3 + " " + kList3 + " 0A", true},
        {"repeated media keeps the first", "79 " + kM1 + " " + kList1 + " 0E " + kM1 + " " + kList3 + " 0A",
         "79 " + kM1 + " " + kList1 + " 0A", true},
        {"repeated after a repair", "79 " + kM3 + " " + kList3 + " 0E " + kM1 + " " + kList1 + " 0E " + kM3 + " " +
         kList1 + " 0A", "79 " + kM1 + " " + kList1 + " 0E " + kM3 + " " + kList3 + " 0A", true},
        {"entry without media hash", "79 " + kList1 + " 0E " + kM2 + " " + kList2 + " 0A",
         "79 " + kM2 + " " + kList2 + " 0A", true},
        {"media hash of another type", "79 15 01 41 " + kList1 + " 0A", "", true},
        {"separators before and between", "79 0E 0E " + kM1 + " " + kList1 + " 0E 0E 0A",
         "79 " + kM1 + " " + kList1 + " 0A", false},
        {"member after a list", "79 " + kM1 + " " + kList1 + " 52 01 0A", "79 " + kM1 + " " + kList1 + " 0A", true},
        {"media hash cut", "79 1B 11 11 11", "", true},
        {"list cut: an entry with an empty list", "79 " + kM1 + " 29 1E 8F 09", "79 0A", true},
        {"entries without end", "79 " + kM1 + " " + kList1, "79 " + kM1 + " " + kList1 + " 0A", false},
        {"id not a string", "79 0A 82 08 05", "", false},
        {"id before the entries", "85 08 01 46 79 " + kM1 + " " + kList1 + " 0A",
         "79 " + kM1 + " " + kList1 + " 0A 85 08 01 46", false},
        {"unknown member skipped, containers whole", "28 79 0A 0A 79 " + kM1 + " " + kList1 + " 0A",
         "79 " + kM1 + " " + kList1 + " 0A", false},
        {"a separator ends the value", "85 08 01 46 0E 85 08 01 47", "79 0A 85 08 01 46", false},
        {"an end element ends the value", "85 08 01 46 0A 85 08 01 47", "79 0A 85 08 01 46", false},
        {"empty media hash is an entry", "79 10 " + kList1 + " 0A", "79 10 " + kList1 + " 0A", false},
    };
    for (const Case& c : cases) {
        FaultWatch faults;
        QZBucketLocalFiles bucket = read(c.doc);
        EXPECT_EQ(written(bucket), hex(bytes(c.read))) << c.name;
        EXPECT_EQ(faults.count() != 0, c.fault) << c.name << ": " << faults.last();
    }
}

TEST(QZBucketLocalFiles, ReadingReplacesTheContentAndStopsAtTheEnd) {
    // The value inside an object, followed by another member.
    const ExactBytes exact("09 85 08 01 46 0A 12 07");
    const QZBJsonView view = exact.view();
    QZBucketLocalFiles bucket = goldenBucket();
    QZBJsonCheckedIterator it = view.get_begin();
    ++it;
    bucket.deserializeFromBJson(it, view.get_end());
    EXPECT_EQ(it.current(), exact.at(5)) << "left on the end element";
    EXPECT_EQ(written(bucket), "79 0A 85 08 01 46") << "the old entries are gone";
}

TEST(QZBucketLocalFiles, RandomlyDamagedValuesReadSafely) {
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(bytes(kGolden));
    seeds.push_back(bytes("79 " + kM3 + " " + kList3 + " 0E " + kM1 + " " + kList1 + " 0E " + kM3 + " 0A"));
    const std::string fault =
        QZFileRecordTest::mutationRounds(seeds, 4000, 4242, [](const ExactBytes& exact) -> std::string {
            const QZBJsonView view = exact.view();
            QZBucketLocalFiles bucket(2, view.get_begin(), view.get_end());
            // From the second write on (a record holding only a legacy URL is written once as a bare separator),
            // writing what was read changes nothing.
            const auto rewritten = [](const QZBJson& doc) {
                QZBucketLocalFiles read(2, doc.get_begin(), doc.get_end());
                QZFileRecordTest::Writer w;
                read.serializeToBJson(w);
                return w;
            };
            QZFileRecordTest::Writer once;
            bucket.serializeToBJson(once);
            const QZFileRecordTest::Writer twice = rewritten(once);
            if (!(rewritten(twice) == twice))
                return "reading what was written changes it";
            (void)bucket.toString();
            return "";
        });
    EXPECT_EQ(fault, "");
}
