// QZFuncAsyncVoidWorkItem: an asynchronous work item made of a function to run and, optionally, one to call
// when it is cancelled.
#pragma once

#include "QZAsyncWorkItem.h"

#include <functional>
#include <utility>

class QZFuncAsyncVoidWorkItem : public QZAsyncWorkItem {
public:
    // `function` must be set; `cancelFunction` may be empty.
    QZFuncAsyncVoidWorkItem(const SourceLocation& source, std::function<void()> function,
                            std::function<void()> cancelFunction = {})
        : QZAsyncWorkItem(source), function_(std::move(function)), cancelFunction_(std::move(cancelFunction)) {}

    // Calls the function; always true.
    bool execute() override {
        function_();
        return true;
    }
    // Calls the cancel function when set.
    void cancel() override {
        if (cancelFunction_)
            cancelFunction_();
    }

private:
    std::function<void()> function_;
    std::function<void()> cancelFunction_;
};
