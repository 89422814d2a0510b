// System: the few platform facts that the shared diagnostic code (trace log, thread trackers, object
// tracker, console) needs, behind one small interface so that it does not depend on the platform layer.
// The application implements it once (QuozelSystem).
#pragma once

#include "QZFSPath.h"

#include <cstdint>
#include <string>

class QZString;

class System {
public:
    // Whether the trace log flushes after every record.
    virtual bool flushLogsOnEveryWrite() = 0;
    // The folder of the trace and log files.
    virtual QZFSPath getQuozLogDirectory() = 0;
    // Total size and free space in bytes of the volume that holds `folder`; false when unknown.
    virtual bool calculateDiskSpaceAtDirectory(QZFSPath folder, uint64_t& total, uint64_t& available) = 0;
    // The device description as indented JSON text.
    virtual std::string getDeviceDescription() = 0;
    // The machine's name as a display string.
    virtual QZString getMachineName() = 0;
    // The machine's name as text (the display string's translated text).
    virtual std::string getMachineNameString();
    // The text of an application resource; empty when there is none.
    virtual std::string loadTextFileFromResource(const std::string& name) = 0;
    // The calling thread's small pseudo id.
    virtual int32_t getPseudoThreadId() = 0;
    // The low 32 bits of the platform's id of the calling thread.
    virtual uint32_t getCurrentThreadId() const = 0;
    // Whether thread trackers record: the "threadTracker2" preference, or a trace level of 4 or more.
    virtual bool threadTrackerEnabled() = 0;

    // The process's system hooks; null only for static initialisers that run before them.
    static System* get();
    // Writes `text` to the debug output, while debug output is enabled.
    static void outputDebugString(const std::string& text);

protected:
    ~System() = default; // owned and destroyed as its implementation
};
