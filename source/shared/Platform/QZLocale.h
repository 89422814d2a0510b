// QZLocale: the process-wide current locale behind translation, formatting, boundaries, case and collation.
// Replaced as a whole by QZString::init(); readers on any thread take an immutable snapshot without blocking.
#pragma once

#include <atomic>
#include <locale>
#include <memory>
#include <string>

class QZLocale {
public:
    struct State {
        std::locale collation;      // comparison and case-insensitive ordering
        std::string collationName;
        std::locale translation;    // catalogue lookups, formatting, boundary analysis, case mapping
        std::string translationName; // "ll_CC.UTF-8"; empty before the first init
    };

    // Both locales are copies of the process's global locale, both names empty.
    QZLocale();

    // Installs `locale` under `name` as translation and collation locale.
    void init(const std::string& name, std::locale&& locale);
    // The state in force; stays valid for the holder even when another thread replaces it.
    std::shared_ptr<const State> current() const { return state_.load(std::memory_order_acquire); }

    // The program's one instance.
    static QZLocale& instance();

private:
    std::atomic<std::shared_ptr<const State>> state_;
};
