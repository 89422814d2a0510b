// The current locale, published atomically as an immutable snapshot.
#include "QZLocale.h"

QZLocale::QZLocale()
    : state_(std::make_shared<const State>(State{std::locale(), std::string(), std::locale(), std::string()})) {}

void QZLocale::init(const std::string& name, std::locale&& locale) {
    auto next = std::make_shared<const State>(State{locale, name, std::move(locale), name});
    state_.store(std::move(next), std::memory_order_release);
}

QZLocale& QZLocale::instance() {
    static QZLocale s_locale;
    return s_locale;
}
