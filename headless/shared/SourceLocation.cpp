// Interning and text forms of source locations.
#include "SourceLocation.h"

#include "QZInstrumentation_base.h"

#include <cstring>

SourceLocation::SourceLocation(const char* file, unsigned line, const char* function)
    : function_(function), functionLength_(int32_t(std::strlen(function))), functionId_(kNotInterned),
      file_(QZInstrumentation_base::GetOrCreateInternedStringLiteral(StringParam::nulTerminatedLiteral(file))),
      line_(line) {}

InternedString SourceLocation::getInternedSourceFunction() const {
    int32_t id = functionId_.load(std::memory_order_acquire);
    if (id != kNotInterned)
        return InternedString(id);
    InternedString interned =
        QZInstrumentation_base::GetOrCreateInternedString(StringParam(function_, size_t(functionLength_)));
    functionId_.store(interned.raw(), std::memory_order_release);
    return interned;
}

std::string SourceLocation::getSourceFunction() const {
    if (function_)
        return std::string(function_, size_t(functionLength_));
    return InternedString(functionId_.load(std::memory_order_acquire)).toString();
}

std::string SourceLocation::getSourceFunction(std::chrono::nanoseconds timeout) const {
    if (function_)
        return std::string(function_, size_t(functionLength_));
    return QZInstrumentation_base::getStringFromInterned(InternedString(functionId_.load(std::memory_order_acquire)),
                                                         timeout);
}

std::string SourceLocation::getSourceFile() const {
    return file_.toString();
}

std::string SourceLocation::getSourceFileLineNumber() const {
    return getSourceFile() + ":" + std::to_string(line_);
}

std::string SourceLocation::getSourceFileLineNumber(std::chrono::nanoseconds timeout) const {
    return QZInstrumentation_base::getStringFromInterned(file_, timeout) + ":" + std::to_string(line_);
}

std::string SourceLocation::toString() const {
    return getSourceFunction() + " (" + getSourceFileLineNumber() + ")";
}

std::string SourceLocation::toString(std::chrono::nanoseconds timeout) const {
    return getSourceFunction(timeout) + " (" + getSourceFileLineNumber(timeout) + ")";
}
