#include "QZDateTestSupport.h"
#include "QZDateTime.h"
#include "QZFSPath.h"
#include "QZString.h"

#include <boost/locale/generator.hpp>
#include <gtest/gtest.h>

using QZTest::civilMs;
using QZTest::neutral;
using QZTest::plainSpaces;
using QZTest::shown;
using F = QZDateTime::Format;

namespace {

const QZFSPath kMessages(QZ_TEST_MESSAGES_DIR);

// Every test starts and ends in English (United States), in UTC.
class QZDateTimeDisplay : public ::testing::Test {
protected:
    void SetUp() override { QZString::init("en_US", kMessages); }
    void TearDown() override { QZString::init("en_US", kMessages); }
    static void language(const char* name) { QZString::init(name, kMessages); }

    QZTest::ScopedTimeZone utc_{"UTC"};
};

const QZDateTime kFriday = neutral(2021, 3, 5, 14, 7, 9);

struct DisplayCase {
    F date, time;
    const char* text;
};

} // namespace

TEST_F(QZDateTimeDisplay, NothingToShowIsEmpty) {
    EXPECT_TRUE(kFriday.toDisplayString(F::None, F::None, false).empty());
    EXPECT_TRUE(QZDateTime().toDisplayString(F::Medium, F::Short, false).empty()) << "the empty value";
    EXPECT_TRUE(QZDateTime::min().toDisplayString(F::Medium, F::Short, false).empty()) << "outside the calendar";
    EXPECT_TRUE(QZDateTime::max().toDisplayString(F::Medium, F::Short, true).empty());
}

TEST_F(QZDateTimeDisplay, EnglishUnitedStatesForms) {
    const DisplayCase cases[] = {
        {F::Medium, F::None, "Mar 5, 2021"},
        {F::None, F::Short, "2:07 PM"},
        {F::Medium, F::Short, "Mar 5, 2021, 2:07 PM"},
        {F::Short, F::None, "3/5/21"},
        {F::Long, F::None, "March 5, 2021"},
        {F::Full, F::None, "Friday, March 5, 2021"},
        {F::Default, F::Default, "Mar 5, 2021, 2:07:09 PM"},
        {static_cast<F>(9), F::None, "Mar 5, 2021"}, // a format outside the list: the locale default
        {F::None, F::Medium, "2:07:09 PM"},
        {F::Full, F::Short, "Friday, March 5, 2021 at 2:07 PM"},
    };
    for (const DisplayCase& c : cases)
        EXPECT_EQ(shown(kFriday.toDisplayString(c.date, c.time, false)), c.text)
            << static_cast<int>(c.date) << "/" << static_cast<int>(c.time);
}

TEST_F(QZDateTimeDisplay, GermanForms) {
    language("de_DE");
    const DisplayCase cases[] = {
        {F::Medium, F::None, "05.03.2021"},         {F::None, F::Short, "14:07"},
        {F::Medium, F::Short, "05.03.2021, 14:07"}, {F::Short, F::None, "05.03.21"},
        {F::Long, F::None, "5. März 2021"},         {F::Full, F::None, "Freitag, 5. März 2021"},
    };
    for (const DisplayCase& c : cases)
        EXPECT_EQ(shown(kFriday.toDisplayString(c.date, c.time, false)), c.text)
            << static_cast<int>(c.date) << "/" << static_cast<int>(c.time);
}

TEST_F(QZDateTimeDisplay, AGivenLocaleOverridesTheTranslationLocale) {
    std::locale german = boost::locale::generator()("de_DE.UTF-8");
    EXPECT_EQ(kFriday.toDisplayString(F::Medium, F::None, false, &german).translate(), "05.03.2021");
    EXPECT_EQ(kFriday.toDisplayString(F::Medium, F::None, false).translate(), "Mar 5, 2021");
}

TEST_F(QZDateTimeDisplay, StoredFieldsShownUnchangedOrMovedToTheLocalZone) {
    struct Case {
        const char* zone;
        const char* local;
    } cases[] = {
        {"UTC", "2:07:09 PM"},
        {"Europe/Berlin", "3:07:09 PM"},
        {"America/New_York", "9:07:09 AM"},
        {"Asia/Kolkata", "7:37:09 PM"},
    };
    for (const Case& c : cases) {
        QZTest::ScopedTimeZone zone(c.zone);
        EXPECT_EQ(shown(kFriday.toDisplayString(F::None, F::Medium, false)), "2:07:09 PM") << c.zone;
        EXPECT_EQ(shown(kFriday.toDisplayString(F::None, F::Medium, true)), c.local) << c.zone;
        EXPECT_EQ(kFriday.toLocalTimeDisplayString(F::Medium, F::Medium).translate(),
                  kFriday.toDisplayString(F::Medium, F::Medium, true).translate())
            << c.zone;
    }
    QZTest::ScopedTimeZone berlin("Europe/Berlin");
    EXPECT_EQ(shown(neutral(2021, 3, 5, 23, 30).toDisplayString(F::Medium, F::None, true)), "Mar 6, 2021")
        << "the local day can differ from the stored one";
}

TEST_F(QZDateTimeDisplay, EveryYearFollowsGregorianRulesAndSecondsAreNotRounded) {
    EXPECT_EQ(neutral(1000, 1, 1).toDisplayString(F::Medium, F::None, false).translate(), "Jan 1, 1000")
        << "no Julian calendar before 1582";
    EXPECT_EQ(neutral(1582, 10, 10).toDisplayString(F::Medium, F::None, false).translate(), "Oct 10, 1582")
        << "a day the Julian-Gregorian switch skipped";
    EXPECT_EQ(shown(neutral(2021, 3, 5, 23, 59, 59, 999).toDisplayString(F::Medium, F::Medium, false)),
              "Mar 5, 2021, 11:59:59 PM");
    EXPECT_EQ(shown(neutral(1969, 12, 31, 23, 59, 59, 999).toDisplayString(F::None, F::Medium, false)), "11:59:59 PM")
        << "before 1970 the second is still the one the value lies in";
}

TEST_F(QZDateTimeDisplay, ClockAndFirstWeekdayOfTheTranslationLocale) {
    struct Case {
        const char* language;
        bool clock24;
        int firstDay;
    } cases[] = {
        {"en_US", false, 0},
        {"de_DE", true, 1},
        {"fr_FR", true, 1},
        {"en_GB", true, 1},
    };
    for (const Case& c : cases) {
        language(c.language);
        EXPECT_EQ(QZDateTime::isCurrentLocale24Hour(), c.clock24) << c.language;
        EXPECT_EQ(QZDateTime::getFirstDayOfWeekZeroBased(), c.firstDay) << c.language;
    }
}

TEST_F(QZDateTimeDisplay, DayRanges) {
    const QZDateTime march3 = neutral(2020, 3, 3, 10), march3Evening = neutral(2020, 3, 3, 22),
                     march20 = neutral(2020, 3, 20), newYearsEve = neutral(2019, 12, 31);
    struct Case {
        const char* language;
        QZDateTime first, last;
        bool withDay;
        const char* text;
    } cases[] = {
        {"en_US", march3, march3Evening, true, "Mar 3, 2020"},
        {"en_US", march3, march20, true, "Mar 3, 2020 - Mar 20, 2020"},
        {"en_US", march3, march20, false, "March 2020 - March 2020"},
        {"en_US", march3, march3Evening, false, "March 2020"},
        {"en_US", newYearsEve, newYearsEve, false, "December 2019"}, // the calendar year, not the week's year
        {"en_US", QZDateTime(), march20, true, "undated"},
        {"en_US", march3, QZDateTime(), false, "undated"},
        {"de_DE", march3, march20, true, "03.03.2020 - 20.03.2020"},
        {"de_DE", march3, march20, false, "März 2020 - März 2020"},
    };
    for (const Case& c : cases) {
        language(c.language);
        EXPECT_EQ(QZDateTime::toDateRangeString(c.first, c.last, c.withDay).translate(), c.text) << c.text;
    }
    language("en_US");
    EXPECT_EQ(toDateRangeString(2020, 1, 29, 2020, 1, 29, true).translate(), "Feb 29, 2020");
    EXPECT_EQ(toDateRangeString(2020, 12, 1, 2020, 12, 1, true).translate(), "Jan 1, 2021") << "fields carry";
}

TEST_F(QZDateTimeDisplay, UndatedIsTranslated) {
    language("de_DE");
    EXPECT_EQ(QZDateTime::toDateRangeString(QZDateTime(), QZDateTime(), true).translate(), "undatiert");
}

namespace {

struct ParseCase {
    const char* text;
    int64_t time;
    bool timeGiven;
};

void expectReads(const ParseCase& c, const std::locale* locale = nullptr) {
    bool timeGiven = !c.timeGiven;
    std::optional<QZDateTime> value = QZDateTime::parseDisplayString(QZString(std::string(c.text)), &timeGiven, locale);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(int64_t{value->time}, c.time) << c.text;
    EXPECT_EQ(timeGiven, c.timeGiven) << c.text;
}

} // namespace

TEST_F(QZDateTimeDisplay, ParsesNumericAndEnglishForms) {
    const int64_t friday = civilMs(2021, 3, 5, 14, 7, 9), fridayMinute = civilMs(2021, 3, 5, 14, 7),
                  midnight = civilMs(2021, 3, 5);
    const ParseCase cases[] = {
        {"2021/03/05 02:07:09 PM", friday, true},
        {"2021/3/5 2:07:09 pm", friday, true},
        {"05/03/2021 02:07:09 PM", friday, true}, // day first: the year-first form finds no 2021st day
        {"2021/03/05 02:07 PM", fridayMinute, true},
        {"5/03/2021 2:07 PM", fridayMinute, true},
        {"2021/03/05 12:00:00 AM", midnight, true},
        {"Friday, March 5, 2021 at 2:07:09 PM", friday, true},
        {"March 5, 2021 at 2:07:09 PM", friday, true},
        {"Mar 5, 2021, 2:07:09 PM", friday, true},      // typed with a plain space
        {"Mar 5, 2021, 2:07:09\u202fPM", friday, true}, // as ICU writes it
        {"2021/03/05", midnight, false},
        {"Friday, March 5, 2021", midnight, false},
        {"March 5, 2021", midnight, false},
        {"Mar 5, 2021", midnight, false},
        {"3/5/2021", midnight, false},
        {"3/5/21", civilMs(3, 5, 21), false}, // numeric forms come first: year first reads it as year 3
        {"  2021/03/05", midnight, false},
        {"2021/03/05 and more", midnight, false}, // what follows the date is not read
        {"1000/01/01", civilMs(1000, 1, 1), false},
        {"2020/02/29", civilMs(2020, 2, 29), false},
    };
    for (const ParseCase& c : cases)
        expectReads(c);
}

TEST_F(QZDateTimeDisplay, ParsesGermanForms) {
    language("de_DE");
    const ParseCase cases[] = {
        {"2021/03/05 02:07:09 PM", civilMs(2021, 3, 5, 14, 7, 9), true},
        {"05.03.2021, 14:07:09", civilMs(2021, 3, 5, 14, 7, 9), true},
        {"5. März 2021 um 14:07:09", civilMs(2021, 3, 5, 14, 7, 9), true},
        {"Freitag, 5. März 2021", civilMs(2021, 3, 5), false},
        {"5. März 2021", civilMs(2021, 3, 5), false},
        {"05.03.2021", civilMs(2021, 3, 5), false},
        {"05.03.21", civilMs(2021, 3, 5), false},
    };
    for (const ParseCase& c : cases)
        expectReads(c);

    language("en_US");
    std::locale german = boost::locale::generator()("de_DE.UTF-8");
    expectReads({"05.03.2021", civilMs(2021, 3, 5), false}, &german);
}

TEST_F(QZDateTimeDisplay, MalformedTextGivesNothingAndLeavesTheFlag) {
    const char* texts[] = {
        "",
        "   ",
        "garbage",
        "2021/13/05",          // no 13th month
        "2021/02/30",          // no 30 February
        "2021/02/29",          // not a leap year
        "2021-03-05",          // not a display form
        "32/03/2021 01:00 PM", // no 32nd day
        "Mar 32, 2021",
        "Fooday, March 5, 2021x", // "Fooday" is no weekday
        "03.05.2021",             // a German form, read in English
        "\xff\xfe 2021/03/05",    // broken UTF-8 before the date
    };
    for (const char* text : texts) {
        for (bool before : {false, true}) {
            bool timeGiven = before;
            EXPECT_FALSE(QZDateTime::parseDisplayString(QZString(std::string(text)), &timeGiven, nullptr)) << text;
            EXPECT_EQ(timeGiven, before) << text;
        }
    }
    EXPECT_FALSE(QZDateTime::parseDisplayString(QZString(std::string("garbage")), nullptr, nullptr));
    EXPECT_FALSE(QZDateTime::parseDisplayString(QZString(std::string(1 << 20, '7')), nullptr, nullptr))
        << "a megabyte of digits is refused at once";
    EXPECT_TRUE(QZDateTime::parseDisplayString(QZString(std::string("2021/03/05")), nullptr, nullptr))
        << "the flag is optional";
}

TEST_F(QZDateTimeDisplay, ParsedValuesAreNeutralWallClocks) {
    QZTest::ScopedTimeZone zone("America/New_York");
    std::optional<QZDateTime> value = QZDateTime::parseDisplayString(QZString("2021/03/05 02:07:09 PM"), nullptr);
    ASSERT_TRUE(value);
    EXPECT_EQ(int64_t{value->time}, civilMs(2021, 3, 5, 14, 7, 9)) << "the same in every zone";
    EXPECT_EQ(int32_t{value->localTZA}, -18'000'000) << "with the local adjustment of that wall clock";
}

TEST_F(QZDateTimeDisplay, DisplayedTextReadsBack) {
    const QZDateTime values[] = {neutral(2021, 3, 5, 14, 7, 9), neutral(1999, 12, 31, 23, 59, 59),
                                 neutral(2000, 2, 29, 0, 0, 1), neutral(1969, 7, 20, 20, 17, 40),
                                 neutral(1200, 6, 15, 12, 30, 0)};
    const F dateForms[] = {F::Full, F::Long, F::Medium};
    for (const char* lang : {"en_US", "de_DE", "fr_FR"}) {
        language(lang);
        for (const QZDateTime& value : values)
            for (F date : dateForms) {
                QZString text = value.toDisplayString(date, F::Medium, false);
                bool timeGiven = false;
                std::optional<QZDateTime> read = QZDateTime::parseDisplayString(text, &timeGiven, nullptr);
                ASSERT_TRUE(read) << lang << ": " << text.translate();
                EXPECT_EQ(int64_t{read->time}, int64_t{value.time}) << lang << ": " << text.translate();
                EXPECT_TRUE(timeGiven);
            }
    }
}
