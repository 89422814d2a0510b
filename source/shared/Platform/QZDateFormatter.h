// QZDateFormatter: locale date-time forms through ICU. Writes and reads an instant in a locale's own date and
// time formats or in a fixed ICU pattern, always in the proleptic Gregorian calendar. Each thread builds a form
// once per locale and reuses it.
#pragma once

#include <cstdint>
#include <locale>
#include <optional>
#include <string>
#include <string_view>

class QZDateFormatter {
public:
    // ICU's format lengths; Medium is also the locale's default length.
    enum class Style : int8_t { None = -1, Full = 0, Long = 1, Medium = 2, Short = 3 };
    // The locale's date form, time form or combined form in the given lengths (a part whose style is None is
    // left out), or, when `pattern` is not empty, that ICU pattern in the locale.
    struct Form {
        Style date = Style::None;
        Style time = Style::None;
        std::string_view pattern;
    };
    enum class Zone : uint8_t { Gmt, Local };

    // `ms` (milliseconds since 1970-01-01 UTC) written in `form`, in GMT or in the process's time zone (the TZ
    // setting in force). Empty text when the form cannot be built or the instant lies outside ICU's calendar.
    static std::string format(const std::locale& locale, const Form& form, Zone zone, int64_t ms);
    // The instant the start of `text` (UTF-8) gives in `form`, read in GMT. Nothing when the form does not read
    // it. Calendar fields must lie in their ranges (no 30 February); any white space matches the form's spaces;
    // text after the part the form reads is ignored.
    static std::optional<int64_t> parse(const std::locale& locale, const Form& form, const std::string& text);
    // Whether the locale's short time form writes the hour on a 24-hour clock.
    static bool uses24HourClock(const std::locale& locale);
    // The locale's first day of the week, 1 (Sunday) to 7 (Saturday).
    static int firstDayOfWeek(const std::locale& locale);
};
