// Linux implementation of the platform service's operating-system half.
#include "QZPlatform_Linux.h"

#include "QZString.h"

#include <json/value.h>
#include <openssl/evp.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>
#include <uuid/uuid.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pthread.h>
#include <sched.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

namespace Platform {

namespace {

QZFSPath programRelativeDirectory(const std::string& relative) {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    std::string exe(buffer, static_cast<size_t>(n));
    std::string dir = exe.substr(0, exe.find_last_of('/'));
    return QZFSPath(dir).append(relative);
}

QZFSPath directoryFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value ? QZFSPath(value) : QZFSPath();
}

QZFSPath defaultLogDirectory() {
    if (QZFSPath dir = directoryFromEnvironment("QZ_LOG_DIR"); !dir.empty())
        return dir;
    if (QZFSPath state = directoryFromEnvironment("XDG_STATE_HOME"); !state.empty())
        return state.append("quozel/log");
    if (QZFSPath home = directoryFromEnvironment("HOME"); !home.empty())
        return home.append(".local/state/quozel/log");
    return {};
}

// The value of `key` in an os-release file ("KEY=value", the value optionally quoted).
std::string osReleaseValue(const std::string& key) {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + "=", 0) != 0)
            continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

void QZPlatform_Linux::PrefsAccessor::setPreferenceValue(std::string key, std::string value) {
    defaults_->setString(key, value);
}

std::string QZPlatform_Linux::PrefsAccessor::getPreferenceValue(std::string key, std::string defaultValue) {
    std::optional<std::string> value = defaults_->stringForKey(key);
    return value ? std::move(*value) : defaultValue;
}

void QZPlatform_Linux::PrefsAccessor::resetAllPreferences() {
    defaults_->removeAllExcept("lastCrash");
}

void QZPlatform_Linux::PrefsAccessor::resetPreferenceValue(std::string key) {
    defaults_->removeObjectForKey(key);
}

bool QZPlatform_Linux::PrefsAccessor::hasPreferenceValue(std::string key) {
    return defaults_->stringForKey(key).has_value();
}

QZPlatform_Linux::QZPlatform_Linux() : QZPlatform_Linux(QZUserDefaults::standardFile()) {}

QZPlatform_Linux::QZPlatform_Linux(QZFSPath preferencesFile)
    : userDefaults_(std::move(preferencesFile)), preferences_(std::make_unique<QZPreferences::Container>(&accessor_)) {
    if (const char* dir = std::getenv("QZ_MESSAGES_DIR"); dir && *dir)
        localeDirectory_ = QZFSPath(dir);
    else
        localeDirectory_ = programRelativeDirectory("../share/quozel/messages");
    logDirectory_ = defaultLogDirectory();
    resourceDirectory_ = directoryFromEnvironment("QZ_RESOURCE_DIR");
    if (resourceDirectory_.empty())
        resourceDirectory_ = programRelativeDirectory("../share/quozel");
}

QZPlatform_Linux::~QZPlatform_Linux() {
    shutdownUIWorkerThread();
}

void* QZPlatform_Linux::sha1Begin() {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (context && EVP_DigestInit_ex(context, EVP_sha1(), nullptr) == 1)
        return context;
    EVP_MD_CTX_free(context);
    return nullptr;
}

bool QZPlatform_Linux::sha1AddData(void* context, const void* data, unsigned length) {
    return EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context), data, length) == 1;
}

bool QZPlatform_Linux::sha1Finish(void* context, unsigned char* digest) {
    auto* ctx = static_cast<EVP_MD_CTX*>(context);
    bool ok = EVP_DigestFinal_ex(ctx, digest, nullptr) == 1;
    EVP_MD_CTX_free(ctx);
    return ok;
}

std::string QZPlatform_Linux::generateGUID() {
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse_upper(id, text);
    return text;
}

std::string QZPlatform_Linux::transformString(const std::string& text, StringTransformType kind) {
    if (kind != StringTransformType::Uppercase && kind != StringTransformType::Lowercase)
        return text;
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    const icu::Locale& root = icu::Locale::getRoot();
    return toUtf8(kind == StringTransformType::Uppercase ? unicode.toUpper(root) : unicode.toLower(root));
}

std::string QZPlatform_Linux::normalizeAndLowerCase(const std::string& text) {
    if (text.empty())
        return text;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    if (U_FAILURE(status))
        return text;
    icu::UnicodeString normalized = nfkd->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status))
        return text;
    return toUtf8(normalized.toLower(icu::Locale::getRoot()));
}

std::string QZPlatform_Linux::stringFromNumber(unsigned long long number) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale::getUS(), status));
    if (U_FAILURE(status))
        return std::to_string(number);
    icu::UnicodeString text;
    format->format(static_cast<int64_t>(number), text);
    return toUtf8(text);
}

QZFSPath QZPlatform_Linux::getLocaleDirectory() {
    std::lock_guard lock(localeDirectoryMutex_);
    return localeDirectory_;
}

void QZPlatform_Linux::setLocaleDirectory(QZFSPath directory) {
    std::lock_guard lock(localeDirectoryMutex_);
    localeDirectory_ = std::move(directory);
}

QZFSPath QZPlatform_Linux::getQuozLogDirectory() {
    QZFSPath directory;
    {
        std::lock_guard lock(foldersMutex_);
        directory = logDirectory_;
    }
    std::error_code ignored; // a folder that cannot be made shows when its files are written
    std::filesystem::create_directories(directory.path, ignored);
    return directory;
}

void QZPlatform_Linux::setLogDirectory(QZFSPath directory) {
    std::lock_guard lock(foldersMutex_);
    logDirectory_ = std::move(directory);
}

void QZPlatform_Linux::setResourceDirectory(QZFSPath directory) {
    std::lock_guard lock(foldersMutex_);
    resourceDirectory_ = std::move(directory);
}

bool QZPlatform_Linux::calculateDiskSpaceAtDirectory(const QZFSPath& folder, unsigned long long& total,
                                                     unsigned long long& available) {
    struct statvfs volume {};
    if (::statvfs(folder.path.c_str(), &volume) != 0)
        return false;
    total = static_cast<unsigned long long>(volume.f_blocks) * volume.f_frsize;
    available = static_cast<unsigned long long>(volume.f_bavail) * volume.f_frsize;
    return true;
}

Json::Value QZPlatform_Linux::getDeviceDescription() {
    Json::Value description(Json::objectValue);
    description["System"] = osReleaseValue("PRETTY_NAME");
    struct utsname names {};
    if (::uname(&names) == 0) {
        description["Kernel"] = std::string(names.sysname) + " " + names.release;
        description["Architecture"] = names.machine;
    }
    description["Processors"] = std::thread::hardware_concurrency();
    long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        description["Memory"] = Json::UInt64(pages) * Json::UInt64(pageSize);
    return description;
}

QZString QZPlatform_Linux::getMachineName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return QZString(std::string());
    return QZString(std::string(name));
}

std::string QZPlatform_Linux::loadTextFileFromResource(const char* name, CallBack*) {
    QZFSPath file;
    {
        std::lock_guard lock(foldersMutex_);
        file = resourceDirectory_.append(name);
    }
    std::ifstream in(file.path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.substr(0, text.find('\0'));
}

void QZPlatform_Linux::getFilesInDir(const QZFSPath& folder, std::list<QZFileInfo>& files, unsigned maxCount,
                                     bool skipDotNames, const volatile bool* cancel) {
    DIR* dir = ::opendir(folder.path.c_str());
    if (!dir)
        return;
    unsigned listed = 0;
    while (maxCount == 0 || listed < maxCount) {
        if (cancel && *cancel)
            break;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        std::string name = entry->d_name;
        if (name == "." || name == ".." || (skipDotNames && name.front() == '.'))
            continue;
        QZFileInfo info{folder.append(name), name, entry->d_type == DT_DIR};
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st {};
            info.isFolder = ::stat(info.path.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        files.push_back(std::move(info));
        ++listed;
    }
    ::closedir(dir);
}

void* QZPlatform_Linux::getCurrentThreadId() {
    return reinterpret_cast<void*>(::pthread_self());
}

std::string QZPlatform_Linux::systemThreadName(const std::string& name) {
    if (name.size() <= kThreadNameLimit)
        return name;
    size_t end = kThreadNameLimit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end; // name[end] continues a character: cut before that character starts
    return name.substr(0, end);
}

void QZPlatform_Linux::setCurrentThreadName(const std::string& name) {
    ::pthread_setname_np(::pthread_self(), systemThreadName(name).c_str());
    QZPlatformBase::setCurrentThreadName(name);
}

void QZPlatform_Linux::setCurrentThreadLowPriority() {
    int policy = 0;
    sched_param param{};
    if (::pthread_getschedparam(::pthread_self(), &policy, &param) != 0)
        return;
    if (policy == SCHED_FIFO || policy == SCHED_RR) {
        param.sched_priority = ::sched_get_priority_min(policy);
        ::pthread_setschedparam(::pthread_self(), policy, &param);
        return;
    }
    // The other policies have one static priority: the nice value of this thread ranks it instead.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
}

} // namespace Platform
