// QZMutex<N>: one recursive mutex type per mutex role, so that each role shows as its own type in
// diagnostics. Role numbers lie between 1 and 79; behaviour does not depend on them.
#pragma once

#include "QZMutexBase.h"

template <int N>
class QZMutex : public QZMutexBase {
public:
    static constexpr int role = N;
};
