// The console's side of event text lines: listeners that receive every text line raised while at least one
// of them is registered (the console panel is visible then). Tests capture lines through them.
#pragma once

#include <functional>
#include <string_view>

namespace QZInstrumentation {

// Text levels of event text lines.
enum class TextLevel { Trace = 1, Debug = 2, Normal = 3, Info = 4, Warning = 5, Error = 6 };

// Called with every text line: its text level, its area prefix ("[Log] ") and its text. Must not raise text
// lines or register listeners from inside the call.
using TextListener = std::function<void(TextLevel level, std::string_view prefix, std::string_view text)>;

// Registers a listener and returns its handle; remove it before anything it refers to goes away.
int addTextNotificationListener(TextListener listener);
void removeTextNotificationListener(int handle);
// True while a listener is registered.
bool hasTextNotificationListeners();
// Hands a text line to every registered listener.
void notifyText(TextLevel level, std::string_view prefix, std::string_view text);

} // namespace QZInstrumentation
