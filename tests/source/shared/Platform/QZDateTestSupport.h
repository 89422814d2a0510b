// Helpers for the date-time tests: a scoped process time zone, the zones every date test runs in, the state every
// date test starts from, expected values computed with std::chrono's calendar, and display text to compare.
#pragma once

#include "QZDateTime.h"
#include "QZFSPath.h"
#include "QZString.h"
#include "QZTestSupport.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace QZTest {

// Sets TZ (and tzset) while it lives, then restores the previous setting.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            previous_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous_;
};

// No offset; daylight saving of one hour (two zones); a half-hour offset without and with daylight saving.
inline const char* const kTestZones[] = {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata",
                                         "Australia/Adelaide"};

// A test suite run once per zone of kTestZones, with TZ set to it.
class InEveryZone : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { zone_.emplace(GetParam()); }
    void TearDown() override { zone_.reset(); }

private:
    std::optional<ScopedTimeZone> zone_;
};

// Puts in force what every date test starts and ends with: the built-in season dates and English (United States).
inline void useBuiltInSeasonsInEnglish() {
    using namespace std::chrono;
    ASSERT_TRUE(QZDateTime::setSeasonInfo(March / 20, June / 21, September / 22, December / 21));
    QZString::init("en_US", QZFSPath(QZ_TEST_MESSAGES_DIR));
}

// InEveryZone, each test starting and ending with the built-in seasons in English.
class InEveryZoneInEnglish : public InEveryZone {
protected:
    void SetUp() override {
        InEveryZone::SetUp();
        useBuiltInSeasonsInEnglish();
    }
    void TearDown() override {
        useBuiltInSeasonsInEnglish();
        InEveryZone::TearDown();
    }
};

inline std::string zoneTestName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

// Milliseconds since the epoch of the given UTC calendar fields (month 1-12).
inline int64_t civilMs(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0,
                       int ms = 0) {
    using namespace std::chrono;
    auto days = sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    return duration_cast<milliseconds>(days.time_since_epoch()).count() + int64_t{hour} * 3'600'000 +
           int64_t{minute} * 60'000 + int64_t{second} * 1000 + ms;
}

// The date-time of the given calendar fields (month 1-12) as a neutral wall-clock value (no zone offset).
inline QZDateTime neutral(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0,
                          int ms = 0) {
    return QZDateTime::fromUnixEpochMS(civilMs(year, month, day, hour, minute, second, ms), 0);
}

// The translated text with plain spaces, to compare with expected text.
inline std::string shown(const QZString& text) {
    return plainSpaces(text.translate());
}

} // namespace QZTest
