// Identity text and cached interned text of the base object.
#include "QZObject.h"

#include "QZInstrumentation_base.h"
#include "QZStringUtilNumber.h"

std::mutex QZObject::_toStringMutex;

std::string QZObject::identity() const {
    return "[ (" + std::string(typeName()) + "*)" + QZStringUtil::pointerToHexString(getThisPointerValue());
}

std::string QZObject::toString() const {
    return identity() + "]";
}

std::string QZObject::toDecoratedString() const {
    return decorate(toString());
}

std::string QZObject::decorate(const std::string& text) const {
    if (text.empty())
        return toString();
    return identity() + " - " + text + "]";
}

InternedStringParam QZObject::getInternedToString() const {
    {
        std::lock_guard lock(_toStringMutex);
        if (internedToString_ != InternedString::kNone)
            return InternedStringParam(InternedString(internedToString_));
    }
    // A subclass's text may take other locks: build and intern it unlocked. Two threads that miss at once
    // intern the same content and store the same id.
    std::string text = toString();
    InternedString id = QZInstrumentation_base::GetOrCreateInternedString(text);
    std::lock_guard lock(_toStringMutex);
    internedToString_ = id.raw();
    return InternedStringParam(id);
}

void QZObject::resetInternedToString() {
    std::lock_guard lock(_toStringMutex);
    internedToString_ = InternedString::kNone;
}
