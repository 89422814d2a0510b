#include "QZLogger.h"
#include "QZAppServiceCallbacks.h"
#include "QZEnvironment.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumentationLogLevels.h"
#include "QZTraceFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

class TestModeApp : public QZAppServiceCallbacks {
public:
    bool isTestMode() override { return true; }
};

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// The text log writes into the fixture's folder; the test-mode application is registered only where a test asks.
class QZLoggerTest : public QZTraceFixture {
protected:
    void SetUp() override {
        QZTraceFixture::SetUp();
        savedRollOver_ = QZLogger::rollOverBytes.load();
        QZLogger::get()->checkStartup();
        QZLogger::get()->open(); // reopen in the fixture's folder
    }
    void TearDown() override {
        QZEnvironment::setAppService(nullptr);
        QZLogger::rollOverBytes = savedRollOver_;
        QZTraceFixture::TearDown();
        QZLogger::get()->open();
    }
    std::string logFile() const { return directory() + "/quoz.log"; }

    TestModeApp testMode_;

private:
    uint64_t savedRollOver_ = 0;
};

TEST_F(QZLoggerTest, ThreadTagsSkipTrailingZeroGroups) {
    struct Case {
        uint32_t id;
        const char* tag;
    };
    const Case cases[] = {{0, " 000 "},        {0xABC, " ABC "},     {0x12345, " 345 "},   {0x1000, " 001 "},
                          {0x123000, " 123 "}, {0xFFF000u, " FFF "}, {0x7000000u, " 007 "}};
    for (const Case& c : cases)
        EXPECT_EQ(QZLogger::threadTag(c.id), c.tag) << std::hex << c.id;
}

TEST_F(QZLoggerTest, LinesGoToTheFileOnlyInTestMode) {
    QZLogger::logToTextFile("outside test mode");
    EXPECT_EQ(contents(logFile()), "");

    QZEnvironment::setAppService(&testMode_);
    QZLogger::logToTextFile("first line");
    QZLogger::logToTextFile("second line");
    const std::string text = contents(logFile());
    // The build line comes before the first line of the process, which may have been an earlier test's.
    const std::regex expected("(------------------ Build 7904: \\d{4}-\\d{2}-\\d{2} ---------------------\r\n)?"
                              "\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} [0-9A-F]{3} first line\r\n"
                              "\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} [0-9A-F]{3} second line\r\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(QZLoggerTest, TheBuildLineCarriesTheLocalDate) {
    const QZDateTime now = QZDateTime::utcNow();
    EXPECT_EQ(QZLogger::buildLine(now),
              "------------------ Build 7904: " + now.toDateString(QZDateTime::TimeZoneOffset::ToLocal) +
                  " ---------------------");
}

TEST_F(QZLoggerTest, RollsOverToTheOldLogPastTheLimit) {
    QZEnvironment::setAppService(&testMode_);
    QZLogger::logToTextFile("warm-up"); // the build line of the process, when it is due
    QZLogger::get()->rollLog(false);
    EXPECT_EQ(contents(logFile()), "");
    QZLogger::rollOverBytes = 100; // lines are 28 bytes of time and tag, the text and 2 bytes of line end
    QZLogger::logToTextFile(std::string(40, 'a'));
    QZLogger::logToTextFile("line that crosses the limit");
    EXPECT_NE(contents(directory() + "/quozel_old.log").find("line that crosses the limit\r\n"), std::string::npos);
    EXPECT_EQ(contents(logFile()), "");
    QZLogger::logToTextFile("next");
    EXPECT_NE(contents(logFile()).find("next\r\n"), std::string::npos);
    EXPECT_EQ(contents(directory() + "/quozel_old.log").find("next"), std::string::npos);

    QZLogger::logToTextFile(std::string(120, 'b')); // rolls again: the older old log is deleted
    const std::string old = contents(directory() + "/quozel_old.log");
    EXPECT_NE(old.find("next\r\n"), std::string::npos);
    EXPECT_EQ(old.find("line that crosses the limit"), std::string::npos);
}

TEST_F(QZLoggerTest, CopyToHandsTheLogOverAndStartsAFreshOne) {
    QZEnvironment::setAppService(&testMode_);
    QZLogger::logToTextFile("handed over");
    const QZFSPath target(directory() + "/copy.log");
    QZLogger::get()->copyTo(target);
    EXPECT_NE(contents(target.path).find("handed over"), std::string::npos);
    EXPECT_EQ(contents(logFile()), "");
}

TEST_F(QZLoggerTest, TextLevelsAreRegisteredOnlyWhileTheConsoleIsVisible) {
    using QZInstrumentation::Log::Error_Notify;
    using QZInstrumentation::Log::Info_Notify;
    using QZInstrumentation::Log::Warning_Notify;
    QZLogger::get()->registerTrace(QZLogLevel::Trace);
    EXPECT_FALSE(Error_Notify.isSet()) << "console hidden";

    const int console = QZInstrumentation::addTextNotificationListener([](auto, auto, auto) {});
    struct Case {
        int level;
        bool info, warning, error;
    };
    for (const Case& c : {Case{0, false, false, false}, Case{1, false, false, true}, Case{2, false, true, true},
                          Case{3, true, true, true}, Case{6, true, true, true}, Case{7, false, false, false}}) {
        QZLogger::get()->registerTrace(QZLogLevel(c.level));
        EXPECT_EQ(Info_Notify.isSet(), c.info) << c.level;
        EXPECT_EQ(Warning_Notify.isSet(), c.warning) << c.level;
        EXPECT_EQ(Error_Notify.isSet(), c.error) << c.level;
    }
    QZInstrumentation::removeTextNotificationListener(console);
    QZLogger::unregisterTrace();
}

TEST_F(QZLoggerTest, AFileThatCannotBeOpenedIsReportedAsAPlatformError) {
    QZInstrumentation::EnableEtm(1);
    const QZFSPath trace = QZInstrumentation_base::getCurrentEtmPath();
    const std::string blocker = directory() + "/blocker";
    std::ofstream(blocker) << "x";
    platform()->setLogDirectory(QZFSPath(blocker + "/log"));
    QZLogger::get()->open();
    QZEnvironment::setAppService(&testMode_);
    QZLogger::logToTextFile("dropped");
    const auto written = events(trace);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].name(), "Platform::Error");
    EXPECT_NE(written[0].args[0].number, 0);
    EXPECT_NE(written[0].args[1].text.find("QZLogger.cpp"), std::string::npos) << written[0].args[1].text;
}
