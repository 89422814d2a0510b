// Text values of event arguments.
#include "QZEtmText.h"

#include "QZDateTime.h"

std::string QZEtmText::dateTime(const QZDateTime& value) {
    const QZDateTime copy = value;
    return copy.toDebugString(copy.empty() ? QZDateTime::TimeZoneOffset::None : QZDateTime::TimeZoneOffset::ToLocal);
}
