// Sample arguments for one call of every trace event (the generated QZInstrumentationSamples.cpp calls each
// event with them) and the decoded values they must come back as. Each value is made from the event id and the
// argument's position, so no two arguments of the catalogue look alike.
#pragma once

#include "QZBJsonView.h"
#include "QZDateTime.h"
#include "QZEtmDecoder.h"
#include "QZEtmMask.h"
#include "QZHash.h"
#include "QZInstrumentation_base.h"
#include "QZTRev.h"
#include "SourceLocation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>

struct QZEtmSample {
    uint16_t id;
    uint32_t maskedArgs; // bit i: argument i is always masked
    void (*call)();
};

class QZEtmSamples {
public:
    // One sample per event of every area but the internal one, by area and id.
    static std::span<const QZEtmSample> all();

    static int i32(int id, int i) { return -(id * 16 + i); } // negative: 5 bytes
    static int enumValue(int, int i) { return i + 1; }
    static unsigned u32(int id, int i) { return unsigned(id * 16 + i); }
    static long long i64(int id, int i) { return -(id * 1'000'003LL + i); } // negative: 10 bytes
    static const void* pointer(int id, int i) {
        return reinterpret_cast<const void*>(uintptr_t(0x7ff0'0000'0000ULL + uint64_t(id) * 16 + uint64_t(i)));
    }
    static float f32(int id, int i) { return float(id) + float(i) / 4; }
    static unsigned char u8(int id, int i) { return (unsigned char)(id + i); }
    static std::string text(int id, int i) { return "t" + std::to_string(id) + "_" + std::to_string(i); }
    static QZHash hash(int id, int i) { return QZHash::computedFrom(text(id, i)); }
    static QZTRev revision(int id, int i) {
        std::array<uint8_t, QZTRev::kSize> bytes{};
        for (size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = uint8_t(id + i + int(k));
        return QZTRev(bytes.data());
    }
    static QZBJsonView bjson(int id, int i) {
        const std::string& bytes = kept(text(id, i) + "-bjson");
        const auto* first = reinterpret_cast<const uint8_t*>(bytes.data());
        return QZBJsonView(first, first + bytes.size());
    }
    static SourceLocation location(int id, int i) {
        const std::string& function = kept("f" + text(id, i));
        return SourceLocation(function.c_str(), int32_t(function.size()),
                              QZInstrumentation_base::GetOrCreateInternedString("QZEtmSamples.h"), uint32_t(id + i));
    }
    static QZDateTime dateTime(int id, int i) {
        QZDateTime value;
        value.time = 1'700'000'000'000LL + id * 16 + i;
        value.localTZA = -(id + i);
        return value;
    }

    // Whether `value`, decoded from argument `i` of event `id`, is the sample that was passed.
    static testing::AssertionResult matches(const QZEtmArgInfo& arg, bool masked, int id, int i,
                                            const QZEtmValue& value) {
        using K = QZEtmArgKind;
        const auto number = [&](long long expected) {
            return value.number == expected ? testing::AssertionSuccess()
                                            : testing::AssertionFailure() << value.number << " != " << expected;
        };
        const auto textIs = [&](const std::string& expected) {
            return value.text == expected ? testing::AssertionSuccess()
                                          : testing::AssertionFailure() << value.text << " != " << expected;
        };
        switch (arg.kind) {
        case K::Int:
            return number(i32(id, i));
        case K::Enum:
            return number(enumValue(id, i));
        case K::UInt:
        case K::Device:
            return number(u32(id, i));
        case K::Int64:
            return number(i64(id, i));
        case K::Pointer:
            return number(static_cast<long long>(reinterpret_cast<uintptr_t>(pointer(id, i))));
        case K::Float:
            return value.real == double(f32(id, i)) ? testing::AssertionSuccess()
                                                    : testing::AssertionFailure() << value.real;
        case K::UChar:
            return number(u8(id, i));
        case K::String:
        case K::ShortString:
        case K::Interned:
            return textIs(masked ? std::string(QZEtmMask::kMask) : text(id, i));
        case K::Hash:
        case K::ShortHash:
            return textIs(hash(id, i).toString(false));
        case K::Revision: {
            std::string hex;
            const QZTRev rev = revision(id, i);
            static const char digits[] = "0123456789abcdef";
            for (size_t k = 0; k < QZTRev::kSize; ++k) {
                hex += digits[rev.data()[k] >> 4];
                hex += digits[rev.data()[k] & 15];
            }
            return textIs(hex);
        }
        case K::BJson:
            return textIs(text(id, i) + "-bjson");
        case K::Location:
            return textIs("f" + text(id, i) + " (QZEtmSamples.h:" + std::to_string(id + i) + ")");
        case K::DateTime:
            return value.number == dateTime(id, i).time && value.extra == dateTime(id, i).localTZA
                       ? testing::AssertionSuccess()
                       : testing::AssertionFailure() << value.number << "ms " << value.extra;
        }
        return testing::AssertionFailure() << "unknown kind";
    }

private:
    // Keeps a text alive for the rest of the run (locations and binary JSON views refer to it).
    static const std::string& kept(std::string text) {
        static std::mutex mutex;
        static std::deque<std::string> texts;
        std::lock_guard lock(mutex);
        return texts.emplace_back(std::move(text));
    }
};
