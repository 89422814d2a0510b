// QZFuncAsyncWorkItem<T>: an asynchronous work item made of two functions and a value: `work(value)` is its
// run and answers execute's result, `onCancel()` its cancel.
#pragma once

#include "QZAsyncWorkItem.h"

#include <functional>
#include <utility>

template <typename T>
class QZFuncAsyncWorkItem : public QZAsyncWorkItem {
public:
    // Both functions must be set.
    QZFuncAsyncWorkItem(const SourceLocation& source, std::function<bool(T)> work, std::function<void()> onCancel,
                        T value)
        : QZAsyncWorkItem(source), work_(std::move(work)), onCancel_(std::move(onCancel)), value_(std::move(value)) {}

    bool execute() override { return work_(value_); }
    void cancel() override { onCancel_(); }

private:
    std::function<bool(T)> work_;
    std::function<void()> onCancel_;
    T value_;
};
