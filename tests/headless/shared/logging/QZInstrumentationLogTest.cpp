#include "QZInstrumentationLog.h"
#include "QZInstrumentationAlert.h"
#include "QZInstrumentationLogLevels.h"
#include "QZLogger.h"
#include "QZTestSupport.h"
#include "QZTraceFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using QZInstrumentation::TextLevel;
namespace Log = QZInstrumentation::Log;

namespace {

// The size of the file on disk, without flushing its stream.
uint64_t sizeOnDisk(const QZFSPath& path) {
    struct stat st {};
    return ::stat(path.path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

// Captures lines with their prefixes, without registering any text level.
class PrefixCapture {
public:
    PrefixCapture()
        : handle_(QZInstrumentation::addTextNotificationListener(
              [this](TextLevel level, std::string_view prefix, std::string_view text) {
                  lines.push_back(std::to_string(int(level)) + "|" + std::string(prefix) + "|" + std::string(text));
              })) {}
    ~PrefixCapture() { QZInstrumentation::removeTextNotificationListener(handle_); }
    std::vector<std::string> lines;

private:
    int handle_;
};

} // namespace

TEST(QZInstrumentationLog, EachMessageReachesTheConsoleAtItsTextLevelWithItsPrefix) {
    PrefixCapture capture;
    QZLogger::get()->checkStartup();
    QZLogger::get()->registerTrace(QZLogLevel::Trace);
    Log::Trace("t");
    Log::Debug("d");
    Log::Normal("n");
    Log::Info("i");
    Log::Warning("w");
    Log::Error(std::string("disk full"));
    QZLogger::unregisterTrace();
    Log::Error("after");
    EXPECT_EQ(capture.lines, (std::vector<std::string>{"1|[Log] |Trace - s: t", "2|[Log] |Debug - s: d",
                                                       "3|[Log] |Normal - s: n", "4|[Log] |Info - s: i",
                                                       "5|[Log] |Warning - s: w", "6|[Log] |Error - s: disk full"}));
}

TEST(QZInstrumentationLog, FlagsAreSetNotCounted) {
    using namespace QZInstrumentation;
    LogLevelError::RegisterForTextNotifications();
    LogLevelError::RegisterForTextNotifications();
    EXPECT_TRUE(Log::Error_Notify.isSet());
    EXPECT_FALSE(Log::Warning_Notify.isSet());
    LogLevelError::UnregisterForTextNotifications();
    EXPECT_FALSE(Log::Error_Notify.isSet());
}

TEST(QZInstrumentationLog, TextLevelTwoShowsWarningsAndErrorsOnly) {
    QZTest::LogCapture capture;
    QZLogger::get()->registerTrace(QZLogLevel::Warning);
    Log::Info("info");
    Log::Warning("warning");
    Log::Error("error");
    EXPECT_TRUE(capture.lines(TextLevel::Info).empty());
    EXPECT_EQ(capture.lines(TextLevel::Warning), std::vector<std::string>{"Warning - s: warning"});
    EXPECT_EQ(capture.lines(TextLevel::Error), std::vector<std::string>{"Error - s: error"});
}

TEST(QZInstrumentationLog, TextsAreMeasuredAndLongLinesDeliveredWhole) {
    QZTest::LogCapture capture;
    const std::string longText(300, 'x');
    Log::Normal(StringParam::nulTerminatedLiteral("measured"));
    Log::Normal(longText);
    Log::Normal(StringParam());
    Log::Normal(StringParam(static_cast<const char*>(nullptr)));
    EXPECT_EQ(
        capture.lines(TextLevel::Normal),
        (std::vector<std::string>{"Normal - s: measured", "Normal - s: " + longText, "Normal - s: ", "Normal - s: "}));
}

class QZInstrumentationLogTrace : public QZTraceFixture {};

TEST_F(QZInstrumentationLogTrace, LinesAreRaisedWithTracingOffAndRecordsWithoutLines) {
    {
        QZTest::LogCapture capture;
        QZInstrumentation::Alert::Display("not a text event");
        Log::Warning("no trace file");
        EXPECT_EQ(capture.lines(TextLevel::Warning), std::vector<std::string>{"Warning - s: no trace file"});
    }
    QZInstrumentation::EnableEtm(1);
    Log::Warning("only a record");
    auto written = events();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].name(), "Log::Warning");
    EXPECT_EQ(written[0].args[0].text, "only a record");
}

TEST_F(QZInstrumentationLogTrace, ErrorFlushesAtOnceAndOthersCount) {
    QZInstrumentation::EnableEtm(1);
    QZInstrumentation_base::FlushEtmInternal();
    const QZFSPath file = QZInstrumentation_base::getCurrentEtmPath();
    const uint64_t flushed = sizeOnDisk(file);
    Log::Warning("waits for the counted flush");
    EXPECT_EQ(sizeOnDisk(file), flushed);
    EXPECT_EQ(QZInstrumentation_base::_flushCount, 1);
    Log::Error("flushes");
    EXPECT_GT(sizeOnDisk(file), flushed);
    EXPECT_EQ(QZInstrumentation_base::_flushCount, 0);
}
