// What the binary JSON code reaches of the trace log, writing nothing: the fuzz target carries no trace writer.
#include "QZInstrumentationLog.h"

InternedString InternedString::InternLiteral(StringParam, int) {
    return InternedString();
}

namespace QZInstrumentation::Log {
void Error(StringParam) {}
} // namespace QZInstrumentation::Log
