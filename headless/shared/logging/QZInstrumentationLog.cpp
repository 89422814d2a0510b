// Text-notification listeners and the log-line entry points that feed them.
#include "QZInstrumentationLog.h"

#include <map>
#include <mutex>

namespace QZInstrumentation {

namespace {
std::mutex g_listenersMutex;
std::map<int, TextListener>& listeners() {
    static std::map<int, TextListener> table;
    return table;
}
int g_nextHandle = 1;
} // namespace

int addTextNotificationListener(TextListener listener) {
    std::lock_guard lock(g_listenersMutex);
    int handle = g_nextHandle++;
    listeners().emplace(handle, std::move(listener));
    return handle;
}

void removeTextNotificationListener(int handle) {
    std::lock_guard lock(g_listenersMutex);
    listeners().erase(handle);
}

void notifyText(TextLevel level, std::string_view category, std::string_view text) {
    std::lock_guard lock(g_listenersMutex);
    for (auto& [handle, listener] : listeners())
        listener(level, category, text);
}

void Log::Normal(std::string_view text) { notifyText(TextLevel::Normal, "[Log] ", text); }

void Log::Error(std::string_view text) { notifyText(TextLevel::Error, "[Log] ", text); }

} // namespace QZInstrumentation
