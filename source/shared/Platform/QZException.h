// Platform::QZException: the program's own exception for input/output and format faults. It carries a
// message, a code chosen by the thrower and, when given, the place it was thrown; it is traced when made,
// and the catcher traces it again with logCatch.
#pragma once

#include "SourceLocation.h"

#include <cstdint>
#include <string>

namespace Platform {

// The fault codes of QZException; each throwing subsystem defines the values it uses.
enum class QzExceptionErrorCode : int32_t {};

class QZException {
public:
    // Without a place: writes the Thrown event.
    QZException(const char* message, QzExceptionErrorCode code);
    QZException(std::string message, QzExceptionErrorCode code);
    // Thrown at `location`: writes the ThrownPos event.
    QZException(std::string message, QzExceptionErrorCode code, SourceLocation location);
    QZException(const QZException&) = default;
    QZException& operator=(const QZException&) = default;
    virtual ~QZException() = default;

    // Called by the code that catches the exception, with its own place: writes the Caught event.
    void logCatch(const SourceLocation& catcher) const;

    const std::string& getMessage() const { return message_; }
    QzExceptionErrorCode getErrorCode() const { return errorCode_; }
    // Where it was thrown; the default location when the thrower gave none.
    const SourceLocation& getLocation() const { return location_; }

private:
    std::string message_;
    QzExceptionErrorCode errorCode_;
    SourceLocation location_;
};

} // namespace Platform
