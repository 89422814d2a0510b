// QZPeriodicIterationRun: the adaptive timer of periodic background jobs. A job runs again soon while
// it finds work, rarely while it does not, and never more often than its own run time allows.
#pragma once

#include <json/value.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// `Clock` is the steady clock in the program; tests give a clock they move by hand.
template <class Clock = std::chrono::steady_clock> class QZBasicPeriodicIterationRun {
public:
    using Duration = std::chrono::nanoseconds;
    using Instant = typename Clock::time_point;

    // Min true 100 ms, min false 1 s, max 60 s, multiple 5; due at once.
    QZBasicPeriodicIterationRun() = default;
    // The given tuning, then init(tuningText); the first run waits `initialDelay` when it is not 0.
    QZBasicPeriodicIterationRun(Duration minTrueInterval, Duration minFalseInterval, Duration maxInterval,
                                uint32_t multiple, const std::string& tuningText, Duration initialDelay)
        : minTrueInterval_(minTrueInterval), minFalseInterval_(minFalseInterval), maxInterval_(maxInterval),
          multiple_(multiple), initialDelay_(initialDelay) {
        init(tuningText);
    }
    // Copies the tuning, the schedule, the last duration and the tick count; the rest starts afresh.
    QZBasicPeriodicIterationRun(const QZBasicPeriodicIterationRun& other)
        : minTrueInterval_(other.minTrueInterval_), minFalseInterval_(other.minFalseInterval_),
          maxInterval_(other.maxInterval_), multiple_(other.multiple_), nextInterval_(other.nextInterval_),
          nextRun_(other.nextRun_), lastDuration_(other.lastDuration_), ticks_(other.ticks_) {}
    // Copies the same fields and leaves the others as they were.
    QZBasicPeriodicIterationRun& operator=(const QZBasicPeriodicIterationRun& other) {
        minTrueInterval_ = other.minTrueInterval_;
        minFalseInterval_ = other.minFalseInterval_;
        maxInterval_ = other.maxInterval_;
        multiple_ = other.multiple_;
        nextInterval_ = other.nextInterval_;
        nextRun_ = other.nextRun_;
        lastDuration_ = other.lastDuration_;
        ticks_ = other.ticks_;
        return *this;
    }

    // Sets min true, min false and max interval (milliseconds) and the multiple from a text of exactly
    // four comma-separated whole numbers, white space around each allowed (" 200, 2000,120000 ,3").
    // Any other text, or a number out of range, leaves all four unchanged.
    void init(const std::string& tuningText) {
        std::vector<std::string_view> parts;
        for (size_t begin = 0;;) {
            size_t comma = tuningText.find(',', begin);
            parts.push_back(trim(std::string_view(tuningText).substr(begin, comma - begin)));
            if (comma == std::string::npos)
                break;
            begin = comma + 1;
        }
        if (tuningText.empty() || parts.size() != 4)
            return;
        uint64_t values[4];
        for (size_t i = 0; i < 4; ++i)
            if (!parseNumber(parts[i], values[i]))
                return;
        constexpr uint64_t maxMilliseconds = uint64_t(std::numeric_limits<Duration::rep>::max() / 1000000);
        if (values[0] > maxMilliseconds || values[1] > maxMilliseconds || values[2] > maxMilliseconds ||
            values[3] > std::numeric_limits<uint32_t>::max())
            return;
        minTrueInterval_ = std::chrono::milliseconds(values[0]);
        minFalseInterval_ = std::chrono::milliseconds(values[1]);
        maxInterval_ = std::chrono::milliseconds(values[2]);
        multiple_ = uint32_t(values[3]);
    }

    // Runs `work` (returning true when it found work) when it is due or interrupted; returns whether it ran.
    // The first call after an initial delay only schedules. The next run is due after the minimum
    // interval for the result, or after the run's duration times the multiple when that is longer,
    // capped at the maximum interval. Drive it from one thread.
    template <class F> bool run(F work) {
        const Instant now = Clock::now();
        if (initialDelay_ != Duration(0)) {
            nextRun_ = now + initialDelay_;
            initialDelay_ = Duration(0);
            return false;
        }
        const bool wasInterrupted = interrupted_.exchange(false);
        if (now < nextRun_ && !wasInterrupted)
            return false;
        lastResult_ = work();
        const Instant end = Clock::now();
        const Duration duration = end - now;
        lastDuration_ = duration;
        maxDuration_ = std::max(maxDuration_, duration);
        totalRuntime_ += duration;
        ticks_ += 1;
        const Duration base = lastResult_ ? minTrueInterval_ : minFalseInterval_;
        const Duration stretched = duration * multiple_;
        nextInterval_ = stretched >= base ? std::min(maxInterval_, stretched) : base;
        nextRun_ = end + nextInterval_;
        return true;
    }

    // Makes the next run happen at once. Any thread may call it. Returns the previous flag.
    bool interrupt() { return interrupted_.exchange(true); }

    // The state for diagnostics; durations as "{n}ms" or, from ten seconds on, "{n}s".
    Json::Value toJson(const std::string& name) const {
        const Instant now = Clock::now();
        const Duration elapsed = now - created_;
        Json::Value out(Json::objectValue);
        out["Name"] = name;
        out["Next run"] = timeSince(nextRun_, now);
        out["Interrupted"] = interrupted_.load();
        out["Ticks"] = Json::UInt64(ticks_);
        out["Last Result"] = lastResult_;
        out["Next interval"] = durationText(nextInterval_);
        out["Last Duration"] = durationText(lastDuration_);
        out["Max Duration"] = durationText(maxDuration_);
        out["Total Runtime"] = durationText(totalRuntime_);
        // In floating point: the runtime times 100,000 overflows 64 bits after about a day of work.
        out["Busy Percentage"] =
            elapsed > Duration(0)
                ? double(int64_t(double(totalRuntime_.count()) * 100000.0 / double(elapsed.count()))) / 1000.0
                : 0.0;
        out["Min true interval"] = durationText(minTrueInterval_);
        out["Min false interval"] = durationText(minFalseInterval_);
        out["Max interval"] = durationText(maxInterval_);
        out["Multiple"] = multiple_;
        out["TimeUnits"] = "milliseconds";
        return out;
    }

private:
    static std::string_view trim(std::string_view text) {
        constexpr std::string_view space = " \t\n\v\f\r";
        size_t first = text.find_first_not_of(space);
        if (first == std::string_view::npos)
            return {};
        return text.substr(first, text.find_last_not_of(space) - first + 1);
    }
    // A non-empty run of the digits 0 to 9 that fits 64 bits.
    static bool parseNumber(std::string_view text, uint64_t& value) {
        if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size();
    }
    static std::string durationText(Duration d) {
        if (d.count() > 9999999999)
            return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(d).count()) + "s";
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + "ms";
    }
    // How far `a` lies from `b`: "t+ …" ahead, "t- …" at or before; "oo" for never, "-" for unset.
    static std::string timeSince(Instant a, Instant b) {
        if (a == Instant::max())
            return "oo";
        if (a == Instant())
            return "-";
        const bool ahead = a > b;
        const Duration d = ahead ? a - b : b - a;
        return (ahead ? "t+ " : "t- ") + durationText(d);
    }

    Duration minTrueInterval_ = std::chrono::milliseconds(100);
    Duration minFalseInterval_ = std::chrono::seconds(1);
    Duration maxInterval_ = std::chrono::seconds(60);
    uint32_t multiple_ = 5;
    Duration nextInterval_{0};
    Duration initialDelay_{0};
    Instant created_ = Clock::now();
    Instant nextRun_ = Clock::now();
    Duration lastDuration_{0};
    Duration maxDuration_{0};
    Duration totalRuntime_{0};
    uint64_t ticks_ = 0;
    std::atomic<bool> interrupted_{false};
    bool lastResult_ = false;
};

using QZPeriodicIterationRun = QZBasicPeriodicIterationRun<>;
