// Zip archives written byte by byte for the zip tests, so that names, CRCs and sizes can lie.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace QZZipTest {

// One entry: `data` stored (method 0) or deflated (method 8), with claims that may lie.
struct RawEntry {
    std::string name;
    std::string data;
    std::optional<uint32_t> crc = std::nullopt;  // the CRC written; the data's own when not given
    std::optional<uint32_t> size = std::nullopt; // the uncompressed size written; the data's length when not given
    uint16_t method = 0; // with 8, `data` is deflated here and the CRC and size are those of `data`
};

// `data` deflated without a zlib header, as zip entries of method 8 hold it.
inline std::string deflateRaw(const std::string& data) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline void put16(std::string& out, uint32_t value) {
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

inline void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// The bytes of an archive holding `entries`, with the same claims in the local and the central headers.
inline std::string buildArchive(const std::vector<RawEntry>& entries) {
    std::string out, directory;
    for (const RawEntry& entry : entries) {
        const uint32_t crc = entry.crc.value_or(
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), uInt(entry.data.size()))));
        const uint32_t size = entry.size.value_or(uint32_t(entry.data.size()));
        const std::string stored = entry.method == 8 ? deflateRaw(entry.data) : entry.data;
        // A stored entry claims its size for both; a deflated one claims the true compressed size.
        const uint32_t compressedSize = entry.method == 8 ? uint32_t(stored.size()) : size;
        const uint32_t offset = uint32_t(out.size());
        auto common = [&](std::string& header) {
            put16(header, 20);           // version needed
            put16(header, 0);            // flags
            put16(header, entry.method); // method
            put16(header, 0);            // time
            put16(header, 0x21);         // date: 1980-01-01
            put32(header, crc);
            put32(header, compressedSize);
            put32(header, size);
            put16(header, uint32_t(entry.name.size()));
            put16(header, 0); // extra field
        };
        put32(out, 0x04034b50);
        common(out);
        out += entry.name;
        out += stored;

        put32(directory, 0x02014b50);
        put16(directory, 20); // version made by
        common(directory);
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += entry.name;
    }
    const uint32_t directoryOffset = uint32_t(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint32_t(entries.size()));
    put16(out, uint32_t(entries.size()));
    put32(out, uint32_t(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0); // comment
    return out;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace QZZipTest
