// The release assertion's failure path.
#include "QZAssert.h"

#include "QZInstrumentationLog.h"
#include "QZPlatformBase.h"

#include <string>

void rel_assert_impl(bool condition, const char* expression, size_t, const char* file, int line) {
    if (condition)
        return;
    if (Platform::QZPlatformBase* platform = Platform::get()) {
        platform->bugcheck(file, line, expression);
        return;
    }
    // No platform service yet: keep the failure in the log rather than lose it.
    QZInstrumentation::Log::Error(std::string("Assertion failed: ") + expression + " (" + file + ":" +
                                  std::to_string(line) + ")");
}
