// Sample arguments of trace events and their decoded forms.
#include "QZEventSamples.h"

#include "QZInstrumentation_base.h"

#include <memory>

namespace {

std::string hex(const uint8_t* data, size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t n = 0; n < length; ++n) {
        text += digits[data[n] >> 4];
        text += digits[data[n] & 15];
    }
    return text;
}

} // namespace

void QZEventSamples::reset(int round, std::set<size_t> credentials, std::set<size_t> addresses) {
    round_ = round;
    credentials_ = std::move(credentials);
    addresses_ = std::move(addresses);
    expected_.clear();
}

void QZEventSamples::number(size_t i, long long value) {
    expected_[i].hasNumber = true;
    expected_[i].number = value;
}

void QZEventSamples::textAt(size_t i, std::string value) {
    expected_[i].hasText = true;
    expected_[i].text = std::move(value);
}

const std::string& QZEventSamples::keep(std::string text) {
    return texts_.emplace_back(std::move(text));
}

int QZEventSamples::int32(size_t i) {
    const int value = i % 3 == 0 ? -1 : int(1000 * (i + 1) + 7);
    number(i, value);
    return value;
}

unsigned QZEventSamples::uint32(size_t i) {
    const unsigned value = 0xF0000000u + unsigned(i);
    number(i, value);
    return value;
}

QZDeviceId QZEventSamples::device(size_t i) {
    const uint32_t value = 0x80000000u + uint32_t(i);
    number(i, value);
    return QZDeviceId(value);
}

long long QZEventSamples::int64(size_t i) {
    const long long value = i % 2 == 0 ? -1 : (1LL << 40) + static_cast<long long>(i);
    number(i, value);
    return value;
}

const void* QZEventSamples::pointer(size_t i) {
    const uintptr_t value = 0x7F0000000000u + 8 * i;
    number(i, static_cast<long long>(value));
    return reinterpret_cast<const void*>(value);
}

float QZEventSamples::real(size_t i) {
    return 0.5f + float(i);
}

unsigned char QZEventSamples::byte(size_t i) {
    const auto value = static_cast<unsigned char>(i + 1);
    number(i, value);
    return value;
}

StringParam QZEventSamples::text(size_t i) {
    if (credentials_.count(i))
        return secret(i);
    if (addresses_.count(i))
        return StringParam(url(i));
    const std::string& text = keep("text-" + std::to_string(i) + "-" + std::to_string(round_));
    textAt(i, text);
    return StringParam(text);
}

const std::string& QZEventSamples::url(size_t i) {
    const std::string n = std::to_string(i) + "-" + std::to_string(round_);
    textAt(i, "https://example.test/v1/x?page=" + n + "&access_token=&appsecret_proof=&limit=5");
    return keep("https://example.test/v1/x?page=" + n + "&access_token=SECRET-a" + n + "&appsecret_proof=SECRET-b" + n +
                "&limit=5");
}

StringParam QZEventSamples::secret(size_t i) {
    const std::string& text = keep("SECRET-token-" + std::to_string(i) + "-" + std::to_string(round_));
    textAt(i, "");
    number(i, 0);
    return StringParam(text);
}

const QZBJson& QZEventSamples::secretDocument(size_t i) {
    const std::string text = "SECRET-document-" + std::to_string(i);
    const std::vector<uint8_t>& bytes = bytes_.emplace_back(text.begin(), text.end());
    textAt(i, "");
    number(i, 0);
    return documents_.emplace_back(bytes.data(), bytes.data() + bytes.size());
}

InternedStringParam QZEventSamples::interned(size_t i) {
    const std::string& text = keep("interned-" + std::to_string(i));
    InternedStringParam param{StringParam(text)};
    number(i, param.id().getForInstr());
    textAt(i, text);
    return param;
}

const QZHash& QZEventSamples::hash(size_t i) {
    std::array<uint8_t, QZHash::kSize> bytes{};
    for (size_t n = 0; n < bytes.size(); ++n)
        bytes[n] = uint8_t(round_ * 7 + i * 31 + n + 1);
    textAt(i, hex(bytes.data(), bytes.size()));
    return hashes_.emplace_back(bytes);
}

const QZTRev& QZEventSamples::revision(size_t i) {
    uint8_t bytes[QZTRev::kSize];
    for (size_t n = 0; n < QZTRev::kSize; ++n)
        bytes[n] = uint8_t(i * 11 + n);
    textAt(i, hex(bytes, QZTRev::kSize));
    return revisions_.emplace_back(bytes);
}

const QZBJson& QZEventSamples::document(size_t i) {
    if (credentials_.count(i))
        return secretDocument(i);
    const std::vector<uint8_t>& bytes = bytes_.emplace_back(std::vector<uint8_t>{0x05, uint8_t(i), 0x00, 0xFF});
    textAt(i, std::string(bytes.begin(), bytes.end()));
    return documents_.emplace_back(bytes.data(), bytes.data() + bytes.size());
}

const SourceLocation& QZEventSamples::location(size_t i) {
    const unsigned line = 100 + unsigned(i);
    number(i, line);
    textAt(i, "sampleFunction (QZEventSamples.cpp:" + std::to_string(line) + ")");
    return locations_.emplace_back("QZEventSamples.cpp", line, "sampleFunction");
}

const QZDateTime& QZEventSamples::dateTime(size_t i) {
    QZDateTime& value = dateTimes_.emplace_back();
    value.time = 1'700'000'000'000LL + static_cast<long long>(i);
    value.localTZA = 3'600'000;
    number(i, value.time);
    return value;
}

NeedsBits QZEventSamples::needs(size_t i) {
    const NeedsBits value = i % 2 ? NeedsBits::RAW | NeedsBits::Thumbnail : NeedsBits::XMP;
    number(i, needsBits_to_int(value));
    return value;
}

const AnyError& QZEventSamples::error(size_t i) {
    const std::string message = "error-" + std::to_string(i) + "-" + std::to_string(round_);
    textAt(i, message);
    return errors_.emplace_back(std::make_shared<const std::string>(message));
}
