// Tests of the file-record SQL functions, run through pooled catalog connections: the answers about file lists,
// the text forms, the scanner files of the schema upgrade, the change of one local-file field in a bucket list,
// damaged lists, and the registrations.
#include "QZSQLFunctionTestDatabase.h"

#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"
#include "QZBucketLocalFiles.h"
#include "QZFiles.h"
#include "QZLocalFiles.h"
#include "QZScannerFiles.h"
#include "QZStringUtilClean.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;
using Bytes = std::vector<uint8_t>;

std::string hexOf(const Bytes& bytes) {
    std::string out = "x'";
    for (uint8_t byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        out += digits;
    }
    return out + "'";
}

template <class List> Bytes bytesOf(List& list) {
    Writer writer;
    list.serializeToBJson(writer);
    return Bytes(writer.bytes().begin(), writer.bytes().end());
}

template <class List> std::string blobOf(List& list) {
    return hexOf(bytesOf(list));
}

QZHash hashOf(const std::string& name) {
    return QZHash::computedFrom(name);
}

std::string blobOf(const QZHash& hash) {
    return hexOf(Bytes(hash.data(), hash.data() + QZHash::kSize));
}

void addFile(QZFiles& files, QZMediaFileType::Enum type, const std::string& format, uint32_t width = 0,
             uint32_t height = 0) {
    QZFile& file = files.getOrCreateMediaFile(type);
    file.setFormat(format);
    file.setWidth(width);
    file.setHeight(height);
}

struct Case {
    std::string sql;
    std::string expected;
};

class QZSQLFileRecordFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        addFile(rawAndNonRaw, QZMediaFileType::RAW, "CR2", 6000, 4000);
        addFile(rawAndNonRaw, QZMediaFileType::NonRAW, "JPG", 3000, 2000);
        addFile(nonRawOnly, QZMediaFileType::NonRAW, "JPG", 3000, 2000);
        addFile(displayOnly, QZMediaFileType::DisplayImage, "JPG", 100, 100);
        addFile(all, QZMediaFileType::XMP, "XMP");
        addFile(all, QZMediaFileType::DisplayImage, "JPG");
        addFile(all, QZMediaFileType::NonRAW, "JPG");
        addFile(all, QZMediaFileType::Bundle, "ZIP");
        addFile(all, QZMediaFileType::RAW, "CR2");

        nonRawAndXmp.getOrCreateMediaFile(QZMediaFileType::NonRAW).setFileSize(200);
        nonRawAndXmp.getOrCreateMediaFile(QZMediaFileType::XMP).setFileSize(3);

        QZLocalFiles& first = bucket.getOrCreateFilesForMedia(kFirst);
        first.getOrCreateMediaFile(QZMediaFileType::NonRAW).setFileSize(100);
        first.getOrCreateMediaFile(QZMediaFileType::NonRAW).setFormat("JPG");
        bucket.getOrCreateFilesForMedia(kSecond).getOrCreateMediaFile(QZMediaFileType::RAW).setFileSize(5);
        bucket.setCloudFolderId("folder-1");
    }

    void expectCases(const std::vector<Case>& cases) {
        for (const Case& c : cases)
            EXPECT_EQ(db.value(c.sql), c.expected) << c.sql;
    }

    // The blob `sql` gives; nullopt for any other result.
    std::optional<Bytes> blob(const std::string& sql) {
        auto connection = db.pool.get();
        EXPECT_TRUE(connection);
        if (!connection)
            return std::nullopt;
        sqlite3_stmt* statement = nullptr;
        std::optional<Bytes> out;
        if (sqlite3_prepare_v2(connection->getHandle(), sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_BLOB) {
            auto bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement, 0));
            out = Bytes(bytes, bytes + sqlite3_column_bytes(statement, 0));
        }
        sqlite3_finalize(statement);
        return out;
    }

    const QZHash kFirst = hashOf("first");
    const QZHash kSecond = hashOf("second");
    QZFiles rawAndNonRaw, nonRawOnly, displayOnly, all;
    QZLocalFiles nonRawAndXmp;
    QZBucketLocalFiles bucket{10};
    QZTest::SQLFunctionTestDatabase db;
};

TEST_F(QZSQLFileRecordFunctionsTest, AnswersAboutFileLists) {
    Writer purgeable, unknownHigh, unknownLow, twice;
    purgeable.Int64(0, 1234);
    unknownHigh.Int64(0, std::numeric_limits<int64_t>::max());
    unknownLow.Int64(0, std::numeric_limits<int64_t>::min());
    twice.Int64(0, 5);
    twice.Int64(0, 9);
    const auto blobOfWriter = [](const Writer& w) { return hexOf(Bytes(w.bytes().begin(), w.bytes().end())); };

    expectCases({
        {"SELECT Resolution(" + blobOf(rawAndNonRaw) + ")", "'6000x4000'"},
        {"SELECT Resolution(" + blobOf(nonRawOnly) + ")", "'3000x2000'"},
        {"SELECT Resolution(" + blobOf(displayOnly) + ")", "NULL"},
        {"SELECT Resolution(NULL)", "NULL"},
        {"SELECT rvn_formats(" + blobOf(nonRawOnly) + ")", "',,jpg'"},
        {"SELECT rvn_formats(" + blobOf(rawAndNonRaw) + ")", "'cr2,,jpg'"},
        {"SELECT rvn_formats(" + blobOf(all) + ")", "'cr2,zip,jpg'"},
        {"SELECT rvn_formats(NULL)", "',,'"},
        {"SELECT rvnd_formats(" + blobOf(nonRawOnly) + ")", "'|.jpg|'"},
        {"SELECT rvnd_formats(" + blobOf(displayOnly) + ")", "'|_display.jpg|'"},
        {"SELECT rvnd_formats(" + blobOf(all) + ")", "'|.cr2|.zip|.jpg|.xmp|_display.jpg|'"},
        {"SELECT rvnd_formats(NULL)", "'|'"},
        {"SELECT QZFileTypes(" + blobOf(rawAndNonRaw) + ")", "96"},
        {"SELECT QZFileTypes(" + blobOf(all) + ")", "124"},
        {"SELECT QZFileTypes(NULL)", "0"},
        {"SELECT QZLocalFileTypes(" + blobOf(nonRawAndXmp) + ")", "36"},
        {"SELECT QZLocalFileTypes(NULL)", "0"},
        {"SELECT local_purgeable(" + blobOfWriter(purgeable) + ")", "1234"},
        {"SELECT local_purgeable(" + blobOfWriter(twice) + ")", "9"},
        {"SELECT local_purgeable(" + blobOfWriter(unknownHigh) + ")", "0"},
        {"SELECT local_purgeable(" + blobOfWriter(unknownLow) + ")", "0"},
        {"SELECT local_purgeable(NULL)", "0"},
    });
}

TEST_F(QZSQLFileRecordFunctionsTest, TextForms) {
    QZScannerFiles scanner(nonRawOnly, nonRawAndXmp, QZFSPath());
    expectCases({
        {"SELECT QZFiles(" + blobOf(rawAndNonRaw) + ")", "'" + rawAndNonRaw.toString() + "'"},
        {"SELECT QZFiles(NULL)", "''"},
        {"SELECT QZLocalFiles(" + blobOf(nonRawAndXmp) + ")", "'" + nonRawAndXmp.toString() + "'"},
        {"SELECT QZLocalFiles(x'')", "'" + QZLocalFiles().toString() + "'"},
        {"SELECT QZBucketLocalFiles(" + blobOf(bucket) + ")", "'" + bucket.toString() + "'"},
        {"SELECT QZBucketLocalFiles(NULL)", "'[]'"},
        {"SELECT QZScannerFiles(" + blobOf(scanner) + ")", "'" + scanner.toString() + "'"},
        {"SELECT QZScannerFiles(NULL)", "''"},
    });

    // One file record, read in aggregation form.
    Writer record;
    rawAndNonRaw.getMediaFileOrNull(QZMediaFileType::RAW)->serializeToBJson(record);
    const std::string file =
        db.value("SELECT QZFile(" + hexOf(Bytes(record.bytes().begin(), record.bytes().end())) + ")");
    EXPECT_NE(file.find("6000x4000"), std::string::npos) << file;

    // One local file alone: its hash and text references have no list to resolve in and read as empty.
    QZLocalFiles owner;
    QZLocalFile& local = owner.getOrCreateMediaFile(QZMediaFileType::NonRAW);
    local.setDataHash(hashOf("data"));
    local.setByocId("byoc");
    local.setFileSize(1234);
    Writer members;
    local.serializeToBJson(members);
    const std::string text =
        db.value("SELECT QZLocalFile(" + hexOf(Bytes(members.bytes().begin(), members.bytes().end())) + ")");
    EXPECT_NE(text.find("Size: 1234"), std::string::npos) << text;
    EXPECT_EQ(text.find(hashOf("data").toString()), std::string::npos) << text;
    EXPECT_EQ(db.value("SELECT typeof(QZLocalFile(NULL))"), "'text'");
}

TEST_F(QZSQLFileRecordFunctionsTest, ScannerFilesOfTheUpgrade) {
    QZFiles files;
    addFile(files, QZMediaFileType::NonRAW, "JPG");
    files.getOrCreateMediaFile(QZMediaFileType::NonRAW).setFileSize(100);
    addFile(files, QZMediaFileType::RAW, "CR2");
    addFile(files, QZMediaFileType::XMP, "XMP");

    const std::optional<Bytes> built =
        blob("SELECT upgrade466scannerfiles(" + blobOf(files) + ", " + blobOf(nonRawAndXmp) + ")");
    ASSERT_TRUE(built);
    const QZBJsonView view(built->data(), built->data() + built->size());
    const QZScannerFiles scanner(view.get_begin(), view.get_end());
    ASSERT_EQ(scanner.files.size(), 2u) << "the RAW file is not held locally";
    EXPECT_EQ(scanner.files[0].type, QZMediaFileType::NonRAW);
    EXPECT_EQ(scanner.files[0].fileSize, 200u) << "the local size wins";
    EXPECT_EQ(QZStringUtil::toLower(scanner.files[0].getFormat()), "jpg");
    EXPECT_EQ(scanner.files[1].type, QZMediaFileType::XMP);
    EXPECT_FALSE(scanner.hasLocalTempContainingUrl());

    QZLocalFiles inLibrary;
    inLibrary.getOrCreateMediaFile(QZMediaFileType::NonRAW).addALURL("photos://asset/1", 0);
    expectCases({
        {"SELECT upgrade466scannerfiles(NULL, NULL)", "NULL"},
        {"SELECT upgrade466scannerfiles(" + blobOf(files) + ", NULL)", "NULL"},
        {"SELECT upgrade466scannerfiles(" + blobOf(files) + ", " + blobOf(inLibrary) + ")", "NULL"},
    });
}

TEST_F(QZSQLFileRecordFunctionsTest, BucketLocalFilesReplaceSetsOneField) {
    const QZHash other = hashOf("other");
    struct FieldCase {
        std::string field;
        std::string value;
        std::function<bool(const QZLocalFile&)> check;
    };
    const FieldCase cases[] = {
        {"ALURL", "'photos://asset/7'",
         [](const QZLocalFile& f) { return f.getALURLs() == std::vector<std::string>{"photos://asset/7"}; }},
        {"BasisDataHash", blobOf(other), [&](const QZLocalFile& f) { return f.getBasisDataHash() == other; }},
        {"ByocId", "'id-9'", [](const QZLocalFile& f) { return f.getByocId() == "id-9"; }},
        {"CropZoomFactor", "0.5", [](const QZLocalFile& f) { return f.getCropZoomFactor() == 0.5f; }},
        {"DataHash", blobOf(other), [&](const QZLocalFile& f) { return f.getDataHash() == other; }},
        {"FileSize", "5000000000", [](const QZLocalFile& f) { return f.getFileSize() == 5000000000u; }},
        {"Format", "'HEIC'", [](const QZLocalFile& f) { return QZStringUtil::toLower(f.getFormat()) == "heic"; }},
        {"GenVersion", "3", [](const QZLocalFile& f) { return f.getGenVersion() == 3u; }},
        {"Height", "20", [](const QZLocalFile& f) { return f.getHeight() == 20u; }},
        {"Width", "30", [](const QZLocalFile& f) { return f.getWidth() == 30u; }},
        {"InInternalData", "2", [](const QZLocalFile& f) { return f.getInInternalData(); }},
        {"IsDraft", "1", [](const QZLocalFile& f) { return f.getIsDraft(); }},
        {"IsHardWant", "1", [](const QZLocalFile& f) { return f.getIsHardWant(); }},
        {"IsHardDontWant", "1", [](const QZLocalFile& f) { return f.getIsHardDontWant(); }},
        {"Parsability", "1", [](const QZLocalFile& f) { return f.getParsability() == QZParsability::RenderParsable; }},
        {"ParseHash", blobOf(other), [&](const QZLocalFile& f) { return f.getParseHash() == other; }},
        {"VisualEditHash", blobOf(other), [&](const QZLocalFile& f) { return f.getVisualEditHash() == other; }},
    };
    const std::string secondBefore = bucket.getFilesForMediaOrNull(kSecond)->toString();
    for (const FieldCase& c : cases) {
        const std::optional<Bytes> replaced = blob("SELECT QZBucketLocalFilesReplace(" + blobOf(bucket) + ", " +
                                                   blobOf(kFirst) + ", 2, '" + c.field + "', " + c.value + ")");
        ASSERT_TRUE(replaced) << c.field;
        const QZBJsonView view(replaced->data(), replaced->data() + replaced->size());
        QZBucketLocalFiles result(10, view.get_begin(), view.get_end());
        QZLocalFiles* first = result.getFilesForMediaOrNull(kFirst);
        ASSERT_TRUE(first) << c.field;
        const QZLocalFile* file = first->getMediaFileOrNull(QZMediaFileType::NonRAW);
        ASSERT_TRUE(file) << c.field;
        EXPECT_TRUE(c.check(*file)) << c.field << ": " << file->toString();
        if (c.field != "FileSize") {
            EXPECT_EQ(file->getFileSize(), 100u) << c.field;
        }
        ASSERT_TRUE(result.getFilesForMediaOrNull(kSecond)) << c.field;
        EXPECT_EQ(result.getFilesForMediaOrNull(kSecond)->toString(), secondBefore) << c.field;
        EXPECT_EQ(result.getCloudFolderId(), "folder-1") << c.field;
    }
}

TEST_F(QZSQLFileRecordFunctionsTest, BucketLocalFilesReplaceLeavesTheListWhenNothingMatches) {
    const std::string list = blobOf(bucket);
    const auto replace = [&](const std::string& media, const std::string& type, const std::string& field) {
        return "SELECT QZBucketLocalFilesReplace(" + list + ", " + media + ", " + type + ", " + field + ", 7)";
    };
    expectCases({
        {replace(blobOf(kFirst), "2", "'datahash'"), list},
        {replace(blobOf(kFirst), "2", "'Width '"), list},
        {replace(blobOf(kFirst), "2", "NULL"), list},
        {replace(blobOf(hashOf("absent")), "2", "'Width'"), list},
        {replace("NULL", "2", "'Width'"), list},
        {replace(blobOf(kFirst), "1", "'Width'"), list},   // the media has no RAW file
        {replace(blobOf(kFirst), "258", "'Width'"), list}, // no type, though its low byte is NonRAW
        {replace(blobOf(kFirst), "-1", "'Width'"), list},
        {"SELECT QZBucketLocalFilesReplace(NULL, " + blobOf(kFirst) + ", 2, 'Width', 7)", "NULL"},
        {"SELECT QZBucketLocalFilesReplace(x'FF00', " + blobOf(kFirst) + ", 2, 'Width', 7)", "x'FF00'"},
    });
    EXPECT_NE(db.value(replace(blobOf(kFirst), "2", "'Width'")), list);
}

// Runs `sql` with one blob parameter per `?` bound to `bytes`, held in a block of exactly their size so that the
// sanitizer flags any read past them; "" when the statement gives a row, else the error.
std::string runOnBytes(sqlite3* db, sqlite3_stmt* statement, const Bytes& bytes) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i)
        sqlite3_bind_blob(statement, i, exact.get(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    const int code = sqlite3_step(statement);
    std::string error = code == SQLITE_ROW ? "" : sqlite3_errmsg(db);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return error;
}

TEST_F(QZSQLFileRecordFunctionsTest, DamagedListsGiveAResultForTheRow) {
    QZScannerFiles scanner(nonRawOnly, nonRawAndXmp, QZFSPath("/tmp/media"));
    QZLocalFiles withUrl = nonRawAndXmp;
    withUrl.getOrCreateMediaFile(QZMediaFileType::Preview).addALURL("photos://asset/3", 9);
    withUrl.getOrCreateMediaFile(QZMediaFileType::Preview).setDataHash(hashOf("preview"));
    const std::vector<Bytes> seeds = {bytesOf(all), bytesOf(withUrl), bytesOf(bucket), bytesOf(scanner)};
    const std::string calls[] = {
        "QZFile(?)",
        "QZFiles(?)",
        "QZLocalFile(?)",
        "QZLocalFiles(?)",
        "QZScannerFiles(?)",
        "QZBucketLocalFiles(?)",
        "QZFileTypes(?)",
        "QZLocalFileTypes(?)",
        "Resolution(?)",
        "rvn_formats(?)",
        "rvnd_formats(?)",
        "local_purgeable(?)",
        "upgrade466scannerfiles(?, ?)",
        "QZBucketLocalFilesReplace(?, " + blobOf(kFirst) + ", 2, 'Width', 1)",
        "sum_files(?)",
        "sum_local_files(?)",
        "COMMON_FILES(?)",
    };
    auto connection = db.pool.get();
    ASSERT_TRUE(connection);
    sqlite3* handle = connection->getHandle();
    std::vector<Bytes> damaged;
    for (const Bytes& seed : seeds)
        for (size_t cut = 0; cut <= seed.size(); ++cut)
            damaged.emplace_back(seed.begin(), seed.begin() + static_cast<long>(cut));
    std::mt19937 random(25);
    for (int round = 0; round < 400; ++round) {
        Bytes doc = seeds[static_cast<size_t>(round) % seeds.size()];
        for (int change = 0; change <= round % 4; ++change)
            doc[random() % doc.size()] = static_cast<uint8_t>(random());
        damaged.push_back(std::move(doc));
    }
    for (const std::string& call : calls) {
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(handle, ("SELECT " + call).c_str(), -1, &statement, nullptr), SQLITE_OK) << call;
        for (const Bytes& doc : damaged) {
            const std::string error = runOnBytes(handle, statement, doc);
            if (!error.empty()) {
                ADD_FAILURE() << call << " on " << hexOf(doc) << ": " << error;
                break;
            }
        }
        sqlite3_finalize(statement);
    }
}

TEST_F(QZSQLFileRecordFunctionsTest, RegisteredWithTheirArgumentCountsAndFlags) {
    struct Registration {
        std::string name;
        int arguments;
        int flags;
    };
    const int deterministic = SQLITE_DETERMINISTIC;
    const Registration registrations[] = {
        {"local_purgeable", 1, deterministic},
        {"rvn_formats", 1, deterministic},
        {"rvnd_formats", 1, deterministic},
        {"qzlocalfile", 1, deterministic},
        {"qzlocalfiles", 1, deterministic},
        {"qzscannerfiles", 1, deterministic},
        {"qzbucketlocalfiles", 1, deterministic},
        {"qzlocalfiletypes", 1, deterministic},
        {"qzfiletypes", 1, deterministic},
        {"qzfile", 1, deterministic},
        {"qzfiles", 1, deterministic},
        {"resolution", 1, deterministic},
        {"upgrade466scannerfiles", 2, deterministic},
        {"qzbucketlocalfilesreplace", 5, deterministic | SQLITE_DIRECTONLY},
    };
    for (const Registration& r : registrations) {
        const std::string sql = "SELECT type || ':' || (flags & " +
                                std::to_string(SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY | SQLITE_INNOCUOUS) +
                                ") FROM pragma_function_list WHERE name = '" + r.name +
                                "' AND narg = " + std::to_string(r.arguments) + " AND enc = 'utf8'";
        EXPECT_EQ(db.value(sql), "'s:" + std::to_string(r.flags) + "'") << r.name;
    }

    // The bucket-list rewrite cannot be reached from a catalog file's schema; the questions can.
    auto connection = db.pool.get();
    ASSERT_TRUE(connection);
    sqlite3* handle = connection->getHandle();
    ASSERT_EQ(sqlite3_exec(handle,
                           "CREATE VIEW Rewrites AS SELECT QZBucketLocalFilesReplace(x'', x'', 2, 'Width', 1) AS r;"
                           "CREATE VIEW Questions AS SELECT rvnd_formats(NULL) AS q;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(db.value(handle, "SELECT r FROM Rewrites"), "error: unsafe use of QZBucketLocalFilesReplace()");
    EXPECT_EQ(db.value(handle, "SELECT q FROM Questions"), "'|'");
    EXPECT_EQ(db.value(handle, "SELECT QZBucketLocalFilesReplace(NULL, x'', 2, 'Width', 1)"), "NULL");
}

} // namespace
