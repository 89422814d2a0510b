#include "QZFiles.h"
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

const QZHash H1 = filled(1, 1);    // 01 02 .. 14
const QZHash H2 = filled(0xAB, 0); // AB AB .. AB
const QZHash H3 = filled(0x30, 2);
const QZHash H4 = filled(0x80, 3);
const std::string kH1 = "0B 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14";
const std::string kH2 = "0B AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB";

QZFiles read(const ExactBytes& exact) {
    const QZBJsonView view = exact.view();
    return QZFiles(view.get_begin(), view.get_end());
}

QZFiles read(std::string_view hexText) {
    return read(ExactBytes(hexText));
}

// A non-RAW original with every field set and a generated preview sharing its hash.
QZFiles goldenList() {
    QZFiles files;
    QZFile& original = files.getOrCreateMediaFile(Type::NonRAW);
    original.setFormat("jpeg");
    original.setSourceURL("file:///a.jpg");
    original.setOriginalDataHash(H1);
    original.setFileSize(300);
    original.setUTCFileDateTime(1622542830456);
    original.setOrientation(6);
    original.setWidth(4000);
    original.setHeight(3000);
    QZFile& preview = files.getOrCreateMediaFile(Type::Preview);
    preview.setFormat("jpg");
    preview.setOriginalDataHash(H1);
    preview.setFileSize(80000);
    preview.setIsGenerated(true);
    files.setVisualEditHash(H2);
    files.setOrientation(6);
    return files;
}

const std::string kGolden = "28 "                                     // key 2: the records
                            "09 02 02 10 81 0A 20 33 AC 02 "          // NonRAW, "jpeg", URL, H1, 300 bytes
                            "43 F8 96 DB B8 9C 2F 52 06 63 A0 1F 73 B8 17 0A " // time, orientation, 4000x3000
                            "09 02 06 20 3F 80 38 01 00 40 81 08 0A " // Preview, H1, 80000 bytes, time 0, generated
                            "0A "
                            "38 " + kH1 + " " + kH2 + " 0A "          // key 3: the hash table
                            "48 05 04 6A 70 65 67 05 0D 66 69 6C 65 3A 2F 2F 2F 61 2E 6A 70 67 0A " // key 4
                            "51 62 06";                               // visual-edit hash 1, orientation 6

} // namespace

TEST(QZFiles, GoldenBytesRoundTrip) {
    const QZFiles files = goldenList();
    EXPECT_EQ(written(files), hex(bytes(kGolden)));

    const QZFiles back = read(kGolden);
    EXPECT_EQ(written(back), hex(bytes(kGolden))) << "byte-exact";
    EXPECT_TRUE(back == files);
    EXPECT_FALSE(back.isModified()) << "reading raises no modified bit";
    const QZFile* original = back.getMediaFileOrNull(Type::NonRAW);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->getFormat(), "jpeg");
    EXPECT_EQ(original->getSourceURL(), "file:///a.jpg");
    EXPECT_EQ(original->getOriginalDataHash(), H1);
    EXPECT_EQ(original->getUTCFileDateTime(), 1622542830456);
    EXPECT_EQ(original->getOwner(), &back);
    EXPECT_EQ(back.getMediaFileOrEmpty(Type::Preview).getFormat(), "jpg") << "the type's default format";
    EXPECT_TRUE(back.getMediaFileOrEmpty(Type::Preview).getIsGenerated());
    EXPECT_EQ(back.getVisualEditHash(), H2);
    EXPECT_EQ(back.getSupportMediaTypes(), NeedsBits::NonRAW | NeedsBits::Preview);
}

TEST(QZFiles, RecordDefaultsAndTheFileTime) {
    QZFiles files;
    QZFile& file = files.getOrCreateMediaFile(Type::NoType);
    EXPECT_EQ(written(files), "28 09 40 0A 0A") << "type 0 writes no key 0; a time never set writes key 4 = 0";
    file.setUTCFileDateTime(static_cast<uint64_t>(QZFile::kNoTime));
    EXPECT_EQ(written(files), "28 09 0A 0A") << "no time: no key 4";

    const QZFiles back = read("28 09 0A 0A");
    ASSERT_EQ(back.files().size(), 1u);
    EXPECT_EQ(back.files()[0].getType(), Type::NoType);
    EXPECT_EQ(back.files()[0].getUTCFileDateTime(), 0) << "read without key 4";
    EXPECT_EQ(written(QZFiles()), "") << "an empty list writes nothing";
}

TEST(QZFiles, SettersCompareFirstAndRaiseTheirBits) {
    QZFiles files;
    QZFile& file = files.getOrCreateMediaFile(Type::RAW);
    EXPECT_EQ(files.getModifiedBits(), QZFiles::kFilesChanged);
    EXPECT_FALSE(file.isModified());

    EXPECT_TRUE(file.setFormat("x3f"));
    EXPECT_FALSE(file.setFormat("x3f")) << "equal value";
    EXPECT_EQ(file.getModifiedBits(), QZFile::kFormatModified);
    EXPECT_EQ(files.getModifiedBits(), QZFiles::kFilesChanged | QZFiles::kStringAdded);
    EXPECT_EQ(files.tables().strings().size(), 1u);

    EXPECT_FALSE(file.setOriginalDataHash(QZHash())) << "an empty hash is the initial 0xffff";
    EXPECT_TRUE(files.tables().hashes().empty());
    EXPECT_TRUE(file.setOriginalDataHash(H1));
    EXPECT_TRUE(file.setOriginalDataHash(QZHash()));
    EXPECT_EQ(file.getOriginalDataHashRef(), QZHashRefEmpty);

    struct Case {
        const char* name;
        bool (*set)(QZFile&);
        uint16_t bit;
    } cases[] = {
        {"size", [](QZFile& f) { return f.setFileSize(7); }, QZFile::kFileSizeModified},
        {"time", [](QZFile& f) { return f.setUTCFileDateTime(5); }, QZFile::kUTCFileTimeModified},
        {"orientation", [](QZFile& f) { return f.setOrientation(3); }, QZFile::kOrientationModified},
        {"width", [](QZFile& f) { return f.setWidth(3); }, QZFile::kWidthModified},
        {"height", [](QZFile& f) { return f.setHeight(3); }, QZFile::kHeightModified},
        {"generated", [](QZFile& f) { return f.setIsGenerated(true); }, QZFile::kIsGeneratedModified},
        {"source URL", [](QZFile& f) { return f.setSourceURL("u"); }, QZFile::kSourceURLModified},
    };
    for (const Case& c : cases) {
        QZFiles list;
        QZFile& f = list.getOrCreateMediaFile(Type::XMP);
        EXPECT_TRUE(c.set(f)) << c.name;
        EXPECT_FALSE(c.set(f)) << c.name;
        EXPECT_EQ(f.getModifiedBits(), c.bit) << c.name;
    }

    QZFiles list;
    EXPECT_FALSE(list.setOrientation(0));
    EXPECT_TRUE(list.setOrientation(8));
    EXPECT_TRUE(list.setBundleBasisDataHash(H3));
    EXPECT_FALSE(list.setBundleBasisDataHash(H3));
    EXPECT_EQ(list.getModifiedBits(),
              QZFiles::kOrientationChanged | QZFiles::kBundleBasisDataHashChanged | QZFiles::kHashAdded);
    EXPECT_TRUE(list.isModified());
    EXPECT_FALSE(list.empty());
}

TEST(QZFiles, StringReferencesFollowTheInterner) {
    QZFiles files;
    struct Case {
        const char* text;
        Type::Enum type;
        uint16_t ref;
        const char* reads; // the text the reference resolves to with the same type
    } cases[] = {
        {"jpg", Type::NonRAW, 0xFFFF, "jpg"}, // the type's default format
        {"dng", Type::RAW, 0xFFFF, "dng"},
        {"JPG", Type::NonRAW, 16370, "JPG"},
        {"", Type::NonRAW, 16367, ""},
        {"", Type::NoType, 0xFFFF, ""},
        {"jpeg", Type::NonRAW, 0, "jpeg"},
        {"heic", Type::NonRAW, 1, "heic"},
        {"jpeg", Type::DisplayImage, 0, "jpeg"}, // one entry for every type
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files.getOrCreateStringRef(c.text, c.type), c.ref) << c.text;
        EXPECT_EQ(files.getString(c.ref, c.type), c.reads) << c.text;
    }
    EXPECT_EQ(files.getString(2, Type::NoType), "") << "beyond the table";
    EXPECT_EQ(files.getHash(0), QZHash()) << "beyond the table";
}

TEST(QZFiles, UnknownMembersAreKeptInReadOrderAfterTheKnownOnes) {
    // Record: key 9 "x", type Preview, key 12 [1], size 5, time 0. List: key 12 = 3, key 0 = 1, the records,
    // key 6.
    const char* doc = "82 0C 03 01 28 09 85 09 01 78 02 06 88 0C 01 0A 32 05 40 0A 0A 62 06";
    const QZFiles files = read(doc);
    EXPECT_EQ(written(files), "28 09 02 06 32 05 40 85 09 01 78 88 0C 01 0A 0A 0A 62 06 82 0C 03 01");
    const QZFile& preview = files.getMediaFileOrEmpty(Type::Preview);
    EXPECT_EQ(preview.getFileSize(), 5u);
    EXPECT_EQ(hex(preview.getExtensionProperty(12).bytes()), "88 0C 01 0A");
    EXPECT_EQ(hex(preview.getExtensionProperty(9).bytes()), "85 09 01 78");
    EXPECT_TRUE(preview.getExtensionProperty(13).get_empty());

    QZFiles copy = files;
    QZFile& copied = copy.getOrCreateMediaFile(Type::Preview);
    EXPECT_TRUE(copied.clearExtensionProperty(9));
    EXPECT_FALSE(copied.clearExtensionProperty(9));
    EXPECT_EQ(written(copy), "28 09 02 06 32 05 40 88 0C 01 0A 0A 0A 62 06 82 0C 03 01");
    EXPECT_TRUE(copied.clearExtensionProperty(12));
    EXPECT_EQ(written(copy), "28 09 02 06 32 05 40 0A 0A 62 06 82 0C 03 01");
    EXPECT_EQ(written(files), "28 09 02 06 32 05 40 85 09 01 78 88 0C 01 0A 0A 0A 62 06 82 0C 03 01")
        << "the copy's members were its own";
}

TEST(QZFiles, CopiesAndMovesPointRecordsAtTheirList) {
    const QZFiles original = goldenList();
    QZFiles copy = original;
    QZFile& file = copy.getOrCreateMediaFile(Type::NonRAW);
    EXPECT_EQ(file.getOwner(), &copy);
    file.setFormat("heic");
    EXPECT_EQ(original.getMediaFileOrEmpty(Type::NonRAW).getFormat(), "jpeg");
    EXPECT_EQ(copy.getMediaFileOrEmpty(Type::NonRAW).getFormat(), "heic");
    EXPECT_EQ(copy.getModifiedBits(), original.getModifiedBits() | QZFiles::kStringAdded) << "bits are carried";

    QZFiles moved = std::move(copy);
    EXPECT_EQ(moved.getMediaFileOrEmpty(Type::NonRAW).getOwner(), &moved);
    EXPECT_EQ(moved.getMediaFileOrEmpty(Type::NonRAW).getFormat(), "heic");
    QZFiles assigned;
    assigned = moved;
    EXPECT_EQ(assigned.getMediaFileOrEmpty(Type::Preview).getOwner(), &assigned);
    assigned = QZFiles();
    EXPECT_TRUE(assigned.empty());
}

TEST(QZFiles, LookupsAndRemoval) {
    QZFiles files = read("28 09 02 05 32 01 0A 09 02 05 32 02 0A 09 02 06 0A 0A");
    EXPECT_EQ(files.getMediaFileOrEmpty(Type::XMP).getFileSize(), 1u) << "the first of a type";
    EXPECT_EQ(files.getMediaFileOrNull(Type::RAW), nullptr);
    EXPECT_EQ(&files.getMediaFileOrEmpty(Type::RAW), &g_emptyFiles[Type::RAW]);
    EXPECT_EQ(g_emptyFiles[Type::RAW].getFormat(), "dng");
    EXPECT_EQ(&files.getMediaFileOrEmpty(static_cast<Type::Enum>(9)), &g_emptyFiles[Type::NoType]);
    EXPECT_EQ(files.getSupportMediaTypes(), NeedsBits::XMP | NeedsBits::Preview);

    EXPECT_TRUE(files.removeMediaFileForType(Type::XMP));
    EXPECT_EQ(written(files), "28 09 02 05 32 02 40 0A 09 02 06 40 0A 0A") << "only the first removed, order kept";
    EXPECT_EQ(files.getModifiedBits(), QZFiles::kFilesChanged);
    EXPECT_FALSE(files.removeMediaFileForType(Type::RAW));

    QZFiles tablesOnly = read("38 " + kH1 + " 0A 48 05 01 61 0A 82 0C 05");
    EXPECT_TRUE(tablesOnly.empty()) << "tables and unknown members do not count";
    EXPECT_EQ(tablesOnly.getSupportMediaTypes(), NeedsBits::None);
}

TEST(QZFiles, CompactionDropsUnusedEntriesInTheOrderOfFirstUse) {
    QZFiles files;
    QZFile& raw = files.getOrCreateMediaFile(Type::RAW);
    raw.setOriginalDataHash(H1);
    raw.setFormat("x3f");
    raw.setSourceURL("old");
    QZFile& nonRaw = files.getOrCreateMediaFile(Type::NonRAW);
    nonRaw.setOriginalDataHash(H4);
    files.setVisualEditHash(H2);
    files.setBundleBasisDataHash(H3);
    raw.setSourceURL("new");
    raw.setFormat("jpg");
    raw.setOriginalDataHash(H3);
    // Hashes H1 H4 H2 H3, H1 unused; texts x3f old new, x3f and old unused.
    files.compact();
    EXPECT_EQ(files.tables().hashes(), (std::vector<QZHash>{H2, H3, H4})) << "visual-edit, bundle-basis, records";
    EXPECT_EQ(files.getVisualEditHash(), H2);
    EXPECT_EQ(files.getBundleBasisDataHash(), H3);
    EXPECT_EQ(raw.getOriginalDataHash(), H3);
    EXPECT_EQ(raw.getOriginalDataHashRef(), 1) << "shared with the bundle-basis hash";
    EXPECT_EQ(nonRaw.getOriginalDataHash(), H4);
    EXPECT_EQ(files.tables().strings(), (std::vector<std::string>{"new"}));
    EXPECT_EQ(raw.getFormat(), "jpg");
    EXPECT_EQ(raw.getFormatRef(), 16374) << "interned ids stay";
    EXPECT_EQ(raw.getSourceURL(), "new");

    // A table whose entries are all in use is left alone, duplicates included; a read text that the interner
    // knows becomes its interned id once the table is rebuilt.
    const std::string dup = "28 09 01 10 40 0A 09 02 02 11 40 0A 0A 48 05 01 61 05 01 61 0A";
    QZFiles duplicates = read(dup);
    duplicates.compact();
    EXPECT_EQ(written(duplicates), hex(bytes(dup)));
    QZFiles known = read("28 09 01 11 0A 0A 48 05 01 61 05 03 43 52 32 0A");
    known.compact();
    EXPECT_EQ(written(known), "28 09 01 13 F0 7F 40 0A 0A") << "CR2 as 16368, the table empty";
}

TEST(QZFiles, ValueReadersAnswerFromTheStoredBytes) {
    // XMP without hash, Preview with hash 1, Thumbnail with hash 0; hashes H1 H2; bundle-basis hash 0.
    const std::string doc = "28 09 02 05 0A 09 02 06 21 0A 09 02 07 20 0A 0A 38 " + kH1 + " " + kH2 + " 0A 70";
    const ExactBytes exact(doc);
    const QZBJsonView view = exact.view();
    struct Case {
        const char* name;
        NeedsBits needs;
        QZHash expected;
    } cases[] = {
        {"preview", NeedsBits::Preview, H2},
        {"thumbnail", NeedsBits::Thumbnail, H1},
        {"preview or thumbnail: the first record", NeedsBits::Preview | NeedsBits::Thumbnail, H2},
        {"xmp has none, the next does", NeedsBits::XMP | NeedsBits::Thumbnail, H1},
        {"raw: none", NeedsBits::RAW, QZHash()},
        {"no bits", NeedsBits::None, QZHash()},
    };
    FaultWatch faults;
    for (const Case& c : cases)
        EXPECT_EQ(QZFiles::getOriginalDataHashFromBJson(view.get_begin(), view.get_end(), c.needs), c.expected)
            << c.name;
    EXPECT_EQ(QZFiles::getBundleBasisDataHashFromBjson(view.get_begin(), view.get_end()), H1);
    EXPECT_EQ(faults.count(), 0u);

    const QZFiles files(view.get_begin(), view.get_end());
    EXPECT_EQ(files.getMediaFileOrEmpty(Type::Preview).getOriginalDataHash(), H2) << "the full reader agrees";
    EXPECT_EQ(files.getBundleBasisDataHash(), H1);

    struct Missing {
        const char* name;
        std::string doc;
        QZHash bundleBasis; // the second reader looks for key 7 first, then for the table
    } missing[] = {
        {"no hash table", "28 09 02 06 21 0A 0A 70", QZHash()},
        {"table too short", "28 09 02 06 21 0A 0A 38 " + kH1 + " 0A 71", QZHash()},
        {"table before the records", "38 " + kH1 + " 0A 28 09 02 06 20 0A 0A 70", H1},
        {"empty", "", QZHash()},
    };
    for (const Missing& m : missing) {
        const ExactBytes e(m.doc);
        const QZBJsonView v = e.view();
        EXPECT_EQ(QZFiles::getOriginalDataHashFromBJson(v.get_begin(), v.get_end(), NeedsBits::Preview), QZHash())
            << m.name;
        EXPECT_EQ(QZFiles::getBundleBasisDataHashFromBjson(v.get_begin(), v.get_end()), m.bundleBasis) << m.name;
    }
}

TEST(QZFiles, RecordHashReferenceNeedsTheTypeFirst) {
    struct Case {
        const char* name;
        const char* doc;
        NeedsBits needs;
        uint16_t ref;
    } cases[] = {
        {"match", "09 02 06 21 0A", NeedsBits::Preview, 1},
        {"other type", "09 02 06 21 0A", NeedsBits::Thumbnail, QZHashRefEmpty},
        {"no key 0 is NoType", "09 21 0A", NeedsBits::NoType, 1},
        {"type after the hash is too late", "09 21 02 06 0A", NeedsBits::Preview, QZHashRefEmpty},
        {"no key 2", "09 02 06 0A", NeedsBits::Preview, QZHashRefEmpty},
        {"type outside 0 to 7", "09 02 0E 21 0A", NeedsBits::AnyFiles | NeedsBits::NoType, QZHashRefEmpty},
        {"type 262 is not type 6", "09 03 86 02 21 0A", NeedsBits::Preview, QZHashRefEmpty},
    };
    for (const Case& c : cases) {
        const ExactBytes exact(c.doc);
        const QZBJsonView view = exact.view();
        QZBJsonCheckedIterator it = view.get_begin();
        EXPECT_EQ(QZFile::getOriginalDataHashRefFromBJson(it, view.get_end(), c.needs), c.ref) << c.name;
        EXPECT_TRUE((*it).isEnd()) << c.name << ": left on the record's end";
    }
}

TEST(QZFiles, AggregationSumsRecordsOfATypeAndCountsThem) {
    const auto list = [](uint64_t size, uint32_t width, uint32_t height) {
        QZFiles files;
        QZFile& file = files.getOrCreateMediaFile(Type::DisplayImage);
        file.setFileSize(size);
        file.setWidth(width);
        file.setHeight(height);
        file.setOrientation(1);
        file.setOriginalDataHash(H1);
        file.setUTCFileDateTime(77);
        return QZFileRecordTest::writtenBytes(files);
    };
    const std::vector<uint8_t> a = list(100, 4000, 3000), b = list(200, 4000, 3000), c = list(300, 4000, 3000),
                               rotated = list(300, 3000, 4000);
    {
        const QZBJsonView first = QZBJsonTest::view(a);
        QZFiles sum(qzfile_construct_for_aggregation, first.get_begin(), first.get_end());
        sum += QZBJsonTest::view(b);
        sum += QZBJsonTest::view(c);
        ASSERT_EQ(sum.files().size(), 1u);
        const QZFile& file = sum.files()[0];
        EXPECT_EQ(file.getFileSize(), 600u);
        EXPECT_EQ(file.getWidth(), 4000u);
        EXPECT_EQ(file.getHeight(), 3000u);
        EXPECT_EQ(file.getUTCFileDateTime(), 3) << "the count";
        EXPECT_EQ(file.getOrientation(), 0u) << "not read in aggregation form";
        EXPECT_EQ(file.getOriginalDataHashRef(), QZHashRefEmpty) << "no hash";
        EXPECT_EQ(written(sum), "28 09 02 04 33 D8 04 42 03 63 A0 1F 73 B8 17 0A 0A");
    }
    {
        const QZBJsonView first = QZBJsonTest::view(a);
        QZFiles sum(qzfile_construct_for_aggregation, first.get_begin(), first.get_end());
        sum += QZBJsonTest::view(rotated);
        EXPECT_EQ(sum.files()[0].getWidth(), 0u);
        EXPECT_EQ(sum.files()[0].getHeight(), 0u);
        EXPECT_EQ(sum.files()[0].getFileSize(), 400u);
    }
}

TEST(QZFiles, AggregationMatchesNoTypeByFormatAndReplacesGeneratedRecords) {
    // Two NoType records of formats 0 and 1, then a NoType of format 1 and a Preview.
    QZFiles sum(qzfile_construct_for_aggregation, QZBJsonCheckedIterator(), QZBJsonCheckedIterator());
    sum += QZBJsonView(ExactBytes("28 09 10 32 01 0A 09 11 32 02 0A 0A").view());
    sum += QZBJsonView(ExactBytes("28 09 11 32 04 0A 09 02 06 32 08 0A 0A").view());
    EXPECT_EQ(written(sum), "28 09 10 31 41 0A 09 11 32 06 42 02 0A 09 02 06 32 08 41 0A 0A");

    // A generated record of a full list is replaced by the first summed record; a generated new one is not added.
    QZFiles full = read("28 09 02 06 32 09 81 08 0A 0A");
    full += QZBJsonView(ExactBytes("28 09 02 06 32 03 81 08 0A 0A").view());
    EXPECT_EQ(written(full), "28 09 02 06 32 03 41 0A 0A") << "aggregation records are never generated";
    full += QZBJsonView(ExactBytes("28 09 02 06 32 04 0A 0A").view());
    EXPECT_EQ(written(full), "28 09 02 06 32 07 42 02 0A 0A");
}

TEST(QZFiles, AggregationKeepsAStringTableOnlyWhenEveryValueHasTheSameTexts) {
    struct Case {
        const char* name;
        const char* value;
        size_t kept;
    } cases[] = {
        {"same texts", "48 05 01 61 05 01 62 0A", 2},
        {"same texts, other order", "48 05 01 62 05 01 61 0A", 2},
        {"one text missing", "48 05 01 61 0A", 0},
        {"one text more", "48 05 01 61 05 01 62 05 01 63 0A", 0},
        {"another text", "48 05 01 61 05 01 63 0A", 0},
        {"no texts", "", 0},
    };
    for (const Case& c : cases) {
        QZFiles sum = read("28 09 10 0A 0A 48 05 01 61 05 01 62 0A");
        sum += QZBJsonView(ExactBytes(c.value).view());
        EXPECT_EQ(sum.tables().strings().size(), c.kept) << c.name;
    }
}

TEST(QZFiles, TextForm) {
    EXPECT_EQ(QZFiles().toString(), "");
    const QZFiles files = goldenList();
    EXPECT_EQ(files.getMediaFileOrEmpty(Type::NonRAW).toString(),
              "NonRAW jpeg FileTimeUTC: 2021-06-01T10:20:30.456Z (1622542830456) 4000x3000 Size: 300 Orientation: 6 "
              "OriginalDataHash: 0102030405060708090a0b0c0d0e0f1011121314 SourceURL: file:///a.jpg");

    QZFiles list;
    list.getOrCreateMediaFile(Type::XMP).setWidth(5);
    QZFile& preview = list.getOrCreateMediaFile(Type::Preview);
    preview.setHeight(7);
    preview.setIsGenerated(true);
    list.setOrientation(6);
    EXPECT_EQ(list.toString(), "{XMP xmp Width: 5Orientation: 6 }, {Preview jpg Height: 7 GeneratedOrientation: 6 }");
}

// Documents a peer might send: each is read without a sanitizer report, and what is read is written back in a
// form that reads the same again.
TEST(QZFiles, MalformedPeerDocumentsAreRejectedOrRepaired) {
    struct Case {
        const char* name;
        std::string doc;
        const char* read; // what the list writes after reading
        bool fault;
    } cases[] = {
        {"type 8 left out", "28 09 02 08 32 01 0A 09 02 06 0A 0A", "28 09 02 06 40 0A 0A", true},
        {"type 255 left out", "28 09 02 FF 0A 0A", "", true},
        {"type 262 left out", "28 09 03 86 02 0A 0A", "", true},
        {"record that is not an object", "28 02 05 08 01 0A 09 02 06 0A 0A", "28 09 02 06 40 0A 0A", false},
        {"size cut", "28 09 3F 80 38", "", true},
        {"record without end left out", "28 09 02 06 32 05", "", true},
        {"records array without end", "28 09 02 06 0A", "28 09 02 06 40 0A 0A", false},
        {"hash cut", "38 0B 01 02 03", "", true},
        {"string count past the end", "48 05 09 61", "", true},
        {"string table element not a string", "48 02 07 05 01 61 0A", "48 00 05 01 61 0A", false},
        {"key 3 not an array", "32 05 62 06", "62 06", false},
        {"known key holding an object", "69 32 05 0A 71", "71", false},
        {"long head cut", "C2", "", true},
        {"end element stops the list", "62 06 0A 72 01", "62 06", false},
    };
    for (const Case& c : cases) {
        FaultWatch faults;
        const QZFiles files = read(c.doc);
        EXPECT_EQ(written(files), c.read) << c.name;
        EXPECT_EQ(faults.count() != 0, c.fault) << c.name << ": " << faults.last();
    }
}

TEST(QZFiles, TablesStopAtTheirLimits) {
    // A stored string table one entry beyond the limit: the last entry is left out, and no text can be added.
    QZFileRecordTest::Writer w;
    w.Type(4, BJsonType::Array);
    for (size_t i = 0; i <= QZFileRecordTables::kStringTableLimit; ++i)
        w.String(0, "s" + std::to_string(i));
    w.Type(BJsonType::End);
    FaultWatch faults;
    QZFiles files(w.get_begin(), w.get_end());
    EXPECT_EQ(faults.count(), 1u);
    ASSERT_EQ(files.tables().strings().size(), QZFileRecordTables::kStringTableLimit);
    EXPECT_EQ(files.getString(16366, Type::NoType), "s16366");
    EXPECT_EQ(files.getOrCreateStringRef("s16366", Type::NoType), 16366) << "a present text is found";
    QZFile& raw = files.getOrCreateMediaFile(Type::RAW);
    EXPECT_TRUE(raw.setFormat("x3f")) << "the full table gives the empty format";
    EXPECT_EQ(raw.getFormatRef(), QZFileFormatInterner::kEmptyFormatId);
    EXPECT_EQ(raw.getFormat(), "");
    raw.setSourceURL("u");
    EXPECT_EQ(raw.getSourceURLRef(), QZStringRefEmpty);
    EXPECT_EQ(files.tables().strings().size(), QZFileRecordTables::kStringTableLimit);
    EXPECT_EQ(faults.count(), 3u);

    // The hash table: 65535 entries at most, so that no index is QZHashRefEmpty.
    QZFileRecordTest::Writer h;
    h.Type(3, BJsonType::Array);
    for (uint32_t i = 0; i <= QZFileRecordTables::kHashTableLimit; ++i) {
        std::array<uint8_t, 20> b{};
        b[0] = 1;
        b[1] = static_cast<uint8_t>(i >> 8);
        b[2] = static_cast<uint8_t>(i);
        h.QZHash(QZHash(b));
    }
    h.Type(BJsonType::End);
    QZFiles hashes(h.get_begin(), h.get_end());
    ASSERT_EQ(hashes.tables().hashes().size(), QZFileRecordTables::kHashTableLimit);
    QZFile& file = hashes.getOrCreateMediaFile(Type::RAW);
    EXPECT_FALSE(file.setOriginalDataHash(H1)) << "not added: the reference stays 0xffff";
    EXPECT_EQ(file.getOriginalDataHashRef(), QZHashRefEmpty);
    EXPECT_EQ(hashes.getHash(65534), hashes.tables().hashes().back());
}

TEST(QZFiles, RandomlyDamagedListsReadSafely) {
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(bytes(kGolden));
    seeds.push_back(bytes("82 0C 03 01 28 09 85 09 01 78 02 06 88 0C 01 0A 32 05 40 0A 0A 62 06"));
    const std::string fault =
        QZFileRecordTest::mutationRounds(seeds, 4000, 20240611, [](const ExactBytes& exact) -> std::string {
            const QZBJsonView view = exact.view();
            const QZFiles files(view.get_begin(), view.get_end());
            const std::vector<uint8_t> once = QZFileRecordTest::writtenBytes(files);
            const QZFiles again(QZBJsonTest::view(once).get_begin(), QZBJsonTest::view(once).get_end());
            if (QZFileRecordTest::writtenBytes(again) != once)
                return "reading what was written changes it";
            (void)files.toString();
            for (const QZFile& f : files.files())
                (void)f.getFormat();
            QZFiles compacted = files;
            compacted.compact();
            (void)QZFiles::getOriginalDataHashFromBJson(view.get_begin(), view.get_end(), NeedsBits(0xFF));
            (void)QZFiles::getBundleBasisDataHashFromBjson(view.get_begin(), view.get_end());
            QZFiles sum(qzfile_construct_for_aggregation, view.get_begin(), view.get_end());
            sum += view;
            sum += QZBJsonTest::view(once);
            return "";
        });
    EXPECT_EQ(fault, "");
}
