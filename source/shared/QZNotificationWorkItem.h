// QZNotificationWorkItem: a main-thread work item that calls one member function of an object with one argument.
#pragma once

#include "QZAsyncWorkItem.h"

template <class Object, class Argument> class QZNotificationWorkItem : public QZAsyncWorkItem {
public:
    using Function = void (Object::*)(Argument);

    // `object` must outlive the item's run.
    QZNotificationWorkItem(const SourceLocation& source, Object* object, Function function, Argument argument)
        : QZAsyncWorkItem(source), object_(object), function_(function), argument_(argument) {}

    bool execute() override {
        (object_->*function_)(argument_);
        return true;
    }

private:
    Object* object_;
    Function function_;
    Argument argument_;
};
