// Platform::QZTempFileStream: a disk stream over a temporary file that is deleted when the stream is destroyed.
#pragma once

#include "QZFileStream.h"

namespace Platform {

class QZTempFileStream : public QZFileStream {
public:
    QZTempFileStream() = default;
    // Closes the file, releases its path lock and deletes it (taking its exclusive lock); failures are not reported.
    ~QZTempFileStream() override;
};

} // namespace Platform
