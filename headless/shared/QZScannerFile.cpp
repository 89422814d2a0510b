// One file of a media's scanner summary: reading and text form.
#include "QZScannerFile.h"

#include "QZBJsonMemberWalk.h"
#include "QZScannerFiles.h"

namespace {
using Walk = QZBJsonMemberWalk;
}

const std::string& QZScannerFile::getFormat() const {
    return owner->getString(formatRef, type);
}

bool QZScannerFile::deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end) {
    QZBJsonCheckedIterator walk = Walk::bounded(it, end);
    if (!Walk::enter(walk, BJsonType::Object))
        return false;
    bool typeValid = true;
    for (; !Walk::atStop(walk); Walk::skip(walk)) {
        const QZBJsonElement e = *walk;
        switch (e.key()) {
        case 0: {
            const uint32_t value = e.asUint32();
            typeValid = value <= QZMediaFileType::Thumbnail;
            type = typeValid ? static_cast<QZMediaFileType::Enum>(value) : QZMediaFileType::Invalid;
            break;
        }
        case 1:
            formatRef = static_cast<uint16_t>(e.asUint32());
            break;
        case 2:
            fileSize = e.asUint64();
            break;
        case 3:
            date = e.asUint64();
            break;
        case 4:
            flags = static_cast<uint8_t>(e.asUint64() + 1);
            break;
        default:
            break;
        }
    }
    const bool complete = !walk.atEnd();
    it = Walk::restored(walk, it);
    if (typeValid && complete)
        return true;
    type = QZMediaFileType::Invalid;
    return false;
}

std::string QZScannerFile::toString() const {
    return QZMediaFileType::getName(type) + " " + getFormat() + " Flags: " + std::to_string(flags) +
           " FileSize: " + std::to_string(fileSize) + " Date: " + std::to_string(date) + " ";
}
