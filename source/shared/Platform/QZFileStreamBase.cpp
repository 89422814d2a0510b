// The stream interface's shared copy routine.
#include "QZFileStreamBase.h"

#include "QZHash.h"
#include "QZPlatformBase.h"
#include "QZProgress.h"

namespace Platform {

bool QZFileStreamBase::copyToStream(QZFileStreamBase& destination, const pplx::cancellation_token& cancelToken,
                                    QZHash* hash, QZProgress* progress) {
    constexpr uint64_t kChunk = 65536;
    QZPlatformBase* platform = get();
    void* context = nullptr;
    if (hash) {
        context = platform ? platform->hashBegin() : nullptr;
        if (!context)
            return false;
    }
    // The hash context is released by hashFinish, also when the copy fails.
    auto finish = [&](bool ok) {
        unsigned char digest[20];
        bool finished = !context || platform->hashFinish(context, digest);
        if (ok && finished && hash)
            *hash = QZHash(digest);
        return ok && finished;
    };
    unsigned char buffer[kChunk];
    uint64_t got = 0;
    if (!read(buffer, kChunk, &got))
        return finish(false);
    while (got > 0) {
        if (!destination.write(buffer, got))
            return finish(false);
        if (context && !platform->hashAddData(context, buffer, static_cast<unsigned>(got)))
            return finish(false);
        if (progress)
            progress->incrementProgress(got);
        if (cancelToken.is_canceled())
            return finish(false);
        if (!read(buffer, kChunk, &got))
            return finish(false);
    }
    return finish(true);
}

} // namespace Platform
