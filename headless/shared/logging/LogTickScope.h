// LogTickScope: marks one pass of a tick-dispatch loop in the trace as a scope (AppCheckPoint::Tick2Begin and
// its scope end), at trace level 4 and above.
#pragma once

class LogTickScope {
public:
    // Writes Tick2Begin with the interned `name`, the thread's loop iteration, its platform id and `context`
    // when IsTraceEnabledTick() holds; otherwise the scope writes nothing at all.
    LogTickScope(const char* name, void* context);
    // Writes the scope end when the begin was requested.
    ~LogTickScope();
    LogTickScope(const LogTickScope&) = delete;
    LogTickScope& operator=(const LogTickScope&) = delete;

private:
    bool traced_ = false;
};
