// Construction of work items.
#include "QZWorkItem.h"

QZWorkItem::QZWorkItem(const SourceLocation& origin) : origin_(origin) {
    origin_.resolveIntern();
}
