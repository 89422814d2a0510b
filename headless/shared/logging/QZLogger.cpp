// The text log: text-level registrations, line formatting and the log file.
#include "QZLogger.h"

#include "QZAppServiceCallbacks.h"
#include "QZEnvironment.h"
#include "QZInstrumentationLogLevels.h"
#include "QZInstrumentationPlatform.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZProcessInfo.h"
#include "QZTextNotificationListeners.h"
#include "System.h"

#include <cerrno>
#include <cstdio>

namespace {

using RegistrationFunction = void (*)();

// The registration and unregistration of text levels 1 to 6.
constexpr RegistrationFunction kRegister[] = {
    QZInstrumentation::LogLevelTrace::RegisterForTextNotifications,
    QZInstrumentation::LogLevelDebug::RegisterForTextNotifications,
    QZInstrumentation::LogLevelNormal::RegisterForTextNotifications,
    QZInstrumentation::LogLevelInfo::RegisterForTextNotifications,
    QZInstrumentation::LogLevelWarning::RegisterForTextNotifications,
    QZInstrumentation::LogLevelError::RegisterForTextNotifications,
};
constexpr RegistrationFunction kUnregister[] = {
    QZInstrumentation::LogLevelTrace::UnregisterForTextNotifications,
    QZInstrumentation::LogLevelDebug::UnregisterForTextNotifications,
    QZInstrumentation::LogLevelNormal::UnregisterForTextNotifications,
    QZInstrumentation::LogLevelInfo::UnregisterForTextNotifications,
    QZInstrumentation::LogLevelWarning::UnregisterForTextNotifications,
    QZInstrumentation::LogLevelError::UnregisterForTextNotifications,
};

QZLogLevel preferredLevel(Platform::QZPlatformBase* platform) {
    if (!platform || !platform->prefs())
        return QZLogLevel::Warning;
    // Registered by the application's environment preferences; read straight from the store until then.
    QZPreferences::Accessor_Base& store = *platform->prefs()->getAccessor();
    std::string text = store.getPreferenceValue(QZPreferences::getAccessorKey(store, "consoleAndTextFileLevel"), "2");
    return QZLogLevel(QZPreferences::fromText<int>(text));
}

} // namespace

QZLogger::~QZLogger() {
    std::lock_guard lock(lock_);
    closeLocked();
}

QZLogger* QZLogger::get() {
    static QZLogger logger;
    return &logger;
}

bool QZLogger::checkStartup() {
    if (started_.load(std::memory_order_acquire))
        return true;
    Platform::QZPlatformBase* platform = Platform::get();
    if (!platform)
        return false;
    {
        std::lock_guard lock(lock_);
        if (platform_)
            return true; // another thread is opening the log
        platform_ = platform;
    }
    open();
    started_.store(true, std::memory_order_release);
    return true;
}

void QZLogger::open() {
    int error;
    {
        std::lock_guard lock(lock_);
        error = openLocked();
    }
    if (error)
        reportOpenFailure(error);
}

void QZLogger::close() {
    unregisterTrace();
    std::lock_guard lock(lock_);
    closeLocked();
}

void QZLogger::registerTrace(QZLogLevel level) {
    unregisterTrace();
    if (!canOutputTo_Console())
        return;
    const int switched = int(level);
    if (switched < 1 || switched > 6)
        return;
    for (int textLevel = 7 - switched; textLevel <= 6; ++textLevel)
        kRegister[textLevel - 1]();
}

void QZLogger::unregisterTrace() {
    for (RegistrationFunction unregister : kUnregister)
        unregister();
}

void QZLogger::copyTo(const QZFSPath& target) {
    int error;
    {
        std::lock_guard lock(lock_);
        closeLocked();
        target.deleteFileDirect(false);
        logDirectory().append("quoz.log").renameDirect(target, true);
        error = openLocked();
    }
    if (error)
        reportOpenFailure(error);
}

void QZLogger::rollLog(bool) {
    int error;
    {
        std::lock_guard lock(lock_);
        error = rollLocked();
    }
    if (error)
        reportOpenFailure(error);
}

void QZLogger::startLogEntry(QZLogLevel level) {
    if (!checkStartup())
        return;
    const QZDateTime now = QZDateTime::utcNow();
    bool buildLineDue;
    {
        std::lock_guard lock(lock_);
        buildLineDue = lastEntryTime_.empty() || lastEntryTime_.getDayOfTheWeek() != now.getDayOfTheWeek();
        lastEntryTime_ = now;
    }
    if (buildLineDue)
        outputTo_TextFile(level, buildLine(now));
    System* system = System::get();
    lineBuffer() += now.toLongTimeString(QZDateTime::TimeZoneOffset::ToLocal, true) +
                    threadTag(system ? system->getCurrentThreadId() : 0);
}

void QZLogger::outputTo_TextFile(QZLogLevel, const std::string& line) {
    if (!canOutputTo_TextFile())
        return;
    int error = 0;
    {
        std::lock_guard lock(lock_);
        if (file_) {
            std::fwrite(line.data(), 1, line.size(), file_);
            std::fwrite("\r\n", 1, 2, file_);
            std::fflush(file_);
            bytesWritten_ += line.size() + 2;
        }
        if (bytesWritten_ > rollOverBytes.load())
            error = rollLocked();
    }
    if (error)
        reportOpenFailure(error);
}

bool QZLogger::canOutputTo_Console() {
    return QZInstrumentation::hasTextNotificationListeners();
}

bool QZLogger::canOutputTo_TextFile() {
    return QZEnvironment::getAppService()->isTestMode();
}

void QZLogger::logToTextFile(const std::string& text) {
    QZLogger* logger = get();
    if (!logger->checkStartup())
        return;
    logger->startLogEntry(QZLogLevel::Normal);
    std::string& line = lineBuffer();
    line += text;
    logger->outputTo_TextFile(QZLogLevel::Normal, line);
    line.clear();
}

std::string& QZLogger::lineBuffer() {
    thread_local std::string line;
    return line;
}

std::string QZLogger::threadTag(uint32_t threadId) {
    while (threadId != 0 && (threadId & 0xFFF) == 0)
        threadId >>= 12;
    char tag[16];
    std::snprintf(tag, sizeof tag, " %03X ", threadId & 0xFFF);
    return tag;
}

std::string QZLogger::buildLine(const QZDateTime& now) {
    return "------------------ Build " + std::to_string(QZProcessInfo::kBuildNumber) + ": " +
           now.toDateString(QZDateTime::TimeZoneOffset::ToLocal) + " ---------------------";
}

int QZLogger::openLocked() {
    registerTrace(preferredLevel(platform_));
    closeLocked();
    const QZFSPath directory = logDirectory();
    if (directory.empty())
        return ENOENT;
    const QZFSPath path = directory.append("quoz.log");
    bytesWritten_ = path.getFileSize();
    file_ = std::fopen(path.path.c_str(), "a");
    return file_ ? 0 : (errno ? errno : EIO);
}

void QZLogger::closeLocked() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

int QZLogger::rollLocked() {
    unregisterTrace();
    closeLocked();
    const QZFSPath directory = logDirectory();
    const QZFSPath old = directory.append("quozel_old.log");
    old.deleteFileDirect(false);
    directory.append("quoz.log").renameDirect(old, true);
    return openLocked();
}

void QZLogger::reportOpenFailure(int error) {
    QZInstrumentation::Platform::Error(error, QZ_SOURCE_LOCATION);
}

QZFSPath QZLogger::logDirectory() const {
    return platform_ ? platform_->getQuozLogDirectory() : QZFSPath();
}
