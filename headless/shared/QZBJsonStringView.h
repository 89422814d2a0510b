// QZBJsonStringView: a binary JSON document that owns its encoded bytes in a std::string (as read from a
// database column or a message).
#pragma once

#include "QZBJson.h"

#include <string>

class QZBJsonStringView : public QZBJson {
public:
    // Takes the bytes over; an empty string gives an empty document.
    explicit QZBJsonStringView(std::string&& encoded) : encoded_(std::move(encoded)) {}
    QZBJsonStringView(const QZBJsonStringView&) = default;
    QZBJsonStringView(QZBJsonStringView&&) = default;
    QZBJsonStringView& operator=(const QZBJsonStringView&) = default;
    QZBJsonStringView& operator=(QZBJsonStringView&&) = default;

    std::span<const uint8_t> bytes() const override {
        return {reinterpret_cast<const uint8_t*>(encoded_.data()), encoded_.size()};
    }

private:
    std::string encoded_;
};
