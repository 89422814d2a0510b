// The event-trace writer: opening, heading, flushing, rolling over and closing the trace file, the unique
// time stamps of records and the interning entry points.
#include "QZInstrumentation_base.h"

#include "FileSystem.h"
#include "Interner.h"
#include "QZDateTime.h"
#include "QZEnvironment.h"
#include "QZEtmFiles.h"
#include "QZEtmRecord.h"
#include "QZEtmSizeBudget.h"
#include "QZInstrumentationApp.h"
#include "QZInstrumentationInternal.h"
#include "QZInstrumentationLog.h"
#include "QZLogger.h"
#include "QZProcessInfo.h"
#include "QZTextNotificationListeners.h"
#include "System.h"

#include <cerrno>
#include <ctime>
#include <stdio_ext.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// Guarded by _etmFileMutex.
QZInstrumentation_base::Limits g_limits;
bool g_reentering = false;       // a roll-over or a close is writing its last records
long long g_flushedPosition = 0; // the end of the last record flushed to the trace file whole
int g_writeError = 0;            // the error of the pending write-failure line

// Sets a flag for the life of a scope.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = was_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool was_;
};

long long clockMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// The current UTC time as "YYYYMMDD_hhmmss".
std::string openingTime() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &utc);
    return text;
}

QZEtmFiles sessionFiles() {
    System* system = System::get();
    return QZEtmFiles(system ? system->getQuozLogDirectory() : QZFSPath(), QZSessionId().toString());
}

// Reads the stream's position after flushing it; a failed flush stops the trace.
long long flushedPosition(FILE* file) {
    if (!file)
        return g_flushedPosition;
    if (std::fflush(file) != 0) {
        QZInstrumentation_base::StopOnWriteFailure(file, errno);
        return g_flushedPosition;
    }
    g_flushedPosition = static_cast<long long>(::ftello(file));
    return g_flushedPosition;
}

// The header records of a new file, written at the level in force.
void writeHeader(int level, const std::string& time, const std::string& session) {
    using Base = QZInstrumentation_base;
    using namespace QZInstrumentation;
    System* system = System::get();
    const QZDateTime now = QZDateTime::utcNow();
    const long long uptimeSeconds = QZProcessInfo::uptime().count() / 1'000'000'000;
    const std::string build = std::to_string(QZProcessInfo::kBuildNumber);
    {
        FlagScope header(Base::_initializingHeader);
        Base::RollTime();
        Internal::Property("GitVersion", QZProcessInfo::gitVersion());
        Internal::Property("BuildString", "------------------ Build " + build + " ---------------------");
        Internal::Property("Build", build);
        Internal::Property("BuildFlavor", "Release");
        Internal::Property("BuildFlags",
                           std::string_view(QZProcessInfo::IsOfficialBuild ? "Official" : "Official running as test"));
        Internal::Property("Time", time);
        Internal::Property("DateTime", std::to_string(now.time));
        Internal::Property("TimeZone", std::to_string(now.getTimezoneOffset()));
        Internal::Property("Session", session);
        Internal::Property("Uptime", std::to_string(uptimeSeconds));
        Internal::Property("LogLevel", std::to_string(level));
        Internal::Property("Platform", "TARGET_OS_IPHONE");
        Internal::Property("Architecture", "64-bit");
        Internal::Schema(system ? system->loadTextFileFromResource("QZTraceETMManifest.xml") : std::string());
        Internal::Schema(system ? system->loadTextFileFromResource("QZETWManifest.man") : std::string());
        const long long before = flushedPosition(Base::_etmFile);
        interner().LogAllInternedValues();
        Base::_lastInterningOverhead = flushedPosition(Base::_etmFile) - before;
    }
    App::Property("DeviceDesc", system ? system->getDeviceDescription() : std::string());
    App::Property("MachineName", system ? system->getMachineNameString() : std::string());
    App::LogLevel(level, int(uptimeSeconds));
}

// The next clock reading, made unique: a reading equal to the last one gets the count of its repeats added.
long long uniqueTime() {
    using Base = QZInstrumentation_base;
    const long long reading = clockMicroseconds();
    if (reading == Base::_lastTimeWritten)
        return reading + ++Base::_lastTimeWrittenOffset;
    Base::_lastTimeWritten = reading;
    Base::_lastTimeWrittenOffset = 0;
    return reading;
}

} // namespace

void QZInstrumentation_base::EnableEtm(long long metadataVersion, int level) {
    InternedString::InternLiteral(StringParam(), InternedString::kNone); // resolve the pending literals
    std::vector<QZFSPath> doomed;
    {
        RecordLock lock;
        _metadataVersion = metadataVersion;
        DisableEtm();
        System* system = System::get();
        _flushLogsOnEveryWrite = system && system->flushLogsOnEveryWrite();
        const QZSessionId session;
        const std::string sessionText = session.toString();
        const QZFSPath directory = system ? system->getQuozLogDirectory() : QZFSPath();
        const std::string time = openingTime();
        const QZEtmFiles::Plan plan = QZEtmFiles(directory, sessionText).moveAside(time);

        std::vector<QZEtmSizeBudget::File> queue;
        for (const QZFSPath& path : plan.budgetQueue)
            queue.push_back({path, FileSystem::file_size(path)});
        doomed = QZEtmSizeBudget(g_limits.budgetAtLevel1, g_limits.budgetAtLevel2)
                     .filesToDelete(queue, level, [&](uint64_t& total, uint64_t& available) {
                         return system && system->calculateDiskSpaceAtDirectory(directory, total, available);
                     });

        _etmFile = std::fopen(plan.newFile.path.c_str(), "wb");
        g_flushedPosition = 0;
        if (_etmFile) {
            QZEtmRecord(_etmFile).i64(metadataVersion);
            _etmLevel.store(level);
            _flushCount = 0;
            if (level > 0)
                writeHeader(level, time, sessionText);
        }
    }
    // Outside the trace mutex: the text log takes its own lock and may write a trace event.
    QZLogger::get()->checkStartup();
    for (const QZFSPath& path : doomed)
        FileSystem::remove(path);
}

void QZInstrumentation_base::DisableEtm() {
    RecordLock lock;
    if (_etmLevel.load() > 0) {
        FlagScope closing(g_reentering); // no roll-over while the file ends
        QZInstrumentation::App::LogClose();
    }
    _etmLevel.store(0);
    if (_etmFile) {
        std::fclose(_etmFile);
        _etmFile = nullptr;
    }
}

void QZInstrumentation_base::FlushEtmInternal() {
    RecordLock lock;
    if (g_reentering)
        return;
    _flushCount = 0;
    if (!_etmFile)
        return;
    const long long position = flushedPosition(_etmFile);
    const int level = _etmLevel.load();
    if (!_etmFile || position <= _lastInterningOverhead + g_limits.rollOverBytes || level <= 0)
        return;
    {
        FlagScope rolling(g_reentering);
        QZInstrumentation::App::LogRoll();
        std::fflush(_etmFile);
        EnableEtm(_metadataVersion, level);
        QZEnvironment::logAllStartupTables();
    }
}

void QZInstrumentation_base::FlushEtm() {
    RecordLock lock;
    if (_etmLevel.load() > 0)
        FlushEtmInternal();
}

void QZInstrumentation_base::StopOnWriteFailure(FILE* file, int error) {
    std::lock_guard lock(_etmFileMutex); // the caller holds it already; its RecordLock raises the line
    if (!file || file != _etmFile)
        return;
    _etmLevel.store(0);
    ::__fpurge(file); // the unwritten rest of the stream's buffer goes, not to the file
    if (::ftruncate(::fileno(file), g_flushedPosition) != 0) {
        // The file keeps its partial tail; it is the file's last bytes all the same.
    }
    std::fclose(file);
    _etmFile = nullptr;
    g_writeError = error;
    _writeFailurePending.store(true);
}

void QZInstrumentation_base::RaisePendingWriteFailure() {
    int error = 0;
    {
        std::lock_guard lock(_etmFileMutex);
        if (!_writeFailurePending.exchange(false))
            return;
        error = g_writeError;
    }
    QZInstrumentation::Log::Error("The trace file could not be written (" + std::generic_category().message(error) +
                                  "); tracing stopped");
}

void QZInstrumentation_base::ForceFlush() {
    FlushEtmInternal();
}

void QZInstrumentation_base::CountedFlush() {
    if (_flushCount >= 500 || _flushLogsOnEveryWrite)
        FlushEtmInternal();
    else
        ++_flushCount;
}

uint32_t QZInstrumentation_base::GetTimeAndThread(long long& time, unsigned threadId) {
    time = uniqueTime();
    const long long upper = time & ~0xFFFFFLL;
    if (upper != _lastTimeUpper) {
        _lastTimeUpper = upper;
        QZInstrumentation::Internal::RollTime(upper);
    }
    return uint32_t((threadId << 20) | uint32_t(time & 0xFFFFF));
}

unsigned QZInstrumentation_base::GetEtmThreadId() {
    System* system = System::get();
    return system ? unsigned(system->getPseudoThreadId()) : 0;
}

void QZInstrumentation_base::RollTime() {
    RecordLock lock;
    _lastTimeUpper = uniqueTime() & ~0xFFFFFLL;
    QZInstrumentation::Internal::RollTime(_lastTimeUpper);
}

QZFSPath QZInstrumentation_base::getCurrentEtmPath() {
    return sessionFiles().current();
}

QZFSPath QZInstrumentation_base::getPreviousEtmPath() {
    return sessionFiles().previous();
}

void QZInstrumentation_base::LogScopeEnd(unsigned threadId) {
    QZInstrumentation::Internal::ScopeEnd(threadId);
}

InternedString QZInstrumentation_base::GetOrCreateInternedString(StringParam text) {
    RecordLock lock;
    return interner().GetOrCreateInternedString(text);
}

InternedString QZInstrumentation_base::GetOrCreateInternedStringLiteral(StringParam text) {
    RecordLock lock;
    return interner().GetOrCreateInternedStringLiteral(text);
}

int QZInstrumentation_base::GetOrCreateInternedHash(const QZHash& hash) {
    RecordLock lock;
    return interner().GetOrCreateInternedHash(hash);
}

std::string QZInstrumentation_base::getStringFromInterned(InternedString id, bool wait) {
    const InternedString resolved(id.get()); // the pending-literal registry is never read under the mutex
    std::unique_lock lock(_etmFileMutex, std::defer_lock);
    if (wait)
        lock.lock();
    else if (!lock.try_lock())
        return "<locked>";
    return interner().getStringFromInterned(resolved);
}

std::string QZInstrumentation_base::getStringFromInterned(InternedString id, std::chrono::nanoseconds timeout) {
    const InternedString resolved(id.get());
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(_etmFileMutex, std::defer_lock);
    while (!lock.try_lock()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return "<locked>";
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return interner().getStringFromInterned(resolved);
}

void QZInstrumentation_base::logAsText(int eventId, const char* prefix, int textLevel, const char* text) {
    QZLogger* logger = QZLogger::get();
    if (!logger->checkStartup())
        return;
    logger->startLogEntry(QZLogLevel::Normal);
    std::string& line = QZLogger::lineBuffer();
    line += text;
    if (QZLogger::canOutputTo_Console())
        QZInstrumentation::notifyText(QZInstrumentation::TextLevel(textLevel), prefix, text);
    line.clear();
}

QZInstrumentation_base::Limits QZInstrumentation_base::getLimits() {
    std::lock_guard lock(_etmFileMutex);
    return g_limits;
}

void QZInstrumentation_base::setLimits(const Limits& limits) {
    std::lock_guard lock(_etmFileMutex);
    g_limits = limits;
}

namespace QZInstrumentation {

void EnableEtm(int level) {
    QZInstrumentation_base::EnableEtm(kCatalogueVersion, level);
}

void Uninitialize() {
    QZInstrumentation_base::DisableEtm();
}

} // namespace QZInstrumentation
