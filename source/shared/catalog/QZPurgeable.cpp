// QZPurgeable: reading the byte count from binary JSON.
#include "QZPurgeable.h"

#include "QZBJsonCheckedIterator.h"
#include "QZBJsonMemberWalk.h"

QZPurgeable::QZPurgeable(std::span<const uint8_t> bytes) : bytes_(0) {
    QZBJsonCheckedIterator it(bytes.data(), bytes.data() + bytes.size());
    while (!QZBJsonMemberWalk::atStop(it)) {
        const QZBJsonElement element = *it;
        if (element.key() == 0 && !element.isContainerStart())
            bytes_ = element.asInt64();
        QZBJsonMemberWalk::skip(it);
    }
}
