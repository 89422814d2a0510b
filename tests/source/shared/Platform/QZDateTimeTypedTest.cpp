// Typed date expressions: the grammar's readings, the ranges they name, and malformed input.
#include "QZDateTestSupport.h"
#include "QZDateTime.h"
#include "QZFSPath.h"
#include "QZOptionalValue.h"
#include "QZSeason.h"
#include "QZString.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace std::chrono;
using QZTest::civilMs;

namespace {

const QZFSPath kMessages(QZ_TEST_MESSAGES_DIR);
constexpr int64_t kEmpty = QZDateTime::kEmptyTime;
constexpr int kAbsent = -1;

// Tests run in English (United States) with the built-in season dates, and leave both in force.
class QZDateTimeTyped : public ::testing::Test {
protected:
    void SetUp() override { QZTest::useBuiltInSeasonsInEnglish(); }
    void TearDown() override { QZTest::useBuiltInSeasonsInEnglish(); }
    QZTest::ScopedTimeZone zone_{"UTC"};
};

// The grammar's outputs as plain numbers; kAbsent for an output the text does not name.
struct Parts {
    int decade = kAbsent, year = kAbsent, month = kAbsent, day = kAbsent, season = kAbsent;
    int hour = kAbsent, minute = kAbsent, second = kAbsent, ms = kAbsent;
    friend bool operator==(const Parts&, const Parts&) = default;
};

void PrintTo(const Parts& p, std::ostream* out) {
    *out << "decade " << p.decade << " year " << p.year << " month " << p.month << " day " << p.day << " season "
         << p.season << " time " << p.hour << ":" << p.minute << ":" << p.second << "." << p.ms;
}

template <typename T> int plain(const QZOptionalValue<T>& value) {
    return value.has_value() ? static_cast<int>(value.value()) : kAbsent;
}

// The grammar's reading of `text`, or nothing when it rejects the text.
std::optional<Parts> grammar(const std::string& text) {
    QZOptionalValue<int> decade, year, hour, minute, second, ms;
    QZOptionalValue<unsigned> month, day;
    QZOptionalValue<Season> season;
    if (!QZDateTime::parseDateTimeString(QZString(text), decade, year, month, day, season, hour, minute, second, ms))
        return std::nullopt;
    return Parts{plain(decade), plain(year),   plain(month),  plain(day), plain(season),
                 plain(hour),   plain(minute), plain(second), plain(ms)};
}

Parts date(int year, int month = kAbsent, int day = kAbsent) {
    Parts p;
    p.year = year;
    p.month = month;
    p.day = day;
    return p;
}

Parts at(Parts p, int hour, int minute = kAbsent, int second = kAbsent, int ms = kAbsent) {
    p.hour = hour;
    p.minute = minute;
    p.second = second;
    p.ms = ms;
    return p;
}

Parts decade(int decade) {
    Parts p;
    p.decade = decade;
    return p;
}

Parts season(Season season, int year) {
    Parts p = date(year);
    p.season = static_cast<int>(season);
    return p;
}

struct GrammarCase {
    const char* text;
    Parts parts;
};

// The year of the local clock, read twice so that a test running over New Year sees one year.
int stableCurrentYear() {
    for (;;) {
        const int before = QZDateTime::localNow().getFullYear();
        if (QZDateTime::localNow().getFullYear() == before)
            return before;
    }
}

struct Range {
    int64_t start, end;
    friend bool operator==(const Range&, const Range&) = default;
};

void PrintTo(const Range& r, std::ostream* out) {
    *out << QZDateTime::fromUnixEpochMS(r.start, 0).toLongTimeString(QZDateTime::TimeZoneOffset::None, true) << " .. "
         << QZDateTime::fromUnixEpochMS(r.end, 0).toLongTimeString(QZDateTime::TimeZoneOffset::None, true);
}

// The range of `text`, or nothing when it is rejected (then start and end must both be empty).
std::optional<Range> range(const std::string& text) {
    Range r{0, 0};
    if (QZDateTime::parseDateTimeString(QZString(text), r.start, r.end))
        return r;
    EXPECT_EQ(r.start, kEmpty) << text;
    EXPECT_EQ(r.end, kEmpty) << text;
    return std::nullopt;
}

Range wholeDays(int y1, unsigned m1, unsigned d1, int y2, unsigned m2, unsigned d2) {
    return {civilMs(y1, m1, d1), civilMs(y2, m2, d2, 23, 59, 59, 999)};
}

Range instant(int year, unsigned month, unsigned day, int hour, int minute = 0, int second = 0, int ms = 0) {
    const int64_t t = civilMs(year, month, day, hour, minute, second, ms);
    return {t, t};
}

struct RangeCase {
    const char* text;
    Range range;
};

// Texts the display step rejects, so that the grammar answers them, in English (United States).
const RangeCase kGrammarRanges[] = {
    {"2019", wholeDays(2019, 1, 1, 2019, 12, 31)},
    {", 2019 ,", wholeDays(2019, 1, 1, 2019, 12, 31)},
    {"1990s", wholeDays(1990, 1, 1, 1999, 12, 31)},
    {"1995s", wholeDays(1990, 1, 1, 1999, 12, 31)},
    {"1000s", wholeDays(1000, 1, 1, 1009, 12, 31)},
    {"Summer 2019", wholeDays(2019, 6, 21, 2019, 9, 21)},
    {"winter 2019", wholeDays(2019, 12, 21, 2020, 3, 19)},
    {"march 2019", wholeDays(2019, 3, 1, 2019, 3, 31)},
    {"Mar 2019", wholeDays(2019, 3, 1, 2019, 3, 31)},
    {"3/2019", wholeDays(2019, 3, 1, 2019, 3, 31)},
    {"03-2019", wholeDays(2019, 3, 1, 2019, 3, 31)},
    {"4/2019", wholeDays(2019, 4, 1, 2019, 4, 30)},
    {"2/2019", wholeDays(2019, 2, 1, 2019, 2, 28)},
    {"2/2020", wholeDays(2020, 2, 1, 2020, 2, 29)},
    {"feb 1900", wholeDays(1900, 2, 1, 1900, 2, 28)},
    {"feb 2000", wholeDays(2000, 2, 1, 2000, 2, 29)},
    {"December 2019", wholeDays(2019, 12, 1, 2019, 12, 31)},
    {"march 15 2019", wholeDays(2019, 3, 15, 2019, 3, 15)},
    {"3-15-2019", wholeDays(2019, 3, 15, 2019, 3, 15)},
    {"2-29-2020", wholeDays(2020, 2, 29, 2020, 2, 29)},
    {"3-15-2019 3 pm", instant(2019, 3, 15, 15)},
    {"3-15-2019 3:30 pm", instant(2019, 3, 15, 15, 30)},
    {"3-15-2019 15:30", instant(2019, 3, 15, 15, 30)},
    {"3-15-2019 12:15 am", instant(2019, 3, 15, 0, 15)},
    {"3-15-2019 15:30:45", instant(2019, 3, 15, 15, 30, 45)},
    {"3-15-2019 15:30:45.25", instant(2019, 3, 15, 15, 30, 45, 250)},
    {"March 15 2019 3:30:10.5 PM", instant(2019, 3, 15, 15, 30, 10, 500)},
    {"12-31-2019 23:59:59.999", instant(2019, 12, 31, 23, 59, 59, 999)},
    {"2019 10:30", wholeDays(2019, 1, 1, 2019, 12, 31)},         // a time without a full date is ignored
    {"march 2019 10:30 pm", wholeDays(2019, 3, 1, 2019, 3, 31)}, //
    {"summer 2019 10 am", wholeDays(2019, 6, 21, 2019, 9, 21)},  //
    {"1990s 10:30", wholeDays(1990, 1, 1, 1999, 12, 31)},        //
};

} // namespace

// ---- The grammar ----

TEST_F(QZDateTimeTyped, GrammarReadsEveryRule) {
    const GrammarCase cases[] = {
        {"2019", date(2019)},
        {"1990s", decade(1990)},
        {"1995 S", decade(1990)},
        {"3/2019", date(2019, 3)},
        {"03-2019", date(2019, 3)},
        {"3/15/2019", date(2019, 3, 15)},
        {"3-15/2019", date(2019, 3, 15)},
        {"march 2019", date(2019, 3)},
        {"MAR 2019", date(2019, 3)},
        {"March 15, 2019", date(2019, 3, 15)},
        {"Summer 2019", season(Season::Summer, 2019)},
        {"spring 2019", season(Season::Spring, 2019)},
        {"2/29/2020", date(2020, 2, 29)},
        {"1/31/2019", date(2019, 1, 31)},
        {"12/31/2019", date(2019, 12, 31)},
        {"3/15/2019 3 pm", at(date(2019, 3, 15), 15)},
        {"3/15/2019 3 am", at(date(2019, 3, 15), 3)},
        {"3/15/2019 3:30", at(date(2019, 3, 15), 3, 30)},
        {"3/15/2019 3:30 pm", at(date(2019, 3, 15), 15, 30)},
        {"3/15/2019 15:30:45", at(date(2019, 3, 15), 15, 30, 45)},
        {"3/15/2019 3:30:45 pm", at(date(2019, 3, 15), 15, 30, 45)},
        {"3/15/2019 15:30:45.25", at(date(2019, 3, 15), 15, 30, 45, 250)},
        {"3/15/2019 15:30:45.5", at(date(2019, 3, 15), 15, 30, 45, 500)},
        {"3/15/2019 15:30:45.123", at(date(2019, 3, 15), 15, 30, 45, 123)},
        {"3/15/2019 15:30:45.007", at(date(2019, 3, 15), 15, 30, 45, 7)},
        {"3/15/2019 3:30:45.25 pm", at(date(2019, 3, 15), 15, 30, 45, 250)},
        {"3/15/2019 12:15 am", at(date(2019, 3, 15), 0, 15)},
        {"3/15/2019 12 pm", at(date(2019, 3, 15), 12)},
        {"3/15/2019 0 pm", at(date(2019, 3, 15), 12)},
        {"3/15/2019 0:00 am", at(date(2019, 3, 15), 0, 0)},
        {"3/15/2019 23:59:59", at(date(2019, 3, 15), 23, 59, 59)},
        {"March 15 2019 10 am", at(date(2019, 3, 15), 10)},
        {"2019 10:30", at(date(2019), 10, 30)},
        {"3/2019 10:30", at(date(2019, 3), 10, 30)},
        {"winter 2019 11 pm", at(season(Season::Winter, 2019), 23)},
        {"1990s 1:02:03", at(decade(1990), 1, 2, 3)},
        {",2019,", date(2019)},
        {"  3 / 15 / 2019  ", date(2019, 3, 15)},
        {"0003/15/2019", date(2019, 3, 15)}, // zeros before a month or a day are read
    };
    for (const GrammarCase& c : cases) {
        const std::optional<Parts> parts = grammar(c.text);
        ASSERT_TRUE(parts) << c.text;
        EXPECT_EQ(*parts, c.parts) << c.text;
    }
}

TEST_F(QZDateTimeTyped, GrammarRejectsMalformedText) {
    const char* texts[] = {
        "3/15/19",                 // two-digit year
        "02019",                   // five-digit year
        "999",                     //
        "0990s",                   // below 1000
        "0999",                    //
        "15/3/2019",               // month 15: numbers read month first
        "13/2019",                 //
        "0/2019",                  //
        "3/0/2019",                //
        "3/32/2019",               //
        "2/29/2019",               // no 29 February in 2019
        "2/29/1900",               // nor in 1900
        "4/31/2019",               //
        "3/15/2019 13:00 pm",      // above 12 with pm
        "3/15/2019 13 am",         //
        "3/15/2019 24:00",         //
        "3/15/2019 10:60",         //
        "3/15/2019 10:30:60",      //
        "3/15/2019 10:30:00.1234", // more than three digits of a second
        "3/15/2019 10:30:00.0000", //
        "3/15/2019 10:30 am pm",   //
        "10:30",                   // a time alone
        "3 pm",                    //
        "2019 am",                 //
        "march",                   // a month alone
        "summer",                  //
        "s",                       //
        "1990 s s",                //
        "2019 march",              // no rule reads the year first
        "2019-03-15",              //
        "15.3.2019",               //
        "march 2019 15",           //
        "-2019",                   //
        "2019.",                   //
        "2019:",                   //
        "last year",               // unknown words
        "next march 2019",         //
        "sept 2019",               //
        "2019!",                   // other characters
        "+2019",                   //
        "",                        // nothing
        "   ",                     //
        ",,, ",                    //
        "--",                      //
        "99999999999999999999",    // beyond 32 bits
        "3/15/4294967297",         // 2^32 + 1 must not wrap to a small year
        "4294967299/2019",         // nor to month 3
        "3/15/2019 4294967299 pm", //
        "Fr\xC3\xBChling 2019",    // letters outside A to Z
        "\xFF 2019",               // invalid UTF-8
        "2019\xC3",                //
        "\xED\xA0\x80 2019",       // an encoded surrogate
    };
    for (const char* text : texts)
        EXPECT_FALSE(grammar(text)) << text;
}

TEST_F(QZDateTimeTyped, HostileLongTextIsRejectedWhole) {
    const size_t kLong = 1 << 16;
    std::string words;
    while (words.size() < kLong)
        words += "march ";
    std::string years;
    while (years.size() < kLong)
        years += "2019 ";
    const std::string texts[] = {
        std::string(kLong, '9'),
        std::string(kLong, 'a'),
        std::string(kLong, '/'),
        std::string(kLong, ','),
        std::string(kLong, '\xFF'),
        std::string("2019") + std::string(kLong, 's'),
        words,
        years,
    };
    for (const std::string& text : texts) {
        EXPECT_FALSE(grammar(text)) << text.substr(0, 12);
        EXPECT_FALSE(range(text)) << text.substr(0, 12);
    }
    EXPECT_TRUE(grammar(std::string(kLong, ' ') + "2019" + std::string(kLong, ','))) << "only separators around it";
    EXPECT_EQ(range(std::string(kLong, ' ') + "3/15/2019" + std::string(kLong, '\n')),
              (Range{wholeDays(2019, 3, 15, 2019, 3, 15)}))
        << "display text with white space around it";
    EXPECT_EQ(range("3/15/2019" + std::string(kLong, ',')), (Range{wholeDays(2019, 3, 15, 2019, 3, 15)}))
        << "too long for the display step, read by the grammar";
    EXPECT_FALSE(grammar(std::string("20\0 19", 6))) << "an embedded NUL";
}

TEST_F(QZDateTimeTyped, GrammarSetsOnlyWhatTheTextNames) {
    QZOptionalValue<int> decade(1), year(2), hour(3), minute(4), second(5), ms(6);
    QZOptionalValue<unsigned> month(7), day(8);
    QZOptionalValue<Season> season(Season::Fall);
    ASSERT_TRUE(QZDateTime::parseDateTimeString(QZString("march 2019"), decade, year, month, day, season, hour, minute,
                                                second, ms));
    EXPECT_EQ(year.value(), 2019);
    EXPECT_EQ(month.value(), 3u);
    EXPECT_EQ(decade.value(), 1);
    EXPECT_EQ(day.value(), 8u);
    EXPECT_EQ(season.value(), Season::Fall);
    EXPECT_EQ(hour.value(), 3);
    EXPECT_EQ(ms.value(), 6);

    // A text rejected late (after the year and month are read) changes nothing.
    ASSERT_FALSE(QZDateTime::parseDateTimeString(QZString("4/31/2020"), decade, year, month, day, season, hour, minute,
                                                 second, ms));
    EXPECT_EQ(year.value(), 2019);
    EXPECT_EQ(month.value(), 3u);
    EXPECT_EQ(day.value(), 8u);
}

TEST_F(QZDateTimeTyped, YearsReachTenYearsPastTheCurrentOne) {
    for (;;) {
        const int now = stableCurrentYear();
        const std::string latest = std::to_string(now + 10), beyond = std::to_string(now + 11);
        const std::optional<Parts> year = grammar(latest), decadeOfLatest = grammar(latest + "s");
        const bool beyondYear = grammar(beyond).has_value(), beyondDecade = grammar(beyond + "s").has_value();
        const bool month = grammar("1/" + latest).has_value(), monthBeyond = grammar("1/" + beyond).has_value();
        if (stableCurrentYear() != now)
            continue; // the year turned while the texts were read
        ASSERT_TRUE(year);
        EXPECT_EQ(year->year, now + 10);
        ASSERT_TRUE(decadeOfLatest);
        EXPECT_EQ(decadeOfLatest->decade, (now + 10) / 10 * 10);
        EXPECT_FALSE(beyondYear);
        EXPECT_FALSE(beyondDecade);
        EXPECT_TRUE(month);
        EXPECT_FALSE(monthBeyond);
        break;
    }
}

TEST_F(QZDateTimeTyped, NamesInTheUserLanguageOrInEnglish) {
    QZString::init("de_DE", kMessages);
    const GrammarCase cases[] = {
        {"Mai 2019", date(2019, 5)},
        {"oktober 2019", date(2019, 10)},
        {"OKT 15 2019", date(2019, 10, 15)},
        {"October 2019", date(2019, 10)},
        {"Sommer 2019", season(Season::Summer, 2019)},
        {"herbst 2019", season(Season::Fall, 2019)},
        {"fall 2019", season(Season::Fall, 2019)},
        {"3/15/2019 3 pm", at(date(2019, 3, 15), 15)},
    };
    for (const GrammarCase& c : cases) {
        const std::optional<Parts> parts = grammar(c.text);
        ASSERT_TRUE(parts) << c.text;
        EXPECT_EQ(*parts, c.parts) << c.text;
    }
    EXPECT_FALSE(grammar("M\xC3\xA4rz 2019")) << "a translated name with a letter outside A to Z";
    EXPECT_FALSE(grammar("Fr\xC3\xBChling 2019"));
    EXPECT_EQ(range("Herbst 2019"), (Range{wholeDays(2019, 9, 22, 2019, 12, 20)}));
    EXPECT_EQ(range("Oktober 2019"), (Range{wholeDays(2019, 10, 1, 2019, 10, 31)}));
}

// ---- Ranges ----

TEST_F(QZDateTimeTyped, RangesOfWhatTheGrammarReads) {
    for (const RangeCase& c : kGrammarRanges)
        EXPECT_EQ(range(c.text), std::optional<Range>(c.range)) << c.text;
}

TEST_F(QZDateTimeTyped, DisplayTextIsReadFirst) {
    const RangeCase cases[] = {
        {"3/15/2019", wholeDays(2019, 3, 15, 2019, 3, 15)},
        {"March 15, 2019", wholeDays(2019, 3, 15, 2019, 3, 15)},
        {"2019/03/15", wholeDays(2019, 3, 15, 2019, 3, 15)},
        {"2021/03/05 02:07:09 PM", instant(2021, 3, 5, 14, 7, 9)}, // a display text with a time names that second
        {"3/15/19", wholeDays(2019, 3, 15, 2019, 3, 15)},          // the grammar alone would reject it
        // The short date form reads the start and ignores what follows, so the grammar never sees the time.
        {"3/15/2019 3:30 pm", wholeDays(2019, 3, 15, 2019, 3, 15)},
    };
    for (const RangeCase& c : cases)
        EXPECT_EQ(range(c.text), std::optional<Range>(c.range)) << c.text;
}

TEST_F(QZDateTimeTyped, RangeFailsWithoutAYearOrDecade) {
    for (const char* text : {"", "   ", "10:30", "garbage", "0990s", "2/29/2019", "15-3-2019 3:30 pm", "march"})
        EXPECT_FALSE(range(text)) << text;
}

TEST_F(QZDateTimeTyped, SeasonRangesFollowTheSeasonDatesInForce) {
    ASSERT_TRUE(QZDateTime::setSeasonInfo(March / 1, June / 1, September / 1, December / 1));
    EXPECT_EQ(range("spring 2019"), (Range{wholeDays(2019, 3, 1, 2019, 5, 31)}));
    EXPECT_EQ(range("winter 2018"), (Range{wholeDays(2018, 12, 1, 2019, 2, 28)}));
}

// The ranges are neutral wall-clock values: the same in every zone.
class QZDateTimeTypedZones : public QZTest::InEveryZoneInEnglish {};

TEST_P(QZDateTimeTypedZones, RangesDoNotDependOnTheZone) {
    for (const RangeCase& c : kGrammarRanges)
        EXPECT_EQ(range(c.text), std::optional<Range>(c.range)) << c.text;
    EXPECT_EQ(range("2021/03/05 02:07:09 PM"), (Range{instant(2021, 3, 5, 14, 7, 9)}));
}

INSTANTIATE_TEST_SUITE_P(Zones, QZDateTimeTypedZones, ::testing::ValuesIn(QZTest::kTestZones), QZTest::zoneTestName);
