// The Apple platform base: construction, resources, threads, machine facts, digests, identifiers and strings.
#include "QZPlatformBase_Apple.h"

#include "QZAtomicFileWriter.h"

#include "QZCryptoDigest.h"
#include "QZInstrumentationLog.h"
#include "QZMemoryCredentialStore.h"
#include "QZPreferences.h"
#include "QZSecretServiceCredentialStore.h"
#include "QZSystemInfo.h"
#include "QZSystemThread.h"
#include "QZUnicodeText.h"
#include "QZUserFolders.h"
#include "QZUuid.h"

#include <json/value.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <sys/statvfs.h>

namespace Platform {

namespace {
QZFSPath defaultResourceDirectory() {
    if (const char* dir = std::getenv("QZ_RESOURCE_DIR"); dir && *dir)
        return QZFSPath(dir);
    std::string exe = QZSystemInfo::executablePath();
    if (exe.empty())
        return {};
    return QZFSPath(exe.substr(0, exe.find_last_of('/'))).append("../share/quozel");
}

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

unsigned char* copyOf(const std::string& bytes) {
    auto* array = new (std::nothrow) unsigned char[bytes.size()];
    if (array && !bytes.empty())
        std::memcpy(array, bytes.data(), bytes.size());
    return array;
}

std::atomic<uint32_t> g_asyncHandleCounter{0};
} // namespace

QZPlatformBase_Apple::Storage QZPlatformBase_Apple::Storage::standard() {
    return Storage{QZUserDefaults::standardFile(), std::make_unique<QZSecretServiceCredentialStore>()};
}

QZPlatformBase_Apple::Storage QZPlatformBase_Apple::Storage::inMemory() {
    return Storage{QZFSPath(), std::make_unique<QZMemoryCredentialStore>()};
}

QZPlatformBase_Apple::QZPlatformBase_Apple(Storage storage)
    : userDefaults_(std::move(storage.preferencesFile)), credentials_(std::move(storage.credentials)),
      accessor_(std::make_unique<PrefsAccessor>(userDefaults_, *credentials_)),
      preferences_(std::make_unique<QZPreferences::Container>(accessor_.get())),
      resourceDirectory_(defaultResourceDirectory()) {
    accessor_->setSecretKeys(preferences_->getSecretKeys());
}

QZPlatformBase_Apple::~QZPlatformBase_Apple() {
    shutdownUIWorkerThread();
}

bool QZPlatformBase_Apple::init() {
    return QZPlatformBase::init();
}

// === Resources ===

QZFSPath QZPlatformBase_Apple::getResourceDirectory() {
    std::lock_guard lock(foldersMutex_);
    return resourceDirectory_;
}

void QZPlatformBase_Apple::setResourceDirectory(QZFSPath directory) {
    std::lock_guard lock(foldersMutex_);
    resourceDirectory_ = std::move(directory);
}

unsigned char* QZPlatformBase_Apple::loadBinaryFileFromResource(const QZFSPath& name, unsigned long& size,
                                                                CallBack* callback) {
    std::string file = getAppPackageFilePath(name.getName().c_str());
    if (name.getName().empty() || file.empty()) {
        size = 0;
        return nullptr;
    }
    return LoadBinaryFile(QZFSPath(file), size, callback);
}

void QZPlatformBase_Apple::freeBinaryFileFromResource(unsigned char* bytes) {
    delete[] bytes;
}

std::string QZPlatformBase_Apple::getAppPackageFilePath(const char* name) {
    QZFSPath folder = getResourceDirectory();
    if (!name || !*name)
        return folder.path;
    QZFSPath file = folder.append(name);
    std::ifstream probe(file.path);
    return probe ? file.path : std::string();
}

unsigned char* QZPlatformBase_Apple::LoadBinaryFile(const QZFSPath& path, unsigned long& size, CallBack* callback) {
    if (callback)
        return nullptr;
    std::optional<std::string> bytes = readWholeFile(path.path);
    if (!bytes)
        bytes.emplace();
    unsigned char* array = copyOf(*bytes);
    size = array ? bytes->size() : 0;
    return array;
}

bool QZPlatformBase_Apple::saveData(const QZFSPath& path, char* bytes, unsigned long count) {
    if (path.empty()) {
        QZInstrumentation::Log::Error("path must not be null");
        return false;
    }
    if (!bytes)
        return false;
    if (QZAtomicFileWriter::write(path.path, bytes, count) == 0)
        return true;
    QZInstrumentation::Log::Error("Unable to write file at path: " + path.path);
    return false;
}

std::string QZPlatformBase_Apple::loadTextFileFromResource(const char* name, CallBack*) {
    std::optional<std::string> text = readWholeFile(getResourceDirectory().append(name ? name : "").path);
    if (!text)
        return std::string();
    return text->substr(0, text->find('\0'));
}

// === Threads and facts ===

void QZPlatformBase_Apple::sleep(int milliseconds) {
    QZSystemThread::sleepFor(milliseconds);
}

OSVersionInfo QZPlatformBase_Apple::osVersionInfo() {
    static const OSVersionInfo version = [] {
        OSVersionInfo triple;
        int32_t* parts[] = {&triple.major, &triple.minor, &triple.patch};
        std::string text = QZSystemInfo::osReleaseValue("VERSION_ID");
        size_t begin = 0;
        for (int32_t* part : parts) {
            if (begin > text.size())
                break;
            size_t end = text.find('.', begin);
            *part = std::atoi(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin).c_str());
            begin = end == std::string::npos ? text.size() + 1 : end + 1;
        }
        return triple;
    }();
    return version;
}

std::set<uint32_t> QZPlatformBase_Apple::getBroadcastAddrs() {
    std::set<uint32_t> addresses = QZSystemInfo::broadcastAddresses();
    if (addresses.empty())
        addresses.insert(0xFFFFFFFFu);
    return addresses;
}

unsigned QZPlatformBase_Apple::getNextAsyncHandle() {
    uint32_t value = g_asyncHandleCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
    if (value == 0)
        value = g_asyncHandleCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
    return value;
}

void QZPlatformBase_Apple::setCurrentThreadName(const std::string& name) {
    QZSystemThread::setCurrentName(name);
    QZPlatformBase::setCurrentThreadName(name);
}

void* QZPlatformBase_Apple::getCurrentThreadId() {
    return QZSystemThread::currentHandle();
}

void QZPlatformBase_Apple::setCurrentThreadLowPriority() {
    QZSystemThread::lowerCurrentPriority();
}

void QZPlatformBase_Apple::onThreadExited() {
    // No graphics context is kept per thread here.
    clearThreadLocals();
}

unsigned QZPlatformBase_Apple::getProcessorCount() {
    return QZSystemInfo::processorsOnline();
}

double QZPlatformBase_Apple::getMachineMemoryMB() {
    return static_cast<double>(QZSystemInfo::physicalMemoryBytes()) / double(1u << 20);
}

MemoryStatus QZPlatformBase_Apple::getMemoryStatus() {
    MemoryStatus status;
    std::optional<uint64_t> free = QZSystemInfo::memInfoBytes("MemFree");
    std::optional<uint64_t> total = QZSystemInfo::memInfoBytes("MemTotal");
    if (free && total) {
        status.freeMB = static_cast<uint32_t>(*free >> 20);
        status.totalMB = static_cast<uint32_t>(*total >> 20);
    }
    status.residentMB = static_cast<uint32_t>(QZSystemInfo::residentBytes() >> 20);
    return status;
}

Json::Value QZPlatformBase_Apple::getDeviceDescription() {
    Json::Value description(Json::objectValue);
    const int machineType = getMachineType();
    description["DH"] = machineType == 65 ? "iPad" : machineType == 66 ? "iPhone" : "Mac";
    const OSVersionInfo version = osVersionInfo();
    description["DO"] = "Version " + std::to_string(unsigned(version.major)) + "." +
                        std::to_string(unsigned(version.minor)) + "." + std::to_string(unsigned(version.patch));
    description["DA"] = "64bit";
    description["DP"] = getProcessorCount();
    description["DM"] = std::to_string(QZSystemInfo::physicalMemoryBytes() >> 20) + " mb";
    if (std::string brand = QZSystemInfo::processorBrand(); !brand.empty()) {
        Json::Value processor(Json::objectValue);
        processor["DCN"] = brand;
        description["DC"].append(processor);
    }
    description["DV"] = QZSystemInfo::vendor();
    if (std::string model = QZSystemInfo::model(); !model.empty())
        description["DN"] = model;
    struct statvfs root {};
    if (::statvfs("/", &root) == 0) {
        Json::Value disk(Json::objectValue);
        disk["DDM"] = "/";
        disk["DDS"] = Json::Int64(uint64_t(root.f_blocks) * root.f_frsize);
        description["DD"] = disk;
    }
    return description;
}

std::string QZPlatformBase_Apple::getSetupOrigin() {
    return readWholeFile(QZUserFolders::temporary() + "/QuozelSetup.json").value_or(std::string());
}

// === Digests and identifiers ===

bool QZPlatformBase_Apple::computeSHA256(const void* data, unsigned length, unsigned char* digest) {
    return QZCryptoDigest::compute(QZCryptoDigest::Algorithm::SHA256, data, length, digest);
}

bool QZPlatformBase_Apple::computeSHA512(const void* data, unsigned length, unsigned char* digest) {
    return QZCryptoDigest::compute(QZCryptoDigest::Algorithm::SHA512, data, length, digest);
}

void* QZPlatformBase_Apple::sha1Begin() {
    return QZCryptoDigest::begin(QZCryptoDigest::Algorithm::SHA1);
}

bool QZPlatformBase_Apple::sha1AddData(void* context, const void* data, unsigned length) {
    return QZCryptoDigest::add(context, data, length);
}

bool QZPlatformBase_Apple::sha1Finish(void* context, unsigned char* digest) {
    return QZCryptoDigest::finish(context, digest);
}

void* QZPlatformBase_Apple::md5Begin() {
    return QZCryptoDigest::begin(QZCryptoDigest::Algorithm::MD5);
}

bool QZPlatformBase_Apple::md5AddData(void* context, const void* data, unsigned length) {
    return QZCryptoDigest::add(context, data, length);
}

bool QZPlatformBase_Apple::md5Finish(void* context, unsigned char* digest) {
    return QZCryptoDigest::finish(context, digest);
}

std::string QZPlatformBase_Apple::generateGUID() {
    return QZUuid::generate();
}

// === Strings ===

std::string QZPlatformBase_Apple::escapeForeignFileName(const std::string& name, const std::string& extension) {
    // Unsigned: an extension longer than 205 bytes makes the limit so large that nothing is cut.
    const size_t limit = size_t(205) - extension.size();
    if (name.size() >= limit)
        return escapeForeignFileName(name.substr(0, limit));
    return escapeForeignFileName(name);
}

std::string QZPlatformBase_Apple::escapeForeignFileName(const std::string& name) {
    if (name == ".")
        return "%2E";
    if (name == "..")
        return "%2E%2E";
    std::string escaped = name;
    for (char& c : escaped)
        if (c == '/')
            c = ':';
    return decomposeString(escaped);
}

std::string QZPlatformBase_Apple::decomposeString(const std::string& text) {
    return QZUnicodeText::decomposeCanonical(text);
}

std::string QZPlatformBase_Apple::normalizeAndLowerCase(const std::string& text) {
    if (text.empty())
        return text;
    return QZUnicodeText::decomposeCompatibleLower(text);
}

std::string QZPlatformBase_Apple::transformString(const std::string& text, StringTransformType kind) {
    switch (kind) {
    case StringTransformType::Uppercase:
        return QZUnicodeText::toUpper(text);
    case StringTransformType::Lowercase:
        return QZUnicodeText::toLower(text);
    }
    return text;
}

std::string QZPlatformBase_Apple::stringFromNumber(unsigned long long number) {
    return QZUnicodeText::formatGrouped(number);
}

std::string threadName(pthread_t thread) {
    return QZSystemThread::nameOf(thread);
}

std::string currentThreadName() {
    return QZSystemThread::nameOf(::pthread_self());
}

} // namespace Platform
