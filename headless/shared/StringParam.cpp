// StringParam of a display string.
#include "StringParam.h"

#include "QZString.h"

StringParam::StringParam(const QZString& text) {
    if (text.id())
        *this = literal(text.id(), size_t(text.idSize()));
    else
        *this = StringParam(text.str());
}
