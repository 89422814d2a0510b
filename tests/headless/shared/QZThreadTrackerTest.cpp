#include "QZThreadTracker.h"

#include "QZInstrumentation_base.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZThreadScopeTracker.h"
#include "QZThreadTrackerLoopIteration.h"
#include "QZThreadTrackers.h"
#include "QZWorkItem.h"
#include "QZWorkItemExecutionTracker.h"
#include "System.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

InternedString resolvePendingLiterals() {
    return InternedString::InternLiteral(StringParam(), InternedString::kNone);
}

class Job : public QZWorkItem {
public:
    using QZWorkItem::QZWorkItem;
    bool execute() override { return true; }
};

Json::Value report(const QZThreadTracker& tracker, bool detailed = true) {
    Json::Value out(Json::objectValue);
    tracker.toJson(out, detailed);
    return out;
}

// A started tracker for the test's own thread.
class QZThreadTrackerTest : public testing::Test {
protected:
    void SetUp() override {
        tracker.setStarted();
        ASSERT_EQ(QZThreadTracker::tlsGet(), &tracker);
    }
    QZThreadTracker tracker{"tester", QZThreadType::Test};
};

void timedScope() {
    static const SourceLocation location = QZ_SOURCE_LOCATION;
    QZThreadScopeTracker scope(&location);
}

} // namespace

TEST_F(QZThreadTrackerTest, IterationsCountTwiceAndMeasureIntervalsBetweenStarts) {
    EXPECT_EQ(QZThreadTracker::tlsGetLoopIteration(), 0u);
    { QZThreadTrackerLoopIteration iteration(0); }
    Json::Value first = report(tracker);
    EXPECT_EQ(first["Loops"].asUInt64(), 2u);
    EXPECT_EQ(first["Loop-min"].asInt64(), 0);
    EXPECT_EQ(first["Loop-max"].asInt64(), 0);

    std::this_thread::sleep_for(2ms);
    QZThreadTrackerLoopIteration second(0);
    Json::Value during = report(tracker);
    EXPECT_EQ(during["Loops"].asUInt64(), 3u);
    EXPECT_EQ(QZThreadTracker::tlsGetLoopIteration(), 3u);
    EXPECT_GE(during["Loop-min"].asInt64(), 2);
    EXPECT_EQ(during["Loop-min"].asInt64(), during["Loop-max"].asInt64()) << "one interval measured";
}

TEST_F(QZThreadTrackerTest, IdentityFormsOfTheReport) {
    Json::Value brief = report(tracker, false);
    int32_t pseudo = System::get()->getPseudoThreadId();
    EXPECT_EQ(brief["Id"].asInt(), pseudo);
    EXPECT_EQ(brief["Type"].asString(), "Test");
    EXPECT_EQ(brief["Name"].asString(), "tester");
    EXPECT_FALSE(brief.isMember("ThreadId"));
    EXPECT_FALSE(brief.isMember("Workitems"));
    EXPECT_FALSE(brief.isMember("terminated"));
    EXPECT_EQ(brief["osid"].asUInt64(), uint64_t(uintptr_t(pthread_self())));
    EXPECT_FALSE(brief["stdid"].asString().empty());

    Json::Value detailed = report(tracker);
    EXPECT_EQ(detailed["ThreadId"].asString(), std::to_string(pseudo) + " Test tester");
    EXPECT_EQ(detailed["Workitems"].asString(), "none");
    EXPECT_FALSE(detailed.isMember("Functions/Scopes"));
    EXPECT_EQ(detailed["Wait-avg"].asInt64(), 0);
    EXPECT_EQ(detailed["Run-avg"].asInt64(), 0);
}

TEST_F(QZThreadTrackerTest, ScopesAreMergedPerCallSite) {
    resolvePendingLiterals();
    {
        QZThreadTrackerLoopIteration iteration(0);
        for (int i = 0; i < 300; ++i) // past the pending-sample limit, so merged twice
            timedScope();
    }
    Json::Value json = report(tracker);
    ASSERT_EQ(json["Functions/Scopes"].size(), 1u);
    const Json::Value& scope = json["Functions/Scopes"][0];
    EXPECT_EQ(scope["Count"].asUInt64(), 300u);
    EXPECT_EQ(scope["Function"].asString(), "timedScope");
    EXPECT_EQ(scope["Source"].asString().rfind("QZThreadTrackerTest.cpp:", 0), 0u) << scope["Source"].asString();
    EXPECT_LE(scope["Max-time"].asInt64(), scope["Total-time"].asInt64());
}

TEST_F(QZThreadTrackerTest, WorkItemsRecordWaitsRunsAndQueueDepthPerOrigin) {
    resolvePendingLiterals();
    const SourceLocation first("first", 5, InternedString(1), 10);
    const SourceLocation second("second", 6, InternedString(1), 20);
    Job queuedA(first), queuedB(first), queuedC(second);
    auto enumerate = [&](const std::function<void(const QZWorkItem&)>& visit) {
        for (const Job* job : {&queuedA, &queuedB, &queuedC})
            visit(*job);
    };
    {
        QZThreadTrackerLoopIteration iteration(3, enumerate);
        const auto now = std::chrono::steady_clock::now();
        { QZWorkItemExecutionTracker run(now - 5ms, first); }
        { QZWorkItemExecutionTracker run(now - 9ms, second); }
        Job neverQueued(second);
        { QZWorkItemExecutionTracker run(&neverQueued); }
    }
    Json::Value json = report(tracker);
    EXPECT_EQ(json["WorkItems"].asUInt64(), 3u);
    EXPECT_EQ(json["Queue-depth"].asUInt64(), 3u);
    EXPECT_EQ(json["Queue-max"].asUInt64(), 3u);
    ASSERT_EQ(json["Workitems"].size(), 2u);
    const Json::Value& a = json["Workitems"][0];
    const Json::Value& b = json["Workitems"][1];
    EXPECT_EQ(a["Function"].asString(), "first");
    EXPECT_EQ(a["Count"].asUInt64(), 1u);
    EXPECT_EQ(a["Queue-depth"].asUInt64(), 2u);
    EXPECT_GE(a["Wait-max"].asInt64(), 5);
    EXPECT_EQ(b["Function"].asString(), "second");
    EXPECT_EQ(b["Count"].asUInt64(), 2u);
    EXPECT_EQ(b["Queue-depth"].asUInt64(), 1u);
    EXPECT_GE(b["Wait-max"].asInt64(), 9);
    EXPECT_EQ(json["Wait-max"].asInt64(), b["Wait-max"].asInt64()) << "the largest wait of all origins";
    EXPECT_LE(b["Wait-avg"].asInt64() * 2, b["Wait-max"].asInt64()) << "the unqueued run waited 0";

    { QZThreadTrackerLoopIteration empty(0); }
    json = report(tracker);
    EXPECT_EQ(json["Workitems"][0]["Queue-depth"].asUInt64(), 0u);
    EXPECT_EQ(json["Workitems"][0]["Queue-max"].asUInt64(), 2u);
    EXPECT_EQ(json["Queue-max"].asUInt64(), 3u);
}

TEST_F(QZThreadTrackerTest, OriginsRecordedBeforeTheLogStartedStayOneRecordEach) {
    // An origin in a file still pending, one in a file with a real id: their order flips on resolution,
    // since the pending file gets a newer (higher) id.
    const SourceLocation known("known", 5, QZInstrumentation_base::GetOrCreateInternedString(StringParam("Known.cpp")),
                               1);
    const SourceLocation early("early", 5, InternedString::InternLiteral(StringParam("Early.cpp"), 0), 1);
    {
        QZThreadTrackerLoopIteration iteration(0);
        { QZWorkItemExecutionTracker run(std::chrono::steady_clock::time_point(), early); }
        { QZWorkItemExecutionTracker run(std::chrono::steady_clock::time_point(), known); }
    }
    resolvePendingLiterals();
    {
        QZThreadTrackerLoopIteration iteration(0);
        { QZWorkItemExecutionTracker run(std::chrono::steady_clock::time_point(), early); }
        { QZWorkItemExecutionTracker run(std::chrono::steady_clock::time_point(), known); }
    }
    Json::Value json = report(tracker);
    ASSERT_EQ(json["Workitems"].size(), 2u);
    EXPECT_EQ(json["Workitems"][0]["Function"].asString(), "known");
    EXPECT_EQ(json["Workitems"][0]["Count"].asUInt64(), 2u);
    EXPECT_EQ(json["Workitems"][1]["Function"].asString(), "early");
    EXPECT_EQ(json["Workitems"][1]["Count"].asUInt64(), 2u);
    EXPECT_EQ(json["Workitems"][1]["Source"].asString(), "Early.cpp:1");
}

TEST_F(QZThreadTrackerTest, ClearTakesPlaceAtTheNextIterationEnd) {
    {
        QZThreadTrackerLoopIteration iteration(4);
        timedScope();
        QZWorkItemExecutionTracker run(std::chrono::steady_clock::time_point(), QZ_SOURCE_LOCATION);
    }
    QZThreadTrackers::get().clear();
    Json::Value pending = report(tracker);
    EXPECT_EQ(pending["clear"].asString(), "(clear on next loop)");
    EXPECT_EQ(pending["Loops"].asUInt64(), 2u);

    { QZThreadTrackerLoopIteration iteration(0); }
    Json::Value cleared = report(tracker);
    EXPECT_FALSE(cleared.isMember("clear"));
    EXPECT_EQ(cleared["Loops"].asUInt64(), 0u);
    EXPECT_EQ(cleared["WorkItems"].asUInt64(), 0u);
    EXPECT_EQ(cleared["Queue-max"].asUInt64(), 0u);
    EXPECT_EQ(cleared["Active"].asInt64(), 0);
    EXPECT_EQ(cleared["Workitems"].asString(), "none");
    EXPECT_FALSE(cleared.isMember("Functions/Scopes"));
}

TEST(QZThreadTrackerDisabled, NothingIsRecordedWhileTrackingIsOff) {
    QZPreferences::Container* prefs = Platform::get()->prefs();
    prefs->threadTracker2.set(false);
    int level = QZInstrumentation_base::_etmLevel.exchange(3);
    {
        QZThreadTracker tracker("off", QZThreadType::Other);
        tracker.setStarted();
        EXPECT_EQ(QZThreadTracker::tlsGet(), nullptr);
        QZThreadTrackerLoopIteration iteration(2);
        timedScope();
        EXPECT_EQ(QZThreadTracker::tlsGetLoopIteration(), 0u);
        EXPECT_EQ(report(tracker)["Loops"].asUInt64(), 0u);
    }
    prefs->threadTracker2.set(true);
    QZInstrumentation_base::_etmLevel.store(level);
}

TEST(QZThreadTrackers, RegistryKeepsCopiesOfEndedThreadsUntilCleared) {
    QZThreadTrackers& registry = QZThreadTrackers::get();
    registry.clear();
    auto names = [&] {
        std::vector<std::pair<std::string, bool>> result;
        for (const QZThreadTracker& copy : registry.getAllThreads()) {
            Json::Value json = report(copy, false);
            result.emplace_back(json["Name"].asString(), copy.isTerminated());
        }
        return result;
    };
    std::thread([] {
        QZThreadTracker tracker("worker", QZThreadType::Batch);
        tracker.setStarted();
        { QZThreadTrackerLoopIteration iteration(0); }
    }).join();
    {
        QZThreadTracker live("live", QZThreadType::Network);
        live.setStarted();
        EXPECT_EQ(names(), (std::vector<std::pair<std::string, bool>>{{"live", false}, {"worker", true}}));
        std::vector<QZThreadTracker> all = registry.getAllThreads();
        EXPECT_EQ(report(all[1])["Loops"].asUInt64(), 2u) << "the copy keeps the statistics";
        EXPECT_EQ(report(all[1])["terminated"].asString(), "(terminated)");
    }
    EXPECT_EQ(names(), (std::vector<std::pair<std::string, bool>>{{"worker", true}, {"live", true}}));
    registry.clear();
    EXPECT_TRUE(names().empty());
}

// The console copies a thread's tracker while the thread records; the copies stay consistent.
TEST(QZThreadTrackers, CopiesWhileTheThreadRecords) {
    std::atomic<bool> started{false}, stop{false};
    std::thread worker([&] {
        QZThreadTracker tracker("busy", QZThreadType::Test);
        tracker.setStarted();
        started = true;
        while (!stop) {
            QZThreadTrackerLoopIteration iteration(1);
            timedScope();
            QZWorkItemExecutionTracker run(std::chrono::steady_clock::time_point(), QZ_SOURCE_LOCATION);
        }
    });
    while (!started)
        std::this_thread::yield();
    for (int i = 0; i < 200; ++i)
        for (const QZThreadTracker& copy : QZThreadTrackers::get().getAllThreads()) {
            Json::Value json = report(copy);
            if (json["ThreadId"].asString().find(" busy") != std::string::npos) {
                EXPECT_LE(json["WorkItems"].asUInt64(), json["Loops"].asUInt64());
            }
        }
    stop = true;
    worker.join();
    QZThreadTrackers::get().clear();
}
