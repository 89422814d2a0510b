// QZEventCalls: one call of every trace event of a group of areas, with the arguments a QZEventSamples object
// hands out; generated from the event tables (qz_event_calls_gen.py).
#pragma once

#include "QZEventSamples.h"

#include <span>

struct QZEventCall {
    int id;
    const char* area;
    const char* name;
    int level;
    size_t argumentCount;
    void (*call)(QZEventSamples& samples);
};

class QZEventCalls {
public:
    // Every event of the sync, network, cloud and web-service areas, by area and id.
    static std::span<const QZEventCall> syncAreas();
};
