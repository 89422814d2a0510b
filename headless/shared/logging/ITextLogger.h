// ITextLogger: the text log as the trace writer reaches it.
#pragma once

class ITextLogger {
public:
    virtual ~ITextLogger() = default;
    // Starts the text log on the first call that finds the platform service; returns whether it has started.
    virtual bool checkStartup() = 0;
};
