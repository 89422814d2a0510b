// ThreadSwitch: posting a function to run on the application main thread or on a message-loop thread, without
// waiting for it.
#pragma once

#include <functional>

class QZThread;

namespace ThreadSwitch {

// Posts `function` to the main thread's primary work-item queue; without that queue it is dropped unrun.
void sendToMain(std::function<void()> function);
// Posts `function` to `thread`'s work-item queue (the thread must have been started).
void sendTo(QZThread& thread, std::function<void()> function);

} // namespace ThreadSwitch
