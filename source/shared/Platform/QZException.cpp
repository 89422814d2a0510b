// Construction and catch tracing of the program's exception.
#include "QZException.h"

#include "QZInstrumentationException.h"

namespace Platform {

QZException::QZException(const char* message, QzExceptionErrorCode code)
    : QZException(std::string(message ? message : ""), code) {}

QZException::QZException(std::string message, QzExceptionErrorCode code)
    : message_(std::move(message)), errorCode_(code) {
    QZInstrumentation::Exception::Thrown(static_cast<int>(errorCode_), message_);
}

QZException::QZException(std::string message, QzExceptionErrorCode code, SourceLocation location)
    : message_(std::move(message)), errorCode_(code), location_(std::move(location)) {
    QZInstrumentation::Exception::ThrownPos(static_cast<int>(errorCode_), message_, location_);
}

void QZException::logCatch(const SourceLocation& catcher) const {
    QZInstrumentation::Exception::Caught(static_cast<int>(errorCode_), message_, catcher);
}

} // namespace Platform
