// QZBJsonView: a binary JSON document over bytes that another document holds. It owns nothing: the source must
// outlive the view and must not grow while the view is used.
#pragma once

#include "QZBJson.h"

#include <memory>

class QZBJsonView : public QZBJson {
public:
    QZBJsonView() = default;
    // A view over `doc`'s bytes as they are now.
    explicit QZBJsonView(const QZBJson& doc) : bytes_(doc.bytes()) {}
    // A view over the bytes first..last (of a document that outlives the view).
    QZBJsonView(const uint8_t* first, const uint8_t* last) : bytes_(first, last) {}
    QZBJsonView(const QZBJsonView&) = default;
    QZBJsonView& operator=(const QZBJsonView&) = default;

    std::span<const uint8_t> bytes() const override { return bytes_; }

    // One process-wide view over the two bytes 09 0A, an empty object. Made on first use, from any thread.
    static std::shared_ptr<const QZBJsonView> emptyObjectPtr();

private:
    std::span<const uint8_t> bytes_;
};
