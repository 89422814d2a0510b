// The one write of a trace record and the growth of its buffer.
#include "QZEtmRecord.h"

#include "QZInstrumentation_base.h"

#include <algorithm>
#include <cerrno>

bool QZEtmRecord::end() {
    const size_t length = used_;
    const bool refused = refused_;
    used_ = 0;
    refused_ = false;
    if (!file_ || refused || length == 0)
        return false;
    if (::fwrite_unlocked(data_, 1, length, file_) == length)
        return true;
    QZInstrumentation_base::StopOnWriteFailure(file_, errno);
    return false;
}

void QZEtmRecord::grow(size_t n) {
    const size_t capacity = std::max(capacity_ * 2, used_ + n);
    if (heap_.empty()) {
        heap_.resize(capacity);
        std::memcpy(heap_.data(), inline_, used_);
    } else {
        heap_.resize(capacity);
    }
    data_ = heap_.data();
    capacity_ = capacity;
}
