// QZEtmText: the text values of event arguments in an event's text line.
#pragma once

#include "StringParam.h"

#include <algorithm>
#include <climits>
#include <string>

class QZDateTime;

namespace QZEtmText {

// The text's length for "%.*s" (a NUL-terminated text is measured); a text longer than INT_MAX shows its
// first INT_MAX bytes.
inline int length(const StringParam& text) {
    return int(std::min<size_t>(text.view().size(), INT_MAX));
}
// The characters for "%.*s"; never null, so a null text prints as the empty string.
inline const char* chars(const StringParam& text) {
    const char* data = text.view().data();
    return data ? data : "";
}
// A date-time in local time for "%s". Works on a copy, so the caller's value is never written to; the empty
// value is printed as it is, without a zone adjustment.
std::string dateTime(const QZDateTime& value);

} // namespace QZEtmText
