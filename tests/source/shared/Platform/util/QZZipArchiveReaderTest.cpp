#include "QZZipArchiveReader.h"

#include "QZException.h"
#include "QZMemoryFileStream.h"
#include "QZTestSupport.h"
#include "QZTraceFixture.h"
#include "QZZipFileReaderStream.h"
#include "QZZipTestArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Platform::QZFileStreamBase;
using QZZipTest::RawEntry;

namespace {

// Bytes in which every position reads differently.
std::string sampleBytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) % 251);
    return bytes;
}

// An archive in a temporary folder, with a reader over it.
class ZipFixture {
public:
    explicit ZipFixture(const std::vector<RawEntry>& entries) : path_(dir_.path() + "/test.zip") {
        QZZipTest::writeFile(path_.path, QZZipTest::buildArchive(entries));
        reader = std::make_shared<QZZipArchiveReader>(path_);
    }
    const QZFSPath& path() const { return path_; }
    // The entry called `name`.
    QZZipArchiveReader::File file(const std::string& name) {
        reader->resetNextFile();
        while (auto file = reader->nextFile())
            if (file->name == name)
                return *file;
        ADD_FAILURE() << "no entry " << name;
        return {};
    }

    std::shared_ptr<QZZipArchiveReader> reader;

private:
    QZTest::TempDir dir_;
    QZFSPath path_;
};

// Reads `count` bytes (fewer at the end); "<failed>" when the read fails.
std::string readBytes(QZFileStreamBase& stream, size_t count) {
    std::string bytes(count, '\0');
    uint64_t got = 0;
    if (!stream.read(bytes.data(), count, &got))
        return "<failed>";
    bytes.resize(got);
    return bytes;
}

std::string readAll(QZFileStreamBase& stream) {
    std::string all;
    for (std::string chunk; !(chunk = readBytes(stream, 70'000)).empty() && chunk != "<failed>";)
        all += chunk;
    return all;
}

} // namespace

TEST(QZZipArchiveReader, WalksEveryEntryThenStopsAtTheEndAndStartsAgain) {
    ZipFixture zip({{"a.txt", "alpha"}, {"dir/b.bin", sampleBytes(1000), std::nullopt, std::nullopt, 8}, {"c", ""}});
    QZZipArchiveReader& reader = *zip.reader;
    EXPECT_EQ(reader.numberOfFiles(), 3u);
    std::vector<std::string> seen;
    while (auto file = reader.nextFile())
        seen.push_back(file->name + (file->compressed ? " deflated " : " stored ") +
                       std::to_string(file->uncompressedSize));
    EXPECT_EQ(seen, (std::vector<std::string>{"a.txt stored 5", "dir/b.bin deflated 1000", "c stored 0"}));
    EXPECT_TRUE(reader.eof());
    EXPECT_FALSE(reader.error());
    EXPECT_FALSE(reader.nextFile());
    reader.resetNextFile();
    auto first = reader.nextFile();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "a.txt");
    EXPECT_EQ(first->crc, uint64_t(crc32(0, reinterpret_cast<const Bytef*>("alpha"), 5)));
}

TEST(QZZipArchiveReader, ArchivesThatCannotBeOpenedWalkNothing) {
    QZTest::TempDir dir;
    QZZipTest::writeFile(dir.path() + "/not.zip", "no archive here");
    for (const std::string name : {"/missing.zip", "/not.zip"}) {
        auto reader = std::make_shared<QZZipArchiveReader>(QZFSPath(dir.path() + name));
        EXPECT_FALSE(reader->nextFile()) << name;
        EXPECT_TRUE(reader->error()) << name;
        EXPECT_EQ(reader->numberOfFiles(), 0u) << name;
    }
}

TEST(QZZipArchiveReader, HandsOutEntryStreamsOrMemoryCopiesByOption) {
    const std::string text = sampleBytes(3000);
    ZipFixture zip({{"stored.bin", text}, {"deflated.bin", text, std::nullopt, std::nullopt, 8}, {"empty", ""}});
    struct Case {
        const char* entry;
        QZZipArchiveReader::Options options;
        bool inMemory;
    } cases[] = {
        {"stored.bin", QZZipArchiveReader::Automatic, false},
        {"deflated.bin", QZZipArchiveReader::Automatic, true},
        {"deflated.bin", QZZipArchiveReader::AlwaysStream, false},
        {"stored.bin", QZZipArchiveReader::InMemory, true},
        {"stored.bin", QZZipArchiveReader::Options(7), true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QZFileStreamBase> stream = zip.reader->getFileStream(zip.file(c.entry), c.options);
        ASSERT_TRUE(stream) << c.entry << " " << c.options;
        EXPECT_EQ(dynamic_cast<Platform::QZMemoryFileStream*>(stream.get()) != nullptr, c.inMemory) << c.entry;
        EXPECT_EQ(stream->getFileName().path, c.entry);
        EXPECT_EQ(stream->getSize(), text.size());
        EXPECT_EQ(readAll(*stream), text) << c.entry << " " << c.options;
    }
    for (auto options : {QZZipArchiveReader::Automatic, QZZipArchiveReader::AlwaysStream, QZZipArchiveReader::InMemory})
        EXPECT_FALSE(zip.reader->getFileStream(zip.file("empty"), options)) << options;
}

TEST(QZZipArchiveReader, AnEntryStreamKeepsItsReaderAlive) {
    ZipFixture zip({RawEntry{"a.txt", "alpha"}});
    std::unique_ptr<QZFileStreamBase> stream =
        zip.reader->getFileStream(zip.file("a.txt"), QZZipArchiveReader::Automatic);
    zip.reader.reset();
    ASSERT_TRUE(stream);
    EXPECT_EQ(readAll(*stream), "alpha");
    EXPECT_THROW(stream->write("x", 1), Platform::QZException);
    EXPECT_FALSE(stream->isWriteable());
}

TEST(QZZipArchiveReader, EntryStreamsSeekAnywhereInTheDecompressedBytes) {
    const std::string data = sampleBytes(200'000);
    ZipFixture zip({{"big.bin", data, std::nullopt, std::nullopt, 8}});
    QZZipFileReaderStream stream(zip.reader, zip.file("big.bin"));
    struct Case {
        const char* name;
        int64_t offset;
        QZFileStreamBase::SeekType type;
        uint64_t position; // after the seek
    } cases[] = {
        {"forward from the start", 150'000, QZFileStreamBase::Begin, 150'000},
        {"back to near the start", 10, QZFileStreamBase::Begin, 10},
        {"forward from here", 100'000, QZFileStreamBase::Current, 100'014}, // 4 bytes were read after each seek
        {"backward from here", -50'000, QZFileStreamBase::Current, 50'018},
        {"back from the end", -4, QZFileStreamBase::End, 199'996},
        {"the very start", 0, QZFileStreamBase::Begin, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stream.seek(c.offset, c.type), 0) << c.name;
        EXPECT_EQ(stream.getCurrentPosition(), c.position) << c.name;
        EXPECT_EQ(readBytes(stream, 4), data.substr(c.position, 4)) << c.name;
    }
    EXPECT_EQ(stream.seek(0, QZFileStreamBase::End), 0);
    EXPECT_EQ(readBytes(stream, 4), "");
}

TEST(QZZipArchiveReader, SeeksOutsideTheEntryFail) {
    for (auto [offset, type] :
         {std::pair{-1, QZFileStreamBase::Begin}, {1, QZFileStreamBase::End}, {2, QZFileStreamBase::Current}}) {
        ZipFixture zip({RawEntry{"a.txt", "alpha"}});
        QZZipFileReaderStream stream(zip.reader, zip.file("a.txt"));
        ASSERT_EQ(readBytes(stream, 4), "alph");
        EXPECT_EQ(stream.seek(offset, type), -1) << offset << " " << type;
        EXPECT_EQ(stream.status(), UNZ_PARAMERROR);
        EXPECT_TRUE(zip.reader->error());
    }
}

TEST(QZZipArchiveReader, StreamsSharingAReaderEachReadTheirOwnBytes) {
    const std::string one = sampleBytes(150'000), two = one.substr(1) + "!";
    ZipFixture zip({{"one", one, std::nullopt, std::nullopt, 8}, {"two", two, std::nullopt, std::nullopt, 8}});
    QZZipFileReaderStream first(zip.reader, zip.file("one"));
    QZZipFileReaderStream second(zip.reader, zip.file("two"));
    QZZipFileReaderStream again(zip.reader, zip.file("one"));
    std::string readFirst, readSecond, readAgain;
    for (size_t at = 0; at < one.size(); at += 40'000) {
        readFirst += readBytes(first, 40'000);
        readSecond += readBytes(second, 40'000);
        readAgain += readBytes(again, 30'000);
        readAgain += readBytes(again, 10'000);
    }
    EXPECT_TRUE(readFirst == one);
    EXPECT_TRUE(readSecond == two);
    EXPECT_TRUE(readAgain == one);
    EXPECT_FALSE(zip.reader->error());
}

TEST(QZZipArchiveReader, MemoryCopiesRefuseEntriesThatLie) {
    const std::string data = sampleBytes(5000);
    struct Case {
        const char* name;
        RawEntry entry;
    } cases[] = {
        {"bad CRC, stored", {"e", data, 0x12345678u}},
        {"bad CRC, deflated", {"e", data, 0x12345678u, std::nullopt, 8}},
        {"claims far more, deflated", {"e", data, std::nullopt, 0xffffff00u, 8}},
        {"claims far more, stored", {"e", data, std::nullopt, 0xffffff00u}},
        {"claims less, deflated", {"e", data, std::nullopt, 100u, 8}},
        {"claims less, stored", {"e", data, std::nullopt, 100u}},
    };
    for (const Case& c : cases) {
        ZipFixture zip({c.entry, {"next", "fine"}});
        const QZZipArchiveReader::File file = zip.file("e");
        EXPECT_FALSE(QZZipArchiveReader::copyFileToMemoryStream(*zip.reader, file)) << c.name;
        EXPECT_FALSE(zip.reader->getFileStream(file, QZZipArchiveReader::InMemory)) << c.name;
        // The reader goes on with the other entries.
        std::unique_ptr<QZFileStreamBase> next =
            zip.reader->getFileStream(zip.file("next"), QZZipArchiveReader::InMemory);
        ASSERT_TRUE(next) << c.name;
        EXPECT_EQ(readAll(*next), "fine") << c.name;
    }
}

class QZZipArchiveReaderTrace : public QZTraceFixture {};

TEST_F(QZZipArchiveReaderTrace, FailuresAreTracedWithTheirCodesAndPlaces) {
    QZInstrumentation::EnableEtm(1);
    const std::string data = sampleBytes(5000);
    {
        ZipFixture zip(
            {{"bad", data, 0x12345678u, std::nullopt, 8}, {"long", data, std::nullopt, 6000u, 8}, {"empty", ""}});
        const auto bad = zip.file("bad"), longer = zip.file("long"), empty = zip.file("empty");
        QZInstrumentation_base::FlushEtmInternal();
        const size_t before = events().size();
        zip.reader->getFileStream(bad, QZZipArchiveReader::Automatic);
        QZZipArchiveReader::copyFileToMemoryStream(*zip.reader, longer);
        QZZipArchiveReader::copyFileToMemoryStream(*zip.reader, empty);
        std::vector<std::string> written;
        const auto all = events();
        for (size_t i = before; i < all.size(); ++i) {
            std::string line = all[i].name();
            for (const QZEtmValue& arg : all[i].args)
                line += " " + (arg.text.empty() ? std::to_string(arg.number) : arg.text);
            written.push_back(line);
        }
        ASSERT_EQ(written.size(), 6u);
        EXPECT_EQ(written[0], "ZipFile::Open bad 0");
        EXPECT_EQ(written[1].rfind("ZipFile::ErrorUNZ -105 copyFileToMemoryStream", 0), 0u) << written[1];
        EXPECT_EQ(written[2].rfind("ZipFile::ErrorUNZ -1 getFileStream", 0), 0u) << written[2];
        EXPECT_EQ(written[3], "ZipFile::Open long 0");
        EXPECT_EQ(written[4], "ZipFile::ErrorReadingToMemoryStream 6000 1000");
        EXPECT_EQ(written[5], "ZipFile::UnableToAllocate 0");
    }
    const auto all = events();
    EXPECT_EQ(all.back().name(), "ZipFile::UnableToAllocate"); // closing the reader traces nothing
}
