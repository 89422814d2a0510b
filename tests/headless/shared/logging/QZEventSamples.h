// QZEventSamples: sample arguments for trace events, one per argument position, and what a reader of the
// trace file must decode at each position. Texts that stand for credentials contain "SECRET", which must
// reach neither the trace file nor a text line.
#pragma once

#include "AnyError.h"
#include "InternedStringParam.h"
#include "NeedsBits.h"
#include "QZBJsonView.h"
#include "QZDateTime.h"
#include "QZDeviceId.h"
#include "QZHash.h"
#include "QZTRev.h"
#include "SourceLocation.h"
#include "StringParam.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

class QZEventSamples {
public:
    // The value a reader decodes at one position: `number` and `text` are compared where set.
    struct Expected {
        bool hasNumber = false;
        long long number = 0;
        bool hasText = false;
        std::string text;
    };

    // The marker of credential texts.
    static constexpr const char* kSecret = "SECRET";

    // Starts the next call: forgets the expectations. `round` varies the texts, so that every call defines
    // new short-term texts. At the positions in `credentials` texts and documents hold a credential, at those
    // in `addresses` texts are addresses with credentials in their query, whatever the argument's kind.
    void reset(int round, std::set<size_t> credentials = {}, std::set<size_t> addresses = {});
    const std::map<size_t, Expected>& expected() const { return expected_; }

    int int32(size_t i);
    unsigned uint32(size_t i);
    QZDeviceId device(size_t i);
    long long int64(size_t i);
    const void* pointer(size_t i);
    float real(size_t i);
    unsigned char byte(size_t i);
    // -1 for a signed enumeration at even positions, else 200 and up.
    template <typename E> E enumeration(size_t i) {
        using U = std::underlying_type_t<E>;
        const U value = std::is_signed_v<U> && i % 2 == 0 ? U(-1) : U(200 + i);
        number(i, int32_t(value));
        return static_cast<E>(value);
    }
    StringParam text(size_t i);
    // An address with credential parameters; the reader sees them empty.
    const std::string& url(size_t i);
    // A credential; the reader sees the empty text.
    StringParam secret(size_t i);
    // A binary-JSON document holding a credential; the reader sees an empty document.
    const QZBJson& secretDocument(size_t i);
    InternedStringParam interned(size_t i);
    const QZHash& hash(size_t i);
    const QZTRev& revision(size_t i);
    const QZBJson& document(size_t i);
    const SourceLocation& location(size_t i);
    const QZDateTime& dateTime(size_t i);
    NeedsBits needs(size_t i);
    const AnyError& error(size_t i);

private:
    void number(size_t i, long long value);
    void textAt(size_t i, std::string value);
    const std::string& keep(std::string text);

    int round_ = 0;
    std::set<size_t> credentials_;
    std::set<size_t> addresses_;
    std::map<size_t, Expected> expected_;
    std::deque<std::string> texts_;
    std::deque<std::vector<uint8_t>> bytes_;
    std::deque<QZBJsonView> documents_;
    std::deque<QZHash> hashes_;
    std::deque<QZTRev> revisions_;
    std::deque<SourceLocation> locations_;
    std::deque<QZDateTime> dateTimes_;
    std::deque<AnyError> errors_;
};
