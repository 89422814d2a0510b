#include "QZScannerFiles.h"
#include "QZFileRecordTestSupport.h"
#include "QZFiles.h"
#include "QZLocalFiles.h"

#include <gtest/gtest.h>

using QZBJsonTest::bytes;
using QZBJsonTest::FaultWatch;
using QZBJsonTest::hex;
using QZFileRecordTest::ExactBytes;
using QZFileRecordTest::written;
using Type = QZMediaFileType;

namespace {

QZScannerFiles read(const std::string& hexText) {
    const ExactBytes exact(hexText);
    const QZBJsonView view = exact.view();
    return QZScannerFiles(view.get_begin(), view.get_end());
}

// A media with RAW and non-RAW originals on disk, an XMP in the photo library, a preview, and a display image
// this device holds without a file record.
struct Media {
    QZFiles files;
    QZLocalFiles local;
    Media() {
        QZFile& nonRaw = files.getOrCreateMediaFile(Type::NonRAW);
        nonRaw.setFormat("jpeg");
        nonRaw.setUTCFileDateTime(1000);
        nonRaw.setFileSize(500);
        QZFile& raw = files.getOrCreateMediaFile(Type::RAW);
        raw.setFormat("dng");
        raw.setUTCFileDateTime(2000);
        raw.setFileSize(900);
        files.getOrCreateMediaFile(Type::XMP);
        files.getOrCreateMediaFile(Type::Preview);
        files.getOrCreateMediaFile(Type::Bundle);

        local.getOrCreateMediaFile(Type::NonRAW).setIsDraft(true);
        QZLocalFile& localRaw = local.getOrCreateMediaFile(Type::RAW);
        localRaw.setFileSize(800);
        localRaw.setParsability(QZParsability::RenderParsable);
        local.getOrCreateMediaFile(Type::XMP).setALURL("photos://A/1");
        local.getOrCreateMediaFile(Type::Preview).setFileSize(5);
        local.getOrCreateMediaFile(Type::DisplayImage).setFileSize(5);
    }
};

const std::string kGolden = "08 "
                            "09 01 40 23 A0 06 33 D0 0F 0A "          // RAW, "dng", flags 1, 800 bytes, date 2000
                            "09 02 02 11 42 07 23 F4 03 33 E8 07 0A " // NonRAW, "jpeg", draft, 500 bytes, date 1000
                            "0A 20 "                                  // the folder: string 0
                            "18 05 06 2F 74 6D 70 2F 71 05 04 6A 70 65 67 0A"; // "/tmp/q", "jpeg"

} // namespace

TEST(QZScannerFiles, BuiltFromTheFileRecordsGoldenBytes) {
    const Media media;
    const QZScannerFiles summary(media.files, media.local, QZFSPath("/tmp/q"));
    EXPECT_EQ(written(summary), hex(bytes(kGolden)));
    ASSERT_EQ(summary.files.size(), 2u);
    EXPECT_EQ(summary.files[0].owner, &summary);
    EXPECT_EQ(summary.files[0].getFormat(), "dng");
    EXPECT_EQ(summary.files[1].getFormat(), "jpeg");
    EXPECT_EQ(summary.files[1].fileSize, 500u) << "the file record's size when the local one is 0";
    EXPECT_EQ(summary.getLocalTempContainingUrl(), "/tmp/q");

    const QZScannerFiles back = read(kGolden);
    EXPECT_EQ(written(back), hex(bytes(kGolden))) << "byte-exact";
    EXPECT_EQ(back.files[1].flags, QZLocalFile::kDraft);
    EXPECT_EQ(back.files[0].flags, 1u) << "stored as 0 under key 4";
    EXPECT_EQ(back.files[1].owner, &back);
    EXPECT_EQ(back.toString(), ", {RAW dng Flags: 1 FileSize: 800 Date: 2000 }, "
                               "{NonRAW jpeg Flags: 8 FileSize: 500 Date: 1000 }");
}

TEST(QZScannerFiles, MediaWithoutDiskFilesGiveAnEmptySummary) {
    QZFiles files;
    QZLocalFiles local;
    for (Type::Enum type : {Type::RAW, Type::Preview, Type::Thumbnail}) {
        files.getOrCreateMediaFile(type);
        local.getOrCreateMediaFile(type).setFileSize(1);
    }
    local.getOrCreateMediaFile(Type::RAW).addALURL("photos://A/1", 5);
    const QZScannerFiles summary(files, local, QZFSPath("/f"));
    EXPECT_TRUE(summary.empty()) << "even with a folder";
    EXPECT_TRUE(summary.hasLocalTempContainingUrl());
    EXPECT_EQ(written(summary), "20 18 05 02 2F 66 0A") << "keys 2 and 1 only";
    EXPECT_EQ(summary.toString(), "");

    const QZScannerFiles noFolder(files, local, QZFSPath());
    EXPECT_FALSE(noFolder.hasLocalTempContainingUrl());
    EXPECT_EQ(noFolder.getLocalTempContainingUrl(), "");
    EXPECT_EQ(written(noFolder), "");
}

TEST(QZScannerFiles, FormatReferences) {
    struct Case {
        const char* format;
        uint16_t ref;
    } cases[] = {{"jpg", 0xFFFF}, {"JPG", 16370}, {"jpeg", 0}, {"", 16367}};
    for (const Case& c : cases) {
        QZFiles files;
        QZLocalFiles local;
        files.getOrCreateMediaFile(Type::NonRAW).setFormat(c.format);
        local.getOrCreateMediaFile(Type::NonRAW).setFileSize(1);
        const QZScannerFiles summary(files, local, QZFSPath());
        ASSERT_EQ(summary.files.size(), 1u) << c.format;
        EXPECT_EQ(summary.files[0].formatRef, c.ref) << c.format;
        EXPECT_EQ(summary.files[0].getFormat(), c.format);
    }

    // "jpeg" is stored once however many entries use it.
    QZFiles files;
    QZLocalFiles local;
    for (Type::Enum type : {Type::RAW, Type::NonRAW, Type::DisplayImage}) {
        files.getOrCreateMediaFile(type).setFormat("jpeg");
        local.getOrCreateMediaFile(type).setFileSize(1);
    }
    const QZScannerFiles summary(files, local, QZFSPath());
    EXPECT_EQ(summary.strings, (std::vector<std::string>{"jpeg"}));
    EXPECT_EQ(summary.getString(1, Type::NoType), "") << "beyond the table";
    EXPECT_EQ(summary.getString(16368, Type::NoType), "CR2");
}

TEST(QZScannerFiles, EntriesWriteOnlyWhatDiffersFromAFreshOne) {
    QZScannerFiles summary;
    QZScannerFile& fresh = summary.files.emplace_back(&summary);
    EXPECT_EQ(written(summary), "08 09 0A 0A") << "an empty object";
    fresh.flags = 1;
    EXPECT_EQ(written(summary), "08 09 40 0A 0A");
    const QZScannerFiles back = read("08 09 0A 0A");
    ASSERT_EQ(back.files.size(), 1u);
    EXPECT_EQ(back.files[0].type, Type::NoType);
    EXPECT_EQ(back.files[0].formatRef, QZStringRefEmpty);
    EXPECT_EQ(back.files[0].flags, 0u);
    EXPECT_EQ(written(back), "08 09 0A 0A");

    QZScannerFiles copy = back;
    EXPECT_EQ(copy.files[0].owner, &copy);
    QZScannerFiles moved = std::move(copy);
    EXPECT_EQ(moved.files[0].owner, &moved);
}

TEST(QZScannerFiles, ReadingAddsToTheSummary) {
    QZScannerFiles summary = read("08 09 02 06 0A 0A 18 05 01 61 0A");
    const ExactBytes more("08 09 02 05 0A 0A 18 02 07 05 01 62 0A 22 09");
    QZBJsonCheckedIterator it = more.view().get_begin();
    summary.deserializeFromBJson(it, more.view().get_end());
    EXPECT_EQ(summary.files.size(), 2u);
    EXPECT_EQ(summary.strings, (std::vector<std::string>{"a", "", "b"})) << "a non-string child keeps its index";
    EXPECT_EQ(summary.localTempContainingUrlRef, 9);
    EXPECT_TRUE(it.atEnd());
}

// Values a peer might send: bad entries are left out, and nothing is read outside the bytes.
TEST(QZScannerFiles, MalformedValuesAreRejectedOrRepaired) {
    struct Case {
        const char* name;
        const char* doc;
        const char* read; // what the summary writes after reading
        bool fault;
    } cases[] = {
        {"type 8 left out", "08 09 02 08 0A 09 02 06 0A 0A", "08 09 02 06 0A 0A", true},
        {"type 262 is not taken as 6", "08 09 03 86 02 0A 0A", "", true},
        {"entry cut", "08 09 02 06 22 05", "", true},
        {"size cut", "08 09 2F 00 01", "", true},
        {"entry that is not an object", "08 02 07 08 01 0A 09 0A 0A", "08 09 0A 0A", false},
        {"key 0 not an array", "09 09 0A 0A 22 01", "21", false},
        {"key 1 an object is skipped", "19 05 01 61 0A 21", "21", false},
        {"unknown keys", "32 07 48 01 0A 21", "21", false},
        {"flags 255 read as 0", "08 09 42 FF 0A 0A", "08 09 0A 0A", false},
        {"an end element stops reading", "21 0A 22 05", "21", false},
        {"string count past the end", "18 05 07 61", "", true},
    };
    for (const Case& c : cases) {
        FaultWatch faults;
        const QZScannerFiles summary = read(c.doc);
        EXPECT_EQ(written(summary), c.read) << c.name;
        EXPECT_EQ(faults.count() != 0, c.fault) << c.name << ": " << faults.last();
    }
}

TEST(QZScannerFiles, StringTableStopsAtItsLimit) {
    QZFileRecordTest::Writer w;
    w.Type(1, BJsonType::Array);
    for (size_t i = 0; i <= QZFileFormatInterner::kStringTableLimit; ++i)
        w.String(0, "s" + std::to_string(i));
    w.Type(BJsonType::End);
    FaultWatch faults;
    QZScannerFiles summary(w.get_begin(), w.get_end());
    EXPECT_EQ(summary.strings.size(), QZFileFormatInterner::kStringTableLimit);
    EXPECT_EQ(faults.count(), 1u);
    EXPECT_EQ(summary.getOrCreateStringRef("new", Type::NonRAW), QZFileFormatInterner::kEmptyFormatId);
    EXPECT_EQ(summary.getOrCreateStringRef("new", Type::NoType), QZStringRefEmpty);
    EXPECT_EQ(summary.getOrCreateStringRef("s5", Type::NoType), 5);
    EXPECT_EQ(summary.strings.size(), QZFileFormatInterner::kStringTableLimit);
}

TEST(QZScannerFiles, RandomlyDamagedValuesReadSafely) {
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(bytes(kGolden));
    seeds.push_back(bytes("32 07 08 09 02 08 0A 09 03 88 02 42 FF 0A 0A 22 09 18 02 07 05 01 62 0A"));
    const std::string fault =
        QZFileRecordTest::mutationRounds(seeds, 4000, 1234, [](const ExactBytes& exact) -> std::string {
            const QZBJsonView view = exact.view();
            const QZScannerFiles summary(view.get_begin(), view.get_end());
            const std::vector<uint8_t> once = QZFileRecordTest::writtenBytes(summary);
            const QZScannerFiles again(QZBJsonTest::view(once).get_begin(), QZBJsonTest::view(once).get_end());
            if (QZFileRecordTest::writtenBytes(again) != once)
                return "reading what was written changes it";
            (void)summary.toString();
            (void)summary.getLocalTempContainingUrl();
            return "";
        });
    EXPECT_EQ(fault, "");
}
