// QZTickDispatchQueue: a tick-dispatch queue with its own worker thread (see QZTickDispatchQueue_Base).
#pragma once

#include "QZTickDispatchQueue_Base.h"

class QZTickDispatchQueue : public QZTickDispatchQueue_Base {
public:
    using QZTickDispatchQueue_Base::QZTickDispatchQueue_Base;

    // Starts the worker unless the queue was stopped. The worker declares its type, names itself (the queue's
    // name, or "[Unnamed Thread]" when empty), calls `onStart` (may be empty), runs passes until stopped,
    // calls `onEnd` (may be empty) and clears its thread-local state.
    void start(std::function<void()> onStart, std::function<void()> onEnd);
};
