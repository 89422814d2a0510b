// QZBaseEventHandler: a receiver of application events.
#pragma once

class QZBaseEvent;

class QZBaseEventHandler {
public:
    virtual ~QZBaseEventHandler() = default;
    // Handles `event` fired by `sender` (may be null).
    virtual void onEvent(void* sender, QZBaseEvent* event) = 0;
};
