#include "QZEventCalls.h"
#include "QZTestSupport.h"
#include "QZTraceFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using QZInstrumentation::TextLevel;

namespace {

std::string fileText(const QZFSPath& path) {
    std::ifstream in(path.path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Calls every event once; returns what each call's arguments must decode to.
std::vector<std::map<size_t, QZEventSamples::Expected>> callAll(QZEventSamples& samples) {
    std::vector<std::map<size_t, QZEventSamples::Expected>> expected;
    int round = 0;
    for (const QZEventCall& call : QZEventCalls::syncAreas()) {
        samples.reset(round++);
        call.call(samples);
        expected.push_back(samples.expected());
    }
    return expected;
}

} // namespace

class QZInstrumentationSyncAreas : public QZTraceFixture {};

TEST_F(QZInstrumentationSyncAreas, EveryEventWritesItsIdAndDecodesToItsArguments) {
    QZInstrumentation::EnableEtm(4);
    QZEventSamples samples;
    const auto expected = callAll(samples);
    const auto calls = QZEventCalls::syncAreas();
    const auto written = events();
    ASSERT_EQ(written.size(), calls.size());
    for (size_t n = 0; n < calls.size(); ++n) {
        const QZEventCall& call = calls[n];
        const QZEtmDecodedRecord& record = written[n];
        const std::string name = std::string(call.area) + "::" + call.name;
        EXPECT_EQ(record.info->id, call.id) << name;
        ASSERT_EQ(record.name(), name);
        ASSERT_EQ(record.args.size(), call.argumentCount) << name;
        ASSERT_EQ(expected[n].size(), call.argumentCount) << name;
        for (const auto& [position, value] : expected[n]) {
            if (value.hasNumber) {
                EXPECT_EQ(record.args[position].number, value.number) << name << " argument " << position;
            }
            if (value.hasText) {
                EXPECT_EQ(record.args[position].text, value.text) << name << " argument " << position;
            }
        }
    }
}

TEST_F(QZInstrumentationSyncAreas, AtLevelOneOnlyTheLevelOneEventsAreWritten) {
    QZInstrumentation::EnableEtm(1);
    QZEventSamples samples;
    callAll(samples);
    std::vector<int> levelOne, written;
    for (const QZEventCall& call : QZEventCalls::syncAreas())
        if (call.level == 1)
            levelOne.push_back(call.id);
    for (const QZEtmDecodedRecord& record : events())
        written.push_back(record.info->id);
    EXPECT_EQ(written, levelOne);
}

TEST_F(QZInstrumentationSyncAreas, CredentialsReachNeitherTheTraceFileNorATextLine) {
    QZTest::LogCapture capture; // every text level
    QZInstrumentation::EnableEtm(4);
    QZEventSamples samples;
    callAll(samples);
    records(); // flushes
    const std::string file = fileText(QZInstrumentation_base::getCurrentEtmPath());
    EXPECT_EQ(file.find(QZEventSamples::kSecret), std::string::npos);
    EXPECT_NE(file.find("access_token=&appsecret_proof=&"), std::string::npos); // the addresses were written
    size_t lines = 0, addresses = 0;
    for (int level = 1; level <= 6; ++level) {
        for (const std::string& line : capture.lines(TextLevel(level))) {
            ++lines;
            addresses += line.find("access_token=&appsecret_proof=&") != std::string::npos;
            EXPECT_EQ(line.find(QZEventSamples::kSecret), std::string::npos) << line;
        }
    }
    EXPECT_GT(lines, 100u);
    EXPECT_GT(addresses, 10u); // the address lines show the scrubbed form
}
