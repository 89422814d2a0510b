// QZEtmErrorArg: an error as a trace-event argument. The record holds its message text as a short-term slot,
// so an error text, which may come from a peer or a server, never enters the long-term table.
#pragma once

class AnyError;

class QZEtmErrorArg {
public:
    QZEtmErrorArg() = delete;

    // The short-term slot (1 to 63) of the error's message (AnyError::message, plain format); a new text writes
    // its binding record first. Call with the trace mutex held.
    static unsigned char internShortTerm(const AnyError& error);
};
