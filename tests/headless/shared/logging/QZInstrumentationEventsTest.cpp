#include "QZEtmMask.h"
#include "QZEtmSamples.h"
#include "QZInstrumentationCatalog.h"
#include "QZInstrumentationCatalogRecovery.h"
#include "QZInstrumentationCatalogServer.h"
#include "QZInstrumentationFSGlue.h"
#include "QZInstrumentationFileIngestor.h"
#include "QZInstrumentationIngestor.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumentationMediaAsset.h"
#include "QZInstrumentationPersistedJob.h"
#include "QZInstrumentationPlaces.h"
#include "QZInstrumentationSQL.h"
#include "QZInstrumentationScanner.h"
#include "QZInstrumentationStamping.h"
#include "QZInstrumentationWatcher.h"
#include "QZTraceFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace QZInstrumentation;
using QZInstrumentation::TextLevel;

namespace {

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint64_t sizeOnDisk(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

// The records of `all` with this name.
size_t countOf(const std::vector<QZEtmDecodedRecord>& all, const std::string& name) {
    return size_t(std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.name() == name; }));
}

// Whether thread `tid` of this process waits in a futex (for a mutex).
bool waitsForALock(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    in >> number;
    return number == SYS_futex;
}

// Runs `call` on another thread while this thread holds the trace lock; once that thread waits for the lock,
// lowers the trace level to `level` and lets it go on: the level falls between the event's two tests.
void callWhileTheLevelFalls(const std::function<void()>& call, int level) {
    std::atomic<pid_t> tid{0};
    std::unique_lock lock(QZInstrumentation_base::_etmFileMutex);
    std::thread other([&] {
        QZInstrumentation_base::GetEtmThreadId(); // the thread's id is made now, not inside the event
        tid = pid_t(::syscall(SYS_gettid));
        call();
    });
    while (tid == 0 || !waitsForALock(tid))
        std::this_thread::yield();
    QZInstrumentation_base::_etmLevel.store(level);
    lock.unlock();
    other.join();
}

} // namespace

class QZInstrumentationEventsTest : public QZTraceFixture {
protected:
    // The bytes of the last record of the trace file without its time word.
    static std::vector<uint8_t> lastRecord() {
        const std::vector<QZEtmDecodedRecord> all = records();
        if (all.empty())
            return {};
        std::vector<uint8_t> bytes = fileBytes(QZInstrumentation_base::getCurrentEtmPath().path);
        bytes.erase(bytes.begin(), bytes.begin() + long(all.back().offset));
        if (all.back().info->timed)
            bytes.erase(bytes.begin() + 2, bytes.begin() + 6);
        return bytes;
    }
};

TEST_F(QZInstrumentationEventsTest, RecordsHaveTheirGoldenBytes) {
    // -1 in the expected bytes stands for a short-term slot, whatever its number.
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<int> bytes;
    };
    auto text = [](const std::string& s) { return std::vector<int>(s.begin(), s.end()); };
    auto join = [](std::initializer_list<std::vector<int>> parts) {
        std::vector<int> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::string step = "Checking catalog: step 1."; // 25 characters
    const std::string message17 = "decoded 12 frames";    // 17 characters
    const Case cases[] = {
        {"int 300", [] { Catalog::DeleteResourceRecordById(300); }, {0x1E, 0x02, 0xAC, 0x02}},
        {"int -1 takes 5 bytes",
         [] { Catalog::UpdateIsolatedNeedsId(-1, 0, 127, 128); },
         {0x30, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00, 0x7F, 0x80, 0x01}},
        {"a string of 25 bytes", [&] { CatalogRecovery::StartingTask(step); }, join({{0xEE, 0x07, 0x19}, text(step)})},
        {"ScanFolderError", [] { Scanner::ScanFolderError(3); }, {0x8E, 0x0C, 0x03}},
        {"CancelTask, no arguments", [] { Scanner::CancelTask(); }, {0xA6, 0x0C}},
        {"ScanFoundModifiedFile", [] { Scanner::ScanFoundModifiedFile("/p/a.jpg", 3); }, {0xAE, 0x0C, -1, 0x03}},
        {"Watcher Start", [] { Watcher::Start(1); }, {0x12, 0x0F, 0x01}},
        {"int64 300", [] { FSGlue::NewFilesFound(300); }, {0xDA, 0x05, 0xAC, 0x02}},
        {"floats", [] { Places::PinMoved(0.5f, -1.0f); }, {0xC8, 0x0A, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0xBF}},
        {"int64 200", [] { MediaAsset::MemoryFileStream(0, 0, 200); }, {0xC8, 0x08, 0x00, 0x00, 0xC8, 0x01}},
        {"a job id of 2^32-1 takes 5 bytes", [] { PersistedJob::Merged("c", 4294967295LL, 1, "Keeping first one"); },
         join({{0x8E, 0x0A, 0x01, 'c', 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x01, 0x11}, text("Keeping first one")})},
        {"int64 -1 takes 10 bytes",
         [] { Ingestor::IngestMediaAsset(-1, "id", 2); },
         {0x86, 0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 'i', 'd', 0x02}},
        {"the empty date-time", [] { Ingestor::OnDeferredDeleteList("lib", "asset", QZDateTime()); },
         join({{0x9E, 0x07, -1, 0x05}, text("asset"), {0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0}})},
        {"a media type of -1 takes 5 bytes",
         [] { Ingestor::DeleteMediaLibraryFile(7, QZHash(), QZMediaFileType::Enum(-1), "url"); },
         {0x68, 0x07, 0x07, -1, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, -1}},
        {"a message of 17 bytes", [&] { FileIngestor::Trace(message17); }, join({{0x96, 0x05, 0x11}, text(message17)})},
        {"a pointer of 47 bits takes 7 bytes",
         [] { CatalogServer::Constructed(1, reinterpret_cast<const void*>(0x7FFFFFFFFFFFULL)); },
         {0xEE, 0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F}},
        {"twelve counters",
         [] { Stamping::Stamped(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12); },
         {0xD4, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"a saved token is masked", [] { CatalogRecovery::SavedCredentials(7, "refresh-secret"); },
         join({{0xF6, 0x07, 0x07, 0x08}, text("<masked>")})},
        {"no saved token", [] { CatalogRecovery::SavedCredentials(7, ""); }, {0xF6, 0x07, 0x07, 0x00}},
    };
    QZInstrumentation::EnableEtm(4);
    for (const Case& c : cases) {
        c.call();
        const std::vector<uint8_t> bytes = lastRecord();
        ASSERT_EQ(bytes.size(), c.bytes.size()) << c.name;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (c.bytes[i] >= 0) {
                EXPECT_EQ(bytes[i], c.bytes[i]) << c.name << ", byte " << i;
            }
        }
    }
}

TEST_F(QZInstrumentationEventsTest, DefinitionsPrecedeTheRecordThatUsesThem) {
    QZInstrumentation::EnableEtm(1);
    const QZHash hash = QZHash::computedFrom(std::string("medium"));
    Ingestor::DeleteMediaLibraryFile(1, hash, QZMediaFileType::Enum(0), "lib://one");
    const std::vector<QZEtmDecodedRecord> all = records();
    ASSERT_GE(all.size(), 3u);
    const QZEtmDecodedRecord& record = all.back();
    ASSERT_EQ(record.name(), "Ingestor::DeleteMediaLibraryFile");
    EXPECT_EQ(record.args[1].text, hash.toString(false));
    EXPECT_EQ(record.args[3].text, "lib://one");
    // The hash is bound before the text, both right before the record.
    EXPECT_EQ(all[all.size() - 3].name(), "Internal::InternedHashShortTerm");
    EXPECT_EQ(all[all.size() - 2].name(), "Internal::InternedStringShortTerm");
}

TEST_F(QZInstrumentationEventsTest, EveryEventRoundTripsAtTheMostDetailedLevel) {
    QZInstrumentation::EnableEtm(4);
    for (const QZEtmSample& sample : QZEtmSamples::all())
        sample.call();
    const std::vector<QZEtmDecodedRecord> written = events();
    std::vector<QZEtmDecodedRecord> own; // leaves out records a call writes on the side (interning, roll-over)
    for (const QZEtmDecodedRecord& record : written)
        if (record.info->id > 8)
            own.push_back(record);
    const auto samples = QZEtmSamples::all();
    ASSERT_EQ(own.size(), samples.size());
    for (size_t n = 0; n < samples.size(); ++n) {
        const QZEtmDecodedRecord& record = own[n];
        ASSERT_EQ(record.info->id, samples[n].id) << "record " << n;
        ASSERT_EQ(record.args.size(), record.info->args.size());
        for (size_t i = 0; i < record.args.size(); ++i)
            EXPECT_TRUE(QZEtmSamples::matches(record.info->args[i], samples[n].maskedArgs >> i & 1, record.info->id,
                                              int(i), record.args[i]))
                << record.name() << " argument " << record.info->args[i].name;
    }
}

TEST_F(QZInstrumentationEventsTest, BeginEventsAndScopesFollowTheLevel) {
    struct Case {
        const char* name;
        int minimum;
        std::function<long long()> begin;
        std::function<void(unsigned)> scope;
        std::function<bool()> gate;
    };
    const Case cases[] = {
        {"Catalog::ResourceRepairTaskBegin", 1, [] { return Catalog::ResourceRepairTaskBegin(); },
         [](unsigned t) { Catalog::ResourceRepairTaskScope scope(t); }, &Catalog::IsTraceEnabledResourceRepairTask},
        {"Catalog::WipeCatalogBegin", 2, [] { return Catalog::WipeCatalogBegin(); },
         [](unsigned t) { Catalog::WipeCatalogScope scope(t); }, &Catalog::IsTraceEnabledWipeCatalog},
        {"Catalog::UpdateIsolatedBegin", 3,
         [] { return Catalog::UpdateIsolatedBegin(InternedStringParam(StringParam("Media"))); },
         [](unsigned t) { Catalog::UpdateIsolatedScope scope(t); }, &Catalog::IsTraceEnabledUpdateIsolated},
        {"Scanner::CheckHasPendingWorkBegin", 4, [] { return Scanner::CheckHasPendingWorkBegin(1); },
         [](unsigned t) { Scanner::CheckHasPendingWorkScope scope(t); }, &Scanner::IsTraceEnabledCheckHasPendingWork},
    };
    for (int level = 1; level <= 4; ++level) {
        QZInstrumentation::EnableEtm(level);
        for (const Case& c : cases) {
            const long long time = c.begin();
            c.scope(QZInstrumentation_base::GetEtmThreadId());
            EXPECT_EQ(time != 0, level >= c.minimum) << c.name << " at level " << level;
            EXPECT_EQ(c.gate(), level >= c.minimum) << c.name << " at level " << level;
        }
        const std::vector<QZEtmDecodedRecord> written = events();
        std::vector<std::string> expected;
        for (const Case& c : cases)
            if (level >= c.minimum) {
                expected.push_back(c.name);
                expected.push_back("Internal::ScopeEnd");
            }
        EXPECT_EQ(names(written), expected) << "level " << level;
    }
}

TEST_F(QZInstrumentationEventsTest, ConfigurationGatesOpenForTheirTextLineAlone) {
    EXPECT_FALSE(Catalog::IsTraceEnabledSetConfigurationValue());
    QZTest::LogCapture capture; // turns every text flag on
    EXPECT_TRUE(Catalog::IsTraceEnabledSetConfigurationValue());
    EXPECT_TRUE(Catalog::IsTraceEnabledGetSharedConfigurationValue());
    EXPECT_FALSE(Catalog::IsTraceEnabledResourceRepairTask()) << "a gate without a text line reads the level only";
    QZInstrumentation::EnableEtm(0);
    Catalog::SetConfigurationValue(InternedStringParam(StringParam("Theme")), "dark");
    EXPECT_EQ(capture.lines(TextLevel::Trace), std::vector<std::string>{"SetConfigurationValue 'Theme' to 'dark'"});
    EXPECT_EQ(countOf(records(), "Catalog::SetConfigurationValue"), 0u);
}

TEST_F(QZInstrumentationEventsTest, SecretConfigurationValuesAreMaskedInRecordsAndLines) {
    using Event = void (*)(const InternedStringParam&, StringParam);
    const Event configurationEvents[] = {&Catalog::GetConfigurationValue, &Catalog::SetConfigurationValue,
                                         &Catalog::GetSharedConfigurationValue, &Catalog::SetSharedConfigurationValue};
    QZTest::LogCapture capture;
    QZInstrumentation::EnableEtm(1);
    for (Event event : configurationEvents) {
        event(InternedStringParam(StringParam("TLS_PrivateKey")), "-----BEGIN PRIVATE KEY-----");
        event(InternedStringParam(StringParam("rtoken")), "");
        event(InternedStringParam(StringParam("Theme")), "dark");
        event(InternedStringParam(QZInstrumentation_base::GetOrCreateInternedString("cookie")), "session=42");
    }
    std::vector<std::string> values;
    for (const QZEtmDecodedRecord& record : events())
        values.push_back(record.args[0].text + "=" + record.args[1].text);
    const std::vector<std::string> one = {"TLS_PrivateKey=<masked>", "rtoken=", "Theme=dark", "cookie=<masked>"};
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i)
        expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(values, expected);
    for (const std::string& line : capture.lines(TextLevel::Trace)) {
        EXPECT_EQ(line.find("PRIVATE KEY"), std::string::npos) << line;
        EXPECT_EQ(line.find("session=42"), std::string::npos) << line;
    }
    const std::string file = [] {
        const auto bytes = fileBytes(QZInstrumentation_base::getCurrentEtmPath().path);
        return std::string(bytes.begin(), bytes.end());
    }();
    EXPECT_EQ(file.find("PRIVATE KEY"), std::string::npos);
    EXPECT_EQ(file.find("session=42"), std::string::npos);
}

TEST_F(QZInstrumentationEventsTest, SensitiveStatementsShowNoValues) {
    QZTest::LogCapture capture;
    QZInstrumentation::EnableEtm(4);
    const InternedStringParam sql(StringParam("UPDATE Config SET value=? WHERE key=?"));
    {
        QZEtmMask::SensitiveStatement sensitive;
        Catalog::SqlBinding(1, "hunter2");
        SQL::ExpandedStatement(120, "UPDATE Config SET value='hunter2' WHERE key='cookie'", nullptr);
        SQL::VerySlowStatement(1, 600, sql, "UPDATE Config SET value='hunter2' WHERE key='cookie'", nullptr);
        SQL::Row("SELECT 'hunter2'");
    }
    Catalog::SqlBinding(2, "visible");
    const std::map<std::string, size_t> valueArgument = {
        {"Catalog::SqlBinding", 1}, {"SQL::ExpandedStatement", 1}, {"SQL::VerySlowStatement", 3}, {"SQL::Row", 0}};
    std::vector<std::string> shown;
    for (const QZEtmDecodedRecord& record : events())
        shown.push_back(record.name() + " " + record.args[valueArgument.at(record.name())].text);
    EXPECT_EQ(shown, (std::vector<std::string>{"Catalog::SqlBinding <masked>", "SQL::ExpandedStatement <masked>",
                                               "SQL::VerySlowStatement <masked>", "SQL::Row <masked>",
                                               "Catalog::SqlBinding visible"}));
    const std::vector<std::string> warnings = capture.lines(TextLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("expanded: <masked>"), std::string::npos) << warnings[0];
}

TEST_F(QZInstrumentationEventsTest, CountedEventsFlushOnThe501stRecordAndAtOnceEventsAlways) {
    QZInstrumentation::EnableEtm(1);
    QZInstrumentation_base::FlushEtm();
    const std::string path = QZInstrumentation_base::getCurrentEtmPath().path;
    for (int i = 0; i < 500; ++i)
        Catalog::DeleteResourceRecordById(i);
    EXPECT_EQ(QZInstrumentation_base::_flushCount, 500);
    const uint64_t before = sizeOnDisk(path);
    Catalog::DeleteResourceRecordById(500);
    EXPECT_EQ(QZInstrumentation_base::_flushCount, 0);
    EXPECT_GT(sizeOnDisk(path), before);

    Catalog::DeleteResourceRecordById(501);
    EXPECT_EQ(QZInstrumentation_base::_flushCount, 1);
    const uint64_t unflushed = sizeOnDisk(path);
    Catalog::ResourceRepair(1, QZHash(), 2); // flushes at once
    EXPECT_GT(sizeOnDisk(path), unflushed);
    EXPECT_EQ(QZInstrumentation_base::_flushCount, 0);
}

TEST_F(QZInstrumentationEventsTest, ALevelThatFallsWhileTheLockIsAwaitedEndsTheEvent) {
    struct Case {
        const char* name;
        std::function<void()> call;
        bool lineStillRaised; // the trace log's own areas keep their text line
    };
    const Case cases[] = {
        {"Catalog::UsingConfigCatalogPath", [] { Catalog::UsingConfigCatalogPath("/cat"); }, false},
        {"Scanner::StartScanOfFolder", [] { Scanner::StartScanOfFolder("f", "/f", SourceLocation()); }, false},
        {"Log::Normal", [] { Log::Normal("/cat"); }, true},
    };
    for (const Case& c : cases) {
        QZTest::LogCapture capture;
        QZInstrumentation::EnableEtm(1);
        callWhileTheLevelFalls(c.call, 0);
        EXPECT_EQ(capture.lines(TextLevel::Normal).size(), c.lineStillRaised ? 1u : 0u) << c.name;
        QZInstrumentation_base::_etmLevel.store(1);
        EXPECT_EQ(countOf(events(), c.name), 0u) << c.name;
    }
    EXPECT_EQ(Catalog::WipeCatalogBegin(), 0); // at level 1
    QZInstrumentation::EnableEtm(2);
    long long time = -1;
    callWhileTheLevelFalls([&] { time = Catalog::WipeCatalogBegin(); }, 1);
    EXPECT_EQ(time, 0) << "a begin event returns 0";
}

TEST_F(QZInstrumentationEventsTest, AFailedWriteLeavesWholeRecordsAndStopsTracing) {
    QZTest::LogCapture capture;
    QZInstrumentation::EnableEtm(1);
    Catalog::SetDataSource("/first");
    QZInstrumentation_base::FlushEtm();
    const std::string path = QZInstrumentation_base::getCurrentEtmPath().path;
    Catalog::SetDataSource("/second, written and then cut off");

    // The file may grow by 100 more bytes only: the large record is cut by the system.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = rlim_t(sizeOnDisk(path) + 100);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    Catalog::SetDataSource(std::string(10000, 'x'));
    Catalog::SetDataSource("/after the failure");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_EQ(QZInstrumentation_base::_etmLevel.load(), 0);
    EXPECT_EQ(QZInstrumentation_base::_etmFile, nullptr);
    const auto trace = QZEtmDecoder::decodeFile(path);
    ASSERT_TRUE(trace.has_value()) << trace.error();
    std::vector<std::string> sources;
    for (const QZEtmDecodedRecord& record : trace->records)
        if (record.name() == "Catalog::SetDataSource")
            sources.push_back(record.args[0].text);
    EXPECT_EQ(sources, std::vector<std::string>{"/first"}) << "the file ends at the last whole flushed record";
    const std::vector<std::string> errors = capture.lines(TextLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("tracing stopped"), std::string::npos) << errors[0];
}

TEST_F(QZInstrumentationEventsTest, TheDateTimeLineLeavesTheCallersValueAlone) {
    QZTest::ScopedEnv zone("TZ", "America/New_York");
    ::tzset();
    QZTest::LogCapture capture;
    QZDateTime empty;
    empty.localTZA = int32_t(0x80000000); // not yet known
    Ingestor::OnDeferredDeleteList("lib", "asset", empty);
    EXPECT_EQ(empty.localTZA, int32_t(0x80000000));
    EXPECT_EQ(capture.lines(TextLevel::Info),
              std::vector<std::string>{"OnDeferredDeleteList - scheme: lib,  path: asset,  creationDate: " +
                                       QZDateTime().toDebugString(QZDateTime::TimeZoneOffset::None)});
}
