// Date ranges: widening, measures, comparison, the JSON form (also from malformed preferences), named display
// in English and German, the ISO forms and the date-time panel's text.
#include "QZDateRange.h"
#include "QZDateTestSupport.h"
#include "QZFSPath.h"
#include "QZString.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <limits>
#include <memory>

using namespace std::chrono;
using QZTest::civilMs;
using QZTest::shown;
using F = QZDateTime::Format;

namespace {

const QZFSPath kMessages(QZ_TEST_MESSAGES_DIR);
const QZDateTime kEmpty;

QZDateTime at(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    return QZDateTime::fromUnixEpochMS(civilMs(year, month, day, hour, minute, second, ms), 0);
}

QZDateTime dayEnd(int year, unsigned month, unsigned day) {
    return at(year, month, day, 23, 59, 59, 999);
}

QZDateTime ms(int64_t milliseconds) {
    return QZDateTime::fromUnixEpochMS(milliseconds, 0);
}

QZDateRange onlyStart(const QZDateTime& value) {
    QZDateRange range;
    range.setMin(value);
    return range;
}

QZDateRange onlyEnd(const QZDateTime& value) {
    QZDateRange range;
    range.setMax(value);
    return range;
}

Json::Value parse(const std::string& text) {
    Json::Value value;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text << ": " << errors;
    return value;
}

// Every test starts and ends in English with the built-in season dates.
class QZDateRangeTest : public ::testing::Test {
protected:
    void SetUp() override { QZTest::useBuiltInSeasonsInEnglish(); }
    void TearDown() override { QZTest::useBuiltInSeasonsInEnglish(); }
};

// The same in every zone of QZTest::kTestZones: the display shows the stored fields.
class QZDateRangeDisplay : public QZTest::InEveryZoneInEnglish {};

const QZDateRange kMarch(at(2020, 3, 1), dayEnd(2020, 3, 31));
const QZDateRange kYear(at(2020, 1, 1), dayEnd(2020, 12, 31));
const QZDateRange kNineties(at(1990, 1, 1), dayEnd(1999, 12, 31));
const QZDateRange kDay(at(2020, 3, 5), dayEnd(2020, 3, 5));
const QZDateRange kSummer(at(2019, 6, 21), dayEnd(2019, 9, 21));
const QZDateRange kWinter(at(2019, 12, 21), dayEnd(2020, 3, 19));
const QZDateRange kNoPeriod(at(2020, 3, 3), dayEnd(2020, 3, 20));
const QZDateRange kMoment(at(2020, 3, 5, 10, 15, 30, 250), at(2020, 3, 5, 10, 15, 30, 250));

} // namespace

TEST_F(QZDateRangeTest, EmptyRange) {
    const QZDateRange none;
    EXPECT_TRUE(none.getMin().empty());
    EXPECT_TRUE(none.getMax().empty());
    EXPECT_EQ(none.getSpan(), 0);
    EXPECT_FALSE(none.isValidRange());
    EXPECT_FALSE(none.isSingleDate());
    EXPECT_EQ(none.toString().translate(), "undated");
    EXPECT_EQ(none.toIsoString(), "");
    EXPECT_TRUE(none.toDateString().empty());
}

TEST_F(QZDateRangeTest, RangeFromConfidence) {
    const QZDateTime value = at(2020, 2, 15, 10, 20, 30, 400);
    struct Case {
        const char* name;
        DateConfidenceType confidence;
        QZDateTime first, last;
    } cases[] = {
        {"full: the moment itself", DateConfidenceType::Full, value, value},
        {"day", DateConfidenceType::Day, at(2020, 2, 15), dayEnd(2020, 2, 15)},
        {"month of a leap year", DateConfidenceType::Month, at(2020, 2, 1), dayEnd(2020, 2, 29)},
        {"year", DateConfidenceType::Year, at(2020, 1, 1), dayEnd(2020, 12, 31)},
        {"decade", DateConfidenceType::Decade, at(2020, 1, 1), dayEnd(2029, 12, 31)},
    };
    for (const Case& c : cases) {
        const QZDateRange range = QZDateRange::getDateRangeFromConfidence(value, c.confidence);
        EXPECT_EQ(range, QZDateRange(c.first, c.last))
            << c.name << ": " << range.getMin().toLocalISOString() << " to " << range.getMax().toLocalISOString();
    }
}

TEST_F(QZDateRangeTest, AddingValuesWidensOnlyTheEndItPasses) {
    const QZDateTime early = at(2020, 1, 1), mid = at(2020, 6, 1), between = at(2020, 7, 1), late = at(2020, 9, 1);
    struct Step {
        const char* name;
        QZDateTime value;
        QZDateRange after;
    } steps[] = {
        {"empty value into an empty range", kEmpty, QZDateRange()},
        {"first value makes both ends", mid, QZDateRange(mid, mid)},
        {"later value moves the end", late, QZDateRange(mid, late)},
        {"value between changes nothing", between, QZDateRange(mid, late)},
        {"earlier value moves the start", early, QZDateRange(early, late)},
        {"empty value changes nothing", kEmpty, QZDateRange(early, late)},
        {"value at an end changes nothing", late, QZDateRange(early, late)},
    };
    QZDateRange range;
    for (const Step& s : steps) {
        range.addValue(s.value);
        EXPECT_EQ(range, s.after) << s.name;
    }

    QZDateTime zoned = at(2019, 1, 1);
    zoned.localTZA = 3'600'000;
    range.addValue(zoned);
    EXPECT_EQ(range.getMin().localTZA, 3'600'000) << "the end copies the value's adjustment";
}

TEST_F(QZDateRangeTest, AddingRangesTakesPresentEnds) {
    const QZDateTime a = at(2020, 1, 1), b = at(2020, 6, 1), c = at(2020, 9, 1), d = at(2020, 12, 1);
    QZDateRange startOnlyWithEmptyEnd = onlyStart(a);
    startOnlyWithEmptyEnd.setMax(kEmpty);
    struct Case {
        const char* name;
        QZDateRange base, other, after;
    } cases[] = {
        {"absent ends change nothing", QZDateRange(b, c), QZDateRange(), QZDateRange(b, c)},
        {"wider range", QZDateRange(b, c), QZDateRange(a, d), QZDateRange(a, d)},
        {"inner range", QZDateRange(a, d), QZDateRange(b, c), QZDateRange(a, d)},
        {"overlapping later range", QZDateRange(a, c), QZDateRange(b, d), QZDateRange(a, d)},
        {"into an empty range", QZDateRange(), onlyStart(b), onlyStart(b)},
        {"start only", QZDateRange(b, c), onlyStart(a), QZDateRange(a, c)},
        {"end only", QZDateRange(b, c), onlyEnd(d), QZDateRange(b, d)},
        {"empty start compares earliest", QZDateRange(b, c), QZDateRange(kEmpty, c), QZDateRange(kEmpty, c)},
        {"empty end never passes a present end", QZDateRange(b, c), QZDateRange(b, kEmpty), QZDateRange(b, c)},
        {"empty end fills an absent end", onlyStart(a), QZDateRange(a, kEmpty), startOnlyWithEmptyEnd},
    };
    for (Case& k : cases) {
        k.base.addValue(k.other);
        EXPECT_EQ(k.base, k.after) << k.name;
    }
}

TEST_F(QZDateRangeTest, SpanAndValidity) {
    const QZDateTime a = at(2020, 3, 5, 10);
    const int64_t largest = std::numeric_limits<int64_t>::max();
    struct Case {
        const char* name;
        QZDateRange range;
        int64_t span;
        bool single, valid;
    } cases[] = {
        {"no ends", QZDateRange(), 0, false, false},
        {"single moment", QZDateRange(a, a), 0, true, true},
        {"five seconds", QZDateRange(a, ms(a.time + 5000)), 5000, false, true},
        {"across the epoch", QZDateRange(ms(-5000), ms(5000)), 10'000, false, true},
        {"reversed", QZDateRange(ms(a.time + 5000), a), 0, false, false},
        {"empty start", QZDateRange(kEmpty, a), 0, false, false},
        {"both empty", QZDateRange(kEmpty, kEmpty), 0, false, false},
        {"start only", onlyStart(a), 0, false, false},
        {"end only", onlyEnd(a), 0, false, false},
        {"widest span saturates", QZDateRange(QZDateTime::min(), QZDateTime::max()), largest, false, true},
        {"largest exact span", QZDateRange(ms(0), ms(largest)), largest, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.range.getSpan(), c.span) << c.name;
        EXPECT_EQ(c.range.isSingleDate(), c.single) << c.name;
        EXPECT_EQ(c.range.isValidRange(), c.valid) << c.name;
    }
}

TEST_F(QZDateRangeTest, EqualityComparesPresenceAndTimes) {
    const QZDateTime a = at(2020, 3, 5), b = at(2020, 3, 6);
    QZDateTime zonedA = a;
    zonedA.localTZA = -18'000'000;
    struct Case {
        const char* name;
        QZDateRange x, y;
        bool equal;
    } cases[] = {
        {"no ends", QZDateRange(), QZDateRange(), true},
        {"same ends", QZDateRange(a, b), QZDateRange(a, b), true},
        {"adjustment does not count", QZDateRange(a, b), QZDateRange(zonedA, b), true},
        {"different end", QZDateRange(a, b), QZDateRange(a, a), false},
        {"present empty is not absent", QZDateRange(), onlyStart(kEmpty), false},
        {"start only against end only", onlyStart(a), onlyEnd(a), false},
        {"start only against both", onlyStart(a), QZDateRange(a, kEmpty), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.x == c.y, c.equal) << c.name;
        EXPECT_EQ(c.y == c.x, c.equal) << c.name;
    }
}

TEST_F(QZDateRangeTest, Overlaps) {
    const QZDateTime a = at(2020, 3, 1), b = at(2020, 3, 10), c = at(2020, 3, 20), d = at(2020, 3, 30);
    struct Case {
        const char* name;
        QZDateRange x, y;
        bool overlap;
    } cases[] = {
        {"touching at one millisecond", QZDateRange(a, b), QZDateRange(b, c), true},
        {"a millisecond apart", QZDateRange(a, b), QZDateRange(ms(b.time + 1), c), false},
        {"disjoint", QZDateRange(a, b), QZDateRange(c, d), false},
        {"contained", QZDateRange(a, d), QZDateRange(b, c), true},
        {"crossing", QZDateRange(a, c), QZDateRange(b, d), true},
        {"no ends and start absent", QZDateRange(), onlyEnd(b), true},
        {"no ends and a dated range", QZDateRange(), QZDateRange(a, b), false},
        {"open start reaches back", onlyEnd(c), QZDateRange(a, b), true},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.x.overlaps(k.y), k.overlap) << k.name;
        EXPECT_EQ(k.y.overlaps(k.x), k.overlap) << k.name << " (swapped)";
    }
}

TEST_F(QZDateRangeTest, JsonRoundTrips) {
    const int64_t largest = std::numeric_limits<int64_t>::max();
    struct Case {
        const char* name;
        int64_t start, end;
    } cases[] = {
        {"a month", civilMs(2020, 3, 1), civilMs(2020, 3, 31, 23, 59, 59, 999)},
        {"before 1970", civilMs(1901, 1, 1), -1},
        {"the epoch", 0, 0},
        {"extremes", QZDateTime::min().time, largest},
        {"an empty start", QZDateTime::kEmptyTime, 5},
    };
    for (const Case& c : cases) {
        QZDateTime start = ms(c.start), end = ms(c.end);
        start.localTZA = 3'600'000;
        const QZDateRange range(start, end);
        const Json::Value json = range.toJson();
        EXPECT_EQ(json.getMemberNames(), (std::vector<std::string>{"endTime", "startTime"})) << c.name;
        EXPECT_EQ(json["startTime"].asInt64(), c.start) << c.name;
        EXPECT_EQ(json["endTime"].asInt64(), c.end) << c.name;

        const QZDateRange back = QZDateRange::fromJson(parse(Json::writeString(Json::StreamWriterBuilder(), json)));
        EXPECT_EQ(back, range) << c.name << " through text";
        EXPECT_EQ(back.getMin().localTZA, 0) << c.name;
    }

    const Json::Value none = QZDateRange().toJson();
    EXPECT_EQ(none["startTime"].asInt64(), 0) << "absent ends are written as 0";
    EXPECT_EQ(none["endTime"].asInt64(), 0);
    EXPECT_EQ(onlyEnd(ms(7)).toJson()["startTime"].asInt64(), 0);
    EXPECT_EQ(onlyEnd(ms(7)).toJson()["endTime"].asInt64(), 7);
}

TEST_F(QZDateRangeTest, JsonFromPreferencesNeverThrows) {
    const int64_t empty = QZDateTime::kEmptyTime;
    struct Case {
        const char* text;
        int64_t start, end;
    } cases[] = {
        {R"({})", 0, 0},
        {R"(null)", 0, 0},
        {R"({"startTime":null,"endTime":5})", 0, 5},
        {R"({"startTime":-5,"endTime":5,"other":"x"})", -5, 5},
        {R"({"startTime":1583020800000.0,"endTime":5})", 1583020800000, 5},
        {R"({"startTime":"1583020800000","endTime":5})", empty, 5},
        {R"({"startTime":true,"endTime":5})", empty, 5},
        {R"({"startTime":1.5,"endTime":5})", empty, 5},
        {R"({"startTime":9223372036854775808,"endTime":5})", empty, 5},
        {R"({"startTime":-1e300,"endTime":1e300})", empty, empty},
        {R"({"startTime":[1],"endTime":{"ms":1}})", empty, empty},
        {R"([1,2])", empty, empty},
        {R"("startTime")", empty, empty},
        {R"(42)", empty, empty},
    };
    for (const Case& c : cases) {
        QZDateRange range;
        ASSERT_NO_THROW(range = QZDateRange::fromJson(parse(c.text))) << c.text;
        EXPECT_EQ(range, QZDateRange(ms(c.start), ms(c.end))) << c.text;
    }
}

TEST_P(QZDateRangeDisplay, EnglishUnitedStates) {
    const QZDateTime morning = at(2020, 3, 3, 10, 15), evening = at(2020, 3, 3, 18, 45);
    const QZDateTime morningSeconds = at(2020, 3, 3, 10, 15, 30), eveningSeconds = at(2020, 3, 3, 18, 45, 30);
    struct Case {
        const char* name;
        QZDateRange range;
        bool withDay, withTime;
        F date, time;
        const char* text;
    } cases[] = {
        {"no ends", QZDateRange(), true, false, F::Full, F::Medium, "undated"},
        {"two empty ends", QZDateRange(kEmpty, kEmpty), true, false, F::Full, F::Medium, "undated"},
        {"start only", onlyStart(morning), true, false, F::Full, F::Medium, "undated - Mar 3, 2020"},
        {"end only", onlyEnd(morning), true, false, F::Full, F::Medium, "undated - Mar 3, 2020"},
        {"empty end", QZDateRange(morning, kEmpty), true, true, F::Full, F::Medium, "undated - Mar 3, 2020"},
        {"month", kMarch, true, false, F::Full, F::Medium, "March 2020"},
        {"month with times", kMarch, true, true, F::Medium, F::Medium, "March 2020"},
        {"year", kYear, true, false, F::Full, F::Medium, "2020"},
        {"decade", kNineties, true, false, F::Full, F::Medium, "1990s"},
        {"day in full", kDay, true, false, F::Full, F::Medium, "Thursday, March 5, 2020"},
        {"day in medium", kDay, true, false, F::Medium, F::Medium, "Mar 5, 2020"},
        {"summer", kSummer, true, false, F::Full, F::Medium, "Summer 2019"},
        {"winter over New Year", kWinter, true, false, F::Full, F::Medium, "Winter 2019"},
        {"no whole period", kNoPeriod, true, false, F::Full, F::Medium, "Mar 3, 2020 - Mar 20, 2020"},
        {"month a millisecond short", QZDateRange(at(2020, 3, 1), at(2020, 3, 31, 23, 59, 59, 998)), true, false,
         F::Full, F::Medium, "Mar 1, 2020 - Mar 31, 2020"},
        {"two whole months", QZDateRange(at(2020, 3, 1), dayEnd(2020, 4, 30)), true, false, F::Full, F::Medium,
         "Mar 1, 2020 - Apr 30, 2020"},
        {"months without days", QZDateRange(at(2020, 3, 3), dayEnd(2020, 4, 20)), false, false, F::Full, F::Medium,
         "March 2020 - April 2020"},
        {"one day of hours", QZDateRange(morning, evening), true, false, F::Full, F::Medium, "Mar 3, 2020"},
        {"reversed whole days", QZDateRange(at(2020, 3, 5), dayEnd(2020, 3, 4)), true, false, F::Full, F::Medium,
         "Mar 5, 2020 - Mar 4, 2020"},
        {"times on whole minutes", QZDateRange(morning, evening), true, true, F::Medium, F::Medium,
         "Mar 3, 2020, 10:15 AM - Mar 3, 2020, 6:45 PM"},
        {"times with different seconds", QZDateRange(morningSeconds, evening), true, true, F::Medium, F::Medium,
         "Mar 3, 2020, 10:15:30 AM - Mar 3, 2020, 6:45:00 PM"},
        {"times with equal seconds", QZDateRange(morningSeconds, eveningSeconds), true, true, F::Medium, F::Medium,
         "Mar 3, 2020, 10:15 AM - Mar 3, 2020, 6:45 PM"},
        {"moment on a whole minute", QZDateRange(morning, morning), true, true, F::Medium, F::Medium,
         "Mar 3, 2020, 10:15 AM"},
        {"moment with seconds", QZDateRange(morningSeconds, morningSeconds), true, true, F::Medium, F::Medium,
         "Mar 3, 2020, 10:15:30 AM"},
        {"moment with milliseconds", kMoment, true, true, F::Long, F::Medium, "March 5, 2020 at 10:15:30 AM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.range.toString(c.withDay, c.withTime, c.date, c.time)), c.text) << c.name;
    EXPECT_EQ(shown(kNoPeriod.toString()), "Mar 3, 2020 - Mar 20, 2020") << "default arguments";
    EXPECT_EQ(shown(kDay.toString()), "Thursday, March 5, 2020") << "default arguments";
}

TEST_P(QZDateRangeDisplay, German) {
    const QZString undatedInEnglish = QZDateRange().toString();
    QZString::init("de_DE", kMessages);
    EXPECT_EQ(undatedInEnglish.translate(), "undatiert") << "a key, translated when shown";
    struct Case {
        const char* name;
        QZDateRange range;
        const char* text;
    } cases[] = {
        {"no ends", QZDateRange(), "undatiert"},
        {"start only", onlyStart(at(2020, 3, 3, 10, 15)), "undatiert - 03.03.2020"},
        {"month", kMarch, "März 2020"},
        {"year", kYear, "2020"},
        {"decade", kNineties, "1990er"},
        {"day", kDay, "05.03.2020"},
        {"summer", kSummer, "Sommer 2019"},
        {"spring", QZDateRange(at(2020, 3, 20), dayEnd(2020, 6, 20)), "Frühling 2020"},
        {"no whole period", kNoPeriod, "03.03.2020 - 20.03.2020"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.range.toString(true, false, F::Medium, F::Medium)), c.text) << c.name;
    EXPECT_EQ(
        shown(QZDateRange(at(2020, 3, 3, 10, 15), at(2020, 3, 3, 18, 45)).toString(true, true, F::Medium, F::Medium)),
        "03.03.2020, 10:15 - 03.03.2020, 18:45");
}

TEST_P(QZDateRangeDisplay, IsoForms) {
    struct Case {
        const char* name;
        QZDateRange range;
        const char* text;
    } cases[] = {
        {"single moment", kMoment, "2020-03-05T10:15:30.250"},
        {"moment before 1970", QZDateRange(ms(-1), ms(-1)), "1969-12-31T23:59:59.999"},
        {"end before start", QZDateRange(at(2020, 3, 5, 8), at(2020, 3, 4)), "2020-03-05T08:00:00.000"},
        {"empty end", QZDateRange(at(2020, 3, 5, 8), kEmpty), "2020-03-05T08:00:00.000"},
        {"whole day", kDay, "2020-03-05"},
        {"whole month", kMarch, "2020-03"},
        {"season", kWinter, "2019"},
        {"year", kYear, "2020"},
        {"decade", kNineties, "1990"},
        {"early year", QZDateRange(at(999, 1, 1), dayEnd(999, 12, 31)), "0999"},
        {"other range", kNoPeriod, ""},
        {"empty start", QZDateRange(kEmpty, at(2020, 3, 5)), ""},
        {"both empty", QZDateRange(kEmpty, kEmpty), ""},
        {"start only", onlyStart(at(2020, 3, 5)), ""},
        {"no ends", QZDateRange(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.range.toIsoString(), c.text) << c.name;
}

TEST_P(QZDateRangeDisplay, DateStringsFollowThePanel) {
    struct Case {
        const char* name;
        QZDateRange range;
        const char* text;
    } cases[] = {
        {"no ends", QZDateRange(), ""},
        {"end only", onlyEnd(at(2020, 3, 5)), ""},
        {"both empty", QZDateRange(kEmpty, kEmpty), "Undated"},
        {"empty start", QZDateRange(kEmpty, at(2020, 3, 5)), "Undated"},
        {"moment", kMoment, "Mar 5, 2020, 10:15:30 AM"},
        {"other range: its start", kNoPeriod, "Mar 3, 2020, 12:00:00 AM"},
        {"day", kDay, "Mar 5, 2020"},
        {"month", kMarch, "March 2020"},
        {"season", kSummer, "Summer 2019"},
        {"year", kYear, "2020"},
        {"decade", kNineties, "1990s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.range.toDateString()), c.text) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Zones, QZDateRangeDisplay, ::testing::ValuesIn(QZTest::kTestZones), QZTest::zoneTestName);
