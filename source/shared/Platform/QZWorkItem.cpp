// Construction of work items.
#include "QZWorkItem.h"

QZWorkItem::QZWorkItem(const SourceLocation& source) : source_(source) {
    source_.resolveIntern();
}
