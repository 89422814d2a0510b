// The interner's tables and the trace log's start, level and thread hooks.
#include "QZInstrumentation_base.h"

#include "System.h"

#include <map>
#include <thread>
#include <vector>

namespace {

// Long-term strings; every table changes only under _etmFileMutex.
struct Interner {
    std::map<const void*, int32_t> literals;             // by address
    std::map<std::string, int32_t, std::less<>> strings; // by content
    std::vector<std::string> texts;                      // text of id n at n - 1

    int32_t add(std::string_view text) {
        texts.emplace_back(text);
        return int32_t(texts.size());
    }
    int32_t internLiteral(const StringParam& text) {
        auto it = literals.find(text.address());
        if (it == literals.end())
            it = literals.emplace(text.address(), add(text.view())).first;
        return it->second;
    }
    int32_t internContent(std::string_view text) {
        auto it = strings.find(text);
        if (it == strings.end())
            it = strings.emplace(std::string(text), add(text)).first;
        return it->second;
    }
    std::string textOf(int32_t id) const { return id >= 1 && size_t(id) <= texts.size() ? texts[size_t(id) - 1] : ""; }
};

Interner& interner() {
    static Interner instance;
    return instance;
}

} // namespace

void QZInstrumentation_base::EnableEtm(long long, int level) {
    InternedString::InternLiteral(StringParam(), InternedString::kNone);
    _etmLevel.store(level);
}

void QZInstrumentation_base::DisableEtm() {
    _etmLevel.store(0);
}

InternedString QZInstrumentation_base::GetOrCreateInternedString(StringParam text) {
    std::lock_guard lock(_etmFileMutex);
    if (text.kind() == StringParam::Literal)
        return InternedString(interner().internLiteral(text));
    return InternedString(interner().internContent(text.view()));
}

InternedString QZInstrumentation_base::GetOrCreateInternedStringLiteral(StringParam text) {
    std::lock_guard lock(_etmFileMutex);
    return InternedString(interner().internLiteral(text));
}

std::string QZInstrumentation_base::getStringFromInterned(InternedString id, bool wait) {
    int32_t resolved = id.get(); // before the lock: the registry is never read under it
    std::unique_lock lock(_etmFileMutex, std::defer_lock);
    if (wait)
        lock.lock();
    else if (!lock.try_lock())
        return "<locked>";
    return interner().textOf(resolved);
}

std::string QZInstrumentation_base::getStringFromInterned(InternedString id, std::chrono::nanoseconds timeout) {
    int32_t resolved = id.get();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(_etmFileMutex, std::defer_lock);
    while (!lock.try_lock()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return "<locked>";
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return interner().textOf(resolved);
}

unsigned QZInstrumentation_base::GetEtmThreadId() {
    System* system = System::get();
    return system ? unsigned(system->getPseudoThreadId()) : 0;
}

void QZInstrumentation_base::LogScopeEnd(unsigned) {}
