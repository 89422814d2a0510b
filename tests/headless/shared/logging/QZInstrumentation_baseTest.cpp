#include "QZInstrumentationAlert.h"
#include "QZInstrumentationApp.h"
#include "QZInstrumentationFunctions.h"
#include "QZInstrumentationImage.h"
#include "QZInstrumentationInstrumenter.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumentationSchedulers.h"
#include "QZPreferences.h"
#include "QZTraceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using namespace QZInstrumentation;

namespace {

uint64_t sizeOnDisk(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

void writeFile(const std::string& path, size_t size) {
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

// The names of the files in `folder` but the text log, sorted.
std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != "quoz.log")
            names.insert(entry.path().filename().string());
    return names;
}

// Where the trace stream stands, without flushing it.
uint64_t streamPosition() {
    std::lock_guard lock(QZInstrumentation_base::_etmFileMutex);
    return uint64_t(::ftello(QZInstrumentation_base::_etmFile));
}

std::string sessionPrefix() {
    return "quoz." + QZSessionId().toString() + ".";
}

} // namespace

class QZInstrumentation_baseTest : public QZTraceFixture {};

TEST_F(QZInstrumentation_baseTest, EachLevelWritesExactlyTheEventsItAdmits) {
    struct Written {
        int level;
        std::string name;
    };
    const std::vector<Written> all = {
        {1, "Log::Info"},
        {3, "App::StopWatchInfo"},
        {4, "App::StopWatch"},
        {3, "Schedulers::PeerReplicatorWorkerThreadExecBegin"},
        {1, "Internal::ScopeEnd"}, // closes the scope at levels 3 and 4 only, see below
        {1, "Alert::ShowMessageBox"},
        {1, "Image::FixedIncorrectMoovEpoch"},
        {1, "Instrumenter::TimePeriod"},
        {4, "Functions::FunctionBegin"},
    };
    const SourceLocation location("Traced_Function", 15, __IFILE__, 42);
    for (int level = 1; level <= 4; ++level) {
        QZInstrumentation::EnableEtm(level);
        Log::Info("info");
        App::StopWatchInfo(3, InternedString(QZInstrumentation_base::GetOrCreateInternedString("watch")), location);
        App::StopWatch(1, InternedString(QZInstrumentation_base::GetOrCreateInternedString("watch")), location);
        {
            Schedulers::PeerReplicatorWorkerThreadExecBegin(17, location);
            Schedulers::PeerReplicatorWorkerThreadExecScope scope(QZInstrumentation_base::GetEtmThreadId());
        }
        Alert::ShowMessageBox("text", "caption");
        Image::FixedIncorrectMoovEpoch(-5);
        Instrumenter::TimePeriod(0.5f, "message", location);
        Functions::FunctionBegin(location.getInternedSourceFunction(), location.file(), 42);
        const std::vector<QZEtmDecodedRecord> written = events();

        std::vector<std::string> expected;
        for (const Written& w : all)
            if (w.level <= level && (w.name != "Internal::ScopeEnd" || level >= 3))
                expected.push_back(w.name);
        ASSERT_EQ(names(written), expected) << "level " << level;

        for (const QZEtmDecodedRecord& record : written) {
            const std::string name = record.name();
            if (name == "Log::Info") {
                EXPECT_EQ(record.args[0].text, "info");
            }
            if (name == "App::StopWatchInfo") {
                EXPECT_EQ(record.args[0].number, 3);
                EXPECT_EQ(record.args[1].text, "watch");
                EXPECT_EQ(record.args[2].text, "Traced_Function (QZInstrumentation_baseTest.cpp:42)");
            }
            if (name == "Schedulers::PeerReplicatorWorkerThreadExecBegin") {
                EXPECT_EQ(record.args[0].number, 17);
            }
            if (name == "Alert::ShowMessageBox") {
                EXPECT_EQ(record.args[0].text, "text");
                EXPECT_EQ(record.args[1].text, "caption");
            }
            if (name == "Image::FixedIncorrectMoovEpoch") {
                EXPECT_EQ(record.args[0].number, -5);
            }
            if (name == "Instrumenter::TimePeriod") {
                EXPECT_EQ(record.args[0].real, 0.5);
                EXPECT_EQ(record.args[1].text, "message");
            }
            if (name == "Functions::FunctionBegin") {
                EXPECT_EQ(record.args[0].text, "Traced_Function");
                EXPECT_EQ(record.args[1].text, "QZInstrumentation_baseTest.cpp");
                EXPECT_EQ(record.args[2].number, 42);
            }
            EXPECT_EQ(record.threadId, QZInstrumentation_base::GetEtmThreadId() & 0xFFF) << name;
        }
    }
}

TEST_F(QZInstrumentation_baseTest, HeaderCarriesVersionPropertiesManifestsAndInternedValues) {
    QZInstrumentation::EnableEtm(2);
    const QZFSPath current = QZInstrumentation_base::getCurrentEtmPath();
    EXPECT_EQ(current.getName(), sessionPrefix() + "latest.etm");
    QZInstrumentation_base::FlushEtmInternal();
    auto trace = QZEtmDecoder::decodeFile(current.path);
    ASSERT_TRUE(trace) << trace.error();
    EXPECT_EQ(trace->version, 12425);
    const std::vector<QZEtmDecodedRecord>& all = trace->records;
    ASSERT_GT(all.size(), 20u);
    EXPECT_EQ(all[0].name(), "Internal::RollTime");
    EXPECT_EQ(all[0].args[0].number & 0xFFFFF, 0);

    std::vector<std::string> propertyNames;
    std::map<std::string, std::string> properties;
    std::vector<std::string> schemas, tail;
    bool internedAfterSchemas = false;
    for (const QZEtmDecodedRecord& record : all) {
        if (record.name() == "Internal::Property") {
            propertyNames.push_back(record.args[0].text);
            properties[record.args[0].text] = record.args[1].text;
        } else if (record.name() == "Internal::Schema") {
            schemas.push_back(record.args[0].text);
        } else if (record.info->id == 1 && schemas.size() == 2) {
            internedAfterSchemas = true;
        } else if (record.info->id > 8) {
            const QZEtmValue& first = record.args.at(0);
            tail.push_back(record.name() + " " +
                           (first.kind == QZEtmArgKind::String ? first.text : std::to_string(first.number)));
        }
    }
    EXPECT_EQ(propertyNames, (std::vector<std::string>{"GitVersion", "BuildString", "Build", "BuildFlavor",
                                                       "BuildFlags", "Time", "DateTime", "TimeZone", "Session",
                                                       "Uptime", "LogLevel", "Platform", "Architecture"}));
    EXPECT_EQ(properties["Build"], "7904");
    EXPECT_EQ(properties["BuildString"], "------------------ Build 7904 ---------------------");
    EXPECT_EQ(properties["Session"], QZSessionId().toString());
    EXPECT_EQ(properties["LogLevel"], "2");
    EXPECT_EQ(properties["Time"].size(), 15u);
    EXPECT_TRUE(std::regex_match(properties["GitVersion"], std::regex("[^:]+:([0-9a-f]{40}|unknown)")))
        << properties["GitVersion"];
    ASSERT_EQ(schemas.size(), 2u);
    EXPECT_NE(schemas[0].find("<quozeltrace"), std::string::npos);
    EXPECT_NE(schemas[0].find("name=\"FixedIncorrectMoovEpoch\""), std::string::npos);
    EXPECT_NE(schemas[1].find("<instrumentationManifest"), std::string::npos);
    EXPECT_TRUE(internedAfterSchemas);
    ASSERT_EQ(tail.size(), 3u);
    EXPECT_EQ(tail[0], "App::Property DeviceDesc");
    EXPECT_EQ(tail[1], "App::Property MachineName");
    EXPECT_EQ(tail[2], "App::LogLevel 2");
}

TEST_F(QZInstrumentation_baseTest, BeginReturnsTheRecordTimeAndTheWordCarriesTheLowThreadBits) {
    QZInstrumentation::EnableEtm(3);
    const SourceLocation location("f", 1, __IFILE__, 1);
    const long long time = Schedulers::PeerReplicatorWorkerThreadExecBegin(1, location);
    QZInstrumentation_base::LogScopeEnd(4096 + 7);
    const auto written = events();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].time, time);
    EXPECT_EQ(written[1].name(), "Internal::ScopeEnd");
    EXPECT_EQ(written[1].threadId, 7u);
    EXPECT_GE(written[1].time, time);

    QZInstrumentation_base::DisableEtm();
    EXPECT_EQ(Schedulers::PeerReplicatorWorkerThreadExecBegin(1, location), 0);
}

TEST_F(QZInstrumentation_baseTest, ANewUpperTimePartIsAnnouncedOnceBeforeTheRecord) {
    QZInstrumentation::EnableEtm(1);
    {
        std::lock_guard lock(QZInstrumentation_base::_etmFileMutex);
        QZInstrumentation_base::_lastTimeUpper = 0;
    }
    Log::Info("after");
    Log::Info("same second, most likely");
    const auto all = records();
    ASSERT_GE(all.size(), 3u);
    auto info = std::find_if(all.begin(), all.end(), [](const auto& r) { return r.name() == "Log::Info"; });
    ASSERT_NE(info, all.begin());
    const QZEtmDecodedRecord& roll = *(info - 1);
    ASSERT_EQ(roll.name(), "Internal::RollTime");
    EXPECT_EQ(roll.args[0].number, info->time & ~0xFFFFFLL);
    const long long rolls = std::count_if(info, all.end(), [](const auto& r) { return r.info->id == 2; });
    EXPECT_LE(rolls, 1) << "a second roll only when the clock crossed a second boundary";
}

TEST_F(QZInstrumentation_baseTest, TheFileIsFlushedOnThe501stCountedRecord) {
    QZInstrumentation::EnableEtm(1);
    QZInstrumentation_base::FlushEtmInternal();
    const std::string path = QZInstrumentation_base::getCurrentEtmPath().path;
    const uint64_t flushed = sizeOnDisk(path);
    for (int i = 0; i < 500; ++i)
        Alert::Display("x");
    EXPECT_EQ(QZInstrumentation_base::_flushCount, 500);
    Alert::Display("x");
    EXPECT_EQ(QZInstrumentation_base::_flushCount, 0);
    EXPECT_EQ(sizeOnDisk(path), streamPosition());
    EXPECT_GT(sizeOnDisk(path), flushed);
}

TEST_F(QZInstrumentation_baseTest, TheFlushPolicyFlushesEveryRecord) {
    auto& policy = Platform::get()->prefs()->flushLogsOnEveryWrite;
    policy.set(true);
    QZInstrumentation::EnableEtm(1);
    policy.set(false);
    const std::string path = QZInstrumentation_base::getCurrentEtmPath().path;
    for (int i = 0; i < 3; ++i) {
        Alert::Display("x");
        EXPECT_EQ(sizeOnDisk(path), streamPosition());
    }
}

TEST_F(QZInstrumentation_baseTest, EnableMovesCurrentToPreviousAndPreviousToAnArchiveWithoutReplacingOne) {
    const std::string prefix = sessionPrefix();
    QZInstrumentation::EnableEtm(1);
    Log::Info("first");
    EXPECT_EQ(filesIn(directory()), (std::set<std::string>{prefix + "latest.etm"}));
    QZInstrumentation::EnableEtm(1);
    EXPECT_EQ(filesIn(directory()), (std::set<std::string>{prefix + "latest.etm", prefix + "earlier.etm"}));
    EXPECT_EQ(names(events(QZInstrumentation_base::getPreviousEtmPath())),
              (std::vector<std::string>{"Log::Info", "App::LogClose"}));
    QZInstrumentation::EnableEtm(1);
    QZInstrumentation::EnableEtm(1); // most likely within the same second: the archive name is taken

    std::vector<std::string> archives;
    for (const std::string& name : filesIn(directory()))
        if (name.rfind(prefix + "archive", 0) == 0)
            archives.push_back(name);
    ASSERT_EQ(archives.size(), 2u);
    EXPECT_EQ(filesIn(directory()).size(), 4u);
    bool firstFound = false;
    for (const std::string& name : archives)
        for (const auto& record : events(QZFSPath(directory() + "/" + name)))
            firstFound |= record.name() == "Log::Info";
    EXPECT_TRUE(firstFound) << "the first file survives in an archive";
}

TEST_F(QZInstrumentation_baseTest, SizeBudgetDeletesLegacyFilesFirstAndKeepsTheLastFile) {
    QZInstrumentation_base::Limits limits;
    limits.budgetAtLevel1 = 1000;
    QZInstrumentation_base::setLimits(limits);
    const std::string legacy = "quoz.20200101_000000.etm";
    const std::string olderRun = "quoz.Mac_7904.1_1.0000000001.latest.etm";
    const std::string notLegacy = "quoz.2a.etm";
    for (const std::string& name : {legacy, olderRun, notLegacy})
        writeFile(directory() + "/" + name, 600);
    writeFile(directory() + "/notes.txt", 5000);

    QZInstrumentation::EnableEtm(1);
    // Queue: legacy, then "quoz.2a.etm", "quoz.Mac...": 1800 bytes > 999, delete legacy; 1200 > 999, delete the
    // next; one file left, kept.
    EXPECT_EQ(filesIn(directory()), (std::set<std::string>{olderRun, "notes.txt", sessionPrefix() + "latest.etm"}));
}

TEST_F(QZInstrumentation_baseTest, AnOnlyFileLargerThanEveryBudgetIsKept) {
    QZInstrumentation_base::Limits limits;
    limits.budgetAtLevel1 = 10;
    limits.budgetAtLevel2 = 10;
    QZInstrumentation_base::setLimits(limits);
    const std::string old = "quoz.Mac_7904.1_1.0000000001.latest.etm";
    writeFile(directory() + "/" + old, 600);
    QZInstrumentation::EnableEtm(2);
    EXPECT_TRUE(filesIn(directory()).count(old));
}

TEST_F(QZInstrumentation_baseTest, RollsOverAtTheNextFlushPastTheLimit) {
    QZInstrumentation_base::Limits limits;
    limits.rollOverBytes = 4096;
    QZInstrumentation_base::setLimits(limits);
    QZInstrumentation::EnableEtm(1);
    const InternedString kept = QZInstrumentation_base::GetOrCreateInternedString(std::string_view("kept binding"));
    const std::string big(200, 'b');
    for (int i = 0; i < 40; ++i)
        Log::Info(big);
    EXPECT_EQ(names(events(QZInstrumentation_base::getCurrentEtmPath())).size(), 40u) << "no roll before a flush";
    Log::Error("flushes");

    const auto old = events(QZInstrumentation_base::getPreviousEtmPath());
    ASSERT_GE(old.size(), 3u);
    EXPECT_EQ(old[old.size() - 3].name(), "Log::Error");
    EXPECT_EQ(old[old.size() - 2].name(), "App::LogRoll");
    EXPECT_EQ(old[old.size() - 1].name(), "App::LogClose");

    const auto fresh = records();
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(fresh[0].name(), "Internal::RollTime");
    const bool rebound = std::any_of(fresh.begin(), fresh.end(), [&](const QZEtmDecodedRecord& r) {
        return r.info->id == 1 && r.args[0].text == "kept binding" && r.args[1].number == kept.raw();
    });
    EXPECT_TRUE(rebound) << "every new file receives the bindings again";
    EXPECT_TRUE(events().empty());
}

TEST_F(QZInstrumentation_baseTest, LevelZeroFileHoldsOnlyTheVersionAndIsClosed) {
    QZInstrumentation::EnableEtm(0);
    const std::string path = QZInstrumentation_base::getCurrentEtmPath().path;
    Log::Error("not written");
    EXPECT_EQ(Schedulers::PeerReplicatorWorkerThreadExecBegin(1, SourceLocation()), 0);
    EXPECT_NE(QZInstrumentation_base::_etmFile, nullptr);
    QZInstrumentation_base::DisableEtm();
    EXPECT_EQ(QZInstrumentation_base::_etmFile, nullptr) << "no handle is left open at level 0";
    EXPECT_EQ(sizeOnDisk(path), 8u);
    EXPECT_TRUE(records(QZFSPath(path)).empty());
}

TEST_F(QZInstrumentation_baseTest, DisableEndsTheFileWithLogClose) {
    QZInstrumentation::EnableEtm(1);
    Log::Info("last");
    QZInstrumentation::Uninitialize();
    EXPECT_EQ(QZInstrumentation_base::_etmLevel.load(), 0);
    EXPECT_EQ(names(events()), (std::vector<std::string>{"Log::Info", "App::LogClose"}));
}

TEST_F(QZInstrumentation_baseTest, AFileThatCannotBeOpenedLeavesTracingOff) {
    const std::string blocker = directory() + "/blocker";
    writeFile(blocker, 1);
    platform()->setLogDirectory(QZFSPath(blocker + "/log"));
    QZInstrumentation::EnableEtm(1);
    EXPECT_EQ(QZInstrumentation_base::_etmLevel.load(), 0);
    EXPECT_EQ(QZInstrumentation_base::_etmFile, nullptr);
    Log::Info("dropped");
}

TEST_F(QZInstrumentation_baseTest, AnEventRaisedWhileWritingAHeaderIsDropped) {
    QZInstrumentation::EnableEtm(1);
    QZInstrumentation_base::_initializingHeader = true;
    Log::Info("inside a header");
    QZInstrumentation_base::_initializingHeader = false;
    Log::Info("after");
    const auto written = events();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].args[0].text, "after");
}

TEST_F(QZInstrumentation_baseTest, ALocationInternsItsFunctionJustBeforeTheRecord) {
    QZInstrumentation::EnableEtm(1);
    static std::deque<std::string> functions; // function names live as long as the run
    static int run = 0;
    const std::string& function = functions.emplace_back("Function_Interned_Here_" + std::to_string(++run));
    const SourceLocation location(function.c_str(), int32_t(function.size()), __IFILE__, 9);
    Instrumenter::TimePeriod(1, "m", location);
    const auto all = records();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[all.size() - 1].name(), "Instrumenter::TimePeriod");
    EXPECT_EQ(all[all.size() - 2].name(), "Internal::InternedString");
    EXPECT_EQ(all[all.size() - 2].args[0].text, function);
}

TEST_F(QZInstrumentation_baseTest, RecordsOfManyThreadsNeverInterleave) {
    QZInstrumentation::EnableEtm(1);
    constexpr int kThreads = 8, kEach = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            const std::string text = "thread " + std::to_string(t);
            for (int i = 0; i < kEach; ++i)
                Alert::ShowMessageBox(text, std::to_string(i));
        });
    for (std::thread& thread : threads)
        thread.join();
    std::map<std::string, int> next;
    const auto written = events();
    ASSERT_EQ(written.size(), size_t(kThreads * kEach));
    for (const QZEtmDecodedRecord& record : written) {
        int& expected = next[record.args[0].text];
        EXPECT_EQ(record.args[1].text, std::to_string(expected));
        ++expected;
    }
    EXPECT_EQ(next.size(), size_t(kThreads));
}

TEST_F(QZInstrumentation_baseTest, FlushEtmTakesTheLockAndDoesNothingWhileTracingIsOff) {
    QZInstrumentation_base::FlushEtm(); // no file at all
    QZInstrumentation::EnableEtm(0);
    QZInstrumentation_base::_flushCount = 7;
    QZInstrumentation_base::FlushEtm();
    EXPECT_EQ(QZInstrumentation_base::_flushCount, 7);

    QZInstrumentation::EnableEtm(1);
    Alert::Display("x");
    std::thread other([] { QZInstrumentation_base::FlushEtm(); });
    other.join();
    EXPECT_EQ(QZInstrumentation_base::_flushCount, 0);
    EXPECT_EQ(sizeOnDisk(QZInstrumentation_base::getCurrentEtmPath().path), streamPosition());
}
