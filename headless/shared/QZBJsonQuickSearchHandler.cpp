// Quick search in binary JSON: the text of each value and the comparison with the search text.
#include "QZBJsonQuickSearchHandler.h"

#include "QZBJsonValueText.h"
#include "QZStringUtilCompare.h"

using QZBJsonValueText::decimal;
using QZBJsonValueText::fixedSix;

bool QZBJson::QuickSearchHandler::matches(const std::string& text) const {
    return QZStringUtil::containsFastIgnoreCaseSearchIsLowerCased(text, search_);
}

void QZBJson::QuickSearchHandler::handle(uint16_t, uint8_t value) {
    check(decimal(value));
}

void QZBJson::QuickSearchHandler::handle(uint16_t, uint64_t value) {
    check(decimal(value));
}

void QZBJson::QuickSearchHandler::handle(uint16_t, int64_t value) {
    check(decimal(value));
}

void QZBJson::QuickSearchHandler::handle(uint16_t, uint32_t value) {
    check(decimal(value));
}

void QZBJson::QuickSearchHandler::handle(uint16_t, float value) {
    check(fixedSix(value));
}

void QZBJson::QuickSearchHandler::handle(uint16_t, double value) {
    check(fixedSix(value));
}

void QZBJson::QuickSearchHandler::handle(uint16_t, std::pair<const char*, const char*> text) {
    check(std::string(text.first, text.second));
}

void QZBJson::QuickSearchHandler::handle(uint16_t, std::pair<const uint8_t*, const uint8_t*> bytes) {
    std::string text;
    QZBJsonValueText::appendHex(text, bytes.first, bytes.second);
    check(text);
}

void QZBJson::QuickSearchHandler::handle(uint16_t, const QZHash& hash) {
    check(hash.toString());
}

void QZBJson::QuickSearchHandler::handle(uint16_t, const QZTRev& stamp) {
    check(stamp.toString(false));
}
