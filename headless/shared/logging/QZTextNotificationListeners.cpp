// The registry of text-line listeners.
#include "QZTextNotificationListeners.h"

#include <atomic>
#include <map>
#include <mutex>

namespace QZInstrumentation {

namespace {
std::mutex g_listenersMutex;
std::atomic<int> g_listenerCount{0};
int g_nextHandle = 1;

std::map<int, TextListener>& listeners() {
    static std::map<int, TextListener> table;
    return table;
}
} // namespace

int addTextNotificationListener(TextListener listener) {
    std::lock_guard lock(g_listenersMutex);
    const int handle = g_nextHandle++;
    listeners().emplace(handle, std::move(listener));
    g_listenerCount.store(int(listeners().size()));
    return handle;
}

void removeTextNotificationListener(int handle) {
    std::lock_guard lock(g_listenersMutex);
    listeners().erase(handle);
    g_listenerCount.store(int(listeners().size()));
}

bool hasTextNotificationListeners() {
    return g_listenerCount.load() > 0;
}

void notifyText(TextLevel level, std::string_view prefix, std::string_view text) {
    std::lock_guard lock(g_listenersMutex);
    for (auto& [handle, listener] : listeners())
        listener(level, prefix, text);
}

} // namespace QZInstrumentation
