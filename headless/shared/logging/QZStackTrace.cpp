// Stack text for diagnostics.
#include "QZStackTrace.h"

std::string stackTraceToString() {
    return std::string();
}
