// InternedStringParam: an interned id together with the text it came from; trace writers use the id only.
#pragma once

#include "InternedString.h"
#include "StringParam.h"

class InternedStringParam {
public:
    // An id already interned; the text is empty.
    InternedStringParam(InternedString id) : id_(id) {}
    // Interns `text` at once through the trace log's interner and keeps the text beside the id.
    InternedStringParam(StringParam text);

    InternedString id() const { return id_; }
    const StringParam& text() const { return text_; }

private:
    InternedString id_;
    StringParam text_;
};
