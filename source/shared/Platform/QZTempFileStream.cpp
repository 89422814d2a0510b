// Self-deleting temporary disk stream.
#include "QZTempFileStream.h"

namespace Platform {

QZTempFileStream::~QZTempFileStream() {
    const QZFSPath path = getFileName();
    close();
    unlock();
    if (path.exists())
        path.deleteFile(false);
}

} // namespace Platform
