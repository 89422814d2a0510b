// Log lines of the event trace and the text-notification hook that mirrors them to listeners.
// The trace file itself is written by the event-trace engine; until it runs, lines reach listeners only.
#pragma once

#include <functional>
#include <string_view>

namespace QZInstrumentation {

namespace Log {
// Writes `text` as a normal-level line of the text log.
void Normal(std::string_view text);
// Writes `text` as an error-level line of the event trace and raises a text notification.
void Error(std::string_view text);
} // namespace Log

enum class TextLevel { Error = 1, Warning = 2, Normal = 3, Verbose = 5 };

// Called with every text line; must not log from inside the call.
using TextListener = std::function<void(TextLevel level, std::string_view category, std::string_view text)>;

// Registers a listener and returns its handle; remove it before anything it refers to goes away.
int addTextNotificationListener(TextListener listener);
void removeTextNotificationListener(int handle);
// Raises a text line to the registered listeners.
void notifyText(TextLevel level, std::string_view category, std::string_view text);

} // namespace QZInstrumentation
