// The text form of a binary JSON document and the search in its values, both driven by the tokenizer.
#include "QZBJson.h"

#include "BJsonTokenize.h"
#include "QZBJsonQuickSearchHandler.h"
#include "QZBJsonToStringHandler.h"

namespace {

BJSonCursor cursorOver(std::span<const uint8_t> bytes) {
    return BJSonCursor(bytes.data(), bytes.data() + bytes.size());
}

} // namespace

std::string QZBJson::toJsonString(uint32_t flags) const {
    ToStringHandler handler(flags);
    BJSonCursor cursor = cursorOver(bytes());
    try {
        BJsonTokenize(cursor, handler);
        return handler.finish();
    } catch (const BJSonReadError& error) {
        if ((flags & JsonRethrowError) && !(flags & JsonNoErrorMessage))
            throw;
        return handler.finishAfterError(error);
    }
}

bool QZBJson::quickSearchInJsonString(const std::string& search) const {
    QuickSearchHandler handler(search);
    BJSonCursor cursor = cursorOver(bytes());
    try {
        BJsonTokenize(cursor, handler);
        return handler.done;
    } catch (const BJSonReadError& error) {
        return handler.matches(error.what());
    }
}
