// The date-time panel's text of a date in each mode, in English and German, shown as stored in every zone.
#include "DateTimePanel.h"
#include "QZDateTestSupport.h"
#include "QZDateTime.h"
#include "QZFSPath.h"
#include "QZString.h"

#include <gtest/gtest.h>

using namespace std::chrono;
using MaterialUI::DateTimeMode;
using MaterialUI::DateTimePanel;
using QZTest::civilMs;
using QZTest::plainSpaces;

namespace {

const QZFSPath kMessages(QZ_TEST_MESSAGES_DIR);
constexpr int64_t kNoDate = QZDateTime::kEmptyTime;

// Each test runs in every zone of QZTest::kTestZones, starting and ending in English with the built-in seasons.
class DateTimePanelText : public QZTest::InEveryZoneInEnglish {};

struct Case {
    DateTimeMode mode;
    int64_t start, end;
    const char* text;
};

const int64_t kMoment = civilMs(2021, 3, 5, 14, 7, 9, 750);
const int64_t kSummerStart = civilMs(2019, 6, 21), kSummerEnd = civilMs(2019, 9, 21, 23, 59, 59, 999);
const int64_t kWinterStart = civilMs(2019, 12, 21), kWinterEnd = civilMs(2020, 3, 19, 23, 59, 59, 999);

void expectTexts(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(plainSpaces(DateTimePanel::getDateTimeString(c->mode, c->start, c->end).translate()), c->text)
            << "mode " << static_cast<int>(c->mode) << ", " << c->text;
}

} // namespace

TEST_P(DateTimePanelText, EnglishUnitedStates) {
    const Case cases[] = {
        {DateTimeMode::Timestamp, kMoment, kMoment, "Mar 5, 2021, 2:07:09 PM"},
        {DateTimeMode::Timestamp, civilMs(1969, 12, 31, 23, 59, 59, 500), 0, "Dec 31, 1969, 11:59:59 PM"},
        {DateTimeMode::DateRange, kMoment, kMoment + 3'600'000, "Mar 5, 2021, 2:07:09 PM"},
        {DateTimeMode::AllDay, kMoment, kMoment, "Mar 5, 2021"},
        {DateTimeMode::MonthYear, civilMs(2021, 3, 1), civilMs(2021, 3, 31, 23, 59, 59, 999), "March 2021"},
        {DateTimeMode::SeasonYear, kSummerStart, kSummerEnd, "Summer 2019"},
        {DateTimeMode::SeasonYear, kWinterStart, kWinterEnd, "Winter 2019"},
        {DateTimeMode::SeasonYear, kMoment, kMoment, "Not A Season 2021"},
        {DateTimeMode::Year, civilMs(2021, 7, 4), civilMs(2021, 7, 4), "2021"},
        {DateTimeMode::Decade, civilMs(1993, 5, 1), civilMs(1993, 5, 1), "1990s"},
        {DateTimeMode::Decade, civilMs(2000, 1, 1), civilMs(2009, 12, 31), "2000s"},
    };
    expectTexts(std::begin(cases), std::end(cases));
}

TEST_P(DateTimePanelText, German) {
    QZString::init("de_DE", kMessages);
    const Case cases[] = {
        {DateTimeMode::Timestamp, kMoment, kMoment, "05.03.2021, 14:07:09"},
        {DateTimeMode::AllDay, kMoment, kMoment, "05.03.2021"},
        {DateTimeMode::MonthYear, civilMs(2021, 3, 1), civilMs(2021, 3, 31, 23, 59, 59, 999), "März 2021"},
        {DateTimeMode::SeasonYear, kSummerStart, kSummerEnd, "Sommer 2019"},
        {DateTimeMode::Year, civilMs(2021, 7, 4), civilMs(2021, 7, 4), "2021"},
        {DateTimeMode::Decade, civilMs(1993, 5, 1), civilMs(1993, 5, 1), "1990er"},
    };
    expectTexts(std::begin(cases), std::end(cases));
}

TEST_P(DateTimePanelText, UndatedWithoutAStartInEveryModeAndForOtherModes) {
    for (int mode = 0; mode <= 9; ++mode) {
        const auto m = static_cast<DateTimeMode>(mode);
        EXPECT_EQ(DateTimePanel::getDateTimeString(m, kNoDate, kMoment).translate(), "Undated") << mode;
    }
    EXPECT_EQ(DateTimePanel::getDateTimeString(DateTimeMode::Undated, kMoment, kMoment).translate(), "Undated");
    EXPECT_EQ(DateTimePanel::getDateTimeString(static_cast<DateTimeMode>(9), kMoment, kMoment).translate(), "Undated")
        << "a mode outside the list";

    const QZString undated = DateTimePanel::getDateTimeString(DateTimeMode::Year, kNoDate, kNoDate);
    QZString::init("de_DE", kMessages);
    EXPECT_EQ(undated.translate(), "Undatiert") << "a key, translated when shown";
}

INSTANTIATE_TEST_SUITE_P(Zones, DateTimePanelText, ::testing::ValuesIn(QZTest::kTestZones), QZTest::zoneTestName);
