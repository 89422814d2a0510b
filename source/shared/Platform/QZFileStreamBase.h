// Platform::QZFileStreamBase: the byte source or sink that behaves like a file, so decoders, hashers and copies
// can take any of them.
#pragma once

#include "QZFSPath.h"

#include <cstdint>

#include <pplx/pplxtasks.h>

class QZHash;
class QZProgress;

namespace Platform {

class QZFileStreamBase {
public:
    // Seek origins, numbered as the standard ones.
    enum SeekType { Begin = 0, Current = 1, End = 2 };

    QZFileStreamBase() = default;
    virtual ~QZFileStreamBase() = default;
    QZFileStreamBase(const QZFileStreamBase&) = delete;
    QZFileStreamBase& operator=(const QZFileStreamBase&) = delete;

    // The stream's status; 0 is good.
    virtual int status() { return 0; }
    // The size in bytes.
    virtual uint64_t getSize() = 0;
    // Reads up to `count` bytes into `buffer` and stores the number read in `gotCount`; 0 bytes at the end.
    // False when the read fails.
    virtual bool read(void* buffer, uint64_t count, uint64_t* gotCount) = 0;
    // Writes `count` bytes; false when they cannot all be written.
    virtual bool write(const void* buffer, uint64_t count) = 0;
    virtual void close() = 0;
    // Moves the position to `offset` counted from the origin; 0 when done.
    virtual int seek(int64_t offset, SeekType type) = 0;
    virtual uint64_t getCurrentPosition() = 0;
    virtual bool isWriteable() = 0;
    // Flushes buffered writes.
    virtual void flush() = 0;
    // Gives the stream's file lock up without releasing it (the caller owns it then); whether it was exclusive.
    virtual bool detachLock() { return false; }
    // Reopens for reading and writing; false where the stream cannot.
    virtual bool openReadWrite(const QZFSPath& /*path*/, uint64_t /*offset*/, bool /*lockFlag*/) { return false; }
    // The stream's path; empty when it has none.
    virtual QZFSPath getFileName() { return {}; }
    // Releases the stream's file lock.
    virtual void unlock() = 0;

    // Copies from the current position to the end into `destination` in chunks of 64 KiB, stopping with false
    // on a failed read, write or hash step or once `cancelToken` is cancelled (the destination keeps what was
    // written). With `hash` (may be null) the SHA-1 of the copied bytes is stored there. `progress` (may be null)
    // is advanced by the bytes of each chunk written.
    bool copyToStream(QZFileStreamBase& destination, const pplx::cancellation_token& cancelToken, QZHash* hash,
                      QZProgress* progress);
};

} // namespace Platform
