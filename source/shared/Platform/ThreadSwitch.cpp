// Fire-and-forget posts to other threads.
#include "ThreadSwitch.h"

#include "QZFuncAsyncVoidWorkItem.h"
#include "QZPlatformBase.h"
#include "QZThread.h"

namespace ThreadSwitch {

void sendToMain(std::function<void()> function) {
    auto* item = new QZFuncAsyncVoidWorkItem(QZ_SOURCE_LOCATION, std::move(function));
    if (Platform::QZPlatformBase* platform = Platform::get())
        platform->addMainThreadWorkItem(item);
    else
        delete item;
}

void sendTo(QZThread& thread, std::function<void()> function) {
    thread.getQueue().addWorkItem(new QZFuncAsyncVoidWorkItem(QZ_SOURCE_LOCATION, std::move(function)));
}

} // namespace ThreadSwitch
