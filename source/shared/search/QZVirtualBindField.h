// QZVirtualBindField<T>: a bind field with no column. Query actions read its values and constrain ordinary
// fields instead; the WHERE writer skips it.
#pragma once

#include "QZBindField.h"

template <typename T> class QZVirtualBindField : public QZBindField<T> {
public:
    bool isVirtual() const override { return true; }
};
