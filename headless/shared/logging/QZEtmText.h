// QZEtmText: the "%.*s" values of a text argument in an event's text line.
#pragma once

#include "StringParam.h"

namespace QZEtmText {

// The text's length for "%.*s" (a NUL-terminated text is measured).
inline int length(const StringParam& text) {
    return int(text.view().size());
}
// The characters for "%.*s"; never null, so a null text prints as the empty string.
inline const char* chars(const StringParam& text) {
    const char* data = text.view().data();
    return data ? data : "";
}

} // namespace QZEtmText
