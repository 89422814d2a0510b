// SHA-1 content hashes: QZHash over a buffer and over a file read in 256 KiB chunks, each against OpenSSL's EVP
// interface on the same bytes.
#include "QZHash.h"
#include "QZBenchPlatform.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kSize = size_t(256) << 20;
constexpr size_t kChunk = 256 * 1024;

const std::vector<unsigned char>& data() {
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> v(kSize);
        std::mt19937_64 generator(42);
        for (size_t i = 0; i < kSize; i += 8) {
            uint64_t word = generator();
            std::memcpy(v.data() + i, &word, 8);
        }
        return v;
    }();
    return bytes;
}

// The same bytes in a temporary file, removed when the program ends.
class DataFile {
public:
    DataFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qzhashbench.XXXXXX").string();
        int fd = ::mkstemp(pattern.data());
        if (fd < 0 || ::write(fd, data().data(), kSize) != static_cast<ssize_t>(kSize))
            std::abort();
        ::close(fd);
        path_ = pattern;
    }
    ~DataFile() { std::filesystem::remove(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const std::string& dataFilePath() {
    static const DataFile file;
    return file.path();
}

void BM_QZHash_Buffer(benchmark::State& state) {
    registerBenchPlatform();
    const auto& bytes = data();
    for (auto _ : state) {
        QZHash hash = QZHash::computedFrom(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(hash);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

void BM_OpenSSL_Buffer(benchmark::State& state) {
    const auto& bytes = data();
    for (auto _ : state) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        EVP_Digest(bytes.data(), bytes.size(), digest, nullptr, EVP_sha1(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

void BM_QZHash_File(benchmark::State& state) {
    registerBenchPlatform();
    QZFSPath path(dataFilePath());
    for (auto _ : state) {
        QZHash hash = QZHash::computedFromSimpleFile(path);
        benchmark::DoNotOptimize(hash);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

void BM_OpenSSL_File(benchmark::State& state) {
    const std::string& path = dataFilePath();
    std::vector<unsigned char> buffer(kChunk);
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestInit_ex(context, EVP_sha1(), nullptr);
        ssize_t n;
        while ((n = ::read(fd, buffer.data(), kChunk)) > 0)
            EVP_DigestUpdate(context, buffer.data(), static_cast<size_t>(n));
        unsigned char digest[EVP_MAX_MD_SIZE];
        EVP_DigestFinal_ex(context, digest, nullptr);
        EVP_MD_CTX_free(context);
        ::close(fd);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

} // namespace

BENCHMARK(BM_QZHash_Buffer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenSSL_Buffer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QZHash_File)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenSSL_File)->Unit(benchmark::kMillisecond)->MinTime(2.0);
