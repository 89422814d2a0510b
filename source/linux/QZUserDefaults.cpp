// User defaults on Linux: a JSON object of texts in one file, read once and replaced atomically on change.
#include "QZUserDefaults.h"

#include "QZInstrumentationLog.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kFileName = "preferences.json";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void logFailure(const std::string& what, const std::string& path, int error) {
    QZInstrumentation::Log::Error("Preferences: " + what + " " + path + ": " + std::strerror(error));
}

// Writes all of `text` to `fd`; false with errno set on failure.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Flushes a folder's entries (a rename within it) to disk.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QZUserDefaults::QZUserDefaults(QZFSPath file) : file_(std::move(file)) {}

QZFSPath QZUserDefaults::standardFile() {
    if (std::string dir = environment("QZ_CONFIG_DIR"); !dir.empty())
        return QZFSPath((fs::path(dir) / kFileName).string());
    if (std::string config = environment("XDG_CONFIG_HOME"); !config.empty() && config.front() == '/')
        return QZFSPath((fs::path(config) / "quozel" / kFileName).string());
    if (std::string home = environment("HOME"); !home.empty())
        return QZFSPath((fs::path(home) / ".config" / "quozel" / kFileName).string());
    return {};
}

void QZUserDefaults::loadLocked() {
    if (loaded_)
        return;
    loaded_ = true;
    if (file_.path.empty())
        return;
    std::ifstream in(file_.path, std::ios::binary);
    if (!in) {
        if (errno != ENOENT)
            logFailure("cannot read", file_.path, errno);
        return;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value values;
    if (reader->parse(text.data(), text.data() + text.size(), &values, nullptr) && values.isObject()) {
        values_ = std::move(values);
        return;
    }
    // Keep the damaged file for inspection; the defaults start empty.
    std::string aside = file_.path + ".damaged";
    QZInstrumentation::Log::Error("Preferences: " + file_.path + " is damaged; set aside as " + aside);
    if (::rename(file_.path.c_str(), aside.c_str()) != 0)
        logFailure("cannot set aside", file_.path, errno);
}

bool QZUserDefaults::saveLocked() {
    if (file_.path.empty())
        return true;
    const fs::path target(file_.path);
    const fs::path folder = target.parent_path();
    std::error_code ignored; // a folder that cannot be made shows when the file is written
    if (fs::create_directories(folder, ignored))
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ignored);

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true; // texts are kept byte for byte
    const std::string text = Json::writeString(builder, values_) + "\n";

    std::string temporary = file_.path + ".XXXXXX";
    int fd = ::mkstemp(temporary.data()); // owner read and write only
    if (fd < 0) {
        logFailure("cannot write", file_.path, errno);
        return false;
    }
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), file_.path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok) {
        syncFolder(folder);
        return true;
    }
    logFailure("cannot write", file_.path, error);
    ::unlink(temporary.c_str());
    return false;
}

std::optional<std::string> QZUserDefaults::stringForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadLocked();
    const Json::Value* value = values_.find(key.data(), key.data() + key.size());
    if (!value || !value->isString())
        return std::nullopt;
    return value->asString();
}

bool QZUserDefaults::setString(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    loadLocked();
    values_[key] = value;
    return saveLocked();
}

bool QZUserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadLocked();
    if (!values_.isMember(key))
        return true;
    values_.removeMember(key);
    return saveLocked();
}

bool QZUserDefaults::removeAllExcept(const std::string& keptKey) {
    std::lock_guard lock(mutex_);
    loadLocked();
    Json::Value kept(Json::objectValue);
    if (values_.isMember(keptKey))
        kept[keptKey] = values_[keptKey];
    values_ = std::move(kept);
    return saveLocked();
}
