// Locale date-time forms through ICU, cached per thread.
#include "QZDateFormatter.h"

#include <boost/locale/info.hpp>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Style = QZDateFormatter::Style;
using Zone = QZDateFormatter::Zone;

// Forms kept per thread; the oldest goes first. Enough for every form of two languages.
constexpr size_t kMaxCachedForms = 48;

icu::Locale icuLocaleOf(const std::locale& locale) {
    if (!std::has_facet<boost::locale::info>(locale))
        return icu::Locale("en", "US"); // the classic locale, before the first QZString::init()
    const auto& info = std::use_facet<boost::locale::info>(locale);
    return icu::Locale(info.language().c_str(), info.country().c_str(), info.variant().c_str());
}

icu::DateFormat::EStyle icuStyle(Style style) {
    return static_cast<icu::DateFormat::EStyle>(style);
}

// The process's time zone as ICU detects it, detected again whenever the TZ setting changes. `generation`
// (from 1) tells forms whether the zone they hold is still the one in force.
struct LocalZone {
    std::optional<std::string> setting;
    std::unique_ptr<icu::TimeZone> zone;
    uint64_t generation = 0;
};

LocalZone& localZone() {
    thread_local LocalZone local;
    const char* tz = std::getenv("TZ");
    std::optional<std::string> setting = tz ? std::optional<std::string>(tz) : std::nullopt;
    if (!local.zone || setting != local.setting) {
        local.zone.reset(icu::TimeZone::detectHostTimeZone());
        local.setting = std::move(setting);
        ++local.generation;
    }
    return local;
}

// Text in ICU's forms uses U+202F and U+00A0 where people type a plain space; a plain space in a pattern matches
// any run of white space in the text read.
void plainSpaces(icu::SimpleDateFormat& format) {
    icu::UnicodeString pattern;
    format.toPattern(pattern);
    pattern.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x202F)), icu::UnicodeString(u' '));
    pattern.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x00A0)), icu::UnicodeString(u' '));
    format.applyPattern(pattern);
}

std::unique_ptr<icu::SimpleDateFormat> build(const std::locale& locale, const QZDateFormatter::Form& form,
                                             bool parsing) {
    icu::Locale icuLocale = icuLocaleOf(locale);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormat> format;
    if (!form.pattern.empty()) {
        icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(
            icu::StringPiece(form.pattern.data(), static_cast<int32_t>(form.pattern.size())));
        format = std::make_unique<icu::SimpleDateFormat>(pattern, icuLocale, status);
    } else if (form.date != Style::None && form.time != Style::None) {
        format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(form.date), icuStyle(form.time), icuLocale));
    } else if (form.date != Style::None) {
        format.reset(icu::DateFormat::createDateInstance(icuStyle(form.date), icuLocale));
    } else if (form.time != Style::None) {
        format.reset(icu::DateFormat::createTimeInstance(icuStyle(form.time), icuLocale));
    }
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (!simple || U_FAILURE(status))
        return nullptr;
    std::unique_ptr<icu::SimpleDateFormat> result(simple);
    format.release();

    // The value's own calendar: Gregorian rules for every year, not the Julian calendar before 1582.
    auto calendar = std::make_unique<icu::GregorianCalendar>(*icu::TimeZone::getGMT(), icuLocale, status);
    calendar->setGregorianChange(U_DATE_MIN, status);
    if (U_FAILURE(status))
        return nullptr;
    result->adoptCalendar(calendar.release());
    // Out-of-range fields fail instead of rolling over (2021/13/45 is no date).
    result->setCalendarLenient(false);
    if (parsing)
        plainSpaces(*result);
    return result;
}

struct CachedForm {
    std::locale locale;
    Style date, time;
    std::string pattern;
    bool parsing;
    uint64_t zone; // 0 GMT, else the generation of the local zone it holds
    std::unique_ptr<icu::SimpleDateFormat> format;

    bool matches(const std::locale& l, const QZDateFormatter::Form& f, bool p) const {
        return parsing == p && date == f.date && time == f.time && pattern == f.pattern && locale == l;
    }
};

icu::SimpleDateFormat* formFor(const std::locale& locale, const QZDateFormatter::Form& form, bool parsing, Zone zone) {
    thread_local std::vector<CachedForm> cache;
    CachedForm* entry = nullptr;
    for (CachedForm& cached : cache)
        if (cached.matches(locale, form, parsing)) {
            entry = &cached;
            break;
        }
    if (!entry) {
        if (cache.size() >= kMaxCachedForms)
            cache.erase(cache.begin());
        cache.push_back(
            {locale, form.date, form.time, std::string(form.pattern), parsing, 0, build(locale, form, parsing)});
        entry = &cache.back();
    }
    if (!entry->format)
        return nullptr;
    if (zone == Zone::Gmt && entry->zone != 0) {
        entry->format->setTimeZone(*icu::TimeZone::getGMT());
        entry->zone = 0;
    } else if (zone == Zone::Local) {
        LocalZone& local = localZone();
        if (entry->zone != local.generation) {
            entry->format->setTimeZone(*local.zone);
            entry->zone = local.generation;
        }
    }
    return entry->format.get();
}

} // namespace

std::string QZDateFormatter::format(const std::locale& locale, const Form& form, Zone zone, int64_t ms) {
    icu::SimpleDateFormat* format = formFor(locale, form, false, zone);
    if (!format)
        return {};
    icu::UnicodeString text;
    format->format(static_cast<UDate>(ms), text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::optional<int64_t> QZDateFormatter::parse(const std::locale& locale, const Form& form, const std::string& text) {
    icu::SimpleDateFormat* format = formFor(locale, form, true, Zone::Gmt);
    if (!format)
        return std::nullopt;
    icu::ParsePosition position(0);
    UDate instant = format->parse(icu::UnicodeString::fromUTF8(text), position);
    if (position.getIndex() == 0)
        return std::nullopt;
    return static_cast<int64_t>(std::floor(instant));
}

bool QZDateFormatter::uses24HourClock(const std::locale& locale) {
    icu::SimpleDateFormat* format = formFor(locale, Form{Style::None, Style::Short, {}}, false, Zone::Gmt);
    if (!format)
        return false;
    icu::UnicodeString pattern;
    format->toPattern(pattern);
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        UChar c = pattern.charAt(i);
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && (c == u'H' || c == u'k'))
            return true;
        else if (!quoted && (c == u'h' || c == u'K'))
            return false;
    }
    return false;
}

int QZDateFormatter::firstDayOfWeek(const std::locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(icuLocaleOf(locale), status));
    if (U_FAILURE(status))
        return 1;
    int first = calendar->getFirstDayOfWeek(status);
    return U_SUCCESS(status) ? first : 1;
}
