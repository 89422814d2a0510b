// QZLogger: the plain text log beside the binary trace. It switches the text lines of trace events on and off
// by text level while the console is visible, formats log lines with a local time stamp and a short thread
// tag, and, only while the application runs in test mode, appends lines to "quoz.log" in the log directory,
// rolling it over to "quozel_old.log" past 50 MiB.
//
// Lines are assembled in a per-thread buffer without a lock; writing, opening, closing, copying and rolling
// hold the logger's recursive lock. The lock is never held while the trace writer's mutex is requested.
#pragma once

#include "ITextLogger.h"
#include "QZDateTime.h"
#include "QZFSPath.h"
#include "QZLogLevel.h"
#include "QZServiceControl.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace Platform {
class QZPlatformBase;
}

class QZLogger : public QZServiceControl, public ITextLogger {
public:
    QZLogger() = default;
    ~QZLogger() override;

    // The process's text log. Never null.
    static QZLogger* get();

    // False while no platform service exists. The first call that finds one opens the log.
    bool checkStartup() override;
    // Registers the text levels of the preference "consoleAndTextFileLevel" (default 2), then opens
    // "quoz.log" for appending; a file that cannot be opened is reported as Platform::Error and lines are
    // dropped until a later open succeeds. A file already open is closed first.
    void open();
    // Unregisters all text levels and closes the file.
    void close();
    // Unregisters all text levels; then, while the console is visible, registers those that `level` switches
    // on: level L registers the text levels 7 - L to 6.
    void registerTrace(QZLogLevel level);
    static void unregisterTrace();
    // Moves the log file to `target` (deleting what was there) and starts a fresh one.
    void copyTo(const QZFSPath& target);
    // Moves "quoz.log" to "quozel_old.log" (deleting the older one) and starts a fresh "quoz.log".
    void rollLog(bool unused);

    // Puts the local date and time and the thread tag into the calling thread's line buffer; before the
    // first line of the process and the first line of each new weekday, writes the build line to the file.
    void startLogEntry(QZLogLevel level);
    // In test mode, writes `line` and "\r\n" to the file and flushes it; rolls the file over once it has
    // grown past the size limit.
    void outputTo_TextFile(QZLogLevel level, const std::string& line);

    // Whether a console is visible to show text lines (a text-notification listener is registered).
    static bool canOutputTo_Console();
    // Whether lines go to the file: the application runs in test mode.
    static bool canOutputTo_TextFile();
    // Writes one time-stamped line of text to the file.
    static void logToTextFile(const std::string& text);

    // The calling thread's line buffer.
    static std::string& lineBuffer();
    // " %03X " of a platform thread id: the id shifted right by 12 bits while its low 12 bits are 0 (and it
    // is not 0), then its low 12 bits.
    static std::string threadTag(uint32_t threadId);
    // "------------------ Build N: yyyy-mm-dd ---------------------" with the local date of `now`.
    static std::string buildLine(const QZDateTime& now);

    // The size past which the file rolls over; tests lower it. 52,428,800 bytes at start.
    static inline std::atomic<uint64_t> rollOverBytes{52'428'800};

private:
    // Registers the preference's text levels and opens the file; the error number when it cannot be opened,
    // else 0. Lock held.
    int openLocked();
    void closeLocked();
    int rollLocked();
    // Writes the Platform::Error event of a failed open; called without the lock.
    static void reportOpenFailure(int error);
    QZFSPath logDirectory() const;

    std::atomic<bool> started_{false};
    std::recursive_mutex lock_; // guards the members below
    Platform::QZPlatformBase* platform_ = nullptr;
    uint64_t bytesWritten_ = 0;
    QZDateTime lastEntryTime_;
    FILE* file_ = nullptr;
};
