// QZSQLiteGlobalStartup: puts SQLite into multi-thread mode and routes its log into the event trace before any
// connection opens; also owns the process-wide statement timer.
#pragma once

#include "QZAggregateInstrumenter.h"

class QZSQLiteGlobalStartup {
public:
    // Configures SQLite once; every connection calls it before opening.
    static void ensure();
    // SQLite's own log: the SQLLog event.
    static void log_handler(void* context, int code, const char* message);
    // The sum of all statement durations ("SQLITE").
    static QZAggregateInstrumenter& totalTime();
};
