// Decoding of event-trace files.
#include "QZEtmDecoder.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace {

std::string hex(const uint8_t* data, size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t offset() const { return offset_; }
    bool atEnd() const { return offset_ == bytes_.size(); }

    bool fixed(size_t width, uint64_t& value) {
        if (bytes_.size() - offset_ < width)
            return false;
        value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= uint64_t(bytes_[offset_ + i]) << (8 * i);
        offset_ += width;
        return true;
    }
    bool varint(uint64_t& value, int maxBytes) {
        value = 0;
        for (int i = 0; i < maxBytes; ++i) {
            if (atEnd())
                return false;
            const uint8_t byte = bytes_[offset_++];
            value |= uint64_t(byte & 0x7F) << (7 * i);
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }
    bool take(size_t length, const uint8_t*& data) {
        if (bytes_.size() - offset_ < length)
            return false;
        data = bytes_.data() + offset_;
        offset_ += length;
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t offset_ = 0;
};

// The bindings seen so far and the time base.
struct State {
    std::map<long long, std::string> strings;
    std::map<long long, std::string> shortStrings;
    std::map<long long, std::string> hashes;
    std::map<long long, std::string> shortHashes;
    long long timeBase = 0;

    std::string lookUp(const std::map<long long, std::string>& table, long long key) const {
        auto it = table.find(key);
        if (it != table.end())
            return it->second;
        std::string unbound = "#"; // a number no binding has named
        unbound += std::to_string(key);
        return unbound;
    }
};

bool readValue(Reader& in, const State& state, QZEtmArgKind kind, QZEtmValue& value) {
    value.kind = kind;
    uint64_t n = 0;
    const uint8_t* data = nullptr;
    switch (kind) {
    case QZEtmArgKind::Int:
    case QZEtmArgKind::Enum:
        if (!in.varint(n, 5))
            return false;
        value.number = int32_t(uint32_t(n));
        return true;
    case QZEtmArgKind::UInt:
    case QZEtmArgKind::Device:
        if (!in.varint(n, 5))
            return false;
        value.number = uint32_t(n);
        return true;
    case QZEtmArgKind::Int64:
    case QZEtmArgKind::Pointer:
        if (!in.varint(n, 10))
            return false;
        value.number = int64_t(n);
        return true;
    case QZEtmArgKind::Float: {
        if (!in.fixed(4, n))
            return false;
        const uint32_t bits = uint32_t(n);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        value.real = f;
        return true;
    }
    case QZEtmArgKind::UChar:
        if (!in.fixed(1, n))
            return false;
        value.number = static_cast<long long>(n);
        return true;
    case QZEtmArgKind::String:
    case QZEtmArgKind::BJson:
        if (!in.varint(n, 5) || !in.take(n, data))
            return false;
        value.number = static_cast<long long>(n);
        value.text.assign(reinterpret_cast<const char*>(data), n);
        return true;
    case QZEtmArgKind::ShortString:
        if (!in.fixed(1, n))
            return false;
        value.number = static_cast<long long>(n);
        value.text = state.lookUp(state.shortStrings, value.number);
        return true;
    case QZEtmArgKind::Interned:
        if (!in.varint(n, 5))
            return false;
        value.number = int32_t(uint32_t(n));
        value.text = state.lookUp(state.strings, value.number);
        return true;
    case QZEtmArgKind::Hash:
        if (!in.take(20, data))
            return false;
        value.text = hex(data, 20);
        return true;
    case QZEtmArgKind::ShortHash:
        if (!in.fixed(1, n))
            return false;
        value.number = static_cast<long long>(n);
        value.text = state.lookUp(state.shortHashes, value.number);
        return true;
    case QZEtmArgKind::Revision:
        if (!in.take(33, data))
            return false;
        value.text = hex(data, 33);
        return true;
    case QZEtmArgKind::Location: {
        uint64_t function = 0, file = 0, line = 0;
        if (!in.varint(function, 5) || !in.varint(file, 5) || !in.varint(line, 5))
            return false;
        value.number = static_cast<long long>(line);
        value.text = state.lookUp(state.strings, int32_t(uint32_t(function))) + " (" +
                     state.lookUp(state.strings, int32_t(uint32_t(file))) + ":" + std::to_string(line) + ")";
        return true;
    }
    case QZEtmArgKind::DateTime:
        if (!in.fixed(8, n))
            return false;
        value.number = int64_t(n);
        if (!in.fixed(4, n))
            return false;
        value.extra = int32_t(uint32_t(n));
        return true;
    }
    return false;
}

// Takes the bindings and the time base that a bookkeeping record carries.
void apply(const QZEtmDecodedRecord& record, State& state) {
    const auto& a = record.args;
    switch (record.info->id) {
    case 1:
        state.strings[a[1].number] = a[0].text;
        break;
    case 2:
        state.timeBase = a[0].number;
        break;
    case 3:
        state.shortStrings[a[1].number] = a[0].text;
        break;
    case 4:
        state.hashes[a[1].number] = a[0].text;
        break;
    case 5:
        state.shortHashes[a[1].number] = a[0].text;
        break;
    default:
        break;
    }
}

std::string valueText(const QZEtmValue& value) {
    switch (value.kind) {
    case QZEtmArgKind::Float:
        return std::to_string(value.real);
    case QZEtmArgKind::String:
    case QZEtmArgKind::ShortString:
    case QZEtmArgKind::Interned:
        return "\"" + value.text + "\"";
    case QZEtmArgKind::Hash:
    case QZEtmArgKind::ShortHash:
    case QZEtmArgKind::Revision:
    case QZEtmArgKind::Location:
        return value.text;
    case QZEtmArgKind::BJson:
        return std::string("<").append(std::to_string(value.number)).append(" bytes>");
    case QZEtmArgKind::DateTime:
        return std::to_string(value.number) + "ms" + (value.extra < 0 ? "" : "+") + std::to_string(value.extra);
    default:
        return std::to_string(value.number);
    }
}

} // namespace

std::string QZEtmDecodedRecord::name() const {
    return std::string(info->area) + "::" + info->name;
}

tl::expected<QZEtmTrace, std::string> QZEtmDecoder::decode(std::span<const uint8_t> bytes) {
    Reader in(bytes);
    QZEtmTrace trace;
    uint64_t version = 0;
    if (!in.fixed(8, version))
        return tl::unexpected("no catalogue version: the file has " + std::to_string(bytes.size()) + " bytes");
    trace.version = int64_t(version);
    State state;
    while (!in.atEnd()) {
        QZEtmDecodedRecord record;
        record.offset = in.offset();
        uint64_t id = 0;
        if (!in.fixed(2, id))
            return tl::unexpected("truncated record id at offset " + std::to_string(record.offset));
        record.info = QZEtmEventCatalog::find(uint16_t(id));
        if (!record.info)
            return tl::unexpected("unknown event id " + std::to_string(id) + " at offset " +
                                  std::to_string(record.offset));
        if (record.info->timed) {
            uint64_t word = 0;
            if (!in.fixed(4, word))
                return tl::unexpected("truncated time word at offset " + std::to_string(record.offset));
            record.threadId = uint32_t(word) >> 20;
            record.time = state.timeBase + static_cast<long long>(word & 0xFFFFF);
        }
        for (const QZEtmArgInfo& arg : record.info->args) {
            QZEtmValue value{};
            if (!readValue(in, state, arg.kind, value))
                return tl::unexpected("truncated argument '" + std::string(arg.name) + "' of " + record.name() +
                                      " at offset " + std::to_string(record.offset));
            record.args.push_back(std::move(value));
        }
        apply(record, state);
        trace.records.push_back(std::move(record));
    }
    return trace;
}

tl::expected<QZEtmTrace, std::string> QZEtmDecoder::decodeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return tl::unexpected("cannot open " + path);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes);
}

std::string QZEtmDecoder::format(const QZEtmDecodedRecord& record) {
    std::string line;
    if (record.info->timed) {
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "%lld.%06lld [%u] ", record.time / 1'000'000, record.time % 1'000'000,
                      record.threadId);
        line = stamp;
    } else {
        line = "- ";
    }
    line += record.name();
    for (size_t i = 0; i < record.args.size(); ++i) {
        line += i ? ", " : " ";
        line += std::string(record.info->args[i].name) + "=" + valueText(record.args[i]);
    }
    return line;
}
