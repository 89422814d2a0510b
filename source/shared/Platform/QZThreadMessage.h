// QZThreadMessage: one message of a message-loop thread's queue. A message of id 1 carries a work item,
// which it owns until the thread claims it. Movable, not copyable.
#pragma once

#include <cstdint>
#include <string>

class QZAsyncWorkItem;

class QZThreadMessage {
public:
    // Ids with a fixed meaning; others are free for subclasses of QZThread.
    enum : uint32_t {
        Quit = 0,     // always queued first; ends the loop unless a dispatch handles it
        WorkItem = 1, // carries workItem
        TimedOut = 2, // made by a wait that timed out; never posted
        StartNotice = 4,
        QuitNotice = 5,
    };

    QZThreadMessage() = default;
    // `data` (may be null) was allocated with malloc; the message frees it.
    QZThreadMessage(uint32_t id, void* data, uint32_t param) : id(id), data(data), param(param) {}
    // Moves all five fields; the source is left as an empty quit message.
    QZThreadMessage(QZThreadMessage&& other) noexcept;
    QZThreadMessage& operator=(QZThreadMessage&& other) noexcept;
    QZThreadMessage(const QZThreadMessage&) = delete;
    QZThreadMessage& operator=(const QZThreadMessage&) = delete;
    // Free().
    ~QZThreadMessage();

    // Frees data, empties the message (id 0) and cancels and destroys a work item still attached.
    void Free();

    uint32_t id = Quit;
    std::string text;                    // a text parameter
    void* data = nullptr;                // a malloc'd block, owned
    uint32_t param = 0;                  // a number parameter
    QZAsyncWorkItem* workItem = nullptr; // owned
};
