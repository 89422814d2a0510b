// Interning on construction from a text.
#include "InternedStringParam.h"

#include "QZInstrumentation_base.h"

InternedStringParam::InternedStringParam(StringParam text)
    : id_(QZInstrumentation_base::GetOrCreateInternedString(text)), text_(text) {}
