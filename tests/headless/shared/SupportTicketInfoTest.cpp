#include "SupportTicketInfo.h"

#include "QZBJsonRWBase.h"
#include "QZBJsonTestBytes.h"
#include "QZBJsonVectorBuffer.h"
#include "QZBJsonView.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using QZBJsonTest::bytes;
using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;

// The record inside an object, as the device record holds it.
Writer written(const SupportTicketInfo& info) {
    Writer w;
    w.Type(BJsonType::Object);
    EXPECT_TRUE(info.SerializeToBJson(w));
    w.Type(BJsonType::End);
    return w;
}

SupportTicketInfo readBack(const QZBJson& doc) {
    SupportTicketInfo info;
    EXPECT_TRUE(info.DeserializeFromBJson(doc));
    return info;
}

QZHash hashOf(uint8_t first) {
    std::array<uint8_t, 20> b{};
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(first + i);
    return QZHash(b);
}

SupportTicketInfo everyField() {
    SupportTicketInfo info;
    info.includeScreenshot = true;
    info.includeCatalogs = true;
    info.userSelectedFile = "/a";
    info.crashDumpFile = "/b";
    info.logOptions = 0xFFFF;
    info.description = "hi";
    info.ticketHash = hashOf(1);
    info.silent = true;
    info.extraCommands = {"x", ""};
    info.expiresTime = quozelTimeToSystemTime(100000);
    return info;
}

constexpr uint32_t kNow = 400'000'000; // program seconds, in 2024

} // namespace

TEST(SupportTicketInfo, BytesOfEveryMember) {
    const Writer w = written(everyField());
    EXPECT_EQ(QZBJsonTest::hex(w.bytes()), "09 "
                                           "81 6E "             // 110 screenshot
                                           "81 6F "             // 111 catalogs
                                           "85 70 02 2F 61 "    // 112 "/a"
                                           "85 71 02 2F 62 "    // 113 "/b"
                                           "8F 72 FF FF 00 00 " // 114 0xffff
                                           "85 74 02 68 69 "    // 116 "hi"
                                           "8B 75 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 "
                                           "81 77 "                // 119 silent
                                           "88 78 05 01 78 00 0A " // 120 ["x", ""]
                                           "8F 79 A0 86 01 00 "    // 121 100000 program seconds
                                           "0A");
    EXPECT_EQ(readBack(w), everyField());
}

TEST(SupportTicketInfo, RoundTrips) {
    struct Case {
        const char* name;
        SupportTicketInfo info;
        const char* members; // hex between the object's start and end
    };
    SupportTicketInfo basicLogs;
    basicLogs.logOptions = 1;
    SupportTicketInfo longText;
    longText.description = std::string(300, 'd');
    SupportTicketInfo early;
    early.expiresTime = quozelTimeToSystemTime(5);
    const Case cases[] = {
        {"nothing set writes nothing", SupportTicketInfo(), ""},
        {"log level 1 is a One element", basicLogs, "81 72"},
        {"a long text", longText, nullptr},
        {"an early expiry", early, "82 79 05"},
    };
    for (const Case& c : cases) {
        const Writer w = written(c.info);
        if (c.members) {
            const std::string members = *c.members ? std::string(c.members) + " " : "";
            EXPECT_EQ(QZBJsonTest::hex(w.bytes()), "09 " + members + "0A") << c.name;
        }
        EXPECT_EQ(readBack(w), c.info) << c.name;
    }
}

TEST(SupportTicketInfo, FieldsThatAreNotStored) {
    SupportTicketInfo info = everyField();
    info.createdTime = 1234;
    info.furtherText = "DevInfo: ";
    info.screenshotFile = "/tmp/shot.png";
    const SupportTicketInfo copy(info);
    EXPECT_EQ(copy, info);
    EXPECT_EQ(copy.screenshotFile, "/tmp/shot.png");

    const SupportTicketInfo back = readBack(written(info));
    EXPECT_EQ(back.createdTime, 0u);
    EXPECT_EQ(back.furtherText, "");
    EXPECT_EQ(back.screenshotFile, "");
    EXPECT_EQ(back, everyField());
}

TEST(SupportTicketInfo, ExpiryKeepsWholeProgramSeconds) {
    SupportTicketInfo info;
    info.expiresTime = quozelTimeToSystemTime(kNow) + std::chrono::microseconds(999'999);
    EXPECT_EQ(readBack(written(info)).expiresTime, quozelTimeToSystemTime(kNow));
}

TEST(SupportTicketInfo, ReadingOddMembers) {
    struct Case {
        const char* name;
        const char* hex;
        SupportTicketInfo expected;
    };
    SupportTicketInfo commands;
    commands.extraCommands = {"a", "", "", "", "b"};
    SupportTicketInfo catalogsOnly;
    catalogsOnly.includeCatalogs = true;
    SupportTicketInfo logs;
    logs.logOptions = 7;
    const Case cases[] = {
        {"flags are true only for One", "09 82 6E 01 80 6F 83 77 01 0A", SupportTicketInfo()},
        {"texts that are no strings read empty", "09 82 70 05 8D 71 01 61 83 74 05 0A", SupportTicketInfo()},
        {"non-strings in the command list read empty", "09 88 78 05 01 61 12 05 0D 00 08 12 01 0A 05 01 62 0A 0A",
         commands},
        {"key 120 that is no array", "09 85 78 01 61 0A", SupportTicketInfo()},
        {"unknown keys passed over, containers whole", "09 82 73 07 89 76 81 6E 0A 88 7E 81 6E 0A 12 01 81 6F 0A",
         catalogsOnly},
        {"unknown long keys", "09 F5 FF 01 61 82 72 07 0A", logs},
        {"a hash member that is no hash", "09 85 75 01 61 0A", SupportTicketInfo()},
        {"no end: members up to the document's end", "09 81 6F", catalogsOnly},
        {"members after the record are not read", "09 0A 81 6F", SupportTicketInfo()},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> b = bytes(c.hex);
        EXPECT_EQ(readBack(QZBJsonTest::view(b)), c.expected) << c.name;
    }
}

TEST(SupportTicketInfo, ReadingKeepsFieldsWithoutMembersAndAppendsCommands) {
    SupportTicketInfo info = everyField();
    const std::vector<uint8_t> b = bytes("09 85 74 02 6F 6B 88 78 05 01 7A 0A 0A"); // 116 "ok", 120 ["z"]
    EXPECT_TRUE(info.DeserializeFromBJson(QZBJsonTest::view(b)));
    SupportTicketInfo expected = everyField();
    expected.description = "ok";
    expected.extraCommands.push_back("z");
    EXPECT_EQ(info, expected);
}

TEST(SupportTicketInfo, ViewsWithoutARecordChangeNothing) {
    for (const char* hex : {"", "12 05", "68 0A", "15 05 61"}) {
        const std::vector<uint8_t> b = bytes(hex);
        SupportTicketInfo info = everyField();
        EXPECT_FALSE(info.DeserializeFromBJson(QZBJsonTest::view(b))) << hex;
        EXPECT_EQ(info, everyField()) << hex;
    }
}

TEST(SupportTicketInfo, DamagedRecordsReadSafely) {
    const Writer w = written(everyField());
    const std::vector<uint8_t> whole(w.bytes().begin(), w.bytes().end());
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        std::unique_ptr<uint8_t[]> exact(new uint8_t[cut]);
        std::copy(whole.begin(), whole.begin() + static_cast<long>(cut), exact.get());
        SupportTicketInfo info;
        EXPECT_TRUE(info.DeserializeFromBJson(QZBJsonView(exact.get(), exact.get() + cut)));
    }
}

// A request read from another device's record.
class SupportTicketInfoFromOtherDevice : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dumps / "sub");
        fs::create_directories(fs::path(temp.path()) / "dumps2");
        std::ofstream(dumps / "crash.dmp") << "x";
        std::ofstream(fs::path(temp.path()) / "secret.txt") << "x";
        fs::create_symlink(fs::path(temp.path()) / "secret.txt", dumps / "link.dmp");
    }

    // The path kept when the request names `path` as its attached file and as its crash dump.
    std::pair<std::string, std::string> kept(const std::string& path, const std::string& folder) {
        SupportTicketInfo info;
        info.userSelectedFile = path;
        info.crashDumpFile = path;
        info.limitRequestFromOtherDevice(QZFSPath(folder), kNow);
        return {info.userSelectedFile, info.crashDumpFile};
    }

    QZTest::TempDir temp;
    const fs::path dumps = fs::weakly_canonical(fs::path(temp.path())) / "dumps";
};

TEST_F(SupportTicketInfoFromOtherDevice, FilesOnlyFromThisDevicesCrashDumpFolder) {
    const std::string d = dumps.string();
    const std::string t = fs::path(temp.path()).string();
    struct Case {
        const char* name;
        std::string path;
        std::string folder;
        std::string kept;
    };
    const Case cases[] = {
        {"a dump in the folder", d + "/crash.dmp", d, d + "/crash.dmp"},
        {"folder given with a trailing separator", d + "/crash.dmp", d + "/", d + "/crash.dmp"},
        {"a dump not written yet", d + "/later.dmp", d, d + "/later.dmp"},
        {"a subfolder", d + "/sub", d, d + "/sub"},
        {"dot segments resolved", d + "/sub/../crash.dmp", d, d + "/crash.dmp"},
        {"outside the folder", t + "/secret.txt", d, ""},
        {"a system file", "/etc/passwd", d, ""},
        {"dot segments leaving the folder", d + "/../secret.txt", d, ""},
        {"through a missing folder", d + "/nope/../../secret.txt", d, ""},
        {"a link leading out", d + "/link.dmp", d, ""},
        {"a sibling sharing the prefix", t + "/dumps2/crash.dmp", d, ""},
        {"the folder itself", d, d, ""},
        {"a relative path", "dumps/crash.dmp", d, ""},
        {"no crash-dump folder known", d + "/crash.dmp", "", ""},
        {"no path", "", d, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kept(c.path, c.folder), std::make_pair(c.kept, c.kept)) << c.name;
}

TEST_F(SupportTicketInfoFromOtherDevice, ExpiryIsCappedAtSevenDays) {
    struct Case {
        const char* name;
        QZSystemTime expiry;
        QZSystemTime expected;
    };
    const QZSystemTime cap = quozelTimeToSystemTime(kNow + 604800);
    const Case cases[] = {
        {"a year ahead", quozelTimeToSystemTime(kNow + 365 * 86400), cap},
        {"just past the cap", cap + std::chrono::seconds(1), cap},
        {"seven days", cap, cap},
        {"one day", quozelTimeToSystemTime(kNow + 86400), quozelTimeToSystemTime(kNow + 86400)},
        {"expired", quozelTimeToSystemTime(kNow - 1), quozelTimeToSystemTime(kNow - 1)},
        {"none", QZSystemTime{}, QZSystemTime{}},
    };
    for (const Case& c : cases) {
        SupportTicketInfo info;
        info.expiresTime = c.expiry;
        info.limitRequestFromOtherDevice(QZFSPath(dumps.string()), kNow);
        EXPECT_EQ(info.expiresTime, c.expected) << c.name;
    }

    SupportTicketInfo farFuture;
    farFuture.expiresTime = quozelTimeToSystemTime(UINT32_MAX);
    farFuture.limitRequestFromOtherDevice(QZFSPath(dumps.string()), UINT32_MAX - 10);
    EXPECT_EQ(farFuture.expiresTime, quozelTimeToSystemTime(UINT32_MAX));
}

TEST_F(SupportTicketInfoFromOtherDevice, CatalogsNeedThisDevicesConsent) {
    SupportTicketInfo asked = everyField();
    EXPECT_TRUE(asked.limitRequestFromOtherDevice(QZFSPath(dumps.string()), kNow));
    EXPECT_FALSE(asked.includeCatalogs);

    SupportTicketInfo notAsked;
    EXPECT_FALSE(notAsked.limitRequestFromOtherDevice(QZFSPath(dumps.string()), kNow));
    EXPECT_FALSE(notAsked.includeCatalogs);
}

// The whole receiving road: bytes from the other device, read, limited; the rest of the request is served as sent.
TEST_F(SupportTicketInfoFromOtherDevice, ReadAndLimited) {
    SupportTicketInfo sent = everyField();
    sent.userSelectedFile = "/etc/passwd";
    sent.crashDumpFile = (dumps / "crash.dmp").string();
    sent.expiresTime = quozelTimeToSystemTime(kNow + 30 * 86400);
    const Writer w = written(sent);

    SupportTicketInfo received;
    ASSERT_TRUE(received.DeserializeFromBJson(w));
    EXPECT_TRUE(received.limitRequestFromOtherDevice(QZFSPath(dumps.string()), kNow));

    SupportTicketInfo expected = sent;
    expected.userSelectedFile.clear();
    expected.includeCatalogs = false;
    expected.expiresTime = quozelTimeToSystemTime(kNow + 604800);
    EXPECT_EQ(received, expected);
}
