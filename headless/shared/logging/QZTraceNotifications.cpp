// Formatting of event text lines.
#include "QZTraceNotifications.h"

#include "QZInstrumentation_base.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
// A line is given up when formatting keeps failing past this size.
constexpr size_t kLargestLine = size_t(1) << 24;
} // namespace

void QZTraceNotifications::Raise(int eventId, const char* prefix, int textLevel, const char* format, ...) const {
    thread_local std::vector<char> buffer; // grows, never shrinks
    if (buffer.empty())
        buffer.resize(64);
    for (;;) {
        va_list args;
        va_start(args, format);
        const int length = std::vsnprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (length < 0) {
            if (buffer.size() >= kLargestLine)
                return;
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (size_t(length) < buffer.size())
            break;
        buffer.resize(size_t(length) + 1);
    }
    QZInstrumentation_base::logAsText(eventId, prefix, textLevel, buffer.data());
}
